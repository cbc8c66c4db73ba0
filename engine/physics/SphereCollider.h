#pragma once
// A sphere collider. Prefab keys: "center" [x,y,z], "radius". The radius grows
// with the largest axis of the object's scale, so the shape stays a sphere.

#include "engine/physics/Collider.h"

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    static constexpr const char* Name = "SphereCollider";

    void Deserialize(const nlohmann::json& data) override;

    const glm::vec3& center() const { return sphereCenter; }
    void SetCenter(const glm::vec3& value);
    float radius() const { return sphereRadius; }
    void SetRadius(float value);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    glm::vec3 ShapeCenter() const override { return sphereCenter; }

private:
    glm::vec3 sphereCenter{0.0f};
    float sphereRadius = 0.5f;
};
