#pragma once
// Plays the blue side the way a person does: it presses one of its towers on
// the screen, drags over to the target and lets go there. Every second or two
// it helps a blue tower that enemy roads are draining low, or else sends, from
// its strongest tower with a free road slot, a road to the weakest enemy or
// neutral tower in sight, or else to a much weaker blue tower.
// Its own generator makes the timing vary with the seed and leaves the game's
// random draws alone, so a seeded battle repeats exactly.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Input;
class ItemConfig;

class AutoPlayer {
public:
    explicit AutoPlayer(std::uint64_t seed);

    // Feeds this frame's pointer events; call after Input::BeginFrame and before
    // the world steps.
    void Feed(Input& input, double now);

    int GesturesStarted() const { return gestures; }

private:
    enum class Phase { Idle, Pressed, Dragging, Releasing };

    struct Choice {
        ItemConfig* source = nullptr;
        ItemConfig* target = nullptr;
    };

    Choice Choose() const;
    Choice Defend(const std::vector<ItemConfig*>& towers, const std::vector<ItemConfig*>& sources) const;
    static int AttackersOf(const ItemConfig& tower, const std::vector<ItemConfig*>& towers);
    static bool CanReach(const ItemConfig& source, const ItemConfig& target);
    static bool Sees(const ItemConfig& from, const ItemConfig& to);
    static glm::vec2 ScreenPoint(const ItemConfig& tower);
    float NextDelay();

    std::uint64_t state;
    Phase phase = Phase::Idle;
    double nextDecision = -1.0;
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    int gestures = 0;
};
