#pragma once
// A tower of the board. Its troops (blood) set its level, 1 to 3; the level sets
// how many roads it may hold, which of its three models shows and, for an arrow
// tower, how far and how often it shoots. Units and arrows of its own colour add
// troops, others remove them; at zero or below the tower changes hands.
// The player lays roads by pressing a blue tower and releasing over another; the
// opponent colours lay roads on a clock.

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/LevelConfig.h"
#include "battle/TowerData.h"
#include "engine/Component.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/Delegate.h"
#include "engine/World.h"

class Collider;
class ItemArrow;
class ItemRoad;
class MeshRenderer;

class ItemConfig : public ComponentOf<ItemConfig> {
public:
    static constexpr const char* Name = "ItemConfig";
    using IntTwoCallBack = Delegate<int, int>;

    // Tower kinds (ItemAttack).
    static constexpr int SoldierTower = 0;
    static constexpr int TankTower = 1;
    static constexpr int ArrowTower = 3;
    // Colours.
    static constexpr int PlayerColor = 0;
    static constexpr int GreyColor = 2;


    // Prefab keys: "ItemBlood", "ItemColor", "ItemAttack" (the template's own record).
    void Deserialize(const nlohmann::json& data) override;
    void Start() override;

    // Set up by the level loader and the battle manager.
    void InitColor();
    void InitMouseCallBack(int index, IntTwoCallBack callBack);
    void SetLevelItem(const LevelItem& item) { itemConfig = item; }
    const LevelItem& GetLevelItem() const { return itemConfig; }

    // The per-frame update while the battle runs.
    void OnUpdaten();
    // attackValue troops of colour colorType arrive.
    void UpdateBlood(int attackValue, int colorType);
    void SendTowerDataMessage();
    void Dispose();

    // Roads.
    int GetRoadIndex(int instanceId) const;
    bool IsExistLine(int instanceId) const { return GetRoadIndex(instanceId) != -1; }
    ItemRoad* GetItemRoad(int instanceId) const;
    void UpdateLine(int instanceId, ItemRoad* halfRoad);
    void DisposeRoadLine(int instanceId);
    void DisposeRoad();
    void SetRoadTarget(ItemConfig* targetItem);
    void ClearAllRoad();
    // Lays a road to the target at once, as the opponent clock does (no pointer,
    // no checks of limit or sight). Nothing when the road resource is missing.
    ItemRoad* LayRoadTo(ItemConfig* targetItem);
    glm::vec3 RoadDirection() const;
    int RoadNum() const { return static_cast<int>(roadList.size()); }
    const std::vector<ObjectRef<ItemRoad>>& Roads() const { return roadList; }
    ItemRoad* DraggedRoad() const { return itemRoad.Get(); }

    // The player's press and release on this tower, as the board's pointer
    // drives them. A road may be dragged from here now (a blue tower of the
    // running battle with a free road slot, not an arrow tower).
    bool CanLayRoad() const;
    // Tells the battle manager of a press (state 0) or a laid road (1) at tower index.
    void RaiseMouseCallBack(int index, int state) const;
    // Drops a road still dragged and starts a new one; nothing when the road
    // resource is missing.
    ItemRoad* StartDraggedRoad();
    // Runs routine on this tower in place of the last one started here: it
    // ends with the tower.
    void FollowPointer(Routine routine);
    // The dragged road becomes one of this tower's roads, aimed at target.
    void KeepDraggedRoad(ItemConfig& target);

    // Read-only views.
    int InstanceID() const;
    int BloodValue() const { return itemConfig.ItemBlood; }
    int ItemType() const { return itemConfig.ItemColor; }
    int AttackType() const { return itemConfig.ItemAttack; }
    const glm::vec3& TransPos() const { return itemConfig.ItemPos; }
    int RoadLimit() const { return roadLimit; }
    int ItemIndex() const { return itemIndex; }
    float AttackArea() const { return attackArea; }
    int ArrowCount() const { return static_cast<int>(arrowList.size()); }
    const TowerData& LastTowerData() const { return towerData; }
    double StartTime() const { return startTime; }
    // How many level-up bursts this tower has played (the battle screen's flourish).
    int LevelUpCount() const { return levelUpCount; }

    void SetPos(const glm::vec3& pos);
    glm::vec3 GetPos() const;
    void SetAngle(const glm::vec3& angle);
    glm::vec3 GetAngle() const;

    static inline bool IsDragging = false;

    // The level a troop count gives, or 0 for no troops (the level is then kept).
    static int LevelForBlood(int blood);

private:
    void InitRoadLimit();
    void InitTag();
    void RefreshModels();
    void RefreshArea();
    void EnsureAreaMarker();
    void SetRoadLimitFromBlood();
    void TrimRoads();
    void UpdateTower();
    void UpdateArrowTower();
    void AutoAttack();
    ItemRoad* CreateRoad();

    int itemIndex = -1;
    IntTwoCallBack mouseCallBack;
    LevelItem itemConfig;
    std::vector<ObjectRef<ItemRoad>> roadList;
    // The roads of this frame's upkeep: a road's upkeep may change roadList.
    // Kept between frames so the upkeep does not allocate.
    std::vector<ObjectRef<ItemRoad>> roadsInUpkeep;
    std::vector<ObjectRef<ItemArrow>> arrowList;
    // The arrow tower's search for a target, kept between shots.
    std::vector<Collider*> overlapHits;
    std::vector<MeshRenderer*> meshRenderArr;
    MaterialPropertyBlock materialPropertyBlock;
    ObjectRef<ItemRoad> itemRoad;
    int roadLimit = 1;
    float upgradInterval = 0.0f;
    glm::vec3 targetPos{0.0f};
    TowerData towerData;
    double startTime = -1.0;
    Transform* attackAreaTrans = nullptr;
    float attackTime = 4.0f;
    float attackArea = 1.0f;
    int lastRoadLimit = -1;
    bool renderersFetched = false;
    int levelUpCount = 0;
    int pressRoutine = 0;
};
