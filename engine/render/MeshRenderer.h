#pragma once
// A primitive mesh drawn with a material. Towers, arrows and scenery use it.
// Prefab: { "type": "MeshRenderer", "mesh": "Cylinder", "size": [2,3,2],
//           "material": { "shader": "Game/Tower", "color": [1,1,1,1] } }

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

class MeshRenderer : public ComponentOf<MeshRenderer, Renderer> {
public:
    static constexpr const char* Name = "MeshRenderer";

    void Deserialize(const nlohmann::json& data) override;

    Mesh mesh;
};
