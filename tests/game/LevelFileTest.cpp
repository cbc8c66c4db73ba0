// A level record in a file of its own: read strictly, every fault one line that
// names the file and the field.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "battle/LevelConfigScriptObject.h"
#include "game/BattleRunner.h"
#include "game/LevelFile.h"
#include "support/TestWorld.h"

namespace {

// Builds a sound level record as JSON, writes it to a file in the test world's data folder, and
// reads it back with ReadLevelFile or puts it among the game's levels with InstallLevelFile.
// Failing cases start from a fresh sound record and change one thing, so the message must come
// from that change. Each test calls PrepareGame before its first read.
nlohmann::json Tower(double x, double z, int blood, int color, const char* prefab = "SoldierTower_001") {
    return {{"ItemPos", {x, 0, z}}, {"ItemAngle", {0, 0, 0}}, {"ItemPrefabName", prefab},
            {"ItemBlood", blood},   {"ItemColor", color},     {"ItemAttack", 0}};
}

// The first tower, colour 0, is the only blue one: recolouring it to 3 is enough to get "ItemArr
// has no blue tower". Both troop counts, 20 and 8, lie within 1 to 64.
nlohmann::json SoundLevel() {
    // The JSON library turns a brace list of pairs that start with a string into an object and
    // other lists into arrays, so the extra braces around the block make BlockArr an array of one
    // object.
    return {{"LeveleID", 7},
            {"SceneID", 2},
            {"ItemArr", {Tower(0, -12, 20, 0), Tower(0, 10, 8, 1)}},
            {"BlockArr", {{{"ItemPos", {0, 0, 0}}, {"ItemAngle", {0, 45, 0}}, {"ItemPrefabName", "Block_Rock_001"}}}}};
}

// Each call in one world writes the same path and replaces the text before it. The stream is a
// temporary that closes at the end of its statement, so the file is complete when the path is
// returned.
std::string WriteLevel(const TestWorld& world, const std::string& text) {
    const std::string path = world.DataFolder() + "/level.json";
    std::ofstream(path) << text;
    return path;
}

} // namespace

TEST(LevelFile, ASoundRecordIsReadAndTakesThePlaceOfItsLevel) {
    TestWorld world;
    ASSERT_TRUE(BattleRunner::PrepareGame());
    const std::string path = WriteLevel(world, SoundLevel().dump());

    LevelConfig level;
    std::string error;
    ASSERT_TRUE(ReadLevelFile(path, level, error)) << error;
    EXPECT_EQ(level.LeveleID, 7);
    ASSERT_EQ(level.ItemArr.size(), 2u);
    EXPECT_EQ(level.ItemArr[1].ItemBlood, 8);
    EXPECT_EQ(level.BlockArr.size(), 1u);

    // Starts at 0 so that the 7 below can only come from the file.
    int id = 0;
    ASSERT_TRUE(InstallLevelFile(path, id));
    EXPECT_EQ(id, 7);
    const LevelConfig* installed = LevelConfigScriptObject::Instance()->GetLevelByID(7);
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->ItemArr.size(), 2u);
    EXPECT_EQ(installed->SceneID, 2);
}

TEST(LevelFile, TheEdgesOfTheTroopRangeAreSound) {
    TestWorld world;
    ASSERT_TRUE(BattleRunner::PrepareGame());
    // Both ends are allowed; the fault table below has 65 refused.
    for (const int troops : {1, 64}) {
        SCOPED_TRACE(troops);
        nlohmann::json record = SoundLevel();
        record["ItemArr"][0]["ItemBlood"] = troops;
        record["ItemArr"][1]["ItemBlood"] = troops;
        const std::string path = WriteLevel(world, record.dump());
        LevelConfig level;
        std::string error;
        ASSERT_TRUE(ReadLevelFile(path, level, error)) << error;
        EXPECT_EQ(level.ItemArr[0].ItemBlood, troops);
        EXPECT_EQ(level.ItemArr[1].ItemBlood, troops);
    }
}

TEST(LevelFile, EachFaultIsOneLineNamingTheFileAndTheField) {
    struct Case {
        const char* what;
        // Edits the record in place, before it is written out.
        std::function<void(nlohmann::json&)> spoil;
        // The text expected right after the path and a colon, as in "<path>: SceneID 99 names no
        // scenery".
        const char* error;
    };
    const Case cases[] = {
        {"a wrong type", [](nlohmann::json& l) { l["ItemArr"][1]["ItemBlood"] = "eight"; },
         "ItemArr[1].ItemBlood must be an integer"},
        {"a missing field", [](nlohmann::json& l) { l["ItemArr"][0].erase("ItemColor"); },
         "ItemArr[0].ItemColor is missing"},
        {"an unknown prefab", [](nlohmann::json& l) { l["BlockArr"][0]["ItemPrefabName"] = "Block_Nothing"; },
         "BlockArr[0].ItemPrefabName: there is no prefab Block_Nothing"},
        {"a missing level number", [](nlohmann::json& l) { l.erase("LeveleID"); }, "LeveleID is missing"},
        {"troops out of range", [](nlohmann::json& l) { l["ItemArr"][0]["ItemBlood"] = 65; },
         "ItemArr[0].ItemBlood 65 is outside 1 to 64"},
        {"an unknown scenery", [](nlohmann::json& l) { l["SceneID"] = 99; }, "SceneID 99 names no scenery"},
        {"no blue tower", [](nlohmann::json& l) { l["ItemArr"][0]["ItemColor"] = 3; }, "ItemArr has no blue tower"},
    };
    TestWorld world;
    ASSERT_TRUE(BattleRunner::PrepareGame());
    for (const Case& entry : cases) {
        nlohmann::json record = SoundLevel();
        entry.spoil(record);
        const std::string path = WriteLevel(world, record.dump());
        LevelConfig level;
        // Declared inside the loop, so a message from an earlier case cannot satisfy a later one.
        std::string error;
        EXPECT_FALSE(ReadLevelFile(path, level, error)) << entry.what;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and more text may follow.
        EXPECT_EQ(error.rfind(path + ": " + entry.error, 0), 0u) << entry.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << entry.what;
    }
}

TEST(LevelFile, ADamagedOrMissingFileIsNamed) {
    TestWorld world;
    ASSERT_TRUE(BattleRunner::PrepareGame());
    const std::string text = SoundLevel().dump();
    // Half of the dumped text lacks the closing brace of the outer object, so it cannot parse.
    const std::string truncated = WriteLevel(world, text.substr(0, text.size() / 2));
    LevelConfig level;
    std::string error;
    EXPECT_FALSE(ReadLevelFile(truncated, level, error));
    EXPECT_EQ(error, truncated + ": is not JSON");

    const std::string missing = world.DataFolder() + "/nothing.json";
    // The same error string is passed again, so the exact match also shows that the old message is
    // replaced, not added to.
    EXPECT_FALSE(ReadLevelFile(missing, level, error));
    EXPECT_EQ(error, missing + ": cannot be read");

    int id = 0;
    EXPECT_FALSE(InstallLevelFile(missing, id));
    // A failed install must leave the number of levels at 100.
    EXPECT_EQ(LevelConfigScriptObject::Instance()->Levels().size(), 100u);
}
