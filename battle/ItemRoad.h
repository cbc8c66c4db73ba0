#pragma once
// A road: a coloured strip from its tower to a target point that emits one unit
// every two seconds at its start. The unit's kind follows the source tower, its
// look the player's selected skin, its colour the road's. The road keeps the
// units it emitted and parks those that have died.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/World.h"

class BoxCollider;
class ItemPlayer;
class SkinnedMeshRenderer;

class ItemRoad : public ComponentOf<ItemRoad> {
public:
    static constexpr const char* Name = "ItemRoad";
    static constexpr const char* BoneName = "Bone001";


    void InitRoad(int itemColor, int attackType);
    void UpdatePoint(const glm::vec3& targetPos);
    void UpdateRoadLength(float scale);
    void OnUpdaten();
    // Ends the road; its units walk on.
    void Dispose();
    // Ends the road and parks its units.
    void DisposeRoadPlayer();

    glm::vec3 DirectionValue() const;

    int ItemInstanceID = -1;
    bool AllyState = false;
    ObjectRef<ItemRoad> halfRoad;

    bool RoadState() const { return roadState; }
    int PlayerColor() const { return playerColor; }
    float RoadLength() const { return roadLength; }
    // The far end's distance from the origin as shown (half while an opposing road meets it).
    float ShownLength() const;
    const glm::vec4& TillingVec() const { return tillingVec; }
    const std::vector<ObjectRef<ItemPlayer>>& PlayerList() const { return playerList; }

private:
    void GeneratePlayer(int index);
    void ApplyTilling();
    void FitCollider(float length);

    bool roadState = true;
    Transform* boneTrans = nullptr;
    float curTime = 0.0f;
    std::vector<ObjectRef<ItemPlayer>> playerList;
    int playerColor = -1;
    int playerAttack = -1;
    std::vector<SkinnedMeshRenderer*> meshRenderArr;
    MaterialPropertyBlock materialPropertyBlock;
    BoxCollider* roadCollider = nullptr;
    float roadWidth = 1.5f;
    float roadHeight = 0.01f;
    float roadLength = 1.0f;
    glm::vec4 tillingVec{1.0f, 1.0f, 0.0f, 0.0f};
};
