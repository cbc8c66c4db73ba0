/*
 * Stretches a road from its tower to a target and sends units along it. InitRoad has to run first,
 * as it fetches the renderers, collider and bone that UpdatePoint and UpdateRoadLength then
 * adjust. OnUpdaten emits units through GeneratePlayer while roadState holds and drops parked ones
 * from playerList; both ways of ending the road clear roadState.
 */
#include "battle/ItemRoad.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "battle/ItemPlayer.h"
#include "core/Common.h"
#include "data/save/UserDataManager.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "services/GamePoolManager.h"

namespace {

constexpr int RoadLayer = 9;

// The pool of the selected skin for a unit kind, or None when nothing is emitted.
PoolType PoolTypeFor(int attackType) {
    static const PoolType soldiers[] = {PoolType::Solider,  PoolType::Solider2, PoolType::Solider3,
                                        PoolType::Solider4, PoolType::Solider5, PoolType::Solider6};
    static const PoolType tanks[] = {PoolType::Tank,  PoolType::Tank2, PoolType::Tank3,
                                     PoolType::Tank4, PoolType::Tank5, PoolType::Tank6};
    if (attackType == 0) {
        // Skins count from 1 and the array from 0: skin 3 gives Solider3. A number outside 1 to 6
        // gives None, and GeneratePlayer then leaves the pool alone.
        const int skin = UserDataManager::Instance()->PlayerID();
        return skin >= 1 && skin <= 6 ? soldiers[skin - 1] : PoolType::None;
    }
    if (attackType == 1) {
        const int skin = UserDataManager::Instance()->TankID();
        return skin >= 1 && skin <= 6 ? tanks[skin - 1] : PoolType::None;
    }
    return PoolType::None;
}

} // namespace

void ItemRoad::InitRoad(int itemColor, int attackType) {
    gameObject()->SetLayer(RoadLayer);
    roadState = true;
    playerList.clear();
    playerColor = itemColor;
    playerAttack = attackType;

    meshRenderArr = GetComponentsInChildren<SkinnedMeshRenderer>(true);
    // ApplyTilling adds the texture scale to this same block later, so the colour index goes along
    // whenever the block is handed to the renderers.
    materialPropertyBlock = MaterialPropertyBlock();
    materialPropertyBlock.SetInt("_Index", itemColor);
    for (SkinnedMeshRenderer* renderer : meshRenderArr) {
        renderer->SetPropertyBlock(materialPropertyBlock);
    }

    roadCollider = GetComponent<BoxCollider>();
    const Transform* tower = transform()->parent();
    transform()->SetLocalPosition((tower != nullptr ? tower->up() : glm::vec3(0, 1, 0)) * Common::LineHeight);
    boneTrans = transform()->Find(BoneName);
}

void ItemRoad::UpdatePoint(const glm::vec3& targetPos) {
    const glm::vec3 d = targetPos - transform()->position();
    roadLength = glm::length(d);
    if (boneTrans != nullptr) {
        boneTrans->SetLocalPosition(glm::vec3(0.0f, 0.0f, roadLength));
    }
    if (roadLength > 1e-5f) {
        // Roads lie flat on the board; a target straight above or below keeps the old facing.
        const glm::vec3 dir = d / roadLength;
        if (std::abs(dir.y) < 0.9999f) {
            transform()->LookAt(targetPos);
        }
    }
    FitCollider(roadLength);
    ApplyTilling();
}

// Scales only what is shown; roadLength keeps the full length, so a scale of 1 undoes a halving. A
// road of 12 at 0.5 shows 6, and with a bone ShownLength returns 6.
void ItemRoad::UpdateRoadLength(float scale) {
    const float z = roadLength * scale;
    if (boneTrans != nullptr) {
        boneTrans->SetLocalPosition(glm::vec3(0.0f, 0.0f, z));
    }
    FitCollider(z);
    ApplyTilling();
}

float ItemRoad::ShownLength() const { return boneTrans != nullptr ? boneTrans->localPosition().z : roadLength; }

void ItemRoad::FitCollider(float length) {
    if (roadCollider == nullptr) {
        return;
    }
    // A box grows both ways from its centre, so centring it at half the length makes it reach from
    // the road's start to its shown end.
    roadCollider->SetCenter(glm::vec3(0.0f, 0.0f, length * Common::Half));
    roadCollider->SetSize(glm::vec3(roadWidth, roadHeight, length));
}

// The texture repeats once every four units of the full length, half roads included.
void ItemRoad::ApplyTilling() {
    tillingVec.y = roadLength * Common::Half * Common::Half;
    materialPropertyBlock.SetVector("_MainTex_ST", tillingVec);
    for (SkinnedMeshRenderer* renderer : meshRenderArr) {
        renderer->SetPropertyBlock(materialPropertyBlock);
    }
}

glm::vec3 ItemRoad::DirectionValue() const { return transform()->forward(); }

void ItemRoad::OnUpdaten() {
    if (roadState) {
        curTime += Time::deltaTime();
        if (curTime >= Common::ItemRate) {
            // Time past the rate is dropped, and a long frame still emits just one unit.
            curTime = 0.0f;
            GeneratePlayer(0);
        }
    }
    // Walking backwards keeps the indices still to visit valid after an erase. Dying units stay
    // listed, since their IsAlive holds until the timer parks them.
    for (int i = static_cast<int>(playerList.size()) - 1; i >= 0; --i) {
        ItemPlayer* unit = playerList[static_cast<size_t>(i)].Get();
        if (unit == nullptr || !unit->IsAlive) {
            if (unit != nullptr) {
                unit->Dispose();
            }
            playerList.erase(playerList.begin() + i);
        }
    }
}

void ItemRoad::GeneratePlayer(int index) {
    const PoolType type = PoolTypeFor(playerAttack);
    if (type == PoolType::None) {
        return;
    }
    GameObject* obj = GamePoolManager::Instance()->GetObjByPoolType(type, Common::LevelPlayerTrans());
    auto* unit = obj != nullptr ? obj->GetComponent<ItemPlayer>() : nullptr;
    if (unit == nullptr) {
        return;
    }
    const glm::vec3 forward = transform()->forward();
    // The unit keeps its own direction, so turning the road later does not turn units already on
    // their way.
    unit->InitPlayer(playerAttack, playerColor, transform()->position() + forward * static_cast<float>(index), forward);
    playerList.emplace_back(unit);
}

void ItemRoad::Dispose() {
    // The opposing road may be shown halved while the two meet; with this one gone it gets its
    // full length back.
    if (ItemRoad* other = halfRoad.Get(); other != nullptr && other->roadState) {
        other->UpdateRoadLength(1.0f);
    }
    // Remembering the old state lets only the first call destroy the object.
    const bool wasActive = roadState;
    roadState = false;
    if (wasActive) {
        World::Current().Destroy(gameObject());
    }
}

void ItemRoad::DisposeRoadPlayer() {
    Dispose();
    for (const auto& ref : playerList) {
        if (ItemPlayer* unit = ref.Get()) {
            unit->Dispose();
        }
    }
    playerList.clear();
}
