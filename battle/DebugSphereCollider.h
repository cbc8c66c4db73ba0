#pragma once
// The debug scene's area probe (see CheckCollider.h for the registry names):
// every frame it writes the name of each collider that overlaps a sphere of
// `radius` round its object to the error log, so that a developer sees in the
// log viewer what the area holds. While debug drawing is on it draws the
// sphere. Not to be confused with the engine's SphereCollider, a physics shape.
//
// Prefab keys: "radius".

#include <vector>

#include "engine/Component.h"

class Collider;

namespace DebugScene {

class SphereCollider : public ComponentOf<SphereCollider> {
public:
    static constexpr const char* Name = "DebugScene.SphereCollider";

    void Deserialize(const nlohmann::json& data) override;
    void Update() override;

    float radius = 2.0f;

private:
    std::vector<::Collider*> found;
};

} // namespace DebugScene
