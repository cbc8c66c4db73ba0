/*
 * Runs two CSV readers over the same fixture files and pins down where they differ. CsvDataTools
 * trims cells and skips a row with a repeated id; CSVConvertManager keeps cells as they stand and
 * stops at the repeat. Both fill records through Describe(), leave the default where a cell cannot
 * be parsed, and return an empty table when the text is missing. The fixture points the resources
 * path at the test data and puts it back afterwards, since path and cache are shared by the whole
 * process.
 */
#include <cstdint>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/csv/CSVConvertManager.h"
#include "data/catalogue/ConfigRecords.h"
#include "data/csv/CsvBaseMgr.h"
#include "data/csv/CsvDataTools.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/StaticReset.h"
#include "engine/platform/Paths.h"
#include "support/TestWorld.h"

namespace {

const std::string Fixtures = std::string(GAME_TEST_FIXTURES) + "/data";

// Has a float that can fail to parse and a string as its last field, where a leftover carriage
// return becomes visible.
struct Ratio {
    std::int32_t id = 0;
    float ratio = 0.0f;
    std::string name;

    static const RecordInfo<Ratio>& Describe() {
        static const RecordInfo<Ratio> info("Ratio", {"ratio", "Config.xlsx"},
            {Field("id", &Ratio::id, PrimeKeyAttribute{}), Field("ratio", &Ratio::ratio), Field("name", &Ratio::name)});
        return info;
    }
};

class CsvReaderTest : public ::testing::Test {
protected:
    // The path is saved after the reset and before it is redirected, so TearDown restores the
    // value in force at that point. The cache is emptied last, or a text loaded from the former
    // folder could be served under the same name.
    void SetUp() override {
        StaticReset::ResetAll();
        resources = Paths::ResourcesPath();
        Paths::SetResourcesPath(Fixtures);
        Resources::ClearCache();
    }
    void TearDown() override {
        Resources::ClearCache();
        Paths::SetResourcesPath(resources);
    }

    // Collects the keys in table order, so a comparison checks both which rows were kept and their
    // sequence.
    template <class T>
    static std::vector<std::int32_t> Ids(const OrderedTable<std::int32_t, T>& table) {
        std::vector<std::int32_t> ids;
        for (const auto& entry : table) {
            ids.push_back(entry.first);
        }
        return ids;
    }

    std::string resources;
};

TEST_F(CsvReaderTest, AHeaderAloneGivesAnEmptyTableFromBothReaders) {
    LogCapture capture;
    EXPECT_TRUE(CsvDataTools::ReadCsvData<RandomName>("csv/only_header").Empty());
    EXPECT_TRUE(CSVConvertManager::ReadCSVData<RandomName>("csv/only_header", false).Empty());
    // The flag chooses how the first argument is read: false takes a resource name without
    // extension, true a full file path.
    EXPECT_TRUE(CSVConvertManager::ReadCSVData<RandomName>(Fixtures + "/csv/only_header.csv", true).Empty());
    EXPECT_EQ(capture.CountErrors(), 0);
}

TEST_F(CsvReaderTest, ARepeatedIdIsSkippedByTheFirstReaderAndEndsTheSecond) {
    {
        LogCapture capture;
        const auto table = CsvDataTools::ReadCsvData<RandomName>("csv/duplicate_ids");
        // The repeated row costs one error and reading goes on to id 3. The second reader, below,
        // gives up at the same row and never reaches 3.
        EXPECT_THAT(Ids(table), ::testing::ElementsAre(1, 2, 3));
        EXPECT_EQ(table.Find(1)->name, "Alpha");
        // The first reader trims strings.
        EXPECT_EQ(table.Find(2)->name, "Bravo");
        EXPECT_EQ(capture.Errors(), std::vector<std::string>{"表 csv/duplicate_ids第一列数据（ID）重复"});
    }
    {
        LogCapture capture;
        const auto table = CSVConvertManager::ReadCSVData<RandomName>(Fixtures + "/csv/duplicate_ids.csv", true);
        EXPECT_THAT(Ids(table), ::testing::ElementsAre(1, 2));
        // The second reader keeps the cell as it is.
        EXPECT_EQ(table.Find(2)->name, "  Bravo  ");
        EXPECT_EQ(table.Find(1)->id, 1);
        EXPECT_EQ(capture.Errors(), std::vector<std::string>{"the id is already exist!!"});
    }
}

TEST_F(CsvReaderTest, UnparsableCellsKeepTheirDefaultAndAreLoggedExactly) {
    {
        LogCapture capture;
        const auto table = CsvDataTools::ReadCsvData<PlayerConfigure>("csv/bad_cells");
        // The row whose id is "x" is left out because it has no key, whereas a bad cell in a keyed
        // row costs only that field: lockType stays 0 while 100 and 5 around it are still read.
        EXPECT_THAT(Ids(table), ::testing::ElementsAre(1, 2));
        EXPECT_EQ(table.Find(1)->lockType, 0);
        EXPECT_EQ(table.Find(1)->lockValue, 100);
        EXPECT_EQ(table.Find(1)->propertyValue, 5);
        // Missing cells leave the rest of the record at its defaults.
        EXPECT_EQ(table.Find(2)->icon, "Soldier_002");
        EXPECT_EQ(table.Find(2)->prefab, "");
        const std::vector<std::string> errors = capture.Errors();
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0], "the csv id is not an integer: line 3 of csv/bad_cells: x");
        // The whole text is compared, line break and spacing included, so any change to the
        // message's wording shows up here.
        EXPECT_EQ(errors[1], "报错信息: the text is not a valid int  --》 \r\n  PlayerConfigure  里的字段 ：lockType"
                             "类型  对应不上值 abc路径csv/bad_cells");
    }
    {
        LogCapture capture;
        const auto table = CSVConvertManager::ReadCSVData<PlayerConfigure>("csv/bad_cells", false);
        EXPECT_THAT(Ids(table), ::testing::ElementsAre(1, 2));
        EXPECT_EQ(table.Find(1)->lockType, 0);
        EXPECT_TRUE(capture.HasError("PlayerConfigure里的字段,行数1对应不上值abc路径为csv/bad_cells"));
        EXPECT_EQ(capture.CountErrors(), 2);
    }
}

TEST_F(CsvReaderTest, FloatsAndTheCarriageReturnOfTheLastCell) {
    LogCapture capture;
    const auto first = CsvDataTools::ReadCsvData<Ratio>("csv/ratios");
    EXPECT_EQ(first.Find(1)->ratio, 1.5f);
    EXPECT_EQ(first.Find(1)->name, "Alpha");
    // The cell holds "fast", which is no number, so the default stays and one error is logged.
    EXPECT_EQ(first.Find(2)->ratio, 0.0f);
    EXPECT_EQ(capture.CountErrors(), 1);

    const auto second = CSVConvertManager::ReadCSVData<Ratio>("csv/ratios", false);
    // Only the line feed ends a row for this reader, so a file with Windows line endings leaves
    // the carriage return in the last cell.
    EXPECT_EQ(second.Find(1)->name, "Alpha\r");
    EXPECT_TRUE(capture.HasError("Ratio里的字段,行数2对应不上值fast路径为csv/ratios"));
}

TEST_F(CsvReaderTest, AMissingTextGivesAnEmptyTableAndALogLine) {
    LogCapture capture;
    EXPECT_TRUE(CsvDataTools::ReadCsvData<RandomName>("csv/none").Empty());
    EXPECT_TRUE(CSVConvertManager::ReadCSVData<RandomName>(Fixtures + "/csv/none.csv", true).Empty());
    // One line from each reader.
    EXPECT_EQ(capture.CountErrors(), 2);
}

// The path is all a concrete table has to supply; loading and lookup come from the base class.
class NameTable : public CsvBaseMgr<RandomName> {
public:
    std::string filePath() const override { return "csv/duplicate_ids"; }
};

TEST_F(CsvReaderTest, ATableManagerLoadsOnFirstUseAndKeepsTheTable) {
    NameTable names;
    EXPECT_FALSE(names.Datas.has_value());
    // An unknown id gives a null pointer, but the lookup still loads the table, which is why Datas
    // has a value on the next line.
    EXPECT_EQ(names.GetSingleData(99), nullptr);
    ASSERT_TRUE(names.Datas.has_value());

    const std::vector<RandomName> all = names.GetData();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "Alpha");
    EXPECT_EQ(all[2].name, "Late");
    ASSERT_NE(names.GetSingleData(2), nullptr);
    EXPECT_EQ(names.GetSingleData(2)->name, "Bravo");
}

} // namespace

namespace {

TEST_F(CsvReaderTest, InsideAWorldTheTextComesThroughTheResourceCache) {
    TestWorld world;
    // Set again now that the world exists, so the fixture folder applies whatever the world's
    // construction did to the path.
    Paths::SetResourcesPath(Fixtures);
    const auto table = CsvDataTools::ReadCsvData<RandomName>("csv/duplicate_ids");
    EXPECT_EQ(table.Size(), 3u);
    ASSERT_NE(Resources::LoadText("csv/duplicate_ids"), nullptr);
}

} // namespace
