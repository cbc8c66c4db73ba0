#pragma once
// A capsule collider. Prefab keys: "center" [x,y,z], "radius", "height" (end to
// end, caps included), "direction" (axis of the height: 0 x, 1 y, 2 z). The height
// scales with that axis, the radius with the larger of the two others; a capsule
// shorter than its diameter is a sphere.

#include "engine/physics/Collider.h"

class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
public:
    static constexpr const char* Name = "CapsuleCollider";

    void Deserialize(const nlohmann::json& data) override;

    const glm::vec3& center() const { return capsuleCenter; }
    void SetCenter(const glm::vec3& value);
    float radius() const { return capsuleRadius; }
    void SetRadius(float value);
    float height() const { return capsuleHeight; }
    void SetHeight(float value);
    int direction() const { return axis; }
    // 0, 1 or 2; anything else is logged and ignored.
    void SetDirection(int value);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    glm::vec3 ShapeCenter() const override { return capsuleCenter; }

private:
    glm::vec3 capsuleCenter{0.0f};
    float capsuleRadius = 0.5f;
    float capsuleHeight = 2.0f;
    int axis = 1;
};
