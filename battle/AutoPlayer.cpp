#include "battle/AutoPlayer.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

#include <glm/geometric.hpp>

#include "battle/GameCtrl.h"
#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "battle/ItemRoad.h"
#include "core/Common.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/physics/Physics.h"

namespace {

constexpr int SightMask = (1 << 7) | (1 << 10);
constexpr int RoadMask = 1 << 9;
constexpr float MinDelay = 0.35f;
constexpr float MaxDelay = 0.75f;
// Heights on a tower to press or release at, highest first: low points can be
// covered by the units marching past it or by the tower in front.
constexpr float AimHeights[] = {4.5f, 3.5f, 2.5f, 1.5f, 5.5f};
// Where along a road a swipe may cut it, as parts of its shown length.
constexpr float CutPoints[] = {0.5f, 0.35f, 0.65f, 0.25f, 0.75f};
// A swipe keeps this far from either end of the road, clear of the towers.
constexpr float CutClearance = 2.0f;
// Screen pixels a cutting swipe moves: past the game's drag limit.
constexpr float CutSwipe = 4.0f;
// A blue tower that falls within this many seconds at its present losses gets help first.
constexpr float DangerTime = 18.0f;
// Blue towers with this many troops and no losses need no more.
constexpr int SafeTroops = 40;
// The troops that give a tower its third road.
constexpr int TopLevelTroops = 30;
constexpr float Growth = 1.0f / Common::UpgradTime;
// No tower's colour or troops changed for this long: the board has stalled.
constexpr double StillTime = 15.0;
// No tower changed hands for this long: the battle is going nowhere either.
constexpr double NoCaptureTime = 60.0;
// How long every blue road stays turned on the tower chosen to break a stall.
constexpr double FocusTime = 30.0;
// Tries in a row that took nothing before every blue road goes in.
constexpr int AllInAfter = 1;

// Troops per second one road of this kind delivers.
float RoadValue(int kind) {
    if (kind == ItemConfig::SoldierTower) {
        return 1.0f / Common::ItemRate;
    }
    return kind == ItemConfig::TankTower ? 2.0f / Common::ItemRate : 0.0f;
}

bool IsLive(const ItemRoad* road) { return road != nullptr && road->RoadState(); }

// The live road of tower from to the tower with that identity, or nothing.
const ItemRoad* RoadTo(const ItemConfig& from, int instanceId) {
    for (const auto& ref : from.Roads()) {
        if (const ItemRoad* road = ref.Get(); IsLive(road) && road->ItemInstanceID == instanceId) {
            return road;
        }
    }
    return nullptr;
}

// The road a full tower sends arriving troops on: the first one laid against a
// tower of another colour, else the first.
const ItemRoad* ForwardRoad(const ItemConfig& tower) {
    const ItemRoad* first = nullptr;
    for (const auto& ref : tower.Roads()) {
        const ItemRoad* road = ref.Get();
        if (!IsLive(road)) {
            continue;
        }
        if (!road->AllyState) {
            return road;
        }
        if (first == nullptr) {
            first = road;
        }
    }
    return first;
}

class TowerIndex {
public:
    explicit TowerIndex(const std::vector<ItemConfig*>& towers) {
        for (size_t i = 0; i < towers.size(); ++i) {
            byInstance[towers[i]->InstanceID()] = static_cast<int>(i);
        }
    }
    int Of(int instanceId) const {
        const auto it = byInstance.find(instanceId);
        return it == byInstance.end() ? -1 : it->second;
    }

private:
    std::unordered_map<int, int> byInstance;
};

// What a road from source delivers to target once a road coming the other way
// has cancelled what it can.
float Delivered(const ItemConfig& source, const ItemConfig& target) {
    const float value = RoadValue(source.AttackType());
    if (target.ItemType() == source.ItemType() || RoadTo(target, source.InstanceID()) == nullptr) {
        return value;
    }
    // Equal roads cancel; a tank loses only a life point to each soldier, so most
    // tanks still arrive against soldiers.
    const float against = RoadValue(target.AttackType());
    return value > against ? value - against * 0.5f : 0.0f;
}

bool IsBlue(const ItemConfig& tower) { return tower.ItemType() == ItemConfig::PlayerColor; }

float Distance(const ItemConfig& a, const ItemConfig& b) { return glm::distance(a.TransPos(), b.TransPos()); }

float SecondsToFall(const ItemConfig& tower, float net) {
    return net >= 0.0f ? std::numeric_limits<float>::max() : static_cast<float>(tower.BloodValue()) / -net;
}

} // namespace

AutoPlayer::AutoPlayer(std::uint64_t seed)
    : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull), sight(SightMask) {}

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
        if (!Choose(current, now)) {
            return;
        }
        input.PointerMove(current.from);
        input.PointerDown(current.from);
        ++gestures;
        cuts += current.cut ? 1 : 0;
        phase = Phase::Pressed;
        return;
    }
    case Phase::Pressed:
        // A cut happens on this first move, past the drag limit and still over the road.
        input.PointerMove(current.cut ? current.to : (current.from + current.to) * 0.5f);
        phase = Phase::Dragging;
        return;
    case Phase::Dragging:
        input.PointerMove(current.to);
        phase = Phase::Releasing;
        return;
    case Phase::Releasing:
        input.PointerUp(current.to);
        phase = Phase::Idle;
        return;
    }
}

std::vector<AutoPlayer::Flow> AutoPlayer::ReadFlows(const std::vector<ItemConfig*>& towers) {
    std::vector<Flow> flows(towers.size());
    const TowerIndex index(towers);
    std::vector<float> arriving(towers.size(), 0.0f);
    for (size_t s = 0; s < towers.size(); ++s) {
        const ItemConfig& source = *towers[s];
        flows[s].tower = towers[s];
        for (const auto& ref : source.Roads()) {
            const ItemRoad* road = ref.Get();
            const int t = IsLive(road) ? index.Of(road->ItemInstanceID) : -1;
            if (t < 0) {
                continue;
            }
            const ItemConfig& target = *towers[static_cast<size_t>(t)];
            if (target.ItemType() == source.ItemType()) {
                flows[static_cast<size_t>(t)].gain += RoadValue(source.AttackType());
                arriving[static_cast<size_t>(t)] += RoadValue(source.AttackType());
            } else {
                flows[static_cast<size_t>(t)].loss += Delivered(source, target);
            }
        }
        if (source.RoadNum() == 0 && source.ItemType() != ItemConfig::GreyColor &&
            source.AttackType() != ItemConfig::ArrowTower && source.BloodValue() < Common::MaxBlood) {
            flows[s].gain += Growth;
        }
    }
    // A full tower passes its own colour's troops on along one road.
    for (size_t t = 0; t < towers.size(); ++t) {
        const ItemConfig& full = *towers[t];
        const ItemRoad* onward = full.BloodValue() >= Common::MaxBlood ? ForwardRoad(full) : nullptr;
        const int next = onward != nullptr ? index.Of(onward->ItemInstanceID) : -1;
        if (next < 0 || arriving[t] <= 0.0f) {
            continue;
        }
        flows[t].gain -= arriving[t];
        if (towers[static_cast<size_t>(next)]->ItemType() == full.ItemType()) {
            flows[static_cast<size_t>(next)].gain += arriving[t];
        } else {
            flows[static_cast<size_t>(next)].loss += arriving[t];
        }
    }
    return flows;
}

bool AutoPlayer::Choose(Move& move, double now) {
    // Nothing on the board changes while a move is chosen.
    sight.Look();
    std::vector<ItemConfig*> towers;
    for (const auto& ref : ItemConfigManager::Instance()->Items()) {
        if (ItemConfig* tower = ref.Get()) {
            towers.push_back(tower);
        }
    }
    const std::vector<Flow> flows = ReadFlows(towers);
    const std::vector<int> front = FrontDistances(towers);
    WatchBoard(towers, now);
    if (focus >= 0) {
        const auto it = std::find_if(towers.begin(), towers.end(),
                                     [this](const ItemConfig* tower) { return tower->InstanceID() == focus; });
        if (it == towers.end() || IsBlue(**it) || now >= focusUntil) {
            failedBreaks = it != towers.end() && !IsBlue(**it) ? failedBreaks + 1 : 0;
            focus = -1;
            lastChange = now;
            lastCapture = now;
        }
    }
    if (focus < 0 && (now - lastChange >= StillTime || now - lastCapture >= NoCaptureTime)) {
        if (PickFocus(towers, flows)) {
            ++stallsBroken;
            focusUntil = now + FocusTime;
        }
        // Either way the board gets as long again before it counts as stalled.
        lastChange = now;
        lastCapture = now;
    }
    if (focus >= 0) {
        // Breaking a stall: no road is cut for being wasted or lays elsewhere.
        // After a try that took nothing, the blue towers hold nothing back
        // for their own safety either: every road goes to the chosen tower.
        const bool allIn = failedBreaks >= AllInAfter;
        return Converge(towers, allIn, move) || (!allIn && Defend(towers, flows, move)) ||
               Reinforce(towers, front, move);
    }
    return Defend(towers, flows, move) || CutWaste(towers, flows, front, move) || Attack(towers, flows, move) ||
           Counter(towers, move) || Refocus(towers, flows, move) || Reinforce(towers, front, move);
}

void AutoPlayer::WatchBoard(const std::vector<ItemConfig*>& towers, double now) {
    std::vector<int> board;
    std::vector<int> owners;
    board.reserve(towers.size());
    owners.reserve(towers.size());
    for (const ItemConfig* tower : towers) {
        board.push_back(tower->ItemType() * (Common::MaxBlood + 1) + tower->BloodValue());
        owners.push_back(tower->ItemType());
    }
    if (board != lastBoard) {
        lastBoard = std::move(board);
        lastChange = now;
    }
    if (owners != lastOwners) {
        lastOwners = std::move(owners);
        lastCapture = now;
    }
}

bool AutoPlayer::PickFocus(const std::vector<ItemConfig*>& towers, const std::vector<Flow>& flows) {
    // Every tower of another colour that a blue road can reach, by how soon it
    // falls if all the blue roads that see it join in; each stall in a row takes
    // the next one, so a tower that held out once is not tried again and again.
    struct Candidate {
        float time;
        int id;
    };
    std::vector<Candidate> candidates;
    for (size_t t = 0; t < towers.size(); ++t) {
        const ItemConfig& target = *towers[t];
        if (IsBlue(target)) {
            continue;
        }
        float pressure = flows[t].loss - flows[t].gain;
        int seers = 0;
        for (const ItemConfig* tower : towers) {
            if (IsBlue(*tower) && tower->AttackType() != ItemConfig::ArrowTower && tower->BloodValue() > 0 &&
                Sees(*tower, target)) {
                pressure += RoadTo(*tower, target.InstanceID()) != nullptr ? 0.0f : RoadValue(tower->AttackType());
                ++seers;
            }
        }
        if (seers == 0) {
            continue;
        }
        const float time = pressure > 0.0f ? static_cast<float>(target.BloodValue() + 1) / pressure
                                           : std::numeric_limits<float>::max();
        candidates.push_back({time, target.InstanceID()});
    }
    if (candidates.empty()) {
        return false;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.time < b.time; });
    focus = candidates[static_cast<size_t>(stallsBroken) % candidates.size()].id;
    return true;
}

bool AutoPlayer::Converge(const std::vector<ItemConfig*>& towers, bool allIn, Move& move) const {
    const auto it = std::find_if(towers.begin(), towers.end(),
                                 [this](const ItemConfig* tower) { return tower->InstanceID() == focus; });
    if (it == towers.end()) {
        return false;
    }
    ItemConfig& target = **it;
    for (ItemConfig* tower : towers) {
        if (!IsBlue(*tower) || tower->AttackType() == ItemConfig::ArrowTower || tower->BloodValue() <= 0 ||
            !Sees(*tower, target)) {
            continue;
        }
        if (RoadTo(*tower, focus) != nullptr) {
            // All in: the tower's troops stop going anywhere else, so once it is
            // full they pass on to the chosen tower too.
            for (const auto& ref : tower->Roads()) {
                const ItemRoad* road = ref.Get();
                if (allIn && IsLive(road) && road->ItemInstanceID != focus && CutAt(*road, move)) {
                    return true;
                }
            }
            continue;
        }
        if (HasFreeSlot(*tower)) {
            if (Lay(*tower, target, move)) {
                return true;
            }
            continue;
        }
        // No road left: one that goes elsewhere is cut, and the next move lays it here.
        for (const auto& ref : tower->Roads()) {
            const ItemRoad* road = ref.Get();
            if (IsLive(road) && road->ItemInstanceID != focus && CutAt(*road, move)) {
                return true;
            }
        }
    }
    // A blue tower that cannot see the chosen one and only feeds other blue
    // towers turns on the weakest tower of another colour it sees instead.
    for (ItemConfig* tower : towers) {
        if (!IsBlue(*tower) || tower->AttackType() == ItemConfig::ArrowTower || tower->BloodValue() <= 0 ||
            Sees(*tower, target)) {
            continue;
        }
        ItemConfig* weakest = nullptr;
        bool attacking = false;
        for (ItemConfig* other : towers) {
            if (IsBlue(*other) || !Sees(*tower, *other)) {
                continue;
            }
            attacking = attacking || RoadTo(*tower, other->InstanceID()) != nullptr;
            if (weakest == nullptr || other->BloodValue() < weakest->BloodValue()) {
                weakest = other;
            }
        }
        if (weakest == nullptr || attacking) {
            continue;
        }
        if (HasFreeSlot(*tower)) {
            if (Lay(*tower, *weakest, move)) {
                return true;
            }
            continue;
        }
        for (const auto& ref : tower->Roads()) {
            if (const ItemRoad* road = ref.Get(); IsLive(road) && CutAt(*road, move)) {
                return true;
            }
        }
    }
    return false;
}

bool AutoPlayer::Defend(const std::vector<ItemConfig*>& towers, const std::vector<Flow>& flows, Move& move) const {
    // The blue towers about to fall, soonest first.
    std::vector<size_t> endangered;
    for (size_t i = 0; i < towers.size(); ++i) {
        if (IsBlue(*towers[i]) && SecondsToFall(*towers[i], flows[i].Net()) < DangerTime) {
            endangered.push_back(i);
        }
    }
    std::stable_sort(endangered.begin(), endangered.end(), [&](size_t a, size_t b) {
        return SecondsToFall(*towers[a], flows[a].Net()) < SecondsToFall(*towers[b], flows[b].Net());
    });

    for (const size_t d : endangered) {
        ItemConfig& tower = *towers[d];
        // A road back at the strongest attacker meets its units halfway.
        if (HasFreeSlot(tower)) {
            ItemConfig* attacker = nullptr;
            for (ItemConfig* other : towers) {
                if (other->ItemType() == tower.ItemType() || RoadTo(*other, tower.InstanceID()) == nullptr ||
                    RoadTo(tower, other->InstanceID()) != nullptr || !CanReach(tower, *other)) {
                    continue;
                }
                if (attacker == nullptr || RoadValue(other->AttackType()) > RoadValue(attacker->AttackType())) {
                    attacker = other;
                }
            }
            if (attacker != nullptr && Lay(tower, *attacker, move)) {
                return true;
            }
        }
        // Else troops from the strongest blue tower that is not in danger itself.
        ItemConfig* helper = nullptr;
        for (size_t h = 0; h < towers.size(); ++h) {
            ItemConfig& other = *towers[h];
            if (h == d || !IsBlue(other) || !HasFreeSlot(other) || !CanReach(other, tower) ||
                SecondsToFall(other, flows[h].Net()) < DangerTime) {
                continue;
            }
            if (helper == nullptr || other.BloodValue() > helper->BloodValue()) {
                helper = &other;
            }
        }
        if (helper != nullptr && Lay(*helper, tower, move)) {
            return true;
        }
    }
    return false;
}

bool AutoPlayer::CutWaste(const std::vector<ItemConfig*>& towers, const std::vector<Flow>& flows,
                          const std::vector<int>& front, Move& move) const {
    const TowerIndex index(towers);
    for (size_t s = 0; s < towers.size(); ++s) {
        const ItemConfig& source = *towers[s];
        if (!IsBlue(source)) {
            continue;
        }
        // A full tower passes troops on along one road; when that road leads to
        // a blue tower while another leads to the enemy, the blue one goes.
        const ItemRoad* onward = ForwardRoad(source);
        const int next = onward != nullptr ? index.Of(onward->ItemInstanceID) : -1;
        if (source.BloodValue() >= Common::MaxBlood && next >= 0 && IsBlue(*towers[static_cast<size_t>(next)])) {
            for (const auto& ref : source.Roads()) {
                const ItemRoad* road = ref.Get();
                const int t = IsLive(road) ? index.Of(road->ItemInstanceID) : -1;
                if (t >= 0 && !IsBlue(*towers[static_cast<size_t>(t)]) && CutAt(*onward, move)) {
                    return true;
                }
            }
        }
        for (const auto& ref : source.Roads()) {
            const ItemRoad* road = ref.Get();
            const int t = IsLive(road) ? index.Of(road->ItemInstanceID) : -1;
            if (t < 0 || !IsBlue(*towers[static_cast<size_t>(t)])) {
                continue;
            }
            const ItemConfig& target = *towers[static_cast<size_t>(t)];
            // Troops on their way to the front are never wasted.
            const bool towardsFront = target.AttackType() != ItemConfig::ArrowTower &&
                                      front[static_cast<size_t>(t)] < front[s];
            if (towardsFront) {
                continue;
            }
            const float netWithout = flows[static_cast<size_t>(t)].Net() - RoadValue(source.AttackType());
            const int enough = target.AttackType() == ItemConfig::ArrowTower ? TopLevelTroops : SafeTroops;
            const bool spare = target.BloodValue() >= Common::MaxBlood - 1 ||
                               (target.BloodValue() >= enough && netWithout >= 0.0f);
            if (spare && CutAt(*road, move)) {
                return true;
            }
        }
    }
    return false;
}

bool AutoPlayer::Attack(const std::vector<ItemConfig*>& towers, const std::vector<Flow>& flows, Move& move) const {
    // The tower that falls soonest if every free blue road joins in.
    ItemConfig* bestSource = nullptr;
    ItemConfig* bestTarget = nullptr;
    float bestTime = std::numeric_limits<float>::max();
    for (size_t t = 0; t < towers.size(); ++t) {
        ItemConfig& target = *towers[t];
        if (IsBlue(target)) {
            continue;
        }
        float pressure = flows[t].loss - flows[t].gain;
        ItemConfig* source = nullptr;
        float sourceValue = 0.0f;
        float march = 0.0f;
        int joining = 0;
        for (ItemConfig* candidate : towers) {
            if (!IsBlue(*candidate) || !HasFreeSlot(*candidate) || !CanReach(*candidate, target)) {
                continue;
            }
            const float value = Delivered(*candidate, target);
            if (value <= 0.0f) {
                continue;
            }
            pressure += value;
            march += Distance(*candidate, target);
            ++joining;
            // The strongest road first; the nearer tower when two are alike.
            if (source == nullptr || value > sourceValue ||
                (value == sourceValue && Distance(*candidate, target) < Distance(*source, target))) {
                source = candidate;
                sourceValue = value;
            }
        }
        if (source == nullptr || pressure <= 0.05f) {
            continue;
        }
        const float time = static_cast<float>(target.BloodValue() + 1) / pressure +
                           march / static_cast<float>(joining) / Common::ItemSpeed;
        if (time < bestTime) {
            bestTime = time;
            bestTarget = &target;
            bestSource = source;
        }
    }
    return bestTarget != nullptr && Lay(*bestSource, *bestTarget, move);
}

bool AutoPlayer::Counter(const std::vector<ItemConfig*>& towers, Move& move) const {
    // A road back at a tower whose road drains ours meets its units halfway:
    // it stops the loss, and once the blue tower is full the troops it passes
    // on break through.
    for (ItemConfig* tower : towers) {
        if (!HasFreeSlot(*tower)) {
            continue;
        }
        ItemConfig* attacker = nullptr;
        for (ItemConfig* other : towers) {
            if (IsBlue(*other) || RoadTo(*other, tower->InstanceID()) == nullptr || !CanReach(*tower, *other)) {
                continue;
            }
            if (attacker == nullptr || other->BloodValue() < attacker->BloodValue()) {
                attacker = other;
            }
        }
        if (attacker != nullptr && Lay(*tower, *attacker, move)) {
            return true;
        }
    }
    return false;
}

bool AutoPlayer::Refocus(const std::vector<ItemConfig*>& towers, const std::vector<Flow>& flows, Move& move) const {
    // No free road can make a tower fall. A blue road that achieves nothing (it
    // is cancelled head on, or its target holds out against all it gets) is
    // cut, so the road can go where it counts, as long as the blue tower does
    // not then fall to the road it was cancelling.
    const TowerIndex index(towers);
    for (size_t s = 0; s < towers.size(); ++s) {
        const ItemConfig& source = *towers[s];
        if (!IsBlue(source)) {
            continue;
        }
        for (const auto& ref : source.Roads()) {
            const ItemRoad* road = ref.Get();
            const int t = IsLive(road) ? index.Of(road->ItemInstanceID) : -1;
            if (t < 0 || IsBlue(*towers[static_cast<size_t>(t)])) {
                continue;
            }
            const ItemConfig& target = *towers[static_cast<size_t>(t)];
            const bool cancelled = Delivered(source, target) <= 0.0f;
            const bool holdsOut = flows[static_cast<size_t>(t)].Net() >= 0.0f;
            if (!cancelled && !holdsOut) {
                continue;
            }
            float netAfter = flows[s].Net();
            if (const ItemRoad* back = RoadTo(target, source.InstanceID()); back != nullptr) {
                netAfter -= RoadValue(target.AttackType()) - Delivered(target, source);
            }
            if (source.RoadNum() == 1) {
                netAfter += Growth;
            }
            if (SecondsToFall(source, netAfter) < DangerTime * 2.0f) {
                continue;
            }
            // Only worth it when the freed road has a tower to make fall.
            bool better = false;
            for (size_t o = 0; o < towers.size() && !better; ++o) {
                const ItemConfig& other = *towers[o];
                if (o == static_cast<size_t>(t) || IsBlue(other) || RoadTo(source, other.InstanceID()) != nullptr ||
                    !Sees(source, other)) {
                    continue;
                }
                better = flows[o].loss - flows[o].gain + Delivered(source, other) > 0.05f;
            }
            if (better && CutAt(*road, move)) {
                return true;
            }
        }
    }
    return false;
}

bool AutoPlayer::Reinforce(const std::vector<ItemConfig*>& towers, const std::vector<int>& front,
                           Move& move) const {
    // Free roads carry troops towards the front: each to the blue tower in
    // sight nearest the front, the weaker one first, and otherwise to a tower
    // still short of its third road.
    ItemConfig* bestSource = nullptr;
    ItemConfig* bestTarget = nullptr;
    int bestFront = std::numeric_limits<int>::max();
    for (size_t s = 0; s < towers.size(); ++s) {
        ItemConfig& source = *towers[s];
        if (!HasFreeSlot(source)) {
            continue;
        }
        for (size_t t = 0; t < towers.size(); ++t) {
            ItemConfig& target = *towers[t];
            if (t == s || !IsBlue(target) || target.AttackType() == ItemConfig::ArrowTower ||
                target.BloodValue() >= Common::MaxBlood) {
                continue;
            }
            const bool towardsFront = front[t] < front[s];
            const bool levelsUp = target.BloodValue() < TopLevelTroops && front[t] <= front[s];
            if ((!towardsFront && !levelsUp) || !CanReach(source, target)) {
                continue;
            }
            if (front[t] < bestFront || (front[t] == bestFront && target.BloodValue() < bestTarget->BloodValue())) {
                bestFront = front[t];
                bestSource = &source;
                bestTarget = &target;
            }
        }
    }
    return bestTarget != nullptr && Lay(*bestSource, *bestTarget, move);
}

std::vector<int> AutoPlayer::FrontDistances(const std::vector<ItemConfig*>& towers) const {
    // 0 for a blue tower that sees a tower of another colour, else one more than
    // the nearest blue tower in sight; towers cut off from the front keep a large number.
    constexpr int Far = 1000;
    std::vector<int> front(towers.size(), Far);
    std::vector<size_t> wave;
    for (size_t i = 0; i < towers.size(); ++i) {
        if (!IsBlue(*towers[i])) {
            continue;
        }
        for (size_t o = 0; o < towers.size() && front[i] != 0; ++o) {
            if (!IsBlue(*towers[o]) && Sees(*towers[i], *towers[o])) {
                front[i] = 0;
                wave.push_back(i);
            }
        }
    }
    for (int step = 1; !wave.empty(); ++step) {
        std::vector<size_t> nextWave;
        for (size_t i = 0; i < towers.size(); ++i) {
            if (!IsBlue(*towers[i]) || front[i] != Far) {
                continue;
            }
            for (const size_t near : wave) {
                if (towers[near]->AttackType() != ItemConfig::ArrowTower && Sees(*towers[i], *towers[near])) {
                    front[i] = step;
                    nextWave.push_back(i);
                    break;
                }
            }
        }
        wave = std::move(nextWave);
    }
    return front;
}

bool AutoPlayer::HasFreeSlot(const ItemConfig& tower) {
    return IsBlue(tower) && tower.AttackType() != ItemConfig::ArrowTower && tower.RoadNum() < tower.RoadLimit() &&
           tower.BloodValue() > 0;
}

bool AutoPlayer::CanReach(const ItemConfig& source, const ItemConfig& target) const {
    // A second road to the same tower is refused, and a road back to an ally
    // that feeds us would only cancel its road.
    if (&source == &target || RoadTo(source, target.InstanceID()) != nullptr) {
        return false;
    }
    if (target.ItemType() == source.ItemType() && FeedsBack(target, source)) {
        return false;
    }
    return Sees(source, target);
}

bool AutoPlayer::FeedsBack(const ItemConfig& from, const ItemConfig& to) {
    // Full towers pass troops on along their roads, so a ring of feeding roads
    // among full towers would send the same troops round for ever while every
    // road keeps adding more.
    std::vector<const ItemConfig*> open = {&from};
    std::vector<const ItemConfig*> seen = {&from};
    const auto& items = ItemConfigManager::Instance()->Items();
    while (!open.empty()) {
        const ItemConfig* tower = open.back();
        open.pop_back();
        for (const auto& ref : tower->Roads()) {
            const ItemRoad* road = ref.Get();
            if (!IsLive(road)) {
                continue;
            }
            for (const auto& item : items) {
                const ItemConfig* next = item.Get();
                if (next == nullptr || next->InstanceID() != road->ItemInstanceID ||
                    next->ItemType() != from.ItemType()) {
                    continue;
                }
                if (next == &to) {
                    return true;
                }
                if (std::find(seen.begin(), seen.end(), next) == seen.end()) {
                    seen.push_back(next);
                    open.push_back(next);
                }
            }
        }
    }
    return false;
}

bool AutoPlayer::Sees(const ItemConfig& from, const ItemConfig& to) const {
    return sight.Sees(from.TransPos(), to.TransPos(), to.gameObject());
}

bool AutoPlayer::TowerPoint(const ItemConfig& tower, glm::vec2& point) {
    const Camera* camera = Common::GameCamera();
    if (camera == nullptr) {
        return false;
    }
    for (const float height : AimHeights) {
        const glm::vec3 screen = camera->WorldToScreenPoint(tower.TransPos() + tower.transform()->up() * height);
        RaycastHit hit;
        if (Physics::Raycast(camera->ScreenPointToRay(screen), hit) && hit.gameObject() == tower.gameObject()) {
            point = {screen.x, screen.y};
            return true;
        }
    }
    return false;
}

bool AutoPlayer::Lay(ItemConfig& source, ItemConfig& target, Move& move) {
    Move lay;
    if (!TowerPoint(source, lay.from) || !TowerPoint(target, lay.to)) {
        return false;
    }
    move = lay;
    return true;
}

bool AutoPlayer::CutAt(const ItemRoad& road, Move& move) {
    const Camera* camera = Common::GameCamera();
    if (camera == nullptr) {
        return false;
    }
    const glm::vec3 origin = road.transform()->position();
    const glm::vec3 direction = road.DirectionValue();
    const float shown = road.ShownLength();
    const glm::vec3 along = camera->WorldToScreenPoint(origin + direction) - camera->WorldToScreenPoint(origin);
    if (glm::length(glm::vec2(along)) < 1e-3f) {
        return false;
    }
    const glm::vec2 swipe = glm::normalize(glm::vec2(along)) * CutSwipe;
    for (const float part : CutPoints) {
        const float distance = shown * part;
        if (distance < CutClearance || shown - distance < CutClearance) {
            continue;
        }
        const glm::vec3 screen = camera->WorldToScreenPoint(origin + direction * distance);
        const glm::vec2 from{screen.x, screen.y};
        const glm::vec2 to = from + swipe;
        // The press must not land on a tower (that starts a road instead), and
        // the swipe must cross this road and no other.
        RaycastHit first;
        if (Physics::Raycast(camera->ScreenPointToRay(glm::vec3(from, 0.0f)), first) &&
            first.gameObject()->GetComponent<ItemConfig>() != nullptr) {
            continue;
        }
        RaycastHit crossed;
        if (!Physics::Raycast(camera->ScreenPointToRay(glm::vec3(to, 0.0f)), crossed, Common::RayDistance, RoadMask) ||
            crossed.gameObject()->GetComponent<ItemRoad>() != &road) {
            continue;
        }
        move.cut = true;
        move.from = from;
        move.to = to;
        return true;
    }
    return false;
}
