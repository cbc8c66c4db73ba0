#pragma once
// A circular fill: a disc or a ring swept from a start angle by a fill amount,
// clockwise or not, drawn from geometry (no sprite needed) with a soft edge of
// about one screen pixel so it stays smooth at any size. For timers, the
// spinning wait mark, progress rings.
//
// Prefab fields: "fillAmount" (0..1), "thickness" (ring width in design units;
// 0: a full disc), "startAngle" (degrees, 90: from the top), "clockwise",
// "segments" (for a full turn), plus the graphic's "color" and "raycastTarget".

#include "engine/ui/Graphic.h"

class RadialFill : public ComponentOf<RadialFill, Graphic> {
public:
    static constexpr const char* Name = "RadialFill";

    bool IsBehaviour() const override { return false; }
    void Deserialize(const nlohmann::json& data) override;
    void PopulateMesh(UiMesh& mesh) const override;
    // Hits only the drawn part of the ring.
    bool HitTest(glm::vec2 localPoint) const override;

    float fillAmount() const { return fill; }
    void SetFillAmount(float value);

    float thickness = 0.0f;
    float startAngle = 90.0f;
    bool clockwise = true;
    int segments = 96;

private:
    float fill = 1.0f;
};
