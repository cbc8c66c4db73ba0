#pragma once
// Development aids of the debug scene. A scene or prefab file names them by
// their registry names: "CheckCollider", "GizmosLine", "DrawLine" and
// "DebugScene.SphereCollider" (the area probe; the engine's collider stays
// "SphereCollider").
//
// CheckCollider: a prototype walker. It looks ahead with two rays that sweep
// the front half; while nothing is seen it walks along its forward axis at one
// unit a second; when something is, it side-steps along the world x axis, to
// the right when a unit cube there is free of colliders, else to the left,
// else it stands, until the rays see nothing again. While debug drawing is on
// it draws its rays in red and a small green wire cube on its right.
//
// Prefab keys: "gapAngle", "lookAngle", "Length", "lineLength", "gapLength".

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/physics/Physics.h"

namespace DebugScene {

class CheckCollider : public ComponentOf<CheckCollider> {
public:
    static constexpr const char* Name = "CheckCollider";

    enum State { Walking = 0, SideStepping = 1 };

    void Deserialize(const nlohmann::json& data) override;
    void Awake() override;
    void Update() override;

    // Whether one of the rays hits something this frame.
    bool LookAround();

    float gapAngle = 90.0f;   // not read
    float lookAngle = 180.0f; // the sector the rays sweep, degrees
    float Length = 1.0f;      // of each ray
    int lineLength = 2;       // rays per look
    glm::vec3 targetPos{0.0f, 0.0f, 10.0f}; // not read
    int moveState = Walking;
    int gapDirection = 0; // +1 right, -1 left, 0 standing
    int gapLength = 9;    // not read

private:
    RaycastHit hit;
};

} // namespace DebugScene
