/*
 * Plays a seeded two-opponent PVP battle twice and requires the same written trace, so that a draw
 * or a step that depends on something other than the seed shows up as a difference. PlaySeeded
 * seeds the engine's generator after the board is built and before GameReady, then steps the
 * battle while an AutoPlayer with the same seed feeds the input. Towers, unit count and outcome go
 * into the trace.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "BattleBoard.h"
#include "battle/AutoPlayer.h"
#include "engine/Random.h"

namespace {

// Plays a seeded PVP battle on the fixture board for a while and writes down
// every tower's owner, troops and roads each second.
std::string PlaySeeded(std::uint64_t seed) {
    BattleBoard board;
    Random::InitState(seed);
    const std::vector<LevelItem> first = {
        Item({0, 0, -14}, 20, 0),  Item({-8, 0, -6}, 10, 0), Item({8, 0, -4}, 8, 2),
        Item({0, 0, 0}, 12, 2, ItemConfig::ArrowTower),      Item({-8, 0, 6}, 8, 2),
        Item({8, 0, 8}, 14, 1),    Item({0, 0, 15}, 16, 3),  Item({-12, 0, 14}, 6, 1, ItemConfig::TankTower)};
    std::vector<LevelItem> second = first;
    second[2].ItemColor = 3;
    const nlohmann::json table = {
        {"pvpArr", {LevelJson(2001, first, {Wall({4, 0, 2})}), LevelJson(2002, second, {Wall({-4, 0, -2})})}}};
    PVPConfigScriptObject::Instance()->LoadFromText(table.dump(), "test");
    GameCtrl::Instance()->GameReady(2);
    board.world.Step();
    board.Start();

    AutoPlayer player(seed);
    std::ostringstream trace;
    // 45 rounds of 50 frames at 0.02 s make 45 seconds of battle, with one trace line per second.
    for (int elapsed = 0; elapsed < 45; ++elapsed) {
        for (int frame = 0; frame < 50; ++frame) {
            board.world->GetInput().BeginFrame();
            player.Feed(board.world->GetInput(), board.world->Time().time);
            board.world->Step(0.02f);
        }
        trace << elapsed << ":";
        for (const auto& ref : ItemConfigManager::Instance()->Items()) {
            if (const ItemConfig* tower = ref.Get()) {
                trace << " " << tower->ItemType() << "/" << tower->BloodValue() << "/" << tower->RoadNum();
            }
        }
        trace << " units " << Common::LevelPlayerTrans()->childCount() << "\n";
    }
    const BattleOutcome& outcome = ItemConfigManager::Instance()->Outcome();
    trace << "decided " << outcome.decided << " won " << outcome.playerWon << " at " << outcome.decisionTime << "\n";
    return trace.str();
}

TEST(DeterminismTest, TheSameSeedPlaysTheSameBattleStepForStep) {
    const std::string first = PlaySeeded(17);
    const std::string again = PlaySeeded(17);
    EXPECT_EQ(first, again);
    // Not a still board: the towers' troops moved along the way.
    std::istringstream lines(first);
    std::string start;
    std::string line;
    std::getline(lines, start);
    std::set<std::string> boards;
    while (std::getline(lines, line)) {
        // Cutting off the second before the colon lets equal boards compare equal. The closing
        // outcome line has no colon and is skipped; with the first line dropped, 44 boards remain,
        // and a still board would count as one.
        if (const auto colon = line.find(':'); colon != std::string::npos) {
            boards.insert(line.substr(colon));
        }
    }
    EXPECT_GT(boards.size(), 20u);
}

} // namespace
