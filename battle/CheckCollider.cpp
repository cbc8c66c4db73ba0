/*
 * Walks an object forward until a look meets a collider, then steps it sideways until a look meets
 * none. Update calls LookAround first and acts on its answer together with moveState, which
 * carries the choice from frame to frame. A change of state takes a frame of its own, in which the
 * object does not move.
 */
#include "battle/CheckCollider.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/JsonValues.h"

namespace DebugScene {

namespace {
const glm::vec3 WorldUp(0.0f, 1.0f, 0.0f);
const glm::vec3 WorldRight(1.0f, 0.0f, 0.0f);
const glm::vec3 SideHalfExtents(0.5f);
constexpr float GizmoCubeSize = 0.5f;
} // namespace

void CheckCollider::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    gapAngle = JsonValues::Float(data, "gapAngle", gapAngle);
    lookAngle = JsonValues::Float(data, "lookAngle", lookAngle);
    Length = JsonValues::Float(data, "Length", Length);
    lineLength = static_cast<int>(JsonValues::Float(data, "lineLength", static_cast<float>(lineLength)));
    gapLength = static_cast<int>(JsonValues::Float(data, "gapLength", static_cast<float>(gapLength)));
}

void CheckCollider::Awake() { targetPos = transform()->forward() * 10.0f; }

bool CheckCollider::LookAround() {
    if (lineLength <= 0) {
        return false;
    }
    // With the defaults of 180 degrees and 2 rays, step is 90, so the rays start at -90 and 0
    // degrees from forward. At 0.25 seconds sweep is 45 and they stand at -45 and 45; at half a
    // second sweep is back to 0.
    const float step = lookAngle / static_cast<float>(lineLength);
    // fmod by zero gives NaN, so a lookAngle of 0 takes a sweep of 0 and sends the rays straight
    // ahead.
    const float sweep = step != 0.0f ? static_cast<float>(std::fmod(Time::time() * lookAngle, step)) : 0.0f;
    const glm::vec3 origin = transform()->position();
    const glm::vec3 forward = transform()->forward();
    bool seen = false;
    // The first hit ends the loop, so the rays after it are neither cast nor drawn in this look.
    for (int i = 0; i < lineLength && !seen; ++i) {
        const float angle = step * static_cast<float>(i) - lookAngle * 0.5f + sweep;
        const glm::vec3 direction = glm::angleAxis(glm::radians(angle), WorldUp) * forward;
        DebugDraw::DrawRay(origin, direction * Length, DebugDraw::Red);
        seen = Physics::Raycast(origin, direction, hit, Length, Physics::AllLayers);
    }
    return seen;
}

void CheckCollider::Update() {
    const bool seen = LookAround();
    Transform* self = transform();
    if (moveState == Walking) {
        if (seen) {
            moveState = SideStepping;
            const glm::vec3 position = self->position();
            if (!Physics::CheckBox(position + self->right(), SideHalfExtents)) {
                gapDirection = 1;
            } else if (!Physics::CheckBox(position - self->right(), SideHalfExtents)) {
                gapDirection = -1;
            } else {
                gapDirection = 0;
            }
        } else {
            self->SetPosition(self->position() + self->forward() * Time::deltaTime());
        }
    } else if (!seen) {
        moveState = Walking;
    } else {
        self->SetPosition(self->position() + WorldRight * (static_cast<float>(gapDirection) * Time::deltaTime()));
    }

    if (DebugDraw::Enabled()) {
        DebugDraw::DrawWireCube(self->position() + self->right(), glm::vec3(GizmoCubeSize), DebugDraw::Green);
    }
}

} // namespace DebugScene
