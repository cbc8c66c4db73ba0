#pragma once
// Clips everything below it to its rectangle (with the scissor test), and keeps
// the pointer from hitting what is clipped away. The rectangle's on-screen
// bounds are used, so a rotated mask clips to its bounding box.
//
// Prefab fields: none besides "enabled".

#include "engine/ui/UIBehaviour.h"

class RectMask : public ComponentOf<RectMask, UIBehaviour> {
public:
    static constexpr const char* Name = "RectMask";
    bool IsBehaviour() const override { return false; }
};
