/*
 * Loads the common renderer settings, then the mesh, from one JSON object.
 */
#include "engine/render/MeshRenderer.h"

void MeshRenderer::Deserialize(const nlohmann::json& data) {
    Renderer::Deserialize(data);
    mesh = Mesh::FromJson(data, "MeshRenderer");
}
