#pragma once
// Shows where a unit's sweep starts (see CheckCollider.h for the registry
// names): while debug drawing is on, a blue line from half a unit to one unit
// ahead of the object, and a blue ray one unit long along its forward axis from
// one unit above and ahead, where the unit's sphere sweep begins. Nothing in play.

#include "engine/Component.h"

namespace DebugScene {

class GizmosLine : public ComponentOf<GizmosLine> {
public:
    static constexpr const char* Name = "GizmosLine";

    void LateUpdate() override;
    // The two drawings, for the object where it stands now.
    void DrawGizmos() const;
};

} // namespace DebugScene
