/*
 * Draws the two guides from LateUpdate while debug drawing is on; DrawGizmos does not test that
 * switch itself, so a direct caller has to.
 */
#include "battle/GizmosLine.h"

#include "engine/Transform.h"
#include "engine/render/DebugDraw.h"

namespace DebugScene {

void GizmosLine::LateUpdate() {
    if (DebugDraw::Enabled()) {
        DrawGizmos();
    }
}

void GizmosLine::DrawGizmos() const {
    const Transform* self = transform();
    const glm::vec3 position = self->position();
    const glm::vec3 forward = self->forward();
    DebugDraw::DrawLine(position + forward * 0.5f, position + forward, DebugDraw::Blue);
    DebugDraw::DrawRay(position + self->up() + forward, forward, DebugDraw::Blue);
}

} // namespace DebugScene
