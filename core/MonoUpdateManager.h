#pragma once
// The frame-loop dispatcher: managers that are not scene components register
// their per-frame handlers here and are called in registration order.

#include <vector>

#include "core/MonoSingleton.h"
#include "engine/Delegate.h"

class MonoUpdateManager : public MonoSingleton<MonoUpdateManager> {
public:
    static constexpr const char* Name = "MonoUpdateManager";
    using CallBack = Delegate<>;

    static void RegisterUpdate(const CallBack& callBack);
    static void RegisterFixedUpdate(const CallBack& callBack);
    static void RegisterLateUpdate(const CallBack& callBack);
    // Each removes the most recent registration of the callback.
    static void RemoveUpdate(const CallBack& callBack);
    static void RemoveFixedUpdate(const CallBack& callBack);
    static void RemoveLateUpdate(const CallBack& callBack);

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static size_t UpdateCount() { return Lists().updateAction.size(); }
    // Where the callback's first per-frame registration stands in the calling
    // order, or -1 when it is not registered.
    static int UpdatePosition(const CallBack& callBack);

private:
    struct CallbackLists {
        std::vector<CallBack> updateAction;
        std::vector<CallBack> fixedUpdateAction;
        std::vector<CallBack> lateUpdateAction;
    };
    static CallbackLists& Lists();
    static void Register(std::vector<CallBack>& list, const CallBack& callBack);
    static void Remove(std::vector<CallBack>& list, const CallBack& callBack);
    static void Invoke(const std::vector<CallBack>& list);
};
