/*
 * Hands out recycled scene objects and makes new ones from the pool table's templates when none is
 * free. A request checks the refused set, finds the table row, searches the type's list for an
 * object parked near Common::HidePos, and only then creates one and adds it to the list. Position
 * is the only mark of use, so a caller must move an object away before asking for the same type
 * again. Init must run first, because it fetches the table that both lookups read.
 */
#include "services/GamePoolManager.h"

#include <glm/geometric.hpp>

#include "core/Common.h"
#include "core/GameTools.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace {

const char* const MissingRow = "the poolClassConfig is null==========";

// A new copy of the template; its own rotation is kept as the local rotation.
GameObject* Create(const std::string& prefabPath, Transform* parent, const glm::vec3& localPosition) {
    GameObject* object = GameTools::ResourceLoad<GameObject>(prefabPath);
    if (object == nullptr) {
        return nullptr;
    }
    Transform* transform = object->transform();
    const glm::quat templateRotation = transform->localRotation();
    transform->SetParent(parent, false);
    transform->SetLocalPosition(localPosition);
    transform->SetLocalRotation(templateRotation);
    // Unlike the rotation, the template's own scale is not kept.
    transform->SetLocalScale(glm::vec3(1.0f));
    return object;
}

} // namespace

// Clearing the refused sets gives failed types another try, and another error line if they fail
// again.
void GamePoolManager::Init() {
    poolDic.clear();
    effectDic.clear();
    refusedPools.clear();
    refusedEffects.clear();
    poolConfig = PoolConfigScriptableObject::Instance();
}

// Returns the first match in creation order without marking it, so two calls with no move between
// them give the same object. The limit is compared with the squared distance: with 4, an object
// 1.5 units off (2.25) is free and one 3 units off (9) is in use.
GameObject* GamePoolManager::FindFree(const ObjectList& list, float limitSquared) {
    for (const auto& entry : list) {
        // An object destroyed behind the pool's back is skipped, not handed out.
        GameObject* object = entry.Get();
        if (object == nullptr) {
            continue;
        }
        const glm::vec3 offset = object->transform()->position() - Common::HidePos;
        if (glm::dot(offset, offset) <= limitSquared) {
            return object;
        }
    }
    return nullptr;
}

GameObject* GamePoolManager::GetObjByPoolType(PoolType poolType, Transform* parent) {
    // A type whose row or template failed has said so once; a battle asks for it
    // hundreds of times.
    if (refusedPools.count(poolType) != 0) {
        return nullptr;
    }
    const PoolClassConfig* row = poolConfig->GetConfigByType(poolType);
    if (row == nullptr) {
        Log::Error(MissingRow);
        refusedPools.insert(poolType);
        return nullptr;
    }

    auto found = poolDic.find(poolType);
    if (found != poolDic.end()) {
        // A recycled object is returned as it was left: parent applies only to new objects, and
        // showing it again is up to the caller.
        if (GameObject* free = FindFree(found->second, Common::DisValue)) {
            return free;
        }
    }

    GameObject* object = Create(row->prefabPath, parent, glm::vec3(0.0f));
    if (object == nullptr) {
        refusedPools.insert(poolType);
        return nullptr;
    }
    // The list is made only after a first object exists, so a type that fails to load leaves no
    // empty pool behind.
    if (found == poolDic.end()) {
        found = poolDic.emplace(poolType, ObjectList()).first;
        found->second.reserve(UnitPoolCapacity);
    }
    found->second.emplace_back(object);
    return object;
}

GameObject* GamePoolManager::GetEffectObjByType(EffectPoolType effectType) {
    if (refusedEffects.count(effectType) != 0) {
        return nullptr;
    }
    const PoolEffectConfig* row = poolConfig->GetConfigByType(effectType);
    if (row == nullptr) {
        Log::Error(MissingRow);
        refusedEffects.insert(effectType);
        return nullptr;
    }

    auto found = effectDic.find(effectType);
    if (found != effectDic.end()) {
        // Effects use their own limit here, where the unit pools use Common::DisValue.
        if (GameObject* free = FindFree(found->second, EffectFreeDistanceSquared)) {
            return free;
        }
    }

    // A new effect object starts parked, ready to be placed by its player.
    GameObject* object = Create(row->prefabPath, Common::LevelEffectTrans(), Common::HidePos);
    if (object == nullptr) {
        refusedEffects.insert(effectType);
        return nullptr;
    }
    if (found == effectDic.end()) {
        found = effectDic.emplace(effectType, ObjectList()).first;
        found->second.reserve(EffectPoolCapacity);
    }
    found->second.emplace_back(object);
    return object;
}

// Entries whose object is already gone are skipped, and the list ends up empty either way.
void GamePoolManager::DestroyAll(ObjectList& list) {
    for (const auto& entry : list) {
        if (GameObject* object = entry.Get()) {
            DestroyImmediate(object);
        }
    }
    list.clear();
}

void GamePoolManager::DestroyPool(PoolType poolType) {
    const auto found = poolDic.find(poolType);
    if (found == poolDic.end()) {
        return;
    }
    DestroyAll(found->second);
    poolDic.erase(found);
}

// A kind without a pool is ignored. EffectManager::Dispose calls this for each kind it has played.
void GamePoolManager::DestroyPool(EffectPoolType effectType) {
    const auto found = effectDic.find(effectType);
    if (found == effectDic.end()) {
        return;
    }
    DestroyAll(found->second);
    effectDic.erase(found);
}

void GamePoolManager::ClearDestroyObj(EffectPoolType effectType) {
    const auto found = effectDic.find(effectType);
    if (found == effectDic.end()) {
        return;
    }
    ObjectList& list = found->second;
    // Walking backwards means an erase shifts only entries already checked. The index is signed so
    // that it can reach -1 and end the loop, which also covers an empty list.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        if (!list[static_cast<std::size_t>(i)]) {
            list.erase(list.begin() + i);
        }
    }
}

void GamePoolManager::ClearDestroyObj(PoolType poolType) { DestroyPool(poolType); }

// Covers the unit pools only; effect pools go through DestroyPool, and refused types stay refused
// until Init.
void GamePoolManager::Dispose() {
    for (auto& [type, list] : poolDic) {
        DestroyAll(list);
    }
    // The map itself stays usable: a later request starts a fresh pool.
    poolDic.clear();
}

// Uses find so that asking about an unknown type does not create an empty pool.
int GamePoolManager::PoolCount(PoolType poolType) const {
    const auto found = poolDic.find(poolType);
    return found == poolDic.end() ? 0 : static_cast<int>(found->second.size());
}

int GamePoolManager::PoolCount(EffectPoolType effectType) const {
    const auto found = effectDic.find(effectType);
    return found == effectDic.end() ? 0 : static_cast<int>(found->second.size());
}
