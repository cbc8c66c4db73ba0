#pragma once
// Recycles the often made, briefly used objects: units, arrows and effects.
// The pool keeps no "in use" flag: an object is free when it lies parked at
// Common::HidePos. Users park what they release (move it there and hide it) and
// move what they take away from there. The pool owns every object it made;
// users never destroy them.

#include <map>
#include <set>
#include <vector>

#include "core/Singleton.h"
#include "engine/World.h"
#include "services/EffectPoolType.h"
#include "services/PoolConfigScriptableObject.h"
#include "services/PoolType.h"

class GameObject;
class Transform;

class GamePoolManager : public Singleton<GamePoolManager> {
    friend class Singleton<GamePoolManager>;

public:
    static constexpr int UnitPoolCapacity = 20;
    static constexpr int EffectPoolCapacity = 10;
    // Effects are free within 2 units of the hiding position.
    static constexpr float EffectFreeDistanceSquared = 4.0f;

    void Init() override;
    // Destroys every unit, road and arrow object and forgets their pools.
    void Dispose() override;

    // A free object of the type, or a new one placed under parent; nothing
    // when the pool table has no row for the type or its template does not load
    // (one error line the first time, silence afterwards).
    GameObject* GetObjByPoolType(PoolType poolType, Transform* parent);
    // A free effect object of the type, or a new one parked under the level's
    // effect container.
    GameObject* GetEffectObjByType(EffectPoolType effectType);

    // Destroys the type's objects at once and forgets its pool.
    void DestroyPool(PoolType poolType);
    void DestroyPool(EffectPoolType effectType);
    // Forgets the effect objects that others have destroyed.
    void ClearDestroyObj(EffectPoolType effectType);
    // Same as DestroyPool for a unit pool.
    void ClearDestroyObj(PoolType poolType);

    // Objects the pool holds for the type (destroyed ones included until cleared).
    int PoolCount(PoolType poolType) const;
    int PoolCount(EffectPoolType effectType) const;

private:
    using ObjectList = std::vector<ObjectRef<GameObject>>;

    GamePoolManager() = default;

    static GameObject* FindFree(const ObjectList& list, float limitSquared);
    static void DestroyAll(ObjectList& list);

    std::map<PoolType, ObjectList> poolDic;
    std::map<EffectPoolType, ObjectList> effectDic;
    // Types whose row is missing or whose template does not load: reported once,
    // then skipped for the rest of the run.
    std::set<PoolType> refusedPools;
    std::set<EffectPoolType> refusedEffects;
    const PoolConfigScriptableObject* poolConfig = nullptr;
};
