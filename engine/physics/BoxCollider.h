/*
 * Describes a box by its local centre and size and, given a scale, offers it either as a Bullet
 * shape or as plain half extents.
 */
#pragma once
// A box collider. Prefab keys: "center" [x,y,z], "size" [x,y,z] (local units).

#include "engine/physics/Collider.h"

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    static constexpr const char* Name = "BoxCollider";

    void Deserialize(const nlohmann::json& data) override;

    const glm::vec3& center() const { return boxCenter; }
    void SetCenter(const glm::vec3& value);
    const glm::vec3& size() const { return boxSize; }
    void SetSize(const glm::vec3& value);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    glm::vec3 ShapeCenter() const override { return boxCenter; }
    bool BoxHalfExtents(const glm::vec3& scale, glm::vec3& half) const override;

private:
    glm::vec3 boxCenter{0.0f};
    // Full edge lengths, not half extents. SetSize is the one writer after this default and strips
    // any sign.
    glm::vec3 boxSize{1.0f};
};
