/*
 * Turns JSON keyframes into curves and poses transforms from them. FromJson sorts each curve's
 * keys and drops curves without any, and Evaluate relies on both. A clip is then played in one of
 * two ways: Sample looks up every target by path on each call, while Bind looks them up once for
 * SampleBound, which also skips writes that would change nothing. Bind has to run first, and again
 * once the curves or the objects under the root change. Sampling leaves the clip itself untouched,
 * and time is clamped to the keys, so looping is up to the caller.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/trigonometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Transform.h"

namespace {

// The match is exact and case-sensitive; any other text, the empty one of a missing property
// included, gives false and leaves out as it was.
bool ParseProperty(const std::string& text, AnimationClip::Property& out) {
    if (text == "position") {
        out = AnimationClip::Property::Position;
    } else if (text == "rotation") {
        out = AnimationClip::Property::Rotation;
    } else if (text == "scale") {
        out = AnimationClip::Property::Scale;
    } else {
        return false;
    }
    return true;
}

// Takes exactly four numbers: [0.3, -20, 0, 0] becomes time 0.3 and value (-20, 0, 0). The types
// are checked first because get<float> throws on a string.
bool ParseKey(const nlohmann::json& entry, AnimationClip::Key& out) {
    if (!entry.is_array() || entry.size() != 4) {
        return false;
    }
    for (const auto& number : entry) {
        if (!number.is_number()) {
            return false;
        }
    }
    out = {entry[0].get<float>(), {entry[1].get<float>(), entry[2].get<float>(), entry[3].get<float>()}};
    return true;
}

} // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& data, const std::string& owner) {
    if (!data.is_object() || !data.contains("name") || !data["name"].is_string()) {
        Log::Error("an animation state without a name on " + owner);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = data["name"].get<std::string>();
    clip->loop = data.value("loop", false);
    float lastKey = 0.0f;

    const auto curves = data.value("curves", nlohmann::json::array());
    for (const auto& entry : curves) {
        Curve curve;
        curve.path = entry.value("path", std::string());
        if (!ParseProperty(entry.value("property", std::string()), curve.property)) {
            Log::Error("an animation curve with an unknown property in " + clip->name + " on " + owner);
            continue;
        }
        for (const auto& keyEntry : entry.value("keys", nlohmann::json::array())) {
            Key key{};
            if (!ParseKey(keyEntry, key)) {
                Log::Error("a malformed animation key in " + clip->name + " on " + owner);
                continue;
            }
            curve.keys.push_back(key);
        }
        // Evaluate reads the first and last key unchecked, so a curve left without a usable key
        // must not get into the clip.
        if (curve.keys.empty()) {
            continue;
        }
        // Stable, so keys at the same time keep their order in the data and can make a jump:
        // between other keys, A and then B at 0.3 lead the value up to A and carry on from B at
        // 0.3.
        std::stable_sort(curve.keys.begin(), curve.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        lastKey = std::max(lastKey, curve.keys.back().time);
        clip->curves.push_back(std::move(curve));
    }
    // Without an explicit length the clip lasts until its last key.
    const float length = data.contains("length") && data["length"].is_number() ? data["length"].get<float>() : lastKey;
    // Keeps the length above zero: a clip with no curves, or with its only keys at time 0, lasts
    // 0.001 s.
    clip->length = std::max(length, 0.001f);
    return clip;
}

glm::vec3 AnimationClip::Evaluate(const Curve& curve, float time) {
    const auto& keys = curve.keys;
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // The first key later than time. The two returns above ensure that it exists and is not the
    // first key, so next - 1 is valid. With x at 20 at time 0 and -20 at 0.3, time 0.15 gives the
    // fraction 0.5 and x = 0.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
    const auto previous = next - 1;
    const float span = next->time - previous->time;
    const float fraction = span > 0.0f ? (time - previous->time) / span : 1.0f;
    return previous->value + (next->value - previous->value) * fraction;
}

namespace {

// The half angle's cosine and sine; a zero angle, as most axes of a curve
// are, costs no trigonometry.
void HalfTurn(float degrees, float& c, float& s) {
    if (degrees == 0.0f) {
        c = 1.0f;
        s = 0.0f;
        return;
    }
    // A quaternion holds half the turn: 90 degrees gives the cosine and sine of 45, both about
    // 0.707.
    const float half = glm::radians(degrees) * 0.5f;
    c = std::cos(half);
    s = std::sin(half);
}

} // namespace

// Has to turn in the same order as SetLocalEulerAngles, which Sample goes through: otherwise
// Sample and SampleBound would pose one clip differently.
glm::quat AnimationClip::RotationOf(const glm::vec3& degrees) {
    // Yaw, then pitch, then roll, as the transform's Euler angles turn: the
    // product of the three axis turns written out.
    float cx, sx, cy, sy, cz, sz;
    HalfTurn(degrees.x, cx, sx);
    HalfTurn(degrees.y, cy, sy);
    HalfTurn(degrees.z, cz, sz);
    // These four are yaw times pitch, which has a z part of its own although neither factor does.
    // The return multiplies that by the roll on the right, and glm's constructor takes w first.
    // For (0, 90, 0) w and y come to about 0.707, x and z to 0.
    const float w = cy * cx;
    const float x = cy * sx;
    const float y = sy * cx;
    const float z = -sy * sx;
    return glm::quat(w * cz - z * sz, cz * x + y * sz, cz * y - x * sz, w * sz + cz * z);
}

namespace {

void Apply(Transform* target, AnimationClip::Property property, const glm::vec3& value) {
    switch (property) {
    case AnimationClip::Property::Position:
        target->SetLocalPosition(value);
        break;
    case AnimationClip::Property::Rotation:
        target->SetLocalEulerAngles(value);
        break;
    case AnimationClip::Property::Scale:
        target->SetLocalScale(value);
        break;
    }
}

} // namespace

// Curves apply in order, so of two on the same target and property the later one wins.
void AnimationClip::Sample(Transform* root, float time) const {
    for (const Curve& curve : curves) {
        if (Transform* target = curve.path.empty() ? root : root->Find(curve.path)) {
            Apply(target, curve.property, Evaluate(curve, time));
        }
    }
}

void AnimationClip::Bind(const Transform* root, std::vector<Transform*>& targets, std::vector<Applied>& applied) const {
    targets.clear();
    for (const Curve& curve : curves) {
        targets.push_back(curve.path.empty() ? nullptr : root->Find(curve.path));
    }
    // Not a number: unlike any value, so the first sample sets every target.
    const float unset = std::numeric_limits<float>::quiet_NaN();
    applied.assign(curves.size(), Applied{glm::vec3(unset), glm::quat(unset, unset, unset, unset)});
}

void AnimationClip::SampleBound(Transform* root, const std::vector<Transform*>& targets,
                                std::vector<Applied>& applied, float time) const {
    // The smallest of the three sizes, so vectors that Bind has not filled pose nothing instead of
    // being read past their end.
    const size_t count = std::min(curves.size(), std::min(targets.size(), applied.size()));
    for (size_t i = 0; i < count; ++i) {
        const Curve& curve = curves[i];
        Transform* target = curve.path.empty() ? root : targets[i];
        if (target == nullptr) {
            continue;
        }
        const glm::vec3 value = Evaluate(curve, time);
        Applied& last = applied[i];
        switch (curve.property) {
        case Property::Position:
            // Compared with what the target holds now, so a position that other code has changed
            // is set back to the curve's.
            if (target->localPosition() != value) {
                target->SetLocalPosition(value);
            }
            break;
        case Property::Scale:
            if (target->localScale() != value) {
                target->SetLocalScale(value);
            }
            break;
        // The transform gives back a quaternion, not the curve's angles, so both are remembered in
        // applied: the angles show whether the curve has moved, the rotation whether something
        // else has turned the target since.
        case Property::Rotation:
            // The same angles make the same rotation: spare the conversion.
            if (value != last.value || target->localRotation() != last.rotation) {
                target->SetLocalRotation(RotationOf(value));
                last.value = value;
                // Read back from the target instead of keeping RotationOf's result: if the setter
                // stored it in any other form, the comparison above would fail on every sample and
                // spare nothing.
                last.rotation = target->localRotation();
            }
            break;
        }
    }
}
