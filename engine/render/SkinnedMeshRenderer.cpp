/*
 * Loads a bendable mesh and its bone paths; without a "bones" array the present list stays, and
 * entries that are not strings are dropped.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <nlohmann/json.hpp>

void SkinnedMeshRenderer::Deserialize(const nlohmann::json& data) {
    Renderer::Deserialize(data);
    mesh = Mesh::FromJson(data, "SkinnedMeshRenderer");
    if (data.contains("bones") && data["bones"].is_array()) {
        bones.clear();
        for (const auto& bone : data["bones"]) {
            if (bone.is_string()) {
                bones.push_back(bone.get<std::string>());
            }
        }
    }
}
