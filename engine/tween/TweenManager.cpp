/*
 * Keeps the tweens of a world in one list and steps them once per update. The list grows through
 * Add and shrinks in Prune, which runs after the walk in OnUpdate, so an index stays good while
 * callbacks add or kill tweens. Tweens held by a sequence are passed over and then dropped, as the
 * sequence moves them itself.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Log.h"

TweenManager::~TweenManager() {
    // The world is going away with everything the tweens point at.
    for (const TweenPtr& tween : tweens) {
        tween->KillQuietly();
        // Handles held elsewhere can outlive this manager, and TargetAlive would otherwise ask a
        // world that is gone.
        tween->world = nullptr;
    }
}

TweenManager* TweenManager::Get() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        Log::Error("a tween needs a world to run in");
        return nullptr;
    }
    if (auto* manager = world->GetSystem<TweenManager>()) {
        return manager;
    }
    return world->AddSystem<TweenManager>(*world);
}

void TweenManager::Add(const TweenPtr& tween) {
    tween->world = &world;
    tweens.push_back(tween);
}

int TweenManager::KillTarget(int targetId, bool complete) {
    // 0 means no target and would match the tweens that have none.
    if (targetId == 0) {
        return 0;
    }
    int count = 0;
    // Completing may run callbacks that add tweens; those are not this call's business.
    const size_t size = tweens.size();
    for (size_t i = 0; i < size; ++i) {
        // The copy holds the tween while its callbacks run, which may add tweens and make the
        // vector reallocate.
        const TweenPtr tween = tweens[i];
        if (tween->IsActive() && !tween->IsNested() && tween->TargetId() == targetId) {
            tween->Kill(complete);
            ++count;
        }
    }
    return count;
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    const size_t size = tweens.size();
    for (size_t i = 0; i < size; ++i) {
        const TweenPtr tween = tweens[i];
        if (tween->IsActive() && !tween->IsNested()) {
            tween->Kill(complete);
            ++count;
        }
    }
    return count;
}

bool TweenManager::IsTweening(int targetId) const {
    return std::any_of(tweens.begin(), tweens.end(), [targetId](const TweenPtr& tween) {
        return tween->IsActive() && !tween->IsNested() && tween->TargetId() == targetId;
    });
}

int TweenManager::PlayingCount() const {
    return static_cast<int>(std::count_if(tweens.begin(), tweens.end(), [](const TweenPtr& tween) {
        // A paused tween, or a finished one kept by SetAutoKill(false), is active but not playing.
        return tween->IsPlaying() && !tween->IsNested();
    }));
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens.begin(), tweens.end(), [](const TweenPtr& tween) {
        return tween->IsActive() && !tween->IsNested();
    }));
}

void TweenManager::OnUpdate() {
    const TimeState& time = world.Time();
    const size_t size = tweens.size();
    for (size_t i = 0; i < size; ++i) {
        // A copy: callbacks may add tweens and move the list.
        const TweenPtr tween = tweens[i];
        if (tween->IsNested()) {
            continue;
        }
        tween->Update(tween->IgnoresTimeScale() ? time.unscaledDeltaTime : time.deltaTime);
    }
    Prune();
}

void TweenManager::OnObjectDestroyed(GameObject* object) {
    // SetTarget may have been given the object itself or one of its components, so both kinds of
    // id are gathered.
    std::vector<int> ids{object->GetInstanceID()};
    for (const auto& component : object->Components()) {
        ids.push_back(component->GetInstanceID());
    }
    for (const TweenPtr& tween : tweens) {
        if (tween->TargetId() != 0 && std::find(ids.begin(), ids.end(), tween->TargetId()) != ids.end()) {
            tween->KillQuietly();
        }
    }
    // The list is pruned by the next update: this may run inside a callback of a walk over it.
}

void TweenManager::Prune() {
    // A nested tween lives on through its sequence's item. A finished one without auto kill is
    // still active and stays here for a Restart.
    tweens.erase(std::remove_if(tweens.begin(), tweens.end(),
                                [](const TweenPtr& tween) { return !tween->IsActive() || tween->IsNested(); }),
                 tweens.end());
}
