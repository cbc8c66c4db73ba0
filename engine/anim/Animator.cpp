/*
 * Moves each animator's clock and samples its current clip at that time onto the transforms bound
 * to it. With pose-on-draw off, Update adds the frame's time and poses at once. With it on, Update
 * also takes the animator out of the world's update pass; CatchUp later replays the passes it
 * missed, and PosePending poses the animators whose clocks moved. Two shared lists of raw pointers
 * track the lazily timed and the waiting animators, and each animator stores its own index in
 * both. Code that reads or changes the time, speed or clip has to call CatchUp first.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/StaticReset.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {

bool& PoseOnDrawSetting() {
    static bool on = [] {
        StaticReset::Register([] { PoseOnDrawSetting() = false; });
        return false;
    }();
    return on;
}

std::vector<Animator*>& PendingAnimators() {
    static std::vector<Animator*> pending;
    return pending;
}

std::vector<Animator*>& LazyAnimators() {
    static std::vector<Animator*> lazy;
    return lazy;
}

} // namespace

void Animator::SetPoseOnDraw(bool on) {
    PoseOnDrawSetting() = on;
    if (!on) {
        // Back in the update pass from the next frame: their next update
        // counts what came before and poses again every update.
        for (Animator* animator : LazyAnimators()) {
            // The list is not changed here: each animator leaves it in its own next Update. Being
            // in the list means clockWorld is set, since both are set and cleared together.
            animator->CatchUp();
            animator->clockWorld->ResumeUpdates(animator);
        }
        // Clocks that have moved but were not posed yet get their pose now.
        PosePending();
    }
}

bool Animator::PoseOnDraw() { return PoseOnDrawSetting(); }

void Animator::CatchUpAll(World& world) {
    // Every running clock of the world up to date: the passes before the
    // earliest one still to count are no longer needed.
    std::uint64_t needed = world.UpdatePassesBegun() + 1;
    for (Animator* animator : LazyAnimators()) {
        // A stopped clock holds no passes back, because CatchUp moves it forward without reading
        // their times. With 10 passes begun, needed starts at 11; a running clock that has counted
        // up to 9 lowers it to 10, so pass 10 is kept.
        if (animator->clockWorld == &world && animator->clockRunning) {
            animator->CatchUp();
            needed = std::min(needed, animator->clockPass + 1);
        }
    }
    world.ForgetUpdatePassesBefore(needed);
}

// CatchUpAll comes first because catching up is what puts lazily timed animators on the pending
// list. An entry may have lost its clip since it was marked, as Deserialize clears current, so
// that is checked before posing.
void Animator::PosePending() {
    if (World* world = World::CurrentOrNull()) {
        CatchUpAll(*world);
    }
    std::vector<Animator*>& pending = PendingAnimators();
    // Posing never adds to the list, so it can be walked as it is.
    for (Animator* animator : pending) {
        animator->pendingIndex = -1;
        if (animator->current != nullptr) {
            animator->Pose();
        }
    }
    pending.clear();
}

void Animator::MarkPending() {
    if (pendingIndex >= 0) {
        return;
    }
    std::vector<Animator*>& pending = PendingAnimators();
    pendingIndex = static_cast<int>(pending.size());
    pending.push_back(this);
}

void Animator::DropPending() {
    if (pendingIndex < 0) {
        return;
    }
    std::vector<Animator*>& pending = PendingAnimators();
    Animator* last = pending.back();
    // The last entry fills the gap, so removal takes constant time but does not keep the order.
    // With four entries and this one at index 1, the entry at 3 moves to 1 and is told its new
    // index.
    pending[static_cast<std::size_t>(pendingIndex)] = last;
    last->pendingIndex = pendingIndex;
    pending.pop_back();
    // Cleared last, because the entry moved above may be this very animator.
    pendingIndex = -1;
}

// Reads the time through CaughtUpTime because the source's clock may lag behind. The current
// pointer stays valid in the copy, whose states share ownership of the same clips. Bindings, lazy
// clock and list places start empty, so the copy binds on its own first pose.
Animator::Animator(const Animator& other)
    : ComponentOf<Animator>(other), states(other.states), defaultState(other.defaultState), current(other.current),
      stateTime(other.CaughtUpTime()), speed(other.speed) {}

// Both lists and the watched transforms hold plain pointers to this animator, so it has to leave
// them all before it goes.
Animator::~Animator() {
    DropPending();
    StopKeepingTimeLazily();
    Unbind();
}

void Animator::KeepTimeLazily() {
    World& world = World::Current();
    if (BehaviourOrder() >= World::LastBehaviourOrder) {
        return;
    }
    world.SkipUpdates(this);
    clockWorld = &world;
    // Update has already added the running pass's time, so counting starts with the pass after it.
    clockPass = world.UpdatePassesBegun();
    clockRunning = true;
    if (lazyIndex < 0) {
        std::vector<Animator*>& lazy = LazyAnimators();
        lazyIndex = static_cast<int>(lazy.size());
        lazy.push_back(this);
    }
    if (!world.manyUpdatePassesKept) {
        World* owner = &world;
        world.manyUpdatePassesKept = [owner] { CatchUpAll(*owner); };
    }
}

void Animator::StopKeepingTimeLazily() {
    clockWorld = nullptr;
    clockRunning = false;
    if (lazyIndex < 0) {
        return;
    }
    std::vector<Animator*>& lazy = LazyAnimators();
    Animator* last = lazy.back();
    lazy[static_cast<std::size_t>(lazyIndex)] = last;
    last->lazyIndex = lazyIndex;
    lazy.pop_back();
    lazyIndex = -1;
}

// Adds the passes after clockPass up to the last one that reached this animator: with clockPass 5
// and reached 8, passes 6, 7 and 8. The clock then counts as moved and waits for a pose.
void Animator::CatchUp() {
    if (clockWorld == nullptr) {
        return;
    }
    const std::uint64_t reached = clockWorld->UpdatePassesReached(this);
    if (reached <= clockPass) {
        return;
    }
    if (clockRunning && current != nullptr) {
        // Exactly the additions the updates would have made, one per pass.
        for (std::uint64_t pass = clockPass + 1; pass <= reached; ++pass) {
            stateTime += clockWorld->UpdatePassDelta(pass) * speed;
            if (stateTime < 0.0f) {
                stateTime = 0.0f;
            }
        }
        MarkPending();
    }
    // Moves on even while the clock is stopped, so passes run during a disabled spell are never
    // added later.
    clockPass = reached;
}

float Animator::CaughtUpTime() const {
    const_cast<Animator*>(this)->CatchUp();
    return stateTime;
}

// Passes already run have to count at the old speed: three passes of 0.1 s at speed 1 add 0.3 s
// even if the speed becomes 2 before anyone reads the clock.
void Animator::SetSpeed(float value) {
    CatchUp();
    speed = value;
}

void Animator::Unbind() {
    for (Transform* target : targets) {
        if (target != nullptr) {
            target->RemoveWatcher(this);
        }
    }
    targets.clear();
    boundClip = nullptr;
}

// Needs a current clip. Targets can hold null entries, which are skipped when watching and
// unwatching.
void Animator::Bind() {
    Unbind();
    current->Bind(transform(), targets, applied);
    for (Transform* target : targets) {
        if (target != nullptr) {
            target->AddWatcher(this);
        }
    }
    boundClip = current;
}

// Nulled rather than erased, so the other targets keep their indices.
void Animator::OnTransformGone(Transform* gone) {
    std::replace(targets.begin(), targets.end(), gone, static_cast<Transform*>(nullptr));
}

void Animator::Deserialize(const nlohmann::json& data) {
    CatchUp();
    Component::Deserialize(data);
    if (data.contains("speed") && data["speed"].is_number()) {
        speed = data["speed"].get<float>();
    }
    if (data.contains("defaultState") && data["defaultState"].is_string()) {
        defaultState = data["defaultState"].get<std::string>();
    }
    if (data.contains("states") && data["states"].is_array()) {
        states.clear();
        // Clearing the states may free the clips that current and boundClip point to. Unbind
        // matters too: a new clip at the old address would otherwise look already bound in Pose.
        current = nullptr;
        Unbind();
        for (const auto& entry : data["states"]) {
            if (auto clip = AnimationClip::FromJson(entry, "Animator")) {
                states.push_back(std::move(clip));
            }
        }
    }
}

void Animator::AddState(std::shared_ptr<const AnimationClip> clip) {
    if (clip) {
        states.push_back(std::move(clip));
    }
}

void Animator::OnEnable() {
    if (clockWorld != nullptr) {
        // Called while clockRunning is still false, so the disabled passes are skipped without
        // adding time. OnDisable does the reverse, counting the last active passes before it stops
        // the clock.
        CatchUp();
        clockRunning = true;
    }
    if (current == nullptr && !defaultState.empty()) {
        Play(defaultState);
    }
}

void Animator::OnDisable() {
    if (clockWorld != nullptr) {
        CatchUp();
        clockRunning = false;
    }
}

const AnimationClip* Animator::FindClip(const std::string& stateName) const {
    for (const auto& clip : states) {
        if (clip->name == stateName) {
            return clip.get();
        }
    }
    return nullptr;
}

bool Animator::HasState(const std::string& stateName) const { return FindClip(stateName) != nullptr; }

void Animator::Play(const std::string& stateName, float normalizedTime) {
    const AnimationClip* clip = FindClip(stateName);
    if (clip == nullptr) {
        Log::Warning("the animator state is not exist" + stateName);
        return;
    }
    // Brings clockPass up to date before the time is overwritten; otherwise passes from before
    // this call would later be added to the new state. A normalizedTime of 0.5 in a 2 s clip
    // starts at 1 s.
    CatchUp();
    current = clip;
    stateTime = normalizedTime * clip->length;
    if (PoseOnDraw()) {
        MarkPending();
    } else {
        Pose();
    }
}

void Animator::Update() {
    if (clockWorld != nullptr) {
        // Back in the pass: the passes before this one first.
        CatchUp();
        StopKeepingTimeLazily();
    }
    if (current != nullptr) {
        stateTime += Time::deltaTime() * speed;
        if (stateTime < 0.0f) {
            stateTime = 0.0f;
        }
        if (PoseOnDraw()) {
            MarkPending();
        } else {
            Pose();
        }
    }
    if (PoseOnDraw()) {
        // Nothing but the drawing needs the clock between reads.
        KeepTimeLazily();
    }
}

void Animator::Pose() {
    float clipTime = stateTime;
    if (current->loop) {
        clipTime = std::fmod(stateTime, current->length);
    } else if (clipTime > current->length) {
        clipTime = current->length;
    }
    if (boundClip != current) {
        Bind();
    }
    current->SampleBound(transform(), targets, applied, clipTime);
}

AnimatorStateInfo Animator::GetCurrentState() const {
    const_cast<Animator*>(this)->CatchUp();
    AnimatorStateInfo info;
    if (current == nullptr) {
        return info;
    }
    info.name = current->name;
    info.length = current->length;
    info.loop = current->loop;
    info.normalizedTime = stateTime / current->length;
    return info;
}
