#include "battle/AutoPlayer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "battle/GameCtrl.h"
#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "core/Common.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/physics/Physics.h"

namespace {

constexpr int SightMask = (1 << 7) | (1 << 10);
// Aim high on a tower: low points can be covered by the units marching past it.
constexpr float AimHeight = 4.5f;
constexpr float MinDelay = 1.0f;
constexpr float MaxDelay = 2.0f;
// A blue tower under attack below this many troops gets help first.
constexpr int LowBlood = 6;
constexpr float HeadOnPenalty = 25.0f;

float Distance(const ItemConfig& a, const ItemConfig& b) { return glm::distance(a.TransPos(), b.TransPos()); }

} // namespace

AutoPlayer::AutoPlayer(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

float AutoPlayer::NextDelay() {
    // splitmix64: small, and independent of the game's generator.
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    const float unit = static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    return MinDelay + unit * (MaxDelay - MinDelay);
}

void AutoPlayer::Feed(Input& input, double now) {
    switch (phase) {
    case Phase::Idle: {
        if (nextDecision < 0.0f) {
            // The schedule counts from the first frame it sees, wherever the clock stands.
            nextDecision = now + NextDelay();
        }
        if (GameCtrl::Instance()->GameState != GameState::GameRunning || now < nextDecision) {
            return;
        }
        nextDecision = now + NextDelay();
        const Choice choice = Choose();
        if (choice.source == nullptr) {
            return;
        }
        from = ScreenPoint(*choice.source);
        to = ScreenPoint(*choice.target);
        input.PointerMove(from);
        input.PointerDown(from);
        ++gestures;
        phase = Phase::Pressed;
        return;
    }
    case Phase::Pressed:
        input.PointerMove((from + to) * 0.5f);
        phase = Phase::Dragging;
        return;
    case Phase::Dragging:
        input.PointerMove(to);
        phase = Phase::Releasing;
        return;
    case Phase::Releasing:
        input.PointerUp(to);
        phase = Phase::Idle;
        return;
    }
}

AutoPlayer::Choice AutoPlayer::Choose() const {
    std::vector<ItemConfig*> towers;
    for (const auto& ref : ItemConfigManager::Instance()->Items()) {
        if (ItemConfig* tower = ref.Get()) {
            towers.push_back(tower);
        }
    }

    // Strongest first; the lower index wins a tie, so the order is fixed.
    std::vector<ItemConfig*> sources;
    for (ItemConfig* tower : towers) {
        if (tower->ItemType() == ItemConfig::PlayerColor && tower->AttackType() != ItemConfig::ArrowTower &&
            tower->RoadNum() < tower->RoadLimit() && tower->BloodValue() > 0) {
            sources.push_back(tower);
        }
    }
    std::stable_sort(sources.begin(), sources.end(),
                     [](const ItemConfig* a, const ItemConfig* b) { return a->BloodValue() > b->BloodValue(); });

    if (const Choice defence = Defend(towers, sources); defence.source != nullptr) {
        return defence;
    }
    for (ItemConfig* source : sources) {
        ItemConfig* attack = nullptr;
        float attackScore = std::numeric_limits<float>::max();
        ItemConfig* reinforce = nullptr;
        for (ItemConfig* target : towers) {
            if (!CanReach(*source, *target)) {
                continue;
            }
            if (target->ItemType() != ItemConfig::PlayerColor) {
                // Weakest first, nearer breaking ties: a road emits for free, so
                // any enemy is worth a road, the weak ones fall soonest. A tower
                // whose road comes the other way meets our units halfway and
                // cancels them, so it is a poor target.
                float score = static_cast<float>(target->BloodValue()) + Distance(*source, *target) * 0.05f;
                if (target->GetRoadIndex(source->InstanceID()) != -1) {
                    score += HeadOnPenalty;
                }
                if (score < attackScore) {
                    attackScore = score;
                    attack = target;
                }
            } else if (target->BloodValue() < source->BloodValue() &&
                       (reinforce == nullptr || target->BloodValue() < reinforce->BloodValue())) {
                reinforce = target;
            }
        }
        if (attack != nullptr) {
            return {source, attack};
        }
        if (reinforce != nullptr) {
            return {source, reinforce};
        }
    }
    return {};
}

AutoPlayer::Choice AutoPlayer::Defend(const std::vector<ItemConfig*>& towers,
                                      const std::vector<ItemConfig*>& sources) const {
    // The weakest blue tower that enemy roads are draining, if it is running low.
    ItemConfig* threatened = nullptr;
    for (ItemConfig* tower : towers) {
        if (tower->ItemType() != ItemConfig::PlayerColor || tower->BloodValue() >= LowBlood ||
            AttackersOf(*tower, towers) == 0) {
            continue;
        }
        if (threatened == nullptr || tower->BloodValue() < threatened->BloodValue()) {
            threatened = tower;
        }
    }
    if (threatened == nullptr) {
        return {};
    }
    for (ItemConfig* source : sources) {
        if (source->BloodValue() > threatened->BloodValue() && CanReach(*source, *threatened)) {
            return {source, threatened};
        }
    }
    return {};
}

int AutoPlayer::AttackersOf(const ItemConfig& tower, const std::vector<ItemConfig*>& towers) {
    int count = 0;
    for (const ItemConfig* other : towers) {
        if (other->ItemType() != tower.ItemType() && other->GetRoadIndex(tower.InstanceID()) != -1) {
            ++count;
        }
    }
    return count;
}

bool AutoPlayer::CanReach(const ItemConfig& source, const ItemConfig& target) {
    // A second road to the same tower is refused, and a road back to an ally
    // that feeds us would only cancel its road.
    if (&source == &target || source.GetRoadIndex(target.InstanceID()) != -1) {
        return false;
    }
    if (target.ItemType() == source.ItemType() && target.GetRoadIndex(source.InstanceID()) != -1) {
        return false;
    }
    return Sees(source, target);
}

bool AutoPlayer::Sees(const ItemConfig& from, const ItemConfig& to) {
    RaycastHit hit;
    return Physics::Linecast(from.TransPos(), to.TransPos(), hit, SightMask) && hit.gameObject() == to.gameObject();
}

glm::vec2 AutoPlayer::ScreenPoint(const ItemConfig& tower) {
    const Camera* camera = Common::GameCamera();
    if (camera == nullptr) {
        return glm::vec2(0.0f);
    }
    const glm::vec3 point = camera->WorldToScreenPoint(tower.TransPos() + tower.transform()->up() * AimHeight);
    return {point.x, point.y};
}
