// Runs the built table converter and save tool the way the build and a developer do.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/tables/ByteSerialize.h"
#include "data/catalogue/ConfigRecords.h"
#include "data/save/JsonDataTool.h"
#include "core/GameTools.h"
#include "data/save/UserData.h"
#include "DataTestFolder.h"

namespace {

const std::filesystem::path BinaryDir = GAME_BINARY_DIR;

struct ToolRun {
    int exitCode = -1;
    std::string output;
};

// Runs one shell line, so a caller has to quote paths that hold spaces. Standard error is folded
// into standard output, which lets a test look for error messages in output. An exit code of -1
// means that the shell could not be started or that the command did not end by a normal exit.
ToolRun RunTool(const std::string& arguments) {
    ToolRun run;
    FILE* pipe = ::popen((arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    // A line longer than 4095 characters arrives in pieces, and appending joins them again.
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) {
        run.output += buffer;
    }
    // pclose waits for the command and returns a wait status, not the exit code, so the code has
    // to be taken out with the macros.
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class DataToolsTest : public DataTestFolder {
protected:
    void SetUp() override {
        DataTestFolder::SetUp();
        // A skip in SetUp keeps the test body from running. The base SetUp has already made the
        // folder by then, and TearDown still removes it.
        if (!std::filesystem::exists(BinaryDir / "savetool") || !std::filesystem::exists(BinaryDir / "tablegen")) {
            GTEST_SKIP() << "the tools are not built";
        }
    }
    std::string Tool(const char* name) const { return (BinaryDir / name).string(); }
};

TEST_F(DataToolsTest, SavetoolEncodesDecodesAndChecksWhatTheGameWrites) {
    UserData record;
    record.levelID = 23;
    record.playerName = "Tool User";
    const auto jsonFile = folder / "record.json";
    const auto saveFile = folder / "user.listone";
    WriteFile(jsonFile, JsonDataTool::JsonText(record));

    const ToolRun encode = RunTool(Tool("savetool") + " encode " + jsonFile.string() + " " + saveFile.string());
    ASSERT_EQ(encode.exitCode, 0) << encode.output;
    // Byte for byte what the game itself would save.
    EXPECT_EQ(ReadFile(saveFile), JsonDataTool::FileText(record));

    const ToolRun decode = RunTool(Tool("savetool") + " decode " + saveFile.string());
    ASSERT_EQ(decode.exitCode, 0) << decode.output;
    EXPECT_THAT(decode.output, ::testing::HasSubstr("\"playerName\": \"Tool User\""));

    const ToolRun check = RunTool(Tool("savetool") + " check " + saveFile.string());
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_THAT(check.output, ::testing::HasSubstr("sound"));
}

TEST_F(DataToolsTest, SavetoolCheckRejectsDamagedFiles) {
    const auto damaged = folder / "damaged.listone";
    // The byte-order mark is right, so the rejection has to come from the text behind it.
    WriteFile(damaged, "\xEF\xBB\xBFnot a save at all");
    const ToolRun check = RunTool(Tool("savetool") + " check " + damaged.string());
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_THAT(check.output, ::testing::HasSubstr("not sound"));

    const ToolRun missing = RunTool(Tool("savetool") + " check " + (folder / "missing").string());
    EXPECT_EQ(missing.exitCode, 1);

    // A sound cipher around a record with a member of the wrong type.
    const auto wrongType = folder / "wrong.listone";
    // This text decrypts and parses, so just the check of member types can reject it. The tool is
    // stricter than the game here, which loads such a record with the new record's value and a
    // warning.
    WriteFile(wrongType, JsonDataTool::ByteOrderMark + GameTools::Encrypt(R"({"levelID": "three"})"));
    const ToolRun wrong = RunTool(Tool("savetool") + " check " + wrongType.string());
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_THAT(wrong.output, ::testing::HasSubstr("levelID is not a 32-bit integer"));
}

TEST_F(DataToolsTest, TablegenBuildsEverySheetAndDumpsIt) {
    const auto source = folder / "tables";
    std::filesystem::create_directories(source);
    const std::string sheets[] = {"solider", "tank", "scene", "headicon", "matename", "flag"};
    for (const std::string& sheet : sheets) {
        // The sheets are copied so that matename can be overwritten below without touching the
        // authored one.
        std::filesystem::copy_file(std::filesystem::path(GAME_CONTENT_DIR) / "source" / "tables" / (sheet + ".csv"),
            source / (sheet + ".csv"));
    }
    // Quoting lets an authored name hold a comma and a quote.
    WriteFile(source / "matename.csv", "name,id\n\"Smith, \"\"The Hammer\"\"\",1\nNova,2\n");

    const ToolRun build = RunTool(Tool("tablegen") + " build " + source.string() + " " + (folder / "out").string());
    ASSERT_EQ(build.exitCode, 0) << build.output;
    const auto file = folder / "out" / "Configs" / "matename.bytes";
    const std::string bytes = ReadFile(file);
    const auto table = ByteSerialize::ReadTable<RandomName>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(table.has_value());
    // Inside a quoted cell a doubled quote stands for one quote and a comma does not end the cell,
    // so the whole text before the id becomes one name.
    EXPECT_EQ(table->Find(1)->name, "Smith, \"The Hammer\"");

    const ToolRun dump = RunTool(Tool("tablegen") + " dump " + file.string() + " RandomName");
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_THAT(dump.output, ::testing::HasSubstr("2: id=2 name=Nova"));
    EXPECT_EQ(RunTool(Tool("tablegen") + " dump " + file.string() + " NoSuchType").exitCode, 1);
}

TEST_F(DataToolsTest, TablegenRefusesBrokenSheets) {
    struct Case {
        const char* name;
        const char* csv;
    };
    // Each sheet breaks one rule: an id used twice, an id that is no number, a row with one cell
    // under two headings, no name column, and a quote that is still open at the end of the file.
    const Case cases[] = {
        {"duplicate id", "id,name\n1,A\n1,B\n"},
        {"unparsable id", "id,name\none,A\n"},
        {"missing cell", "id,name\n1\n"},
        {"missing column", "id\n1\n"},
        {"unclosed quote", "id,name\n1,\"A\n"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto source = folder / testCase.name;
        WriteFile(source / "matename.csv", testCase.csv);
        // The case names double as folder names and hold spaces, as in "duplicate id", hence the
        // single quotes for the shell.
        const ToolRun build = RunTool(Tool("tablegen") + " build '" + source.string() + "' '" + (folder / "out").string() + "'");
        EXPECT_EQ(build.exitCode, 1);
        // The message has to name the sheet, so that its author knows which file to correct.
        EXPECT_THAT(build.output, ::testing::HasSubstr("matename.csv"));
        // A refused sheet must leave no table behind. The cases share the out folder, so a file
        // written by one would also fail those after it.
        EXPECT_FALSE(std::filesystem::exists(folder / "out" / "Configs" / "matename.bytes"));
    }
}

} // namespace
