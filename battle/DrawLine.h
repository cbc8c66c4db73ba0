#pragma once
// A line between two markers (see CheckCollider.h for the registry names):
// every frame it sets its line renderer's two points to the markers' world
// positions, so the line follows them as they move.
//
// Prefab keys: "point1", "point2", "lineRenderer": paths of child names from
// this object ("" for the object itself), as widget references are given.

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/UiRef.h"

namespace DebugScene {

class DrawLine : public ComponentOf<DrawLine> {
public:
    static constexpr const char* Name = "DrawLine";

    void Deserialize(const nlohmann::json& data) override;
    void Update() override;

    // Code may hand the three directly.
    void SetPoints(Transform* first, Transform* second) {
        point1.Set(this, first);
        point2.Set(this, second);
    }
    void SetLineRenderer(LineRenderer* renderer) { lineRenderer.Set(this, renderer); }

    UiRef<Transform> point1;
    UiRef<Transform> point2;
    UiRef<LineRenderer> lineRenderer;

private:
    bool warned = false;
};

} // namespace DebugScene
