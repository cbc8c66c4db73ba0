/*
 * Builds the triangle lists of UI meshes and gives graphics their shared defaults: colour and
 * raycast flag from prefab data, no mesh, and a hit area equal to the whole rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/UiJson.h"

void UiMesh::AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d) {
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    vertices.push_back(d);
    // Both triangles share the diagonal from a to c. With four vertices already in the mesh the
    // indices are 4, 5, 6 and 4, 6, 7.
    for (std::uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u}) {
        indices.push_back(first + offset);
    }
}

void UiMesh::AddRect(const Rect& area, const Rect& uv, const glm::vec4& color) {
    AddQuad({area.min(), uv.min(), color}, {{area.x, area.y + area.height}, {uv.x, uv.y + uv.height}, color},
            {area.max(), uv.max(), color}, {{area.x + area.width, area.y}, {uv.x + uv.width, uv.y}, color});
}

void UiMesh::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.push_back(first);
    indices.push_back(first + 1);
    indices.push_back(first + 2);
}

void Graphic::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    color = UiJson::Color(data, "color", color);
    raycastTarget = UiJson::Bool(data, "raycastTarget", raycastTarget);
}

void Graphic::PopulateMesh(UiMesh&) const {}

// A graphic without a rectangle is never hit. Neither colour nor mesh counts here, so fully
// transparent parts still take the pointer.
bool Graphic::HitTest(glm::vec2 localPoint) const {
    const auto* rect = rectTransform();
    return rect != nullptr && rect->rect().Contains(localPoint);
}
