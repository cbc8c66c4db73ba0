#pragma once
// Plays the blue side the way a person does: it presses one of its towers on
// the screen, drags over to the target and lets go there. Every couple of
// seconds it picks, from its strongest tower with a free road slot, the weakest
// enemy or neutral tower in sight, or else a weaker blue tower to reinforce.
// Its own generator makes the timing vary with the seed and leaves the game's
// random draws alone, so a seeded battle repeats exactly.

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Input;
class ItemConfig;

class AutoPlayer {
public:
    explicit AutoPlayer(std::uint64_t seed);

    // Feeds this frame's pointer events; call after Input::BeginFrame and before
    // the world steps.
    void Feed(Input& input, float now);

    int GesturesStarted() const { return gestures; }

private:
    enum class Phase { Idle, Pressed, Dragging, Releasing };

    struct Choice {
        ItemConfig* source = nullptr;
        ItemConfig* target = nullptr;
    };

    Choice Choose() const;
    static bool Sees(const ItemConfig& from, const ItemConfig& to);
    static glm::vec2 ScreenPoint(const ItemConfig& tower);
    float NextDelay();

    std::uint64_t state;
    Phase phase = Phase::Idle;
    float nextDecision = 0.0f;
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    int gestures = 0;
};
