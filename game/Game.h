#pragma once
// The entry component on the scene's root object "Game": forwards the engine's
// lifecycle moments to the start-up code, once per run.

#include "engine/Component.h"

class Game : public ComponentOf<Game> {
public:
    static constexpr const char* Name = "Game";

    // Set once the first Game has woken; a second copy destroys itself.
    static inline bool InitState = false;

    void Awake() override;
    void Start() override;
    // The back key (Escape) goes to the topmost panel.
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool state);
};
