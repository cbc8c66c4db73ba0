// The six shipped tables, as the build converted them into the streaming-assets folder.

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "data/tables/ByteSerialize.h"
#include "data/catalogue/ConfigRecords.h"

namespace {

// The sheet name doubles as the file name. Binary mode keeps the bytes free of newline
// translation. A file that cannot be opened leaves the content empty, which ReadTable reports as
// no table, so callers have to check the result before using it.
template <class T>
std::optional<OrderedTable<std::int32_t, T>> LoadShipped() {
    const auto file =
        std::filesystem::path(GAME_BINARY_DIR) / "StreamingAssets" / "Configs" / (T::Describe().Excel().Sheet + ".bytes");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    return ByteSerialize::ReadTable<T>(std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Returns void because the fatal ASSERT macros need it. A failed one leaves only this helper, so
// the caller goes on to check the other kind of skin.
template <class T>
void ExpectSkins(const std::string& kind) {
    const auto table = LoadShipped<T>();
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->Size(), 6u);
    for (int id = 1; id <= 6; ++id) {
        const T* skin = table->Find(id);
        ASSERT_NE(skin, nullptr);
        // Room for three digits and the terminator: id 1 becomes "001", so the prefab must be
        // "Prefabs/Soldier_001" for soldiers.
        char number[4];
        std::snprintf(number, sizeof(number), "%03d", id);
        EXPECT_EQ(skin->prefab, "Prefabs/" + kind + "_" + number);
        EXPECT_EQ(skin->icon, kind + "_" + number);
        EXPECT_TRUE(skin->lockType == 1 || skin->lockType == 2);
        EXPECT_FALSE(skin->name.empty());
    }
    // The first skin has to cost nothing, so that there is one to use from the start.
    EXPECT_EQ(table->Find(1)->lockType, 1);
    EXPECT_EQ(table->Find(1)->lockValue, 0);
}

TEST(ContentTablesTest, SixSoldierAndSixTankSkinsTheFirstFree) {
    ExpectSkins<PlayerConfigure>("Soldier");
    ExpectSkins<TankConfigure>("Tank");
}

TEST(ContentTablesTest, FourScenesHeadsNamesAndFlags) {
    const auto scenes = LoadShipped<SceneConfig>();
    ASSERT_TRUE(scenes.has_value());
    ASSERT_EQ(scenes->Size(), 4u);
    EXPECT_EQ(scenes->Find(3)->prefabPath, "Scene_003");
    EXPECT_EQ(scenes->Find(3)->sceneIcon, "Scene_003");

    const auto heads = LoadShipped<HeadConfig>();
    ASSERT_TRUE(heads.has_value());
    EXPECT_GE(heads->Size(), 12u);
    EXPECT_EQ(heads->Find(1)->lockValue, 0);
    EXPECT_EQ(heads->Find(1)->icon, "Head_001");

    const auto names = LoadShipped<RandomName>();
    ASSERT_TRUE(names.has_value());
    EXPECT_GE(names->Size(), 60u);
    // A set drops repeats, so equal sizes mean that no name occurs twice.
    std::set<std::string> distinct;
    for (const auto& entry : *names) {
        distinct.insert(entry.second.name);
    }
    EXPECT_EQ(distinct.size(), names->Size());

    const auto flags = LoadShipped<FlagName>();
    ASSERT_TRUE(flags.has_value());
    EXPECT_GE(flags->Size(), 30u);
    for (const auto& entry : *flags) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(entry.second.name.rfind("Flag_", 0), 0u);
    }
}

} // namespace
