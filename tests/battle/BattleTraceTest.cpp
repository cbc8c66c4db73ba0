// The trace of a battle: one JSON line per game second with every tower and
// the live units by colour, the same line for line when the seeded battle is
// played again.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/BattleRunner.h"
#include "support/TestWorld.h"

namespace {

std::string TraceOf(int level, std::uint64_t seed, BattleReport& report) {
    TestWorld world;
    std::ostringstream trace;
    BattleRequest request;
    request.level = level;
    request.seeded = true;
    request.seed = seed;
    request.trace = &trace;
    report = BattleRunner::Run(request);
    return trace.str();
}

} // namespace

TEST(BattleTrace, ASeededBattleRepeatsLineForLine) {
    BattleReport first;
    BattleReport again;
    const std::string trace = TraceOf(3, 4, first);
    EXPECT_EQ(TraceOf(3, 4, again), trace);
    ASSERT_TRUE(first.decided);

    std::istringstream lines(trace);
    std::string line;
    int count = 0;
    std::set<std::string> boards;
    while (std::getline(lines, line)) {
        ++count;
        const nlohmann::json data = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(data.is_discarded()) << line;
        EXPECT_EQ(data["second"], count);
        ASSERT_TRUE(data["towers"].is_array());
        for (const auto& tower : data["towers"]) {
            for (const char* key : {"color", "kind", "level", "troops", "roads"}) {
                EXPECT_TRUE(tower.contains(key)) << key;
            }
        }
        for (const char* color : {"blue", "green", "red", "yellow"}) {
            EXPECT_TRUE(data["units"][color].is_number_integer()) << color;
        }
        boards.insert(data["towers"].dump());
    }
    // One line for every whole second up to the decision, and a board that moved.
    EXPECT_NEAR(count, first.time, 1.0);
    EXPECT_GT(boards.size(), 5u);
}
