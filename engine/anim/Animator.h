#pragma once
// Plays named states, each a keyframe clip, on the object's child transforms.
// One state plays at a time; Play switches at once (no blending). Time runs
// at `speed` times the game clock. A clip's curves are bound to their target
// transforms once, when it first poses after Play; they keep animating those transforms wherever they move in
// the hierarchy, and a target that is destroyed drops out.
//
// Prefab: { "type": "Animator", "speed": 1, "defaultState": "Run",
//           "states": [ { clip, see AnimationClip.h }, ... ] }

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/anim/AnimationClip.h"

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
    void Update() override;

    float speed = 1.0f;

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
    static void SetPoseOnDraw(bool on);
    static bool PoseOnDraw();
    static void PosePending();

private:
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
    // The current clip's curve targets, watched so a destroyed one drops out.
    std::vector<Transform*> targets;
    std::vector<AnimationClip::Applied> applied;
    const AnimationClip* boundClip = nullptr;
    // Where this animator stands in the list waiting for PosePending; -1: not in it.
    int pendingIndex = -1;
};
