#pragma once
// The board's part of the pointer path, behind the UI: it takes every press that
// reaches it. A press on a blue tower starts a road that follows the pointer and
// is laid when the pointer is released over another tower in sight; a drag that
// starts off a tower cuts the player's roads it crosses. The game flow controller
// runs it once a frame; the pointer events only record what happened since.

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/PointerRouter.h"
#include "engine/Routine.h"
#include "engine/World.h"

class ItemConfig;

class BoardPointer : public PointerReceiver, public std::enable_shared_from_this<BoardPointer> {
public:
    bool OnPointerDown(const glm::vec2& position) override;
    bool OnPointerMove(const glm::vec2& position) override;
    bool OnPointerUp(const glm::vec2& position) override;

    // This frame's press and release on the towers (every frame).
    void DispatchTowerPointer();
    // This frame's cutting swipe (while the battle runs).
    void CutRoad();
    // Ends the frame: a press counts as new in one frame only.
    void EndFrame() { pressedThisFrame = false; }

    // The board's view of the pointer: held since a press the board took.
    bool Held() const { return held; }
    const glm::vec2& Position() const { return position; }

private:
    void PressTower(ItemConfig& tower);
    void ReleaseTower(ItemConfig& tower);
    // Keeps the end of the tower's dragged road under the pointer while it is held.
    Routine DragRoutine(ItemConfig* tower);
    // Where the ray under the pointer meets the board, and what it hits.
    bool PointerRayHit(glm::vec3& point, GameObject*& hitObject) const;

    glm::vec2 position{0.0f};
    bool held = false;
    bool pressedThisFrame = false;
    glm::vec3 swipeStart{0.0f};
    ObjectRef<ItemConfig> pressedTower;
    bool towerPressed = false;
};
