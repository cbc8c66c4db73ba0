/*
 * Follows the player's record from the first start through updates, restarts, damage and failed
 * saves. The manager keeps the record in memory and writes changes as enciphered JSON to the save
 * file, behind a byte-order mark, and as the same ciphertext without the mark to the key-value
 * store as a backup. It loads on the first access after a reset or Dispose, so files that a test
 * plants count only if the manager has not loaded yet. Getters show the memory, StoredJson the
 * file and KeyValueStore the backup, and many tests compare them.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/MessageManager.h"
#include "data/save/JsonDataTool.h"
#include "core/GameTools.h"
#include "data/save/UserDataManager.h"
#include "engine/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/WallClock.h"
#include "DataTestFolder.h"

namespace {

// The UTF-8 mark is three bytes long, which is why tests take the ciphertext with substr(3).
const std::string Bom = "\xEF\xBB\xBF";

class UserDataManagerTest : public DataTestFolder {
protected:
    // Asks for the instance at each call, because a reference kept across Restart would belong to
    // state that has been reset.
    UserDataManager& Manager() { return *UserDataManager::Instance(); }

    // A new run of the game: everything in memory is gone, the files stay.
    void Restart() { StaticReset::ResetAll(); }

    // Reads the file itself and goes around the manager, so a test sees what was saved and not
    // what is in memory. Text that cannot be decoded fails the test with the decoder's reason.
    nlohmann::ordered_json StoredJson() {
        std::string text = ReadFile(SaveFile());
        nlohmann::ordered_json json;
        std::string error;
        EXPECT_TRUE(JsonDataTool::DecodeText(text, json, error)) << error;
        return json;
    }

    // Turns JSON that a test has altered into a file of the game's form: the mark, then the
    // ciphertext of text indented by four spaces.
    static std::string EncodeJson(const nlohmann::ordered_json& json) {
        return Bom + GameTools::Encrypt(json.dump(4));
    }
};

TEST_F(UserDataManagerTest, FirstStartCreatesTheFolderFileAndBackupWithNewRecordValues) {
    ASSERT_FALSE(std::filesystem::exists(folder / "json"));

    // This first getter does the work: it finds neither file nor backup, starts a new record and
    // saves it. The test makes no save call.
    EXPECT_EQ(Manager().LevelID(), 1);
    EXPECT_EQ(Manager().PlayerName(), "Player");
    EXPECT_EQ(Manager().PlayerRank(), 300);
    EXPECT_THAT(Manager().HeadList(), ::testing::ElementsAre(1));
    EXPECT_EQ(Manager().PlayerID(), 1);
    EXPECT_EQ(Manager().TankID(), 1);
    EXPECT_EQ(Manager().Vibrate(), 1);
    EXPECT_EQ(Manager().Sound(), 1);
    EXPECT_EQ(Manager().Music(), 1);
    EXPECT_EQ(Manager().NewPlayer(), 1);
    EXPECT_EQ(Manager().HeadID(), 1);
    EXPECT_TRUE(Manager().IsExistSolider(1001));
    EXPECT_TRUE(Manager().IsExistSolider(2001));
    // A new record has 0 in both stamps, and 0 counts as an earlier day, so both signs are open.
    EXPECT_TRUE(Manager().SignDayState());
    EXPECT_TRUE(Manager().OpenSignState());

    ASSERT_TRUE(std::filesystem::exists(SaveFile()));
    const std::string file = ReadFile(SaveFile());
    EXPECT_EQ(file.substr(0, 3), Bom);
    EXPECT_NE(file.back(), '\n');
    EXPECT_TRUE(KeyValueStore::HasKey("user.listone"));
    // The backup is the file without its three-byte mark, not a second encryption with other
    // content.
    EXPECT_EQ(KeyValueStore::GetString("user.listone"), file.substr(3));
}

TEST_F(UserDataManagerTest, ANameThatIsNotUtf8IsSavedWithItsBadBytesReplaced) {
    struct Case {
        const char* name;
        std::string given;
        std::string stored; // U+FFFD in place of each bad sequence
    };
    // The literals are split before B because B is a hex digit and would be read as part of the
    // escape in front of it.
    const Case cases[] = {
        {"a cut multi-byte letter", "Bj\xC3", "Bj\xEF\xBF\xBD"},
        {"a stray byte", "A\xFF" "B", "A\xEF\xBF\xBD" "B"},
        {"sound UTF-8 stays as it is", "Bj\xC3\xB6rk \xE5\xA1\x94", "Bj\xC3\xB6rk \xE5\xA1\x94"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The JSON library throws by default when it writes a string that is not UTF-8, so the bad
        // bytes have to be replaced before the save.
        EXPECT_NO_THROW(Manager().UpdatePlayerName(c.given));
        // The name in memory is already the repaired one, so it reads the same before and after
        // the restart.
        EXPECT_EQ(Manager().PlayerName(), c.stored);
        EXPECT_EQ(StoredJson()["playerName"], c.stored);
        Restart();
        EXPECT_EQ(Manager().PlayerName(), c.stored);
    }
}

TEST_F(UserDataManagerTest, StoresPrettyJsonWithKeysInFieldOrder) {
    // Any update saves the whole record. This one changes just totalGold, and the other values are
    // those of a new record.
    Manager().UpdateGold(5);
    const std::string file = ReadFile(SaveFile());
    const std::string json = GameTools::Decrypt(file.substr(3));

    // The comparison is by exact text, so it fixes the order of the keys, the indent and the
    // writing of 1.0 as a decimal. A new or moved field has to be entered here too.
    const std::string expected = R"({
    "levelID": 1,
    "playerId": 1,
    "tankId": 1,
    "playGameCount": 0,
    "vibrate": 1,
    "sound": 1,
    "music": 1,
    "totalGold": 5,
    "newPlayer": 1,
    "levelCount": 0,
    "signTimestamp": 0,
    "signDay": 0,
    "openSignTimestamp": 0,
    "headId": 1,
    "playerName": "Player",
    "pointNum": 0,
    "playerRank": 300,
    "rateState": 0,
    "pvpBtnState": 0,
    "headList": [
        1
    ],
    "soliderDataList": [
        {
            "id": 1001,
            "type": 1,
            "lv": 1,
            "propertyType": 1,
            "propertyValue": 1.0
        },
        {
            "id": 2001,
            "type": 2,
            "lv": 1,
            "propertyType": 1,
            "propertyValue": 1.0
        }
    ]
})";
    EXPECT_EQ(json, expected);
}

TEST_F(UserDataManagerTest, UpdatesFollowTheirRulesAndSaveAtOnce) {
    // SetLevelID stores what it is given, while UpdateLevelID goes up by one and stops at 100: 99
    // becomes 100 and stays there. The 150 set afterwards reaches the file unchanged and is
    // limited when it is loaded again.
    Manager().SetLevelID(99);
    Manager().UpdateLevelID();
    EXPECT_EQ(Manager().LevelID(), 100);
    Manager().UpdateLevelID();
    EXPECT_EQ(Manager().LevelID(), 100);
    Manager().SetLevelID(150);
    EXPECT_EQ(StoredJson()["levelID"], 150);

    // Points stop at zero: 5 less 8 gives 0, not -3, so the next 20 less 8 gives 12.
    Manager().UpdatePointNum(5);
    Manager().UpdatePointNum(-8);
    EXPECT_EQ(Manager().PointNum(), 0);
    Manager().UpdatePointNum(20);
    Manager().UpdatePointNum(-8);
    EXPECT_EQ(Manager().PointNum(), 12);

    // Gold has no floor at zero: 10 less 30 is kept and saved as -20.
    Manager().UpdateGold(10);
    Manager().UpdateGold(-30);
    EXPECT_EQ(Manager().TotalGold(), -20);
    EXPECT_EQ(StoredJson()["totalGold"], -20);

    // An unknown id is appended and a known one is overwritten in place. So 1003 lands at index 2,
    // and 1001 stays at index 0 with its new level.
    Manager().UpdateSoliderData(1003, 1, 1, 1, 1.0f);
    Manager().UpdateSoliderData(1001, 1, 4, 2, 2.5f);
    const nlohmann::ordered_json skins = StoredJson()["soliderDataList"];
    ASSERT_EQ(skins.size(), 3u);
    EXPECT_EQ(skins[0]["id"], 1001);
    EXPECT_EQ(skins[0]["lv"], 4);
    EXPECT_EQ(skins[0]["propertyValue"], 2.5);
    EXPECT_EQ(skins[2]["id"], 1003);
    // The lookup gives null for an id that is not in the list, so the pointer is tested before it
    // is used.
    ASSERT_NE(Manager().GetSoliderDataByID(1001), nullptr);
    EXPECT_EQ(Manager().GetSoliderDataByID(1001)->propertyType, 2);
    EXPECT_EQ(Manager().GetSoliderDataByID(1999), nullptr);

    Manager().AddHeadIndex(4);
    // Without the file on disk, the repeated call can be seen to save even though head 4 is
    // already listed.
    std::filesystem::remove(SaveFile());
    Manager().AddHeadIndex(4);
    // Even an update that changes nothing rewrites the file.
    ASSERT_TRUE(std::filesystem::exists(SaveFile()));
    EXPECT_THAT(Manager().HeadList(), ::testing::ElementsAre(1, 4));
    EXPECT_TRUE(Manager().IsExistHead(4));

    // The double spaces and the comma have to come back as typed: the name is neither trimmed nor
    // cut.
    Manager().UpdatePlayerName("  Ace,  of Spades  ");
    // The values from here on differ from those of a new record, so a field that was not saved
    // would show its starting value after the restart.
    Manager().UpdateHeadID(4);
    Manager().UpdateTankID(3);
    Manager().UpdatePlayerID(2);
    Manager().UpdateSound(0);
    Manager().UpdateMusic(0);
    Manager().UpdateVibrate(0);
    Manager().UpdateNewPlayer(3);
    Manager().UpdateRateState(1);
    Manager().UpdatePVPBtnState(1);
    Manager().UpdatePlayerRank(42);
    // These two take no amount and add one, so both go from 0 to 1.
    Manager().UpdateLevelCount();
    Manager().UpdatePlayGameCount();

    Restart();
    EXPECT_EQ(Manager().PlayerName(), "  Ace,  of Spades  ");
    EXPECT_EQ(Manager().HeadID(), 4);
    EXPECT_EQ(Manager().TankID(), 3);
    EXPECT_EQ(Manager().PlayerID(), 2);
    EXPECT_EQ(Manager().Sound(), 0);
    EXPECT_EQ(Manager().Music(), 0);
    EXPECT_EQ(Manager().Vibrate(), 0);
    EXPECT_EQ(Manager().NewPlayer(), 3);
    EXPECT_EQ(Manager().RateState(), 1);
    EXPECT_EQ(Manager().PVPBtnState(), 1);
    EXPECT_EQ(Manager().PlayerRank(), 42);
    EXPECT_EQ(Manager().LevelCount(), 1);
    EXPECT_EQ(Manager().PlayGameCount(), 1);
    // Stored as set, read back into the campaign.
    EXPECT_EQ(Manager().LevelID(), 100);
    EXPECT_EQ(Manager().TotalGold(), -20);
}

TEST_F(UserDataManagerTest, AStoredLevelOutsideTheCampaignIsReadIntoItAndRewardsComeFromThat) {
    struct Case {
        // The reward belongs to the level reached by the win, not to the one played. A stored 1000
        // is read as 100, the win stays at 100 and pays 80; a stored 0 is read as 1, the win leads
        // to 2 and pays 30.
        int stored, read, rewardOfAWin;
    };
    // The smallest int is written as a difference because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {1000, 100, 80}, {2147483647, 100, 80}, {101, 100, 80}, {0, 1, 30}, {-7, 1, 30}, {-2147483647 - 1, 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored level " + std::to_string(c.stored));
        // Brings the balance to 150 whatever the case before left: from 0 it adds 150, from 230 it
        // takes 80. The update also makes sure that there is a file for StoredJson to read.
        Manager().UpdateGold(150 - Manager().TotalGold());
        nlohmann::ordered_json json = StoredJson();
        json["levelID"] = c.stored;
        WriteFile(SaveFile(), EncodeJson(json));
        Restart();
        LogCapture capture;
        EXPECT_EQ(Manager().LevelID(), c.read);
        const std::string line = "the stored levelID " + std::to_string(c.stored) +
                                 " is outside 1 to 100; the record plays level " + std::to_string(c.read);
        // Other lines may be logged too; one of them has to be a warning with exactly this text.
        EXPECT_TRUE(std::any_of(capture.Lines().begin(), capture.Lines().end(), [&](const LogLine& logged) {
            return logged.type == LogType::Warning && logged.text == line;
        })) << line;
        // A win from there pays the reward of a campaign level, saved with the level.
        EXPECT_EQ(Manager().RecordCampaignWin(std::min(c.read + 1, 100)), c.rewardOfAWin);
        // The payout is added to the 150 from the start of the case, for example 230 after a
        // reward of 80.
        EXPECT_EQ(Manager().TotalGold(), 150 + c.rewardOfAWin);
        Restart();
        EXPECT_EQ(Manager().TotalGold(), StoredJson()["totalGold"].get<int>());
    }
}

TEST_F(UserDataManagerTest, RewardsComeFromTheCampaignLevelAndGoldSaturates) {
    struct Case {
        int levelAfter, reward;
    };
    // The figures fit 30 plus 10 for every full 20 levels, with the level first held to 1 to 100.
    // Level 19 gives 30, level 20 gives 40, level 45 gives 30 + 2 * 10 = 50, and level 150 counts
    // as 100 and gives 80.
    const Case rewards[] = {{2, 30}, {19, 30}, {20, 40}, {45, 50}, {100, 80}, {150, 80}, {2147483647, 80}, {0, 30},
                            {-5, 30}};
    for (const Case& c : rewards) {
        EXPECT_EQ(UserData::CampaignReward(c.levelAfter), c.reward) << "level " << c.levelAfter;
    }

    // The balance is 10 below the largest int, so a reward of 30 would overflow. It stops at the
    // limit, while the call still returns the full 30.
    Manager().UpdateGold(2147483647 - 10);
    EXPECT_EQ(Manager().RecordCampaignWin(7), 30);
    EXPECT_EQ(Manager().TotalGold(), 2147483647);
    EXPECT_EQ(Manager().LevelID(), 7);
    Manager().UpdateGold(2147483647);
    EXPECT_EQ(StoredJson()["totalGold"], 2147483647);
    // From the largest int, the first step leads to 0 and the second to -2147483647. The third
    // would overflow and stops at the smallest int.
    Manager().UpdateGold(-2147483647);
    Manager().UpdateGold(-2147483647);
    Manager().UpdateGold(-2147483647);
    EXPECT_EQ(Manager().TotalGold(), -2147483647 - 1);
}

TEST_F(UserDataManagerTest, GoldChangesAreBroadcastForNegativeAmountsToo) {
    // The counter also picks the balance to expect: it is 0 at the first message, when 7 is due,
    // and 1 at the second, when 7 - 10 = -3 is due.
    int received = 0;
    MessageManager::AddListener("OnHandleGoldMessage", Delegate<>::FromCallable([&] {
        // The record already holds the new balance when the screens redraw.
        EXPECT_EQ(UserDataManager::Instance()->TotalGold(), received == 0 ? 7 : -3);
        ++received;
    }));
    Manager().UpdateGold(7);
    Manager().UpdateGold(-10);
    EXPECT_EQ(received, 2);
}

TEST_F(UserDataManagerTest, SigningInStampsTodayAndCountsTheDay) {
    // The stamp and the count of days change together. OpenSignState has a stamp of its own, so it
    // stays true until that one is set too.
    Manager().UpdateSignTimestamp();
    EXPECT_FALSE(Manager().SignDayState());
    EXPECT_EQ(Manager().SignDay(), 1);
    EXPECT_TRUE(Manager().OpenSignState());

    Manager().UpdateOpenSignTimestamp();
    EXPECT_FALSE(Manager().OpenSignState());
    const int stamp = StoredJson()["signTimestamp"];
    // The clock runs on between the stamp and this line, hence the tolerance of five seconds.
    EXPECT_NEAR(stamp, UserData::CurrentEpochSeconds(), 5);
}

TEST_F(UserDataManagerTest, NewDayTestComparesTheStampsDateWithToday) {
    struct Case {
        const char* stamp;
        const char* today;
        bool newDay;
    };
    // What counts is the calendar date, not the hours between: two minutes across midnight make a
    // new day, and fifteen hours within one date do not. The date has to be later in full, so
    // neither a smaller month at new year nor a clock set back may mislead the test.
    const Case cases[] = {
        {"2026-12-26T08:00", "2026-12-26T23:30", false}, // the same day
        {"2026-12-25T23:59", "2026-12-26T00:01", true},  // the next day
        {"2026-11-30T12:00", "2026-12-01T12:00", true},  // the next month
        {"2026-12-31T12:00", "2027-01-01T12:00", true},  // the next year
        {"2026-05-10T12:00", "2026-03-20T12:00", false}, // the clock set back two months
        {"2027-01-05T12:00", "2026-12-20T12:00", false}, // the clock set back over new year
        {"2026-12-27T12:00", "2026-12-26T12:00", false}, // the clock set back a day
    };
    for (const Case& c : cases) {
        std::time_t stamp = 0;
        std::time_t today = 0;
        ASSERT_TRUE(WallClock::ParseLocal(c.stamp, stamp)) << c.stamp;
        ASSERT_TRUE(WallClock::ParseLocal(c.today, today)) << c.today;
        // Sets the time that NewDayTest takes as now. Both texts are read as local time, so the
        // result does not depend on the machine's time zone.
        WallClock::Set(today);
        EXPECT_EQ(UserData::NewDayTest(static_cast<int>(stamp)), c.newDay) << c.stamp << " seen on " << c.today;
    }
    // A record that has not been signed yet has the stamp 0, and its first sign-in must be
    // possible.
    EXPECT_TRUE(UserData::NewDayTest(0));
}

TEST_F(UserDataManagerTest, ASignInClaimIsStampedCountedPaidAndUnlockedInOneSave) {
    Manager().UpdateGold(40);
    int announced = 0;
    // The listener is added after the first 40 gold, so it counts the claim's message alone.
    MessageManager::AddListener("OnHandleGoldMessage", Delegate<>::FromCallable([&] { ++announced; }));

    // The arguments are the gold, the id for the solider list and the head id. The balance goes
    // from 40 to 190.
    Manager().ClaimSignIn(150, 1004, 7);

    // The file is read once after the single call, so the count, gold and stamp seen here were
    // saved by the claim itself.
    const nlohmann::json stored = StoredJson();
    EXPECT_EQ(stored["signDay"], 1);
    EXPECT_EQ(stored["totalGold"], 190);
    EXPECT_NEAR(static_cast<int>(stored["signTimestamp"]), UserData::CurrentEpochSeconds(), 5);
    EXPECT_TRUE(Manager().IsExistSolider(1004));
    EXPECT_TRUE(Manager().IsExistHead(7));
    EXPECT_FALSE(Manager().SignDayState());
    EXPECT_EQ(announced, 1);
}

TEST(WallClock, ReadsOnlyRealLocalDates) {
    std::time_t when = 0;
    // The time of day may be left out, and 29 February is accepted in the leap year 2028.
    for (const char* good : {"2026-12-26", "2026-12-26T08:30", "2028-02-29T00:00"}) {
        EXPECT_TRUE(WallClock::ParseLocal(good, when)) << good;
    }
    // Some of these have the right shape but name no real day or hour, such as 31 April, 29
    // February 2027 and 24:00. Others break the form with a trailing letter or a space for the T,
    // and one lies before 1970.
    for (const char* bad : {"", "tomorrow", "2026-13-01", "2026-04-31", "2027-02-29", "2026-12-26T24:00",
                            "2026-12-26T08:30x", "1969-12-31", "2026-12-26 08:30"}) {
        EXPECT_FALSE(WallClock::ParseLocal(bad, when)) << bad;
    }
}

TEST_F(UserDataManagerTest, ASavedRecordLoadsEqualAndUnchangedRecordsSaveByteIdentical) {
    // 0.1f has no exact binary value, so it shows whether a float survives being written as
    // decimal text and read back.
    Manager().UpdateSoliderData(2004, 2, 3, 7, 0.1f);
    Manager().UpdatePlayerName("Zoë 🐼");
    Manager().AddHeadIndex(9);
    // This is a copy, so later changes to the manager's record do not reach it.
    const UserData saved = *JsonDataTool::ReadJson<UserData>("user.listone");
    const std::string first = ReadFile(SaveFile());
    // Setting the present value still writes the file. Fixed key order and a fixed vector make the
    // bytes come out the same.
    Manager().UpdateHeadID(Manager().HeadID());
    EXPECT_EQ(ReadFile(SaveFile()), first);

    Restart();
    const UserData loaded = *JsonDataTool::ReadJson<UserData>("user.listone");
    EXPECT_TRUE(loaded == saved);
    EXPECT_EQ(loaded.soliderDataList.back().propertyValue, 0.1f);
    EXPECT_EQ(Manager().PlayerName(), "Zoë 🐼");
}

TEST_F(UserDataManagerTest, AFileWrittenByOpensslLoads) {
    if (std::system("openssl version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "openssl is not installed";
    }
    UserData record;
    record.levelID = 37;
    record.playerName = "Open SSL";
    record.headList = {1, 5};
    const auto plainFile = folder / "plain.json";
    const auto cipherFile = folder / "cipher.b64";
    WriteFile(plainFile, JsonDataTool::JsonText(record));
    std::string hexKey;
    std::string hexIv;
    // openssl takes the key as hex. An unsigned byte prints as two digits, where a negative char
    // would be widened and print eight; the buffer holds the two and the closing zero.
    for (const unsigned char c : std::string(GAME_SAVE_KEY)) {
        char buffer[3];
        std::snprintf(buffer, sizeof(buffer), "%02x", c);
        hexKey += buffer;
    }
    for (const unsigned char c : std::string(GAME_SAVE_IV)) {
        char buffer[3];
        std::snprintf(buffer, sizeof(buffer), "%02x", c);
        hexIv += buffer;
    }
    const std::string command = "openssl enc -e -des-cbc -provider legacy -provider default -base64 -A -K " + hexKey +
                                " -iv " + hexIv + " -in " + plainFile.string() + " -out " + cipherFile.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string base64 = ReadFile(cipherFile);
    // A line end from openssl would make the Base64 unsound for the game's strict reader.
    while (!base64.empty() && base64.back() == '\n') {
        base64.pop_back();
    }
    // Without the byte-order mark: a reader takes the file either way.
    WriteFile(SaveFile(), base64);

    LogCapture capture;
    // The manager has not been used in this test so far, so this read loads the planted file.
    // There is no backup that could hide a failure.
    EXPECT_EQ(Manager().LevelID(), 37);
    EXPECT_EQ(Manager().PlayerName(), "Open SSL");
    EXPECT_THAT(Manager().HeadList(), ::testing::ElementsAre(1, 5));
    EXPECT_EQ(capture.CountErrors(), 0);
}

// Every way the file can be damaged: the game falls back to the backup copy.
TEST_F(UserDataManagerTest, ADamagedFileFallsBackToTheBackupCopy) {
    // This record is at level 1 and the backup is at 42, so a damaged file that was wrongly
    // accepted would show in the level.
    const std::string sound = GameTools::Encrypt(JsonDataTool::JsonText(UserData()));
    struct Case {
        const char* name;
        std::string content;
    };
    // The cases fail at different stages: the Base64, the whole blocks and padding, the parsing of
    // the JSON, and last its shape, since an array is valid JSON but no record.
    const Case cases[] = {
        {"empty", ""},
        {"only the mark", Bom},
        {"truncated", Bom + sound.substr(0, sound.size() / 2)},
        {"not Base64", Bom + "%%% not a save %%%"},
        {"wrongly padded", Bom + sound.substr(0, sound.size() - 1)},
        {"another key", Bom + ReadFile(std::filesystem::path(GAME_TEST_FIXTURES) / "data" / "other_key.listone")},
        {"ciphertext of invalid JSON", Bom + GameTools::Encrypt("{\"levelID\": 3,")},
        {"ciphertext of a JSON array", Bom + GameTools::Encrypt("[1, 2, 3]")},
        {"a folder in its place", ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The record of the previous case has to leave memory before the folder is wiped, so that
        // the lines below begin like a first start.
        Restart();
        std::filesystem::remove_all(folder);
        // These two updates write level 42 and the name to the file and the backup alike. The
        // damage below hits the file alone.
        Manager().SetLevelID(42);
        Manager().UpdatePlayerName("Keeper");
        Restart();

        if (std::string(testCase.name) == "a folder in its place") {
            std::filesystem::remove(SaveFile());
            // The inner folder keeps the planted one from being empty, so it cannot be cleared
            // away by a simple remove.
            std::filesystem::create_directories(SaveFile() / "inside");
        } else {
            WriteFile(SaveFile(), testCase.content);
        }

        // Read before the capture starts, both to prove that there is a backup and to search the
        // log for its text.
        const std::string backupText = KeyValueStore::GetString("user.listone");
        ASSERT_FALSE(backupText.empty());
        LogCapture capture;
        EXPECT_EQ(Manager().LevelID(), 42);
        EXPECT_EQ(Manager().PlayerName(), "Keeper");
        // A backup that works costs the player nothing, so the fallback is logged as information
        // and not as an error.
        EXPECT_EQ(capture.CountErrors(), 0);
        // The line names the file and the reason; the backup's ciphertext stays out of the log.
        const std::string named = "the save file " + SaveFile().string() + " cannot be used: ";
        int namedLines = 0;
        for (const std::string& line : capture.Infos()) {
            // The first 24 letters are enough to spot the ciphertext, and the limit on the length
            // below catches other long dumps.
            EXPECT_EQ(line.find(backupText.substr(0, 24)), std::string::npos) << line;
            EXPECT_LT(line.size(), 400u) << line;
            // A line counts if it begins with the path text and something follows it, so a line
            // without a reason does not pass.
            namedLines += line.rfind(named, 0) == 0 && line.size() > named.size() ? 1 : 0;
        }
        EXPECT_EQ(namedLines, 1);
        // The file is sound again and the damaged one was kept.
        EXPECT_EQ(StoredJson()["levelID"], 42);
        int kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "json")) {
            kept += entry.path().filename().string().starts_with("user.listone.damaged-") ? 1 : 0;
        }
        // The folder was wiped at the start of the case, so one kept file means that this damage
        // was set aside exactly once.
        EXPECT_EQ(kept, 1);
    }
}

TEST_F(UserDataManagerTest, WhenFileAndBackupAreBothUnusableANewRecordStartsAndTheDamagedFileIsKept) {
    Manager().SetLevelID(12);
    Restart();
    // AAAA is valid Base64 but holds only three bytes, so it fails for want of a whole block.
    const std::string damaged = Bom + "AAAA";
    WriteFile(SaveFile(), damaged);
    // The backup is broken after the restart, since a save by the manager would write it anew. Its
    // space is no Base64 letter.
    KeyValueStore::SetString("user.listone", "also broken");

    LogCapture capture;
    EXPECT_EQ(Manager().LevelID(), 1);
    // Progress is lost here, so this is an error, unlike a fallback that works.
    ASSERT_EQ(capture.CountErrors(), 1);
    EXPECT_THAT(capture.Errors()[0], ::testing::HasSubstr("both unusable"));

    std::filesystem::path kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "json")) {
        if (entry.path().filename().string().starts_with("user.listone.damaged-")) {
            kept = entry.path();
        }
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(ReadFile(kept), damaged);
    // The line has to give the name of the kept file, so that it can be found from the log.
    EXPECT_THAT(capture.Errors()[0], ::testing::HasSubstr(kept.filename().string()));
    // The new record was saved at once under the usual name, with no update needed.
    EXPECT_EQ(StoredJson()["levelID"], 1);
}

TEST_F(UserDataManagerTest, AMissingFileIsRestoredFromTheBackupCopy) {
    Manager().SetLevelID(8);
    Restart();
    // No file at all is not a first start as long as the backup is there: level 8 has to come
    // back, not level 1.
    std::filesystem::remove(SaveFile());

    EXPECT_EQ(Manager().LevelID(), 8);
    // The read alone has written the file again from the backup.
    EXPECT_EQ(StoredJson()["levelID"], 8);
}

TEST_F(UserDataManagerTest, MissingAndWronglyTypedMembersTakeTheNewRecordsValues) {
    // Begins with a complete new record and then breaks single members, so every loss below can be
    // traced to its line.
    nlohmann::ordered_json json = UserData().ToJson();
    json.erase("playerRank");
    json.erase("headList");
    json["levelID"] = 17;
    json["totalGold"] = "lots";
    // A number with a fraction is refused for an integer member instead of being cut to 1.
    json["music"] = 1.5;
    json["playerName"] = 12;
    // Five billion does not fit 32 bits. It has to count as the wrong type and not wrap around to
    // some other number.
    json["pointNum"] = 5000000000LL;
    // The list holds an entry with a bad level, one without an id and one that is no object. One
    // bad entry must not cost the others.
    json["soliderDataList"] = nlohmann::ordered_json::array(
        {{{"id", 1002}, {"type", 1}, {"lv", "high"}}, {{"type", 2}}, "not an object"});
    json["unknownKey"] = true;
    WriteFile(SaveFile(), EncodeJson(json));

    LogCapture capture;
    EXPECT_EQ(Manager().LevelID(), 17);
    EXPECT_EQ(Manager().PlayerRank(), 300);
    EXPECT_THAT(Manager().HeadList(), ::testing::ElementsAre(1));
    EXPECT_EQ(Manager().TotalGold(), 0);
    EXPECT_EQ(Manager().Music(), 1);
    EXPECT_EQ(Manager().PlayerName(), "Player");
    EXPECT_EQ(Manager().PointNum(), 0);
    ASSERT_NE(Manager().GetSoliderDataByID(1002), nullptr);
    // The entry keeps its sound id, and just the bad level is replaced, by 1.
    EXPECT_EQ(Manager().GetSoliderDataByID(1002)->lv, 1);
    // A list that is present is taken as it is, without adding the new record's entries, so 1001
    // is gone. The missing headList above did get its starting value.
    EXPECT_FALSE(Manager().IsExistSolider(1001));

    bool warned = false;
    for (const LogLine& line : capture.Lines()) {
        // Each warning has to name both members, so the findings must be gathered in one line and
        // not logged one by one.
        if (line.type == LogType::Warning) {
            warned = true;
            EXPECT_THAT(line.text, ::testing::HasSubstr("totalGold"));
            EXPECT_THAT(line.text, ::testing::HasSubstr("playerRank is missing"));
        }
    }
    EXPECT_TRUE(warned);
    EXPECT_EQ(capture.CountErrors(), 0);
}

TEST_F(UserDataManagerTest, AFailedSaveIsLoggedKeptInMemoryAndMadeGoodByTheNextChange) {
    Manager().SetLevelID(5);
    // A temporary file that cannot be created stands for a full or broken disk.
    std::filesystem::create_directories(folder / "json" / "user.listone.tmp");
    // Taken after the good save at level 5, to show later that the failed one left the file alone.
    const std::string before = ReadFile(SaveFile());

    {
        LogCapture capture;
        Manager().UpdatePointNum(100);
        // One of the two is the manager's line checked next, which tells that the change is not
        // lost.
        EXPECT_EQ(capture.CountErrors(), 2);
        EXPECT_TRUE(capture.HasError(
            "the player record could not be saved; it is kept in memory and saved again with the next change"));
    }
    EXPECT_EQ(Manager().PointNum(), 100);
    // The old file is whole, and the backup copy already has the change.
    EXPECT_EQ(ReadFile(SaveFile()), before);
    nlohmann::ordered_json backup;
    std::string error;
    // The backup is written even though the file failed, so for now it is newer than the file.
    ASSERT_TRUE(JsonDataTool::DecodeText(KeyValueStore::GetString("user.listone"), backup, error));
    EXPECT_EQ(backup["pointNum"], 100);

    std::filesystem::remove_all(folder / "json" / "user.listone.tmp");
    LogCapture capture;
    // Each save writes the whole record, so this one also brings the 100 points to the file. The
    // level goes from 5 to 6.
    Manager().UpdateLevelID();
    EXPECT_EQ(capture.CountErrors(), 0);
    EXPECT_EQ(StoredJson()["pointNum"], 100);
    EXPECT_EQ(StoredJson()["levelID"], 6);
}

TEST_F(UserDataManagerTest, AnUnwritableSaveFolderStillWritesTheBackupCopy) {
    std::filesystem::create_directories(folder);
    // With a plain file at this name, the save folder cannot be made and no save file can be
    // written inside it.
    WriteFile(folder / "json", "a file where the folder should be");

    LogCapture capture;
    Manager().UpdateGold(3);
    EXPECT_GE(capture.CountErrors(), 1);
    nlohmann::ordered_json backup;
    std::string error;
    ASSERT_TRUE(JsonDataTool::DecodeText(KeyValueStore::GetString("user.listone"), backup, error));
    // The gold of a new record is 0, so the 3 shows that this very update reached the backup.
    EXPECT_EQ(backup["totalGold"], 3);
}

TEST_F(UserDataManagerTest, DisposeDropsTheRecordAndTheNextReadLoadsItAgain) {
    Manager().SetLevelID(3);
    // Nothing has to be saved here, since SetLevelID has already done it. A record that was
    // started anew would read 1, not 3.
    Manager().Dispose();
    EXPECT_EQ(Manager().LevelID(), 3);
}

// Runs body in a child process that cannot read files it has no permission for
// (a test run as root gives the child the "nobody" user), as a game run by the
// player would be. body tells what went wrong; the child's exit code carries it.
void InUnprivilegedChild(const std::function<bool(std::string&)>& body) {
    // The body runs in a process of its own with a copy of the memory, so what it changes in the
    // manager does not come back; its files do, and the tests check those afterwards. The group is
    // given up before the user, because a process without root rights may no longer change its
    // group. The empty pattern accepts whatever is printed.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                std::fprintf(stderr, "cannot leave the root user\n");
                // Ends the child at once, without exit handlers or destructors that belong to the
                // parent's test run. Code 2 sets this failure apart from a body that returned
                // false.
                std::_Exit(2);
            }
            std::string why;
            const bool passed = body(why);
            std::fprintf(stderr, "%s\n", why.c_str());
            std::_Exit(passed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Covers a file that is present but cannot be opened. It may be perfectly sound, so it must be
// neither renamed as damaged nor replaced by an older state. The fixture builds such a file and
// keeps a copy of its bytes, the game then runs in the child process, and the parent compares what
// is left on disk.
class UnreadableSaveTest : public UserDataManagerTest {
protected:
    // A save at level 42 whose file exists but cannot be opened by the game; its
    // backup copy is at backupLevel (0: none).
    void MakeUnreadableSave(int backupLevel) {
        // The file gets level 42 and 150 gold. The backup has the same at first and is removed or
        // made older below.
        Manager().SetLevelID(42);
        Manager().UpdateGold(150);
        Restart();
        if (backupLevel == 0) {
            KeyValueStore::DeleteKey("user.listone");
        } else {
            UserData older;
            older.levelID = backupLevel;
            older.totalGold = 100;
            // Written without the mark, as the game does for the backup.
            KeyValueStore::SetString("user.listone", GameTools::Encrypt(JsonDataTool::JsonText(older)));
            KeyValueStore::Save();
        }
        // An SQLite connection must not be carried into a forked child, so the store is closed and
        // the child opens its own.
        KeyValueStore::Close();
        saved = ReadFile(SaveFile());
        ASSERT_FALSE(saved.empty());
        // Folders anybody may write to: whatever the game holds back, it holds back by choice.
        std::filesystem::permissions(folder, std::filesystem::perms::all);
        std::filesystem::permissions(folder / "json", std::filesystem::perms::all);
        std::filesystem::permissions(folder / "prefs.sqlite", std::filesystem::perms::all);
        // This comes last, since the bytes have to be read while the file can still be opened.
        std::filesystem::permissions(SaveFile(), std::filesystem::perms::none);
    }
    // Gives the owner access again before the base class cleans up. The error_code lets this pass
    // when the file is gone.
    void TearDown() override {
        std::error_code error;
        std::filesystem::permissions(SaveFile(), std::filesystem::perms::owner_all, error);
        UserDataManagerTest::TearDown();
    }
    // The order of the names is unspecified, which is enough for tests that expect a single one.
    std::vector<std::string> JsonFolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "json")) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    // The file's bytes from before access was taken away, compared again after the child has run.
    std::string saved;
};

// The stored record of the key-value copy, or null.
std::unique_ptr<nlohmann::ordered_json> BackupJson() {
    if (!KeyValueStore::HasKey("user.listone")) {
        return nullptr;
    }
    auto json = std::make_unique<nlohmann::ordered_json>();
    std::string error;
    // A backup that cannot be decoded gives null just like a missing one, so a test for not null
    // covers both.
    if (!JsonDataTool::DecodeText(KeyValueStore::GetString("user.listone"), *json, error)) {
        return nullptr;
    }
    return json;
}

TEST_F(UnreadableSaveTest, WithoutABackupANewRecordIsPlayedAndSavedToTheBackupOnlyAndTheFileIsLeftAlone) {
    MakeUnreadableSave(0);
    const std::string file = SaveFile().string();
    InUnprivilegedChild([&](std::string& why) {
        LogCapture capture;
        // The body compares by hand and returns false, because an expectation that failed in the
        // child would not be counted by the parent.
        if (Manager().LevelID() != 1) {
            why = "not a new record: level " + std::to_string(Manager().LevelID());
            return false;
        }
        // Progress of this run goes to the backup copy, never over the file.
        Manager().SetLevelID(5);
        Manager().UpdatePointNum(30);
        const std::string expected = "the save file cannot be opened (cannot open " + file +
                                     ": Permission denied) and the backup copy cannot be used (there is no backup "
                                     "copy); a new record is played and saved to the backup copy only, never over "
                                     "the file";
        // One error in all: the two saves after the load must not report the held-back file again.
        if (!capture.HasError(expected) || capture.CountErrors() != 1) {
            why = "not the one line; lines:";
            for (const std::string& line : capture.Errors()) {
                why += "\n  " + line;
            }
            return false;
        }
        // The first TakeSaveNotice hands out the tip and the second finds nothing. The operands
        // run from left to right, so the order of the two calls counts.
        return Manager().LevelID() == 5 && Manager().PointNum() == 30 &&
               JsonDataTool::IsFileHeldBack(UserDataManager::FileName) &&
               Manager().TakeSaveNotice() == UserDataManager::HeldBackTip && Manager().TakeSaveNotice().empty();
    });
    std::filesystem::permissions(SaveFile(), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadFile(SaveFile()), saved);
    // A single name means that there is no damaged copy and no temporary file left behind.
    EXPECT_EQ(JsonFolderNames(), std::vector<std::string>{"user.listone"});
    const auto backup = BackupJson();
    ASSERT_NE(backup, nullptr);
    // The child's progress has come back through the store's file: level 5 and 30 points.
    EXPECT_EQ((*backup)["levelID"], 5);
    EXPECT_EQ((*backup)["pointNum"], 30);
}

TEST_F(UnreadableSaveTest, WithAnOlderBackupTheGamePlaysFromItAndAWinNeverReplacesTheFile) {
    MakeUnreadableSave(4);
    InUnprivilegedChild([&](std::string& why) {
        LogCapture capture;
        if (Manager().LevelID() != 4) {
            why = "not the backup's record: level " + std::to_string(Manager().LevelID());
            return false;
        }
        // The win leads to level 5 and pays 30 on top of the backup's 100 gold. The change of
        // sound after it makes a second save, which must stay away from the file as well.
        Manager().RecordCampaignWin(5);
        Manager().UpdateSound(0);
        // The one line has to hold both the consequence and the system's reason. It is searched in
        // parts, since the text around them is not the point here.
        if (capture.CountErrors() != 1 ||
            capture.Errors()[0].find("; the game plays from the backup copy and saves to it only, never over the file") ==
                std::string::npos ||
            capture.Errors()[0].find("Permission denied") == std::string::npos) {
            why = capture.CountErrors() > 0 ? capture.Errors()[0] : "no line";
            return false;
        }
        if (Manager().TakeSaveNotice() != UserDataManager::HeldBackTip || !Manager().TakeSaveNotice().empty()) {
            why = "the tip is not given exactly once";
            return false;
        }
        return JsonDataTool::IsFileHeldBack(UserDataManager::FileName);
    });
    // Not renamed as damaged, not replaced by the older state and its win.
    std::filesystem::permissions(SaveFile(), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadFile(SaveFile()), saved);
    EXPECT_EQ(JsonFolderNames(), std::vector<std::string>{"user.listone"});
    const auto backup = BackupJson();
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ((*backup)["levelID"], 5);
    // 100 from the older backup and 30 for the win, not 150 from the file plus 30.
    EXPECT_EQ((*backup)["totalGold"], 130);
    // Readable again: the file's own record comes back.
    Restart();
    // The file wins over the backup once it can be read, even though the backup was written later:
    // 42 and 150, not 5 and 130.
    EXPECT_EQ(Manager().LevelID(), 42);
    EXPECT_EQ(Manager().TotalGold(), 150);
}

TEST_F(UserDataManagerTest, ALinkPlantedAtTheTemporaryNameIsRemovedAndTheSaveWrittenFresh) {
    Manager().SetLevelID(4);
    const auto outside = folder / "elsewhere.txt";
    WriteFile(outside, "not the game's to write");
    const auto temporary = folder / "json" / "user.listone.tmp";
    // Opening the temporary name for writing would follow the link and overwrite the file outside.
    std::filesystem::create_symlink(outside, temporary);

    LogCapture capture;
    // Three saves in a row show that each one leaves the temporary name free for the next.
    for (const int level : {5, 6, 7}) {
        Manager().SetLevelID(level);
    }
    EXPECT_EQ(capture.CountErrors(), 0) << ::testing::PrintToString(capture.Errors());
    EXPECT_EQ(ReadFile(outside), "not the game's to write");
    // symlink_status looks at the name itself. A plain exists would follow a link and answer for
    // its target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
    Restart();
    EXPECT_EQ(Manager().LevelID(), 7);

    // A plain file left by an interrupted save is no obstacle either; a folder is refused.
    WriteFile(temporary, "half a save");
    Manager().SetLevelID(8);
    EXPECT_EQ(StoredJson()["levelID"], 8);
    EXPECT_FALSE(std::filesystem::exists(temporary));
    // Unlike a link or a plain file, a folder is not cleared away. The next save fails, and the
    // file stays at level 8 while the folder is kept.
    std::filesystem::create_directories(temporary);
    Manager().SetLevelID(9);
    EXPECT_EQ(StoredJson()["levelID"], 8);
    EXPECT_TRUE(std::filesystem::is_directory(temporary));
}

TEST_F(UserDataManagerTest, ALinkPlantedAtTheBackupStoreIsMovedAsideAndWhatItPointsToIsUnchanged) {
    Manager().SetLevelID(3);
    Restart();
    const auto foreign = folder / "foreign.sqlite";
    // SQLite takes an empty file for a new database, so following the link would succeed and fill
    // this file. Its staying empty is the proof.
    WriteFile(foreign, "");
    // The swap comes after the restart and before the next use of the store, so that the link is
    // met when the store opens.
    std::filesystem::remove(folder / "prefs.sqlite");
    std::filesystem::create_symlink(foreign, folder / "prefs.sqlite");

    LogCapture capture;
    Manager().SetLevelID(9);
    EXPECT_EQ(ReadFile(foreign), "");
    ASSERT_EQ(capture.CountErrors(), 1) << ::testing::PrintToString(capture.Errors());
    EXPECT_THAT(capture.Errors()[0], ::testing::HasSubstr("prefs.sqlite cannot be used (it is a symbolic link)"));
    // A real file has taken the link's place, and the backup read next shows that the save at
    // level 9 went into it.
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "prefs.sqlite"));
    const auto backup = KeyValueStore::GetString("user.listone");
    nlohmann::ordered_json json;
    std::string error;
    ASSERT_TRUE(JsonDataTool::DecodeText(backup, json, error)) << error;
    EXPECT_EQ(json["levelID"], 9);
}

TEST_F(UserDataManagerTest, ALinkedDataFolderIsHonouredButALinkedSaveFolderInsideItIsNot) {
    // The player's data folder moved elsewhere and linked back: saved through the link.
    const auto moved = folder / "moved";
    std::filesystem::create_directories(moved);
    const auto linkedData = folder / "data";
    std::filesystem::create_symlink(moved, linkedData);
    Paths::SetPersistentDataPath(linkedData.string());
    Manager().SetLevelID(6);
    // Looked up under the real folder, not through the link, to show where the data ended up.
    EXPECT_TRUE(std::filesystem::is_regular_file(moved / "json" / "user.listone"));
    Restart();
    Paths::SetPersistentDataPath(linkedData.string());
    EXPECT_EQ(Manager().LevelID(), 6);

    // A save folder inside it that is a link is moved aside; the record comes from
    // the backup copy and is saved in a folder of the game's own.
    Restart();
    Paths::SetPersistentDataPath(linkedData.string());
    const auto planted = folder / "planted";
    std::filesystem::create_directories(planted);
    WriteFile(planted / "notes.txt", "someone else's");
    // The real save folder goes out of reach, so level 6 can be had only from the backup store,
    // which still lies in the data folder.
    std::filesystem::rename(moved / "json", folder / "old-json");
    std::filesystem::create_symlink(planted, moved / "json");
    LogCapture capture;
    EXPECT_EQ(Manager().LevelID(), 6);
    Manager().SetLevelID(7);
    // Moving the link aside and taking the backup is a recovery without loss, so no error is
    // logged.
    EXPECT_EQ(capture.CountErrors(), 0) << ::testing::PrintToString(capture.Errors());
    EXPECT_FALSE(std::filesystem::is_symlink(moved / "json"));
    EXPECT_TRUE(std::filesystem::is_regular_file(moved / "json" / "user.listone"));
    std::vector<std::string> plantedNames;
    // The link's target must hold just what it held before: nothing of the game's was written
    // through it.
    for (const auto& entry : std::filesystem::directory_iterator(planted)) {
        plantedNames.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(plantedNames, std::vector<std::string>{"notes.txt"});
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(moved)) {
        // The entry's own status is asked, so it has to be the link itself that was renamed and
        // not a copy of its target.
        keptAside = keptAside || (entry.path().filename().string().rfind("json.damaged-", 0) == 0 &&
                                  std::filesystem::is_symlink(entry.symlink_status()));
    }
    EXPECT_TRUE(keptAside);
    Restart();
    Paths::SetPersistentDataPath(linkedData.string());
    EXPECT_EQ(Manager().LevelID(), 7);
}

TEST_F(UserDataManagerTest, ABackupStoreThatIsNotADatabaseIsRebuiltAndTheNextSaveReachesIt) {
    Manager().SetLevelID(3);
    Restart();
    // The save file is left intact, so level 3 can still be loaded from it while the store is
    // broken.
    WriteFile(folder / "prefs.sqlite", "garbage where the backup store was");
    LogCapture capture;
    EXPECT_EQ(Manager().LevelID(), 3);
    Manager().SetLevelID(9);
    Manager().UpdatePointNum(2);
    // One error, although two saves follow: the store is rebuilt once and then simply used.
    ASSERT_EQ(capture.CountErrors(), 1) << ::testing::PrintToString(capture.Errors());
    EXPECT_THAT(capture.Errors()[0], ::testing::HasSubstr("prefs.sqlite cannot be used (file is not a database)"));
    nlohmann::ordered_json backup;
    std::string error;
    ASSERT_TRUE(JsonDataTool::DecodeText(KeyValueStore::GetString("user.listone"), backup, error)) << error;
    // The level and the points come from two separate saves, so the rebuilt store has taken the
    // later one as well.
    EXPECT_EQ(backup["levelID"], 9);
    EXPECT_EQ(backup["pointNum"], 2);
}

} // namespace
