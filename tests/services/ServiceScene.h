#pragma once
// The few scene anchors the presentation services use (level containers and
// the audio sources), found by Common as at start-up, and the services'
// fixture content.

#include <string>

#include "core/Common.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Paths.h"

inline std::string ServiceFixtures() { return std::string(GAME_TEST_FIXTURES) + "/services"; }

inline void BuildServiceScene() {
    GameObject* game = GameObject::Create("Game");
    auto child = [](GameObject* parent, const char* name) {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetParent(parent->transform(), false);
        return object;
    };
    GameObject* level = child(game, "Level");
    child(level, "Scene");
    child(level, "Player");
    child(level, "Effect");
    child(game, "Main Camera")->AddComponent<Camera>();
    GameObject* audio = child(game, "Audio");
    child(audio, "BGMSource")->AddComponent<AudioSource>();
    child(audio, "AudioSource")->AddComponent<AudioSource>();
    Common::OnAwaken();
}
