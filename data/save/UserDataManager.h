#pragma once
// Owner of the player record. The record is loaded on first use and the whole
// record is saved after every change, so the file always matches what the game
// shows. Battle code and screens read it through the properties and change it
// only through the update operations here.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/Language.h"
#include "data/save/UserData.h"

class UserDataManager : public Singleton<UserDataManager> {
    friend class Singleton<UserDataManager>;

public:
    static constexpr const char* FileName = "user.listone";

    void Init() override;
    void Dispose() override;

    int LevelID();
    int PlayerID();
    int TankID();
    int PlayGameCount();
    int Vibrate();
    int Sound();
    int Music();
    int TotalGold();
    int NewPlayer();
    int LevelCount();
    int SignDay();
    const std::string& PlayerName();
    int HeadID();
    // The live list, not a copy.
    std::vector<int>& HeadList();
    int PointNum();
    int PlayerRank();
    int RateState();
    int PVPBtnState();
    // May the player sign in again today?
    bool SignDayState();
    // May the sign-in offer be shown again today?
    bool OpenSignState();

    void UpdatePVPBtnState(int state);
    void SetLevelID(int id);
    void UpdateRateState(int state);
    void UpdatePlayerRank(int id);
    void UpdatePointNum(int num);
    void UpdateSoliderData(int id, int type, int lv, int proType, float proValue);
    void AddHeadIndex(int index);
    void UpdateHeadID(int id);
    void UpdatePlayerName(const std::string& name);
    void UpdateOpenSignTimestamp();
    void UpdateSignTimestamp();
    // One daily sign-in in one save: stamps today, counts the claim, unlocks its prize
    // (a skin's combined id, a head id; 0 for none) and pays its gold, announced and
    // cued as UpdateGold does. No kill or full disk can keep one part without the others.
    void ClaimSignIn(int gold, int skinId, int headId);
    void UpdateLevelCount();
    void UpdateNewPlayer(int state);
    // Adds gold (negative amounts too), tells the screens to redraw their figures,
    // raises the gold cue (the coin sound) and saves.
    void UpdateGold(int gold);
    // Tells the screens the balance changed and raises the gold cue, saving nothing:
    // for a screen that shows gold the record already holds.
    void AnnounceGold();
    // A campaign level won: the new level (levelAfter, read into 1 to 100) and the
    // level's reward go into the record and are saved in one write, so no crash or
    // full disk can keep one without the other. Nothing is announced (the result
    // screen shows the reward). The reward paid.
    int RecordCampaignWin(int levelAfter);
    void UpdateSound(int sound);
    void UpdateVibrate(int vibrate);
    void UpdateMusic(int music);
    void UpdatePlayGameCount();
    void UpdateLevelID();
    void UpdateTankID(int id);
    void UpdatePlayerID(int playerID);

    const SoliderData* GetSoliderDataByID(int id);
    bool IsExistSolider(int id);
    bool IsExistHead(int index);

    const std::string filePath = FileName;

    // The tip to show the player once about how the record is kept, or "" (then
    // and after it was taken): set when the save file could not be read.
    std::string TakeSaveNotice();
    static constexpr const char* HeldBackTip =
        Translatable("Your save cannot be read: progress goes to the backup copy only.");

    // What UpdateGold raises after its message and before it saves; the game's
    // wiring plays the coin sound on it. The record knows nothing of sound.
    // A fresh process state has none.
    static void SetGoldCue(std::function<void()> cue);

private:
    UserDataManager() = default;

    // The loaded record; loads it again if it was dropped.
    UserData& Data();
    void WriteData();

    std::unique_ptr<UserData> userData;
    bool saveFailed = false;
    bool noticeTaken = false;
};
