#pragma once
// Plays the blue side the way a person does, through the pointer only: it
// presses one of its towers on the screen, drags over to the target and lets go
// there, and it cuts its own roads by swiping across them.
//
// Every half second or so it reads the board as flows of troops: each road sends
// one unit every two seconds (a soldier is worth one troop, a tank two), roads
// that meet head on cancel, an idle tower grows. From that it picks one move:
// save a blue tower that is about to fall, cut a road that only feeds a tower
// with troops to spare, then bring every free road to bear on the enemy or grey
// tower that falls soonest, and else feed the blue tower that most needs it.
// Its own generator makes the timing vary with the seed and leaves the game's
// random draws alone, so a seeded battle repeats exactly.
//
// It also watches for a board that has stopped moving: when no tower's colour or
// troops have changed for a while (roads cancelling head on, full towers
// holding), or no tower has changed hands for much longer, it picks one tower of
// another colour and turns every blue road it can onto it, cutting roads that go
// elsewhere, until the tower falls or the time for it runs out; the next stall
// picks another tower. After a try that took nothing it goes all in: every
// road of a tower that reaches the chosen one is cut but that one, and no
// tower is held back for its own defence, so the board is decided one way or
// the other.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/SightLines.h"

class Input;
class ItemConfig;
class ItemRoad;

class AutoPlayer {
public:
    explicit AutoPlayer(std::uint64_t seed);

    // Feeds this frame's pointer events; call after Input::BeginFrame and before
    // the world steps.
    void Feed(Input& input, double now);

    int GesturesStarted() const { return gestures; }
    int RoadsCut() const { return cuts; }
    // How often the board was found stalled and a tower chosen to break it.
    int StallsBroken() const { return stallsBroken; }

    // The board as flows of troops per second, tower by tower, in the battle
    // manager's order. Exposed for the tests and the level checker.
    struct Flow {
        ItemConfig* tower = nullptr;
        float gain = 0.0f;   // own-colour roads arriving, and growth when idle
        float loss = 0.0f;   // other colours' roads arriving, less what head-on roads cancel
        float Net() const { return gain - loss; }
    };
    static std::vector<Flow> ReadFlows(const std::vector<ItemConfig*>& towers);

private:
    enum class Phase { Idle, Pressed, Dragging, Releasing };

    struct Move {
        bool cut = false;
        glm::vec2 from{0.0f};
        glm::vec2 to{0.0f};
    };

    bool Choose(Move& move, double now);
    void WatchBoard(const std::vector<ItemConfig*>& towers, double now);
    bool PickFocus(const std::vector<ItemConfig*>& towers, const std::vector<Flow>& flows);
    bool Converge(const std::vector<ItemConfig*>& towers, bool allIn, Move& move) const;
    bool Defend(const std::vector<ItemConfig*>& towers, const std::vector<Flow>& flows, Move& move) const;
    bool CutWaste(const std::vector<ItemConfig*>& towers, const std::vector<Flow>& flows, const std::vector<int>& front,
                  Move& move) const;
    bool Attack(const std::vector<ItemConfig*>& towers, const std::vector<Flow>& flows, Move& move) const;
    bool Reinforce(const std::vector<ItemConfig*>& towers, const std::vector<int>& front, Move& move) const;
    std::vector<int> FrontDistances(const std::vector<ItemConfig*>& towers) const;
    bool Counter(const std::vector<ItemConfig*>& towers, Move& move) const;
    bool Refocus(const std::vector<ItemConfig*>& towers, const std::vector<Flow>& flows, Move& move) const;

    static bool Lay(ItemConfig& source, ItemConfig& target, Move& move);
    static bool CutAt(const ItemRoad& road, Move& move);
    static bool HasFreeSlot(const ItemConfig& tower);
    bool CanReach(const ItemConfig& source, const ItemConfig& target) const;
    static bool FeedsBack(const ItemConfig& from, const ItemConfig& to);
    bool Sees(const ItemConfig& from, const ItemConfig& to) const;
    static bool TowerPoint(const ItemConfig& tower, glm::vec2& point);
    float NextDelay();

    std::uint64_t state;
    // The lines of sight between towers, looked at afresh at each decision.
    mutable SightLines sight;
    Phase phase = Phase::Idle;
    double nextDecision = -1.0;
    Move current;
    int gestures = 0;
    int cuts = 0;

    // The stall watch: the board as last seen (colour and troops of every
    // tower), when it last changed, and when a tower last changed hands.
    std::vector<int> lastBoard;
    std::vector<int> lastOwners;
    double lastChange = 0.0;
    double lastCapture = 0.0;
    // The tower every blue road turns on while a stall is broken (its identity),
    // and until when; -1 with none.
    int focus = -1;
    double focusUntil = 0.0;
    int stallsBroken = 0;
    int failedBreaks = 0; // tries in a row whose tower did not fall
};
