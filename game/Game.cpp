/*
 * Routes the engine's lifecycle calls to the shared start-up code, with InitState letting one Game
 * through. Awake claims the flag before Start runs the start-up sequence.
 */
#include "game/Game.h"

#include "core/Common.h"
#include "engine/GameObject.h"
#include "engine/StaticReset.h"
#include "engine/World.h"
#include "game/GameStartup.h"
#include "ui/BackKey.h"

namespace {
const bool resetRegistered = [] {
    // Without this, the first Game after a reset would destroy itself as a duplicate.
    StaticReset::Register([] { Game::InitState = false; });
    return true;
}();
} // namespace

void Game::Awake() {
    if (InitState) {
        World::Current().DestroyImmediate(gameObject());
        return;
    }
    InitState = true;
    gameObject()->persistent = true;
    Common::OnAwaken();
}

void Game::Start() { GameStartup::OnStarten(); }

void Game::Update() {
    if (World::Current().GetInput().GetKeyDown(KeyCode::Escape)) {
        BackKey::Press();
    }
}

void Game::OnDestroy() { Common::OnDestroyen(); }

void Game::OnApplicationPause(bool state) { Common::OnApplicationPausen(state); }
