#pragma once
// The single local player's record: all progress and preferences. The fields'
// order is the key order of the stored JSON. The mutators here only change the
// record; UserDataManager saves after each change.

#include <string>
#include <vector>

#include "data/save/IData.h"
#include "data/save/SoliderData.h"

class UserData : public IData {
public:
    int levelID = 1;
    int playerId = 1;
    int tankId = 1;
    int playGameCount = 0;
    int vibrate = 1;
    int sound = 1;
    int music = 1;
    int totalGold = 0;
    int newPlayer = 1;
    int levelCount = 0;
    int signTimestamp = 0;
    int signDay = 0;
    int openSignTimestamp = 0;
    int headId = 1;
    std::string playerName = "Player";
    int pointNum = 0;
    int playerRank = 300;
    int rateState = 0;
    int pvpBtnState = 0;
    std::vector<int> headList{1};
    std::vector<SoliderData> soliderDataList{SoliderData(1001, 1, 1, 1, 1.0f), SoliderData(2001, 2, 1, 1, 1.0f)};

    static constexpr int MaxLevel = 100;
    static constexpr int LevelsPerScene = 20;

    // The gold a campaign win pays when the level has become levelAfter: 30, and 10
    // more for each group of twenty levels. A level outside 1 to 100 pays as the
    // nearest of the two.
    static int CampaignReward(int levelAfter);

    UserData() = default;

    void UpdatePVPBtnState(int state);
    void UpdateRateState(int state);
    void UpdatePlayerRank(int id);
    // Points never drop below 0.
    void UpdatePointNum(int num);
    // Overwrites the entry with this id in place, or appends a new one.
    void UpdateSoliderData(int id, int type, int lv, int proType, float proValue);
    SoliderData* GetSoliderDataByID(int id);
    const SoliderData* GetSoliderDataByID(int id) const;
    bool IsExistSolider(int id) const;
    void AddHeadIndex(int index);
    bool IsExistHead(int index) const;
    void UpdatePlayerName(const std::string& name);
    void UpdateHeadId(int id);
    void UpdateOpenSignTimestamp();
    void UpdateSignTimestamp();
    void UpdateSignDay();
    void UpdateLevelCount();
    void UpdateNewPlayer(int state);
    // May go negative: callers check the balance first. Saturates at the int range.
    void UpdateGold(int gold);
    void UpdatePlayGameCount();
    // Next campaign level, never past the last one.
    void UpdateLevelID();
    // A won campaign level: the level becomes levelAfter (read into 1 to 100) and
    // its reward is added. The reward paid.
    int RecordCampaignWin(int levelAfter);
    void UpdatePlayerID(int playerID);
    void UpdateTankID(int id);

    // May the sign-in offer be shown again today?
    bool IsNewDay() const;
    // May the player sign in again today?
    bool SignDayState() const;

    void Dispose() {}

    nlohmann::ordered_json ToJson() const override;
    void FromJson(const nlohmann::ordered_json& json, std::vector<std::string>& problems) override;

    // Whole seconds since the epoch, as stored in the two timestamps.
    static int CurrentEpochSeconds();
    // True when the local date of stored time t lies before today's (a date after
    // today's, from a clock set back, does not). A stored 0 always passes.
    static bool NewDayTest(int t);

    bool operator==(const UserData& other) const;
};
