/*
 * Turns raw pointer events into two gestures: dragging a road from one tower to another, and
 * swiping across a road to cut it. The pointer handlers only record position and button state;
 * DispatchTowerPointer and CutRoad read that state later. A press on a tower starts a dragged road
 * and a routine that moves its end each frame, and the release keeps or discards that road. The
 * static IsDragging flag keeps the gestures apart, since no road is cut while it is set.
 */
#include "battle/BoardPointer.h"

#include <cstring>

#include <glm/geometric.hpp>

#include "battle/ItemConfig.h"
#include "battle/ItemRoad.h"
#include "core/Common.h"
#include "core/MessageManager.h"
#include "data/save/UserDataManager.h"
#include "engine/Camera.h"
#include "engine/Screen.h"
#include "engine/physics/Physics.h"
#include "services/VibrateTools.h"

namespace {

// Each set bit selects one physics layer: 1 << 9 is layer 9 alone, while the sight mask joins
// layers 7 and 10.
constexpr int RoadLayerMask = 1 << 9;
constexpr int SightLayerMask = (1 << 7) | (1 << 10);

void VibrateOnPhones() {
    if (std::strcmp(Application::platform(), "Android") == 0) {
        VibrateTools::Instance()->StartVibrate(20);
    }
}

glm::vec3 AsMousePosition(const glm::vec2& point) { return {point.x, point.y, 0.0f}; }

} // namespace

// --- the pointer path ----------------------------------------------------------

bool BoardPointer::OnPointerDown(const glm::vec2& at) {
    position = at;
    held = true;
    pressedThisFrame = true;
    return true;
}

bool BoardPointer::OnPointerMove(const glm::vec2& at) {
    // Hover moves are heard too, so the board's pointer is where the mouse is.
    position = at;
    return held;
}

bool BoardPointer::OnPointerUp(const glm::vec2& at) {
    position = at;
    held = false;
    return true;
}

// --- towers --------------------------------------------------------------------

// Towers hear the primary pointer pressed on their collider, and its release
// after such a press, wherever the pointer is then.
void BoardPointer::DispatchTowerPointer() {
    // A press and release that both arrive before this call are still handled in order, because
    // the release check below runs in the same pass.
    if (pressedThisFrame && !towerPressed) {
        Camera* camera = Common::GameCamera();
        RaycastHit hit;
        if (camera != nullptr && Physics::Raycast(camera->ScreenPointToRay(AsMousePosition(position)), hit)) {
            if (auto* tower = hit.gameObject()->GetComponent<ItemConfig>()) {
                pressedTower = tower;
                // Kept apart from the tower reference, which can become empty during the drag; the
                // flag still brings the release here so that IsDragging is cleared.
                towerPressed = true;
                PressTower(*tower);
            }
        }
    }
    if (towerPressed && !held) {
        towerPressed = false;
        if (ItemConfig* tower = pressedTower.Get()) {
            pressedTower = ObjectRef<ItemConfig>();
            ReleaseTower(*tower);
        } else {
            // The pressed tower went with its board; no release can reach it.
            ItemConfig::IsDragging = false;
        }
    }
}

bool BoardPointer::PointerRayHit(glm::vec3& point, GameObject*& hitObject) const {
    Camera* camera = Common::GameCamera();
    if (camera == nullptr) {
        return false;
    }
    RaycastHit hit;
    if (!Physics::Raycast(camera->ScreenPointToRay(AsMousePosition(position)), hit)) {
        return false;
    }
    point = hit.point;
    hitObject = hit.gameObject();
    return true;
}

void BoardPointer::PressTower(ItemConfig& tower) {
    // Set before the CanLayRoad check, so holding a tower that can lay no road still blocks
    // cutting until release.
    ItemConfig::IsDragging = true;
    VibrateOnPhones();
    if (!tower.CanLayRoad()) {
        return;
    }
    tower.RaiseMouseCallBack(tower.ItemIndex(), 0);
    if (tower.StartDraggedRoad() == nullptr) {
        return;
    }
    tower.FollowPointer(DragRoutine(&tower));
}

// The routine belongs to the tower, so it ends with the tower; the board may go
// first only when the whole game is torn down.
Routine BoardPointer::DragRoutine(ItemConfig* tower) {
    const std::weak_ptr<BoardPointer> board = weak_from_this();
    for (auto self = board.lock(); self && self->Held(); self = board.lock()) {
        ItemRoad* road = tower->DraggedRoad();
        if (road == nullptr) {
            co_return;
        }
        glm::vec3 point;
        GameObject* hitObject = nullptr;
        // When the ray hits nothing, the road's end stays at its last point. The height is fixed
        // at LineHeight, whatever the ray struck.
        if (self->PointerRayHit(point, hitObject)) {
            road->UpdatePoint(glm::vec3(point.x, Common::LineHeight, point.z));
        }
        // The strong reference is dropped before suspending, otherwise the waiting routine would
        // keep the board alive; it is locked again on the next pass.
        self.reset();
        co_await WaitForEndOfFrame();
    }
}

void BoardPointer::ReleaseTower(ItemConfig& tower) {
    ItemConfig::IsDragging = false;
    VibrateOnPhones();

    ItemRoad* road = tower.DraggedRoad();
    ItemConfig* target = nullptr;
    // Checked again at release, since the tower's colour or its room for roads may have changed
    // since the press.
    if (tower.CanLayRoad() && road != nullptr && road->PlayerColor() == tower.ItemType()) {
        glm::vec3 point;
        GameObject* hitObject = nullptr;
        if (PointerRayHit(point, hitObject)) {
            target = hitObject->GetComponent<ItemConfig>();
        }
    }
    if (target != nullptr && tower.GetRoadIndex(target->InstanceID()) == -1) {
        RaycastHit sight;
        // The line must strike the target itself. Hitting another collider first, or nothing at
        // all, refuses the road.
        if (!Physics::Linecast(tower.TransPos(), target->TransPos(), sight, SightLayerMask) ||
            sight.transform() != target->transform()) {
            target = nullptr;
        }
    } else {
        target = nullptr;
    }

    if (target == nullptr) {
        tower.DisposeRoad();
        return;
    }
    tower.KeepDraggedRoad(*target);
}

// --- the cutting swipe -----------------------------------------------------------

void BoardPointer::CutRoad() {
    if (ItemConfig::IsDragging || !held) {
        return;
    }
    if (pressedThisFrame) {
        swipeStart = AsMousePosition(position);
    }
    // The start stays put for the whole hold, so once the pointer is DragLimit away, one swipe can
    // cut several roads, one per call at most. Both points have z 0, so the distance is measured
    // on the screen.
    if (glm::distance(swipeStart, AsMousePosition(position)) < Common::DragLimit) {
        return;
    }
    Camera* camera = Common::GameCamera();
    if (camera == nullptr) {
        return;
    }
    RaycastHit hit;
    if (!Physics::Raycast(camera->ScreenPointToRay(AsMousePosition(position)), hit, Common::RayDistance,
                          RoadLayerMask)) {
        return;
    }
    auto* road = hit.gameObject()->GetComponent<ItemRoad>();
    // A road cut earlier this frame still has its collider until the frame ends.
    if (road == nullptr || road->PlayerColor() != ItemConfig::PlayerColor || !road->RoadState()) {
        return;
    }
    if (UserDataManager::Instance()->LevelID() == 2) {
        MessageManager::BroadMessage("OnHandleDisposeRoad");
    }
    road->Dispose();
}
