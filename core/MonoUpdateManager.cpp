/*
 * Keeps three class-wide lists of delegates, and each Update, FixedUpdate or LateUpdate call runs
 * its own list through Invoke. The static methods edit the lists without touching the instance,
 * though registering needs one to exist. Because the lists belong to the class, both the static
 * reset and OnDestroy have to empty them.
 */
#include "core/MonoUpdateManager.h"

#include <algorithm>

#include "engine/Log.h"

MonoUpdateManager::CallbackLists& MonoUpdateManager::Lists() {
    static CallbackLists lists = [] {
        // Registering inside the initialiser adds the hook once, on first use. The hook itself
        // calls Lists(), so it must run only after the static is built.
        StaticReset::Register([] { Lists() = CallbackLists(); });
        return CallbackLists();
    }();
    return lists;
}

void MonoUpdateManager::Register(std::vector<CallBack>& list, const CallBack& callBack) {
    // Without an instance the callback is dropped, not queued, so the caller has to register again
    // later.
    if (Instance() == nullptr) {
        Log::Error("the instance is null");
        return;
    }
    list.push_back(callBack);
}

void MonoUpdateManager::Remove(std::vector<CallBack>& list, const CallBack& callBack) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it == callBack) {
            // A reverse iterator's base() is one past its element, hence the std::next. With three
            // entries and a match at index 2, it.base() is end() while std::next(it).base() is
            // index 2.
            list.erase(std::next(it).base());
            return;
        }
    }
}

void MonoUpdateManager::RegisterUpdate(const CallBack& callBack) { Register(Lists().updateAction, callBack); }
void MonoUpdateManager::RegisterFixedUpdate(const CallBack& callBack) { Register(Lists().fixedUpdateAction, callBack); }
void MonoUpdateManager::RegisterLateUpdate(const CallBack& callBack) { Register(Lists().lateUpdateAction, callBack); }
int MonoUpdateManager::UpdatePosition(const CallBack& callBack) {
    const std::vector<CallBack>& list = Lists().updateAction;
    // Searches from the front while Remove searches from the back: with A, B, A registered, A
    // stands at 0, and still does after one removal.
    const auto found = std::find(list.begin(), list.end(), callBack);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

void MonoUpdateManager::RemoveUpdate(const CallBack& callBack) { Remove(Lists().updateAction, callBack); }
void MonoUpdateManager::RemoveFixedUpdate(const CallBack& callBack) { Remove(Lists().fixedUpdateAction, callBack); }
void MonoUpdateManager::RemoveLateUpdate(const CallBack& callBack) { Remove(Lists().lateUpdateAction, callBack); }

// A handler may remove itself (the reward wheel does); the frame keeps the list it started with.
void MonoUpdateManager::Invoke(const std::vector<CallBack>& list) {
    if (list.empty()) {
        return;
    }
    // Handlers may change the list while it runs, which would invalidate iterators into it. So a
    // handler removed by an earlier one is still called in this pass, and one added waits for the
    // next.
    const std::vector<CallBack> copy = list;
    for (const CallBack& callBack : copy) {
        callBack();
    }
}

void MonoUpdateManager::Update() { Invoke(Lists().updateAction); }
void MonoUpdateManager::FixedUpdate() { Invoke(Lists().fixedUpdateAction); }
void MonoUpdateManager::LateUpdate() { Invoke(Lists().lateUpdateAction); }

void MonoUpdateManager::OnDestroy() {
    Lists() = CallbackLists();
    MonoSingleton<MonoUpdateManager>::OnDestroy();
}
