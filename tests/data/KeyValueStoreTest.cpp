#include <filesystem>
#include <string>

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
    EXPECT_TRUE(KeyValueStore::DeleteKey("never there"));
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreDataNeverCommands) {
    const std::string key = "x'); DROP TABLE prefs; --";
    const std::string value = std::string("quote ' and \" and a NUL \0 inside", 33);
    ASSERT_TRUE(KeyValueStore::SetString(key, value));
    ASSERT_TRUE(KeyValueStore::SetString("other", "kept"));
    EXPECT_EQ(KeyValueStore::GetString(key), value);
    EXPECT_EQ(KeyValueStore::GetString("other"), "kept");
}

TEST_F(KeyValueStoreTest, SurvivesAReopenAndFollowsThePersistentFolder) {
    ASSERT_TRUE(KeyValueStore::SetString("music", "1"));
    ASSERT_TRUE(KeyValueStore::Save());
    KeyValueStore::Close();
    EXPECT_EQ(KeyValueStore::GetString("music"), "1");
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.sqlite"));

    const auto otherFolder = folder / "other";
    Paths::SetPersistentDataPath(otherFolder.string());
    EXPECT_FALSE(KeyValueStore::HasKey("music"));
    ASSERT_TRUE(KeyValueStore::SetString("music", "0"));
    EXPECT_TRUE(std::filesystem::exists(otherFolder / "prefs.sqlite"));

    Paths::SetPersistentDataPath(folder.string());
    EXPECT_EQ(KeyValueStore::GetString("music"), "1");
}

TEST_F(KeyValueStoreTest, AnUnusableFolderFailsWithALogLineInsteadOfCrashing) {
    WriteFile(folder / "blocked", "a file, not a folder");
    Paths::SetPersistentDataPath((folder / "blocked").string());
    LogCapture capture;
    EXPECT_FALSE(KeyValueStore::SetString("key", "value"));
    EXPECT_EQ(KeyValueStore::GetString("key", "fallback"), "fallback");
    EXPECT_GE(capture.CountErrors(), 1);
}

} // namespace
