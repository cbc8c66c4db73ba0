#pragma once
// Plays named states, each a keyframe clip, on the object's child transforms.
// One state plays at a time; Play switches at once (no blending). Time runs
// at `speed` times the game clock. A clip's curves are bound to their target
// transforms once, when it first poses after Play; they keep animating those transforms wherever they move in
// the hierarchy, and a target that is destroyed drops out.
//
// Prefab: { "type": "Animator", "speed": 1, "defaultState": "Run",
//           "states": [ { clip, see AnimationClip.h }, ... ] }

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/anim/AnimationClip.h"

class World;

struct AnimatorStateInfo {
    std::string name;
    // Cycles played: the fraction of the clip plus the completed loops.
    float normalizedTime = 0.0f;
    float length = 0.0f;
    bool loop = false;
    bool IsName(const std::string& stateName) const { return name == stateName; }
};

class Animator : public ComponentOf<Animator>, private TransformWatcher {
public:
    static constexpr const char* Name = "Animator";

    Animator() = default;
    // A copy plays nothing yet: its curves bind to its own object's transforms.
    Animator(const Animator& other);
    Animator& operator=(const Animator&) = delete;
    ~Animator() override;

    void Deserialize(const nlohmann::json& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    float Speed() const { return speed; }
    void SetSpeed(float value);

    // Starts the state from normalizedTime (0 is its start). An unknown state
    // logs a warning and leaves the current one playing.
    void Play(const std::string& stateName, float normalizedTime = 0.0f);
    bool HasState(const std::string& stateName) const;
    // The playing state, or an empty name when none plays.
    AnimatorStateInfo GetCurrentState() const;
    void AddState(std::shared_ptr<const AnimationClip> clip);

    // Where frames are drawn, the bones need a pose only for the drawing: with
    // this on, Update and Play only move the clock, and PosePending (the
    // renderer calls it before it draws) poses every animator whose clock moved
    // since, once. A run that never draws, headless, then never poses at all.
    // Off by default: every update poses at once.
    // With it on, an animator also leaves the update pass after its first
    // update: its clock then catches up when it is read, posed, played, sped
    // up or slowed down, or disabled, by adding each frame's time that the
    // update pass would have added, in the same order, so it reads the same.
    static void SetPoseOnDraw(bool on);
    static bool PoseOnDraw();
    static void PosePending();

private:
    // Adds the time of the update passes that have run past this animator's
    // place since its clock was last brought up to date, as its own update
    // would have (for a clock kept lazily; nothing otherwise).
    void CatchUp();
    float CaughtUpTime() const;
    void KeepTimeLazily();
    void StopKeepingTimeLazily();
    static void CatchUpAll(World& world);
    void MarkPending();
    void DropPending();
    const AnimationClip* FindClip(const std::string& stateName) const;
    void Pose();
    void Bind();
    void Unbind();
    void OnTransformMoved(Transform*) override {}
    void OnTransformGone(Transform* gone) override;

    // Clips are read-only after loading, so copies of a template share them.
    std::vector<std::shared_ptr<const AnimationClip>> states;
    std::string defaultState;
    const AnimationClip* current = nullptr;
    float stateTime = 0.0f;
    float speed = 1.0f;
    // Where the clock is kept lazily: the world whose update passes it counts
    // (none: its own update moves it), the last pass it has counted, whether
    // passes count for it now (it is active and enabled), and its place in the
    // list of such animators.
    World* clockWorld = nullptr;
    std::uint64_t clockPass = 0;
    bool clockRunning = false;
    int lazyIndex = -1;
    // The current clip's curve targets, watched so a destroyed one drops out.
    std::vector<Transform*> targets;
    std::vector<AnimationClip::Applied> applied;
    const AnimationClip* boundClip = nullptr;
    // Where this animator stands in the list waiting for PosePending; -1: not in it.
    int pendingIndex = -1;
};
