/*
 * Runs one tower of the battle: its troops, colour, level, roads and arrows. Troop changes go
 * through UpdateBlood, which derives the level from the troops, then trims roads, switches the
 * shown model and broadcasts the new state. OnUpdaten drives the rest: an arrow tower looks for
 * targets and shoots, another tower services its roads or grows troops. A road is either dragged
 * (StartDraggedRoad, then KeepDraggedRoad) or laid at once (LayRoadTo); both ways lead to
 * SetRoadTarget, which settles what happens when the other tower already has a road back.
 */
#include "battle/ItemConfig.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/GameCtrl.h"
#include "battle/ItemArrow.h"
#include "battle/ItemConfigManager.h"
#include "battle/ItemPlayer.h"
#include "battle/ItemRoad.h"
#include "core/Common.h"
#include "core/GameTools.h"
#include "core/MessageManager.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "services/AudioManager.h"
#include "services/EffectManager.h"
#include "services/GamePoolManager.h"

namespace {

// Both searches that must find towers include this layer: TargetLayerMask below and the sight mask
// in ItemConfigManager.
constexpr int TowerLayer = 7;
constexpr int TargetLayerMask = (1 << 7) | (1 << 8);
constexpr float EffectTime = 0.5f;
constexpr const char* RoadPath = "Prefabs/Road_001";
constexpr const char* AreaPath = "Prefabs/AttackArea_001";
// Sent on every troop change; kept as a string so the name is not built again each time.
const std::string TowerDataMessage = "OnHandleTowerData";

const char* TagOf(int color) {
    // Indexed by colour number, so the order is fixed: Blue at 0 is PlayerColor, Grey at 2 is
    // GreyColor. The effects in FragmentEffectOf follow the same order.
    static const char* const tags[] = {"Blue", "Green", "Grey", "Red", "Yellow"};
    return color >= 0 && color < 5 ? tags[color] : nullptr;
}

bool FragmentEffectOf(int color, EffectPoolType& type) {
    static const EffectPoolType effects[] = {EffectPoolType::BlueFragmentEffect, EffectPoolType::GreenFragmentEffect,
                                             EffectPoolType::GreyFragmentEffect, EffectPoolType::RedFragmentEffect,
                                             EffectPoolType::YellowFragmentEffect};
    // type stays unwritten here, so a caller may read it only after a true result; UpdateBlood
    // passes in a variable that has no value yet.
    if (color < 0 || color >= 5) {
        return false;
    }
    type = effects[color];
    return true;
}

bool IsRunning() { return GameCtrl::Instance()->GameState == GameState::GameRunning; }

} // namespace

void ItemConfig::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    // A missing key keeps the present value silently; a key of the wrong type keeps it too but is
    // logged. Either way the remaining keys are still read.
    auto read = [&data](const char* key, int& value) {
        const auto it = data.find(key);
        if (it == data.end()) {
            return;
        }
        if (!it->is_number_integer()) {
            Log::Error(std::string("the tower's ") + key + " must be an integer, it keeps " + std::to_string(value));
            return;
        }
        value = it->get<int>();
    };
    read("ItemBlood", itemConfig.ItemBlood);
    read("ItemColor", itemConfig.ItemColor);
    read("ItemAttack", itemConfig.ItemAttack);
}

void ItemConfig::Start() {
    InitRoadLimit();
    gameObject()->SetLayer(TowerLayer);
    InitTag();
    // Marks the clock as not started; SendTowerDataMessage tests for exactly this value.
    startTime = -1.0;
}

int ItemConfig::LevelForBlood(int blood) {
    // At the edges: 9 troops give level 1, 10 and 29 give level 2, 30 gives level 3.
    if (blood <= 0) {
        return 0;
    }
    if (blood <= 9) {
        return 1;
    }
    return blood <= 29 ? 2 : 3;
}

void ItemConfig::SetRoadLimitFromBlood() {
    // Skipping 0 keeps roadLimit within 1 to 3, so a tower taken with exactly 0 troops left still
    // has a model to show and a road limit.
    if (const int level = LevelForBlood(itemConfig.ItemBlood); level != 0) {
        roadLimit = level;
    }
}

void ItemConfig::InitRoadLimit() {
    SetRoadLimitFromBlood();
    // Counts the starting level as already reached, so the first UpdateBlood plays no level-up
    // burst for it.
    lastRoadLimit = roadLimit;
    RefreshModels();
    if (AttackType() == ArrowTower) {
        EnsureAreaMarker();
        RefreshArea();
    }
}

void ItemConfig::InitTag() {
    if (const char* tag = TagOf(itemConfig.ItemColor)) {
        gameObject()->SetTag(tag);
    }
}

void ItemConfig::InitColor() {
    // Fetched once and kept: CreateRoad loads roads beneath this tower, and a later search would
    // take their renderers for level models.
    if (!renderersFetched) {
        meshRenderArr = GetComponentsInChildren<MeshRenderer>(true);
        renderersFetched = true;
    }
    materialPropertyBlock.SetInt("_Index", itemConfig.ItemColor);
    // Hidden models are coloured too, so a later level change only has to switch models.
    for (MeshRenderer* renderer : meshRenderArr) {
        renderer->SetPropertyBlock(materialPropertyBlock);
    }
    RefreshModels();
    if (AttackType() == ArrowTower) {
        EnsureAreaMarker();
        RefreshArea();
    }
}

void ItemConfig::RefreshModels() {
    if (!renderersFetched) {
        meshRenderArr = GetComponentsInChildren<MeshRenderer>(true);
        renderersFetched = true;
    }
    const int count = std::min(Common::TowerNum, static_cast<int>(meshRenderArr.size()));
    // Model i belongs to level i + 1: at level 2, index 1 is shown while 0 and 2 are hidden.
    // Renderers past TowerNum are left alone.
    for (int i = 0; i < count; ++i) {
        meshRenderArr[static_cast<size_t>(i)]->SetEnabled(roadLimit == i + 1);
    }
}

void ItemConfig::EnsureAreaMarker() {
    if (attackAreaTrans != nullptr) {
        return;
    }
    // The marker's own renderer must not count as one of the tower's level models.
    if (!renderersFetched) {
        meshRenderArr = GetComponentsInChildren<MeshRenderer>(true);
        renderersFetched = true;
    }
    // If nothing is loaded the pointer stays null: RefreshArea then sets the range without scaling
    // a marker, and the next call tries the load again.
    if (GameObject* marker = GameTools::ResourceLoad(AreaPath, transform())) {
        attackAreaTrans = marker->transform();
    }
}

void ItemConfig::RefreshArea() {
    // UpdateArrowTower multiplies this factor by Common::ArrowArea to get its search radius, so
    // the marker's scale and the real reach grow together.
    attackArea = roadLimit == 3 ? 1.8f : roadLimit == 2 ? 1.4f : 1.0f;
    if (attackAreaTrans != nullptr) {
        attackAreaTrans->SetLocalScale(glm::vec3(1.0f) * attackArea);
    }
}

void ItemConfig::InitMouseCallBack(int index, IntTwoCallBack callBack) {
    itemIndex = index;
    mouseCallBack = std::move(callBack);
}

int ItemConfig::InstanceID() const { return transform()->GetInstanceID(); }

// Moves the transform only. TransPos, which roads and effects use, reads ItemPos from the level
// record and does not follow.
void ItemConfig::SetPos(const glm::vec3& pos) { transform()->SetPosition(pos); }
glm::vec3 ItemConfig::GetPos() const { return transform()->position(); }
void ItemConfig::SetAngle(const glm::vec3& angle) { transform()->SetEulerAngles(angle); }
glm::vec3 ItemConfig::GetAngle() const { return transform()->eulerAngles(); }

// --- troops ------------------------------------------------------------------

void ItemConfig::UpdateBlood(int attackValue, int colorType) {
    if (colorType == itemConfig.ItemColor) {
        // Reinforcements beyond MaxBlood are lost.
        itemConfig.ItemBlood = std::min(Common::MaxBlood, itemConfig.ItemBlood + attackValue);
    } else {
        itemConfig.ItemBlood -= attackValue;
        // Attackers left over become the new garrison: 3 troops hit by 5 give -2, so the tower
        // changes colour and starts with 2. A hit of exactly 3 also takes it, with 0 troops.
        if (itemConfig.ItemBlood <= 0) {
            // The colour must change before the calls below: InitColor paints with it and
            // CheckVictory counts towers by it. The old owner's roads go because they were created
            // in the old colour.
            itemConfig.ItemColor = colorType;
            itemConfig.ItemBlood = std::abs(itemConfig.ItemBlood);
            DisposeRoad();
            ClearAllRoad();
            InitColor();
            ItemConfigManager::Instance()->CheckVictory();
        }
        EffectPoolType burst;
        // After a capture this burst already has the new owner's colour.
        if (FragmentEffectOf(itemConfig.ItemColor, burst)) {
            EffectManager::Instance()->PlayEffect(burst, TransPos(), EffectTime);
        }
        AudioManager::Instance()->PlayAudio("Buidling_Up");
    }

    SetRoadLimitFromBlood();
    // lastRoadLimit is the highest level reached and is not lowered by losses. Going from 9 to 10
    // troops plays the burst; falling to 5 and climbing back to 10 does not. A grey tower records
    // the level without a burst.
    if (roadLimit > lastRoadLimit) {
        lastRoadLimit = roadLimit;
        if (itemConfig.ItemColor != GreyColor) {
            ++levelUpCount;
            EffectManager::Instance()->PlayEffect(EffectPoolType::UpGradEffect, TransPos(), EffectTime);
        }
    }
    // Comes before the broadcast, because the message carries the number of roads.
    TrimRoads();

    RefreshModels();
    SendTowerDataMessage();
    if (AttackType() == ArrowTower) {
        RefreshArea();
    }
}

// Keeps the newest road and drops from the older ones: with three roads and a
// limit of 1 the roads at 1 and then 0 go.
void ItemConfig::TrimRoads() {
    const int excess = static_cast<int>(roadList.size()) - roadLimit;
    for (int n = 0; n < excess; ++n) {
        const size_t position = roadList.size() - static_cast<size_t>(excess);
        if (ItemRoad* road = roadList[position].Get()) {
            road->Dispose();
        }
        roadList.erase(roadList.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

void ItemConfig::SendTowerDataMessage() {
    // The first message starts the opponent clock. Later ones leave it alone; otherwise each troop
    // change would put off the next AutoAttack.
    if (startTime == -1.0) {
        startTime = Time::time();
    }
    towerData.instanceID = InstanceID();
    // The point sits 7, 8.5 or 10 units above the tower at levels 1, 2 and 3.
    towerData.pos = transform()->position() +
                    transform()->up() * (7.0f + static_cast<float>(roadLimit - 1) * 1.5f);
    towerData.level = roadLimit;
    towerData.blood = itemConfig.ItemBlood;
    towerData.length = RoadNum();
    MessageManager::BroadMessage<TowerData>(TowerDataMessage, towerData);
}

// --- per frame ---------------------------------------------------------------

void ItemConfig::OnUpdaten() {
    if (AttackType() == ArrowTower) {
        UpdateArrowTower();
    } else {
        UpdateTower();
    }
}

void ItemConfig::UpdateTower() {
    // Runs first, so that a road laid in this frame is already serviced below.
    AutoAttack();

    if (!roadList.empty()) {
        roadsInUpkeep = roadList;
        for (const auto& ref : roadsInUpkeep) {
            if (ItemRoad* road = ref.Get()) {
                road->OnUpdaten();
            }
        }
        // Goes backwards so that erasing entry i does not shift the entries still to be checked.
        for (int i = static_cast<int>(roadList.size()) - 1; i >= 0; --i) {
            const ItemRoad* road = roadList[static_cast<size_t>(i)].Get();
            if (road == nullptr || !road->RoadState()) {
                roadList.erase(roadList.begin() + i);
                SendTowerDataMessage();
            }
        }
        // A tower that had roads in this frame grows no troops, even if its last road was just
        // removed. upgradInterval keeps its partly filled value until the roads are gone.
        return;
    }

    if (itemConfig.ItemColor == GreyColor) {
        return;
    }
    upgradInterval += Time::deltaTime();
    if (upgradInterval >= Common::UpgradTime) {
        upgradInterval = 0.0f;
        // Passing the tower's own colour takes the adding branch, so the MaxBlood cap applies and
        // the level follows. One troop is added however long the frame was, and time past the
        // interval is dropped.
        UpdateBlood(1, itemConfig.ItemColor);
    }
}

void ItemConfig::UpdateArrowTower() {
    attackTime += Time::deltaTime();
    // The level shortens the wait: a level 3 tower is ready 2 sooner than a level 1 tower.
    if (attackTime + static_cast<float>(roadLimit) >= Common::AttackTime) {
        GameObject* target = nullptr;
        const float radius = attackArea * Common::ArrowArea;
        const int count = Physics::OverlapSphereNonAlloc(transform()->position(), radius, overlapHits, TargetLayerMask);
        // Takes the first fitting collider in the order the query returns them, not the nearest.
        // Only colour numbers are compared, so grey towers are targets for other colours.
        for (int i = 0; i < count; ++i) {
            GameObject* candidate = overlapHits[static_cast<size_t>(i)]->gameObject();
            if (candidate == gameObject()) {
                continue;
            }
            if (const auto* tower = candidate->GetComponent<ItemConfig>();
                tower != nullptr && tower->ItemType() != ItemType()) {
                target = candidate;
                break;
            }
            if (const auto* unit = candidate->GetComponent<ItemPlayer>();
                unit != nullptr && unit->ItemType() != ItemType()) {
                target = candidate;
                break;
            }
        }
        if (target != nullptr) {
            GameObject* obj = GamePoolManager::Instance()->GetObjByPoolType(PoolType::Arrow, Common::LevelPlayerTrans());
            if (auto* arrow = obj != nullptr ? obj->GetComponent<ItemArrow>() : nullptr) {
                const glm::vec3 start = transform()->position() + transform()->up() * Common::ArrowHeightScale;
                // Aims ahead of the target along its forward axis, not at its centre.
                const glm::vec3 aim = target->transform()->position() + target->transform()->forward();
                arrow->Init(ItemType(), start, aim - start);
                arrowList.emplace_back(arrow);
                // Reset only once an arrow has left. Without a target or a pooled arrow the tower
                // stays ready and searches again in the next frame.
                attackTime = 0.0f;
            }
        }
    }

    // Also runs in frames without a shot, so spent arrows are disposed of by the tower that shot
    // them.
    for (int i = static_cast<int>(arrowList.size()) - 1; i >= 0; --i) {
        ItemArrow* arrow = arrowList[static_cast<size_t>(i)].Get();
        if (arrow == nullptr || !arrow->IsAlive) {
            if (arrow != nullptr) {
                arrow->Dispose();
            }
            arrowList.erase(arrowList.begin() + i);
        }
    }
    // With automatic syncing every query brings the physics world up to date
    // first; a second walk over all colliders here would change nothing.
    if (!Physics::autoSyncTransforms) {
        Physics::SyncTransforms();
    }
}

// --- roads -------------------------------------------------------------------

int ItemConfig::GetRoadIndex(int instanceId) const {
    for (size_t i = 0; i < roadList.size(); ++i) {
        // A road is known by the instance id of the tower it leads to, so callers pass the other
        // tower's id. Destroyed roads are skipped.
        if (const ItemRoad* road = roadList[i].Get(); road != nullptr && road->ItemInstanceID == instanceId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

ItemRoad* ItemConfig::GetItemRoad(int instanceId) const {
    const int index = GetRoadIndex(instanceId);
    return index == -1 ? nullptr : roadList[static_cast<size_t>(index)].Get();
}

void ItemConfig::UpdateLine(int instanceId, ItemRoad* halfRoad) {
    // Called by the other tower's SetRoadTarget to set up this side of two roads that meet.
    if (ItemRoad* road = GetItemRoad(instanceId)) {
        road->halfRoad = halfRoad;
        road->UpdateRoadLength(Common::Half);
    }
}

void ItemConfig::DisposeRoadLine(int instanceId) {
    const int index = GetRoadIndex(instanceId);
    if (index == -1) {
        return;
    }
    if (ItemRoad* road = roadList[static_cast<size_t>(index)].Get()) {
        road->Dispose();
    }
    roadList.erase(roadList.begin() + index);
    SendTowerDataMessage();
}

void ItemConfig::DisposeRoad() {
    if (ItemRoad* road = itemRoad.Get()) {
        road->Dispose();
    }
    itemRoad = ObjectRef<ItemRoad>();
}

void ItemConfig::SetRoadTarget(ItemConfig* targetItem) {
    ItemRoad* road = itemRoad.Get();
    if (road == nullptr || targetItem == nullptr) {
        return;
    }
    targetPos = targetItem->TransPos();
    road->UpdatePoint(targetPos);
    if (targetItem->GetRoadIndex(InstanceID()) == -1) {
        return;
    }
    if (targetItem->ItemType() == ItemType()) {
        // Two towers of one colour never feed each other both ways: the newer road wins.
        targetItem->DisposeRoadLine(InstanceID());
        return;
    }
    // Roads of two different colours meet: each is linked to the other and set to Common::Half,
    // this one here and the target's through UpdateLine.
    road->halfRoad = targetItem->GetItemRoad(InstanceID());
    road->UpdateRoadLength(Common::Half);
    targetItem->UpdateLine(InstanceID(), road);
}

void ItemConfig::ClearAllRoad() {
    for (const auto& ref : roadList) {
        if (ItemRoad* road = ref.Get()) {
            road->DisposeRoadPlayer();
        }
    }
    roadList.clear();
}

glm::vec3 ItemConfig::RoadDirection() const {
    const ItemRoad* first = nullptr;
    for (const auto& ref : roadList) {
        const ItemRoad* road = ref.Get();
        if (road == nullptr) {
            continue;
        }
        // A road to another colour decides at once; the first live road to an ally is only the
        // fallback. Without a live road the result is the zero vector.
        if (!road->AllyState) {
            return road->DirectionValue();
        }
        if (first == nullptr) {
            first = road;
        }
    }
    return first != nullptr ? first->DirectionValue() : glm::vec3(0.0f);
}

ItemRoad* ItemConfig::CreateRoad() {
    GameObject* obj = GameTools::ResourceLoad(RoadPath, transform());
    if (obj == nullptr) {
        return nullptr;
    }
    auto* road = obj->GetComponent<ItemRoad>();
    if (road == nullptr) {
        Log::Error(std::string("the road prefab has no ItemRoad component, no road is laid: ") + RoadPath);
        // The loaded object already hangs under the tower, so without this each failed attempt
        // would leave one more behind.
        World::Current().DestroyImmediate(obj);
        return nullptr;
    }
    road->InitRoad(ItemType(), AttackType());
    return road;
}

void ItemConfig::AutoAttack() {
    const int color = ItemType();
    if (color == PlayerColor || color == GreyColor || RoadNum() >= roadLimit || BloodValue() <= 0) {
        return;
    }
    const double now = Time::time();
    // The wait grows with the level: a level 3 tower waits three times as long between tries as a
    // level 1 tower.
    if (now - startTime < Common::IntervalTime * static_cast<float>(roadLimit)) {
        return;
    }
    // Set before the search, so a try that finds no target also waits a full interval instead of
    // searching again every frame.
    startTime = now;
    if (ItemConfig* target = ItemConfigManager::Instance()->FindItem(itemIndex)) {
        LayRoadTo(target);
    }
}

ItemRoad* ItemConfig::LayRoadTo(ItemConfig* targetItem) {
    ItemRoad* road = targetItem != nullptr ? CreateRoad() : nullptr;
    if (road == nullptr) {
        return nullptr;
    }
    // SetRoadTarget works on itemRoad, so the road must be held there before that call. Colours
    // other than the player's keep it there afterwards, beside its entry in roadList.
    itemRoad = road;
    road->UpdatePoint(targetItem->TransPos());
    road->ItemInstanceID = targetItem->InstanceID();
    road->AllyState = targetItem->ItemType() == ItemType();
    roadList.emplace_back(road);
    SetRoadTarget(targetItem);
    if (ItemType() == PlayerColor) {
        // The player's laid roads are never held as the dragged one.
        itemRoad = ObjectRef<ItemRoad>();
    }
    return road;
}

// --- the player's press and release (the board's pointer drives them) -------------

bool ItemConfig::CanLayRoad() const {
    return RoadNum() < roadLimit && IsRunning() && ItemType() == PlayerColor && AttackType() != ArrowTower;
}

void ItemConfig::RaiseMouseCallBack(int index, int state) const { mouseCallBack(index, state); }

ItemRoad* ItemConfig::StartDraggedRoad() {
    // A road still dragged from an earlier press (its release never came) goes first.
    DisposeRoad();
    ItemRoad* road = CreateRoad();
    if (road == nullptr) {
        return nullptr;
    }
    itemRoad = road;
    return road;
}

void ItemConfig::FollowPointer(Routine routine) {
    // The old routine is stopped before its id is overwritten; afterwards nothing here could stop
    // it.
    StopCoroutine(pressRoutine);
    pressRoutine = StartCoroutine(std::move(routine));
}

void ItemConfig::KeepDraggedRoad(ItemConfig& target) {
    ItemRoad* road = itemRoad.Get();
    if (road == nullptr) {
        return;
    }
    road->ItemInstanceID = target.InstanceID();
    road->AllyState = target.ItemType() == ItemType();
    roadList.emplace_back(road);
    SendTowerDataMessage();
    // Reaches ItemConfigManager::OnHandleMouseState, which calls SetRoadTarget on the tower of the
    // last press. That call reads itemRoad, so the reference is cleared only afterwards; cleared
    // earlier, the road would get no final point and no link to a road coming the other way.
    mouseCallBack(target.ItemIndex(), 1);
    itemRoad = ObjectRef<ItemRoad>();
}

// --- disposal ----------------------------------------------------------------

void ItemConfig::Dispose() {
    mouseCallBack = IntTwoCallBack();
    DisposeRoad();
    ClearAllRoad();
    // Arrows come from the pool, not from under this tower, so they are disposed of one by one.
    for (const auto& ref : arrowList) {
        if (ItemArrow* arrow = ref.Get()) {
            arrow->Dispose();
        }
    }
    arrowList.clear();
    // Must stay last: it destroys the object this component belongs to, so no member may be used
    // afterwards.
    World::Current().DestroyImmediate(gameObject());
}
