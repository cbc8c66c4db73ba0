/*
 * Board state is pulled from the tower manager and the unit container at the moment a line is
 * written, so nothing is buffered between frames. The recorder waits for the running state, takes
 * that frame's time as zero and then passes elapsed time to the trace, which asks for one line per
 * second due.
 */
#include "battle/BattleTrace.h"

#include <array>

#include <nlohmann/json.hpp>

#include "battle/GameCtrl.h"
#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "battle/ItemPlayer.h"
#include "battle/ItemRoad.h"
#include "core/Common.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace {

// Units by colour code; grey towers emit none.
constexpr std::array<std::pair<int, const char*>, 4> UnitColors = {
    {{0, "blue"}, {1, "green"}, {3, "red"}, {4, "yellow"}}};

} // namespace

void BattleTrace::Sample(double elapsed) {
    // A small tolerance: frame times add up to a whole second only roughly.
    while (elapsed + 1e-4 >= static_cast<double>(nextSecond)) {
        out << Line(nextSecond) << '\n';
        ++nextSecond;
    }
    out.flush();
}

// The ordered JSON type keeps keys in insertion order, so moving an assignment changes the text of
// every line.
std::string BattleTrace::Line(int second) {
    nlohmann::ordered_json line;
    line["second"] = second;
    const auto& items = ItemConfigManager::Instance()->Items();
    nlohmann::ordered_json towers = nlohmann::ordered_json::array();
    for (const auto& ref : items) {
        const ItemConfig* tower = ref.Get();
        if (tower == nullptr) {
            continue;
        }
        // Roads by the index of the tower they lead to.
        nlohmann::ordered_json roads = nlohmann::ordered_json::array();
        for (const auto& roadRef : tower->Roads()) {
            const ItemRoad* road = roadRef.Get();
            for (size_t i = 0; road != nullptr && i < items.size(); ++i) {
                if (const ItemConfig* target = items[i].Get();
                    target != nullptr && target->InstanceID() == road->ItemInstanceID) {
                    roads.push_back(i);
                }
            }
        }
        towers.push_back({{"color", tower->ItemType()},
                          {"kind", tower->AttackType()},
                          {"level", tower->RoadLimit()},
                          {"troops", tower->BloodValue()},
                          {"roads", std::move(roads)}});
    }
    line["towers"] = std::move(towers);

    // Indexed by colour code 0 to 4. Code 2 has a slot but is not written out, as UnitColors has
    // no entry for it.
    std::array<int, 5> counts{};
    if (Transform* units = Common::LevelPlayerTrans()) {
        for (int i = 0; i < units->childCount(); ++i) {
            const auto* unit = units->GetChild(i)->gameObject()->GetComponent<ItemPlayer>();
            if (unit != nullptr && unit->IsAlive && !unit->IsDying() && unit->ItemType() >= 0 &&
                unit->ItemType() < static_cast<int>(counts.size())) {
                ++counts[static_cast<size_t>(unit->ItemType())];
            }
        }
    }
    nlohmann::ordered_json live;
    for (const auto& [color, name] : UnitColors) {
        live[name] = counts[static_cast<size_t>(color)];
    }
    line["units"] = std::move(live);
    return line.dump();
}

void BattleTraceRecorder::AfterFrame(double now) {
    if (finished) {
        return;
    }
    const bool running = GameCtrl::Instance()->GameState == GameState::GameRunning;
    // A negative start means not yet running. The first running frame only sets the zero point.
    if (start < 0.0) {
        if (running) {
            start = now;
        }
        return;
    }
    // Checked before sampling, so the frame that finds the battle decided adds no line, and the
    // latch keeps later battles out.
    if (!running || ItemConfigManager::Instance()->Outcome().decided) {
        finished = true;
        return;
    }
    trace.Sample(now - start);
}
