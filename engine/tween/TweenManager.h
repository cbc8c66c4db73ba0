#pragma once
// Runs the tweens of one world. It is a world system, added on first use, and
// steps every playing tween after the behaviours' Update: by the frame's game
// time, or by real time for tweens set to ignore the time scale. A tween
// created while the manager is stepping starts with the next update.

#include <vector>

#include "engine/World.h"
#include "engine/tween/Tween.h"

class TweenManager : public WorldSystem {
public:
    explicit TweenManager(World& owner) : world(owner) {}
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The current world's manager, added if it has none; null without a world.
    static TweenManager* Get();

    void Add(const TweenPtr& tween);
    // Kills every tween whose target is the given object; returns how many.
    int KillTarget(int targetId, bool complete);
    int KillAll(bool complete);
    bool IsTweening(int targetId) const;
    int PlayingCount() const;
    int ActiveCount() const;

    void OnUpdate() override;
    void OnObjectDestroyed(GameObject* object) override;

private:
    void Prune();

    World& world;
    std::vector<TweenPtr> tweens;
};
