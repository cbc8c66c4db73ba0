#pragma once
// A mesh bent by child transforms ("bones"): a road's strip reaches from its
// object to the bone "Bone001", a unit's body follows its animated limbs.
// Prefab: { "type": "SkinnedMeshRenderer", "mesh": "Strip", "size": [1,0.1,1],
//           "bones": ["Bone001"], "material": { ... } }

#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

class SkinnedMeshRenderer : public ComponentOf<SkinnedMeshRenderer, Renderer> {
public:
    static constexpr const char* Name = "SkinnedMeshRenderer";

    void Deserialize(const nlohmann::json& data) override;

    Mesh mesh;
    // Paths of the bending transforms, relative to the renderer's object.
    std::vector<std::string> bones;
};
