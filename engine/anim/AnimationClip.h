#pragma once
// A keyframe clip: curves that move named child transforms over time.
// Positions and scales interpolate linearly; rotations are Euler angles in
// degrees, interpolated per axis so that a key may spin past 180 degrees.
//
// Prefab form (a state of an Animator):
//   { "name": "Run", "length": 0.6, "loop": true, "curves": [
//       { "path": "Body/LegL", "property": "rotation",
//         "keys": [[0, 20,0,0], [0.3, -20,0,0], [0.6, 20,0,0]] } ] }
// Each key is [time, x, y, z]; "path" is relative to the animator's object
// ("" is the object itself); "property" is "position", "rotation" or "scale".

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

class Transform;

class AnimationClip {
public:
    enum class Property { Position, Rotation, Scale };

    struct Key {
        float time;
        glm::vec3 value;
    };
    struct Curve {
        std::string path;
        Property property = Property::Position;
        std::vector<Key> keys; // sorted by time
    };

    // A clip from its JSON form; faults are logged with owner and skipped.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& data, const std::string& owner);

    // The rotation of Euler angles in degrees, as Transform's Euler angles turn
    // (Z, then X, then Y), without trigonometry for axes at zero.
    static glm::quat RotationOf(const glm::vec3& degrees);

    // The curve's value at time (clamped to its first and last keys).
    static glm::vec3 Evaluate(const Curve& curve, float time);
    // Poses the transforms under root as the clip is at time seconds, finding
    // each curve's target by its path.
    void Sample(Transform* root, float time) const;
    // What a bound curve set last, so a target that still holds it is not set again.
    struct Applied {
        glm::vec3 value;
        glm::quat rotation;
    };
    // The target of every curve under root, in curve order (nullptr where the
    // path leads nowhere, and for the root itself).
    void Bind(const Transform* root, std::vector<Transform*>& targets, std::vector<Applied>& applied) const;
    // The same as Sample on targets found once by Bind; a null target is the
    // root for a curve with an empty path and skipped otherwise; applied is
    // sized by Bind.
    void SampleBound(Transform* root, const std::vector<Transform*>& targets, std::vector<Applied>& applied,
                     float time) const;

    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<Curve> curves;
};
