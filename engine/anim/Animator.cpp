#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/StaticReset.h"
#include "engine/Time.h"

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

} // namespace

void Animator::SetPoseOnDraw(bool on) {
    PoseOnDrawSetting() = on;
    if (!on) {
        PosePending();
    }
}

bool Animator::PoseOnDraw() { return PoseOnDrawSetting(); }

void Animator::PosePending() {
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
    pending[static_cast<std::size_t>(pendingIndex)] = last;
    last->pendingIndex = pendingIndex;
    pending.pop_back();
    pendingIndex = -1;
}

Animator::Animator(const Animator& other)
    : ComponentOf<Animator>(other), speed(other.speed), states(other.states), defaultState(other.defaultState),
      current(other.current), stateTime(other.stateTime) {}

Animator::~Animator() {
    DropPending();
    Unbind();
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

void Animator::OnTransformGone(Transform* gone) {
    std::replace(targets.begin(), targets.end(), gone, static_cast<Transform*>(nullptr));
}

void Animator::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    if (data.contains("speed") && data["speed"].is_number()) {
        speed = data["speed"].get<float>();
    }
    if (data.contains("defaultState") && data["defaultState"].is_string()) {
        defaultState = data["defaultState"].get<std::string>();
    }
    if (data.contains("states") && data["states"].is_array()) {
        states.clear();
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
    if (current == nullptr && !defaultState.empty()) {
        Play(defaultState);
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
    current = clip;
    stateTime = normalizedTime * clip->length;
    if (PoseOnDraw()) {
        MarkPending();
    } else {
        Pose();
    }
}

void Animator::Update() {
    if (current == nullptr) {
        return;
    }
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
