/*
 * Exercises the key-value store through its static calls: reading with a fallback, replacing,
 * deleting, reopening and recovering from a file it cannot use. The store keeps its data in
 * prefs.sqlite under the persistent data folder and opens it on demand. A test therefore steers it
 * by planting files there or moving the path, and the next call shows the effect. LogCapture
 * counts how often trouble is reported.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "DataTestFolder.h"

namespace {

class KeyValueStoreTest : public DataTestFolder {};

TEST_F(KeyValueStoreTest, StoresReadsAndDeletesStrings) {
    EXPECT_FALSE(KeyValueStore::HasKey("user.listone"));
    EXPECT_EQ(KeyValueStore::GetString("user.listone", "fallback"), "fallback");

    EXPECT_TRUE(KeyValueStore::SetString("user.listone", "first"));
    EXPECT_TRUE(KeyValueStore::SetString("user.listone", "second"));
    EXPECT_TRUE(KeyValueStore::HasKey("user.listone"));
    EXPECT_EQ(KeyValueStore::GetString("user.listone", "fallback"), "second");

    EXPECT_TRUE(KeyValueStore::DeleteKey("user.listone"));
    EXPECT_FALSE(KeyValueStore::HasKey("user.listone"));
    // Deleting an absent key succeeds: the result tells that the key is gone, not that it was
    // there.
    EXPECT_TRUE(KeyValueStore::DeleteKey("never there"));
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreDataNeverCommands) {
    // Pasted into a statement, this key would end the string and drop the table. Reading "other"
    // back afterwards shows that the table is still there.
    const std::string key = "x'); DROP TABLE prefs; --";
    // The explicit length keeps the text from ending at the NUL in the middle. The 33 bytes are 32
    // characters and the literal's closing NUL, so a trailing NUL has to survive too.
    const std::string value = std::string("quote ' and \" and a NUL \0 inside", 33);
    ASSERT_TRUE(KeyValueStore::SetString(key, value));
    ASSERT_TRUE(KeyValueStore::SetString("other", "kept"));
    EXPECT_EQ(KeyValueStore::GetString(key), value);
    EXPECT_EQ(KeyValueStore::GetString("other"), "kept");
}

TEST_F(KeyValueStoreTest, SurvivesAReopenAndFollowsThePersistentFolder) {
    ASSERT_TRUE(KeyValueStore::SetString("music", "1"));
    ASSERT_TRUE(KeyValueStore::Save());
    // Closing forces the next read to open the file again, so the value comes from disk.
    KeyValueStore::Close();
    EXPECT_EQ(KeyValueStore::GetString("music"), "1");
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.sqlite"));

    const auto otherFolder = folder / "other";
    // There is no Close here: the store has to notice by itself that the path changed. The test
    // does not create the new folder either.
    Paths::SetPersistentDataPath(otherFolder.string());
    EXPECT_FALSE(KeyValueStore::HasKey("music"));
    ASSERT_TRUE(KeyValueStore::SetString("music", "0"));
    EXPECT_TRUE(std::filesystem::exists(otherFolder / "prefs.sqlite"));

    // Back in the first folder the value is still "1", so the "0" went to the other store alone.
    Paths::SetPersistentDataPath(folder.string());
    EXPECT_EQ(KeyValueStore::GetString("music"), "1");
}

TEST_F(KeyValueStoreTest, AnUnusableFolderFailsWithALogLineInsteadOfCrashing) {
    // A plain file where a folder is needed stops even the root user, which missing permissions
    // would not.
    WriteFile(folder / "blocked", "a file, not a folder");
    Paths::SetPersistentDataPath((folder / "blocked").string());
    LogCapture capture;
    EXPECT_FALSE(KeyValueStore::SetString("key", "value"));
    EXPECT_EQ(KeyValueStore::GetString("key", "fallback"), "fallback");
    EXPECT_GE(capture.CountErrors(), 1);
}

// The names in folder that start with prefix.
std::vector<std::string> NamesStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // With position 0, rfind tries a match at the start of the name and nowhere else.
        if (name.rfind(prefix, 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(KeyValueStoreTest, AFileThatIsNotADatabaseIsMovedAsideAndRebuiltOnce) {
    const std::string garbage = "this was never a database, only some bytes a crash left behind";
    WriteFile(folder / "prefs.sqlite", garbage);
    LogCapture capture;

    EXPECT_TRUE(KeyValueStore::SetString("user.listone", "backup text"));
    EXPECT_TRUE(KeyValueStore::Save());
    EXPECT_EQ(KeyValueStore::GetString("user.listone"), "backup text");
    // One line for three calls: the first meets the damage, and the rebuilt store serves the
    // others.
    ASSERT_EQ(capture.CountErrors(), 1) << capture.Errors()[0];
    EXPECT_NE(capture.Errors()[0].find("is not a database"), std::string::npos) << capture.Errors()[0];
    EXPECT_NE(capture.Errors()[0].find("a new store is started"), std::string::npos) << capture.Errors()[0];

    // The bad file is kept for a look, not lost.
    const auto kept = NamesStartingWith(folder, "prefs.sqlite.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(folder / kept[0]), garbage);

    // The rebuilt store lasts: a reopen reads it and logs nothing more.
    KeyValueStore::Close();
    EXPECT_EQ(KeyValueStore::GetString("user.listone"), "backup text");
    EXPECT_TRUE(KeyValueStore::SetString("music", "0"));
    EXPECT_EQ(capture.CountErrors(), 1);
}

} // namespace
