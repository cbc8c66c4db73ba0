// The configuration catalogue: fetching the six tables, lookups by id, random
// draws and the failures of a table that cannot be had.

#include <algorithm>
#include <set>

#include "core/MessageManager.h"
#include "data/tables/ByteSerialize.h"
#include "data/catalogue/ConfigData.h"
#include "core/PanelOpener.h"
#include "data/catalogue/ConfigManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "tests/assets/AssetTestSupport.h"

// A type with no table behind it, used to check that a request for it is refused. It sits outside
// the unnamed namespace, and its plain name is expected in the logged error.
struct NotARecord {};

namespace {

// Builds a table file's content with the game's own writer, keyed by each record's id, so the
// tests need no hand-made bytes except where they want an unusual layout.
template <class T>
std::vector<std::uint8_t> TableBytes(const std::vector<T>& records) {
    OrderedTable<std::int32_t, T> table;
    for (const T& record : records) {
        table.Set(record.id, record);
    }
    return *ByteSerialize::WriteTable(table);
}

// Every value follows from the id, which lets a test tell records apart: id 2 gives the name
// "skin2" and a lock value of 200.
PlayerConfigure Skin(int id, const std::string& prefab) {
    PlayerConfigure skin;
    skin.id = id;
    skin.name = "skin" + std::to_string(id);
    skin.prefab = prefab;
    skin.lockType = 1;
    skin.lockValue = 100 * id;
    return skin;
}

// Works for any record type with an id and a name; other fields keep their defaults. T cannot be
// deduced from the arguments, so callers must name it.
template <class T>
T Named(int id, const std::string& name) {
    T record;
    record.id = id;
    record.name = name;
    return record;
}

} // namespace

// Adds a set of small, known tables to the asset fixture. A test writes or spoils files first and
// calls LoadCatalogue afterwards, then compares the catalogue's answers with those known records.
class ConfigCatalogueTest : public AssetsTest {
protected:
    // The streaming folder is read at each call, so a test that moves it before writing gets its
    // files in the new place.
    std::filesystem::path ConfigFile(const std::string& sheet) const {
        return Streaming() / "Configs" / (sheet + ".bytes");
    }

    // All six tables; flags only when asked.
    void WriteTables(bool withFlags = true) {
        // The file name is spelled "solider" here and in the shipped table's path too; the
        // spelling is part of the lookup and cannot be tidied in one place alone.
        WriteBytes(ConfigFile("solider"), TableBytes(std::vector<PlayerConfigure>{Skin(1, "Prefabs/Soldier_001"),
                                              Skin(2, "Prefabs/Soldier_002")}));
        TankConfigure tank;
        // Skin returns the base type, so only the base part of the tank is assigned; its own
        // fields keep their defaults.
        static_cast<PlayerConfigure&>(tank) = Skin(1, "Prefabs/Tank_001");
        WriteBytes(ConfigFile("tank"), TableBytes(std::vector<TankConfigure>{tank}));
        SceneConfig scene;
        // The only scene has id 4, which leaves ids such as 1 free for the missing-id test.
        scene.id = 4;
        scene.prefabPath = "Scene_004";
        scene.sceneIcon = "Icon_004";
        WriteBytes(ConfigFile("scene"), TableBytes(std::vector<SceneConfig>{scene}));
        HeadConfig head;
        head.id = 1;
        head.icon = "Head_001";
        HeadConfig other = head;
        other.id = 2;
        other.icon = "Head_002";
        WriteBytes(ConfigFile("headicon"), TableBytes(std::vector<HeadConfig>{head, other}));
        WriteBytes(ConfigFile("matename"), TableBytes(std::vector<RandomName>{Named<RandomName>(1, "Ann"),
                                               Named<RandomName>(2, "Bob"), Named<RandomName>(3, "Cid")}));
        // Leaving this file out is how the failure tests get exactly one table that cannot be
        // fetched.
        if (withFlags) {
            WriteBytes(ConfigFile("flag"), TableBytes(std::vector<FlagName>{Named<FlagName>(1, "Flag_001")}));
        }
    }

    // Files, listeners and log captures must be in place before this call, because the fetches run
    // and finish inside it. A pump that times out marks the test as failed but still returns the
    // catalogue.
    ConfigData* LoadCatalogue() {
        ConfigData* data = ConfigData::Instance();
        EXPECT_TRUE(PumpIdle());
        return data;
    }
};

TEST_F(ConfigCatalogueTest, TheSixTablesLoadAndAnswerLookups) {
    WriteTables();
    ConfigData* data = LoadCatalogue();

    // Fatal checks come before each dereference, so an absent table ends the test with a message
    // instead of a crash.
    ASSERT_NE(data->PlayerDataArr(), nullptr);
    ASSERT_EQ(data->PlayerDataArr()->size(), 2u);
    // Index 1 is the second record in file order, id 2, whose lock value is 100 * 2. The array is
    // addressed by position, the getters by id.
    EXPECT_EQ((*data->PlayerDataArr())[1].lockValue, 200);
    EXPECT_EQ(data->GetPlayerPrefabPath(2), "Prefabs/Soldier_002");
    ASSERT_NE(data->GetPlayerConfigureByID(1), nullptr);
    EXPECT_EQ(data->GetPlayerConfigureByID(1)->name, "skin1");
    EXPECT_EQ(data->GetTankPrefab(1), "Prefabs/Tank_001");
    ASSERT_NE(data->GetTankConfigureByID(1), nullptr);
    EXPECT_EQ(data->GetScenePrefabPath(4), "Scene_004");
    EXPECT_EQ(data->GetSceneIcon(4), "Icon_004");
    EXPECT_EQ(data->GetHeadIcon(2), "Head_002");
    ASSERT_NE(data->FlagArr(), nullptr);
    EXPECT_EQ((*data->FlagArr())[0].name, "Flag_001");
    ASSERT_NE(data->TankArr(), nullptr);
    ASSERT_NE(data->SceneArr(), nullptr);
    ASSERT_NE(data->HeadArr(), nullptr);
    ASSERT_NE(data->NameArr(), nullptr);
}

TEST_F(ConfigCatalogueTest, AMissingIdLogsOneLineAndGivesNothing) {
    WriteTables();
    ConfigData* data = LoadCatalogue();
    struct Case {
        // Pointer getters signal a missing record with null and string getters with an empty
        // string; wrapping each in a predicate lets one loop check both.
        std::function<bool()> givesNothing;
        const char* error;
    };
    // The id is appended straight to the text with no space, so -3 yields "not exist-3". Zero and
    // negative ids are treated as simply missing.
    const std::vector<Case> cases = {
        {[&] { return data->GetPlayerConfigureByID(99) == nullptr; }, "the soldier skin is not exist99"},
        {[&] { return data->GetPlayerPrefabPath(99).empty(); }, "the soldier skin is not exist99"},
        {[&] { return data->GetTankConfigureByID(7) == nullptr; }, "the tank skin is not exist7"},
        {[&] { return data->GetTankPrefab(7).empty(); }, "the tank skin is not exist7"},
        {[&] { return data->GetScenePrefabPath(1).empty(); }, "the scene is not exist1"},
        {[&] { return data->GetSceneIcon(-3).empty(); }, "the scene is not exist-3"},
        {[&] { return data->GetHeadIcon(0).empty(); }, "the head is not exist0"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps earlier errors out, so the comparison proves exactly
        // one line per lookup.
        LogCapture capture;
        EXPECT_TRUE(c.givesNothing()) << c.error;
        EXPECT_EQ(capture.Errors(), std::vector<std::string>{c.error});
    }
}

TEST_F(ConfigCatalogueTest, RandomNamesAreDifferentRecordsOfTheTable) {
    WriteTables();
    ConfigData* data = LoadCatalogue();
    // A fixed seed makes the draws repeat from run to run, so the check for more than one order
    // does not pass or fail by luck.
    Random::InitState(11);
    const auto names = [](const std::vector<RandomName>& drawn) {
        std::vector<std::string> out;
        for (const RandomName& record : drawn) {
            out.push_back(record.name);
        }
        return out;
    };

    // Collects each distinct order of the three names. There are 3! = 6 possible, and 60 rounds
    // give an evenly mixed draw ample room to show more than one.
    std::set<std::vector<std::string>> orders;
    for (int round = 0; round < 60; ++round) {
        std::vector<std::string> all = names(data->GetRandomNames(3));
        // The order is recorded before sorting; after the sort every round would look the same and
        // the shuffle check below would fail.
        orders.insert(all);
        std::sort(all.begin(), all.end());
        // Sorted equality shows that each name was drawn exactly once, with no repeats and none
        // left out.
        ASSERT_EQ(all, (std::vector<std::string>{"Ann", "Bob", "Cid"}));

        const std::vector<std::string> two = names(data->GetRandomNames(2));
        ASSERT_EQ(two.size(), 2u);
        // A partial draw must not repeat a record either; the names in the table are all
        // different, so comparing names is enough.
        EXPECT_NE(two[0], two[1]);
    }
    EXPECT_GT(orders.size(), 1u); // really shuffled

    // Asking for more than there are gives all of them.
    LogCapture capture;
    std::vector<std::string> more = names(data->GetRandomNames(5));
    std::sort(more.begin(), more.end());
    EXPECT_EQ(more, (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    EXPECT_EQ(capture.CountErrors(), 0);
    // Zero and negative counts give an empty list rather than an error or a wrapped-around size.
    EXPECT_TRUE(data->GetRandomNames(0).empty());
    EXPECT_TRUE(data->GetRandomNames(-1).empty());
    EXPECT_EQ(data->GetRandomHeads(2).size(), 2u);
    // The flag table holds one record, so a request for six is cut down to one, as with the names
    // above.
    EXPECT_EQ(data->GetRandomFalgs(6).size(), 1u);
}

TEST_F(ConfigCatalogueTest, ARepeatedIdKeepsItsFirstPlaceAndItsLastValues) {
    WriteTables();
    // Three entries, the first and the last with id 1.
    std::vector<std::uint8_t> bytes = BytesConverter::GetBytes(static_cast<std::int16_t>(3));
    // Each entry is its key followed by the serialized record, after the 16-bit entry count. The
    // bytes are joined by hand so that id 1 really occurs twice in the file.
    for (const RandomName& record :
        {Named<RandomName>(1, "First"), Named<RandomName>(2, "Second"), Named<RandomName>(1, "Last")}) {
        const auto key = BytesConverter::GetBytes(record.id);
        const auto body = *ByteSerialize::SerializeObject(record);
        bytes.insert(bytes.end(), key.begin(), key.end());
        bytes.insert(bytes.end(), body.begin(), body.end());
    }
    // Replaces the three-name file that WriteTables has just written, so this must come after it
    // and before the load.
    WriteBytes(ConfigFile("matename"), bytes);

    ConfigData* data = LoadCatalogue();
    ASSERT_NE(data->NameArr(), nullptr);
    // Three entries with two distinct ids leave two records. Id 1 stays at index 0 where it first
    // appeared but carries the name from the third entry, "Last".
    ASSERT_EQ(data->NameArr()->size(), 2u);
    EXPECT_EQ((*data->NameArr())[0].id, 1);
    EXPECT_EQ((*data->NameArr())[0].name, "Last");
    EXPECT_EQ((*data->NameArr())[1].name, "Second");
}

TEST_F(ConfigCatalogueTest, ASecondRequestIsAnsweredAtOnceWithoutANewFetch) {
    WriteTables();
    LoadCatalogue();
    AssetBundleManager* downloads = AssetBundleManager::Instance();
    const std::string url = ConfigManager::ConfigUrl<SceneConfig>();
    // The baseline after loading is one use; the same count at the end shows that the second
    // request took no further one.
    ASSERT_EQ(downloads->UseCount(url), 1);

    const ConfigManager::Table<SceneConfig>* seen = nullptr;
    // The callback stores the table's address, which is compared with the manager's own table: the
    // caller is handed that very table, not a copy.
    ConfigManager::Instance()->RegisterConfigCallBack<SceneConfig>(
        [&](const ConfigManager::Table<SceneConfig>& table) { seen = &table; });
    // No frame is stepped since the registration, so a filled pointer here means the callback ran
    // inside that call.
    EXPECT_EQ(seen, ConfigManager::Instance()->GetTable<SceneConfig>());
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->Size(), 1u);
    EXPECT_EQ(downloads->UseCount(url), 1);
    EXPECT_EQ(downloads->RunningCount(), 0u);
}

TEST_F(ConfigCatalogueTest, AMissingFlagTableLeavesOnlyFlagsAbsentAndShowsATip) {
    WriteTables(false);
    std::vector<std::string> tips;
    // Registered before the catalogue loads, since the tip is sent during the load and a later
    // listener would miss it.
    MessageManager::AddListener<std::string>("OnHandleTipMessage",
        Delegate<std::string>::FromCallable([&](std::string text) { tips.push_back(text); }));
    LogCapture capture;
    ConfigData* data = LoadCatalogue();

    EXPECT_EQ(data->FlagArr(), nullptr);
    EXPECT_NE(data->PlayerDataArr(), nullptr);
    EXPECT_NE(data->TankArr(), nullptr);
    EXPECT_NE(data->SceneArr(), nullptr);
    EXPECT_NE(data->HeadArr(), nullptr);
    EXPECT_NE(data->NameArr(), nullptr);
    // One failed fetch gives one tip, not one for each table or each frame. The index below
    // depends on this check.
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_NE(tips[0].find("flag.bytes"), std::string::npos) << tips[0];
    // The player's tip and the logged error must carry the same text, so a change to one has to
    // reach the other.
    EXPECT_TRUE(capture.HasError(tips[0])) << ::testing::PrintToString(capture.Errors());
    // A draw from an absent table yields an empty list, so callers need no null check of their
    // own.
    EXPECT_TRUE(data->GetRandomFalgs(2).empty());
}

TEST_F(ConfigCatalogueTest, AFailedTableOpensTheTipPanelBeforeItsTipIsSent) {
    // Records what was opened and which tips had been sent by then.
    struct Recorder : PanelService {
        // Points to the test's own list, which the tip listener also appends to; one shared list
        // is what makes the order of the two events visible.
        std::vector<std::string>* events;
        explicit Recorder(std::vector<std::string>* out) : events(out) {}
        void Open(PanelType type) override { events->push_back(std::string("open ") + PanelTypeName(type)); }
        void Close(PanelType) override {}
    };
    std::vector<std::string> events;
    // The opener takes ownership of the recorder, while the list stays with the test. It is
    // installed before loading so that the panel request reaches it.
    PanelOpener::Install(std::make_unique<Recorder>(&events));
    MessageManager::AddListener<std::string>("OnHandleTipMessage",
        Delegate<std::string>::FromCallable([&](std::string) { events.push_back("tip"); }));
    WriteTables(false);
    LogCapture capture;
    LoadCatalogue();
    // The panel has to be open first, or the tip would be sent with nothing there to show it.
    // Comparing the whole list also rules out a second panel or tip.
    EXPECT_EQ(events, (std::vector<std::string>{"open TipPanel", "tip"}));
}

TEST_F(ConfigCatalogueTest, AnEmptyOrDamagedTableStaysAbsent) {
    WriteTables();
    // The file exists but has no bytes, so the fetch itself can succeed and the failure comes from
    // the content.
    WriteFile(ConfigFile("matename"), "");
    std::vector<std::uint8_t> damaged = TableBytes(std::vector<HeadConfig>{HeadConfig{}});
    // Cutting the last two bytes leaves an entry count that promises a full record and a body that
    // ends too soon.
    damaged.resize(damaged.size() - 2);
    WriteBytes(ConfigFile("headicon"), damaged);

    LogCapture capture;
    ConfigData* data = LoadCatalogue();
    EXPECT_TRUE(capture.HasError("the file is nullRandomName"));
    EXPECT_EQ(data->NameArr(), nullptr);
    EXPECT_EQ(data->HeadArr(), nullptr);
    // Both spoiled tables are reported once and the others stay silent; the check below confirms
    // that a bad table does not hold back a good one.
    EXPECT_EQ(capture.CountErrors(), 2); // one line for each table
    EXPECT_NE(data->PlayerDataArr(), nullptr);
}

TEST_F(ConfigCatalogueTest, TablesLoadFromAFolderWhoseNameAUrlMustEscape) {
    // The space, percent sign, hash and question mark each have a meaning in a URL or are not
    // allowed there, so an unescaped path would be cut short or decoded wrongly.
    streaming = Persistent() / "My Games" / "100% #1?";
    // Both the member and the registered path must change: WriteTables uses the first, the
    // catalogue the second.
    Paths::SetStreamingAssetsPath(streaming.string());
    WriteTables();
    LogCapture capture;
    ConfigData* data = LoadCatalogue();
    EXPECT_EQ(capture.CountErrors(), 0);
    ASSERT_NE(data->NameArr(), nullptr);
    EXPECT_EQ(data->NameArr()->size(), 3u);
}

TEST_F(ConfigCatalogueTest, OnlyTableRecordsCanBeAskedFor) {
    LogCapture capture;
    ConfigManager::Instance()->RegisterConfigCallBack<NotARecord>();
    // BaseConfigure itself is refused just like an unrelated struct, so a request must name a
    // concrete record type.
    ConfigManager::Instance()->RegisterConfigCallBack<BaseConfigure>();
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"the class is not base ConfigureNotARecord",
                                    "the class is not base ConfigureBaseConfigure"}));
    // The refusal comes before any download starts, so nothing is left running.
    EXPECT_EQ(AssetBundleManager::Instance()->RunningCount(), 0u);
}

TEST_F(ConfigCatalogueTest, TheShippedTablesHoldTheIdsTheGameNames) {
    // Reads the real game data instead of the fixture's folder; WriteTables is not called here, as
    // it would still write to the temporary one.
    Paths::SetStreamingAssetsPath(GAME_STREAMING_DIR);
    // One file stands for the whole set: if it is absent the test is skipped, while a set that is
    // only partly built goes on and fails below.
    if (!std::filesystem::exists(std::filesystem::path(GAME_STREAMING_DIR) / "Configs" / "solider.bytes")) {
        GTEST_SKIP() << "the shipped tables have not been built";
    }
    LogCapture capture;
    ConfigData* data = LoadCatalogue();
    EXPECT_EQ(capture.CountErrors(), 0);
    // Soldier and tank skins must both cover ids 1 to 6 without a gap, and scenes ids 1 to 4.
    // Removing one of these records from the data breaks this test.
    for (int id = 1; id <= 6; ++id) {
        EXPECT_FALSE(data->GetPlayerPrefabPath(id).empty()) << id;
        EXPECT_FALSE(data->GetTankPrefab(id).empty()) << id;
    }
    for (int id = 1; id <= 4; ++id) {
        EXPECT_FALSE(data->GetScenePrefabPath(id).empty()) << id;
    }
    ASSERT_NE(data->NameArr(), nullptr);
    EXPECT_EQ(data->GetRandomNames(3).size(), 3u);
    // Draws are capped at the table's size, so getting six back proves that at least six flags are
    // shipped.
    EXPECT_EQ(data->GetRandomFalgs(6).size(), 6u);
}
