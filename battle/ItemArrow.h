#pragma once
// An arrow shot by an arrow tower. It flies straight on and looks a short way
// ahead in every fixed step; the first thing it meets ends it: a unit loses one
// life point, a tower gains or loses one troop by the arrow's colour.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/physics/Physics.h"
#include "engine/render/MaterialPropertyBlock.h"

class Material;
class MeshRenderer;

class ItemArrow : public ComponentOf<ItemArrow> {
public:
    static constexpr const char* Name = "ItemArrow";
    static constexpr const char* TrailName = "Trail";


    void Init(int itemType, const glm::vec3& startPos, const glm::vec3& direction);
    void FixedUpdate() override;
    void Dispose();

    // The trail's glow for a colour code.
    static glm::vec4 TrailColor(int itemType);

    bool IsAlive = true;
    int ItemType = 0;
    const glm::vec3& MoveDirection() const { return moveDirection; }

private:
    void CheckImpact(const glm::vec3& from);

    glm::vec3 moveDirection{0.0f};
    MeshRenderer* arrowRenderer = nullptr;
    Material* trailMat = nullptr;
    GameObject* trailObj = nullptr;
    // The arrow's own list for its look ahead, kept between steps so a step does
    // not allocate; handling a hit may run other queries, which use other lists.
    std::vector<RaycastHit> impactHits;
};
