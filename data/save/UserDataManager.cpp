/*
 * Keeps one player record in memory and mirrors it to a JSON file. Every reader and update reaches
 * the record through Data(), which loads the file on first use, so no caller has to call Init
 * first. An update changes the record and then calls WriteData, which writes all of it. Where an
 * update announces gold, the message and the cue run after the change in memory and before the
 * save, so listeners already read the new balance.
 */
#include "data/save/UserDataManager.h"

#include "core/MessageManager.h"
#include "data/save/JsonDataTool.h"
#include "engine/Log.h"
#include "engine/StaticReset.h"

namespace {

std::function<void()>& GoldCue() {
    // Function-local, so the slot is built on first use whatever the order in which other statics
    // start.
    static ResettableValue<std::function<void()>> cue;
    return cue.value;
}

} // namespace

void UserDataManager::SetGoldCue(std::function<void()> cue) { GoldCue() = std::move(cue); }

void UserDataManager::Init() { userData = JsonDataTool::ReadJson<UserData>(filePath); }

// Drops the record without a save; the next Data() call reads the file again. saveFailed and
// noticeTaken keep their values, so the tip does not come back.
void UserDataManager::Dispose() { userData.reset(); }

UserData& UserDataManager::Data() {
    if (!userData) {
        Init();
    }
    return *userData;
}

void UserDataManager::WriteData() {
    // Every save writes the whole record, so a save that failed is made good by the
    // next change's save.
    if (!JsonDataTool::WriteJson(filePath, Data())) {
        Log::Error("the player record could not be saved; it is kept in memory and saved again with the next change");
        saveFailed = true;
        return;
    }
    // saveFailed only decides whether this recovery is logged, once for a run of failures; it does
    // not hold back or repeat a save.
    if (saveFailed) {
        Log::Info("the player record is saved again after an earlier failure");
        saveFailed = false;
    }
}

std::string UserDataManager::TakeSaveNotice() {
    // Load first, so that the held-back check below is made after the file has been read.
    Data();
    if (noticeTaken || !JsonDataTool::IsFileHeldBack(filePath)) {
        return "";
    }
    // Marked only when the tip is really handed out, so an earlier call that got an empty answer
    // does not use it up.
    noticeTaken = true;
    return HeldBackTip;
}

int UserDataManager::LevelID() { return Data().levelID; }
int UserDataManager::PlayerID() { return Data().playerId; }
int UserDataManager::TankID() { return Data().tankId; }
int UserDataManager::PlayGameCount() { return Data().playGameCount; }
int UserDataManager::Vibrate() { return Data().vibrate; }
int UserDataManager::Sound() { return Data().sound; }
int UserDataManager::Music() { return Data().music; }
int UserDataManager::TotalGold() { return Data().totalGold; }
int UserDataManager::NewPlayer() { return Data().newPlayer; }
int UserDataManager::LevelCount() { return Data().levelCount; }
int UserDataManager::SignDay() { return Data().signDay; }
const std::string& UserDataManager::PlayerName() { return Data().playerName; }
int UserDataManager::HeadID() { return Data().headId; }
// Edits made through this reference are not saved by themselves; they reach the file with the next
// WriteData.
std::vector<int>& UserDataManager::HeadList() { return Data().headList; }
int UserDataManager::PointNum() { return Data().pointNum; }
int UserDataManager::PlayerRank() { return Data().playerRank; }
int UserDataManager::RateState() { return Data().rateState; }
int UserDataManager::PVPBtnState() { return Data().pvpBtnState; }
bool UserDataManager::SignDayState() { return Data().SignDayState(); }
bool UserDataManager::OpenSignState() { return Data().IsNewDay(); }

void UserDataManager::UpdatePVPBtnState(int state) {
    Data().UpdatePVPBtnState(state);
    WriteData();
}

void UserDataManager::SetLevelID(int id) {
    Data().levelID = id;
    WriteData();
}

void UserDataManager::UpdateRateState(int state) {
    Data().UpdateRateState(state);
    WriteData();
}

void UserDataManager::UpdatePlayerRank(int id) {
    Data().UpdatePlayerRank(id);
    WriteData();
}

void UserDataManager::UpdatePointNum(int num) {
    Data().UpdatePointNum(num);
    WriteData();
}

void UserDataManager::UpdateSoliderData(int id, int type, int lv, int proType, float proValue) {
    Data().UpdateSoliderData(id, type, lv, proType, proValue);
    WriteData();
}

void UserDataManager::AddHeadIndex(int index) {
    Data().AddHeadIndex(index);
    WriteData();
}

void UserDataManager::UpdateHeadID(int id) {
    Data().UpdateHeadId(id);
    WriteData();
}

void UserDataManager::UpdatePlayerName(const std::string& name) {
    Data().UpdatePlayerName(name);
    WriteData();
}

void UserDataManager::UpdateOpenSignTimestamp() {
    Data().UpdateOpenSignTimestamp();
    WriteData();
}

void UserDataManager::UpdateSignTimestamp() {
    Data().UpdateSignTimestamp();
    Data().UpdateSignDay();
    WriteData();
}

void UserDataManager::ClaimSignIn(int gold, int skinId, int headId) {
    UserData& data = Data();
    data.UpdateSignTimestamp();
    data.UpdateSignDay();
    if (skinId > 0) {
        // The type is the thousands part of the combined id: 2001 / 1000 gives 2, matching the
        // record's starting entry for 2001.
        data.UpdateSoliderData(skinId, skinId / 1000, 1, 1, 1.0f);
    }
    if (headId > 0) {
        data.AddHeadIndex(headId);
    }
    // The record's own UpdateGold does not save, unlike this class's UpdateGold, so the claim
    // still ends in one write. With gold 0 there is neither message nor cue.
    if (gold != 0) {
        data.UpdateGold(gold);
        MessageManager::BroadMessage(std::string("OnHandleGoldMessage"));
        if (const std::function<void()>& cue = GoldCue()) {
            cue();
        }
    }
    WriteData();
}

void UserDataManager::UpdateLevelCount() {
    Data().UpdateLevelCount();
    WriteData();
}

void UserDataManager::UpdateNewPlayer(int state) {
    Data().UpdateNewPlayer(state);
    WriteData();
}

void UserDataManager::UpdateGold(int gold) {
    Data().UpdateGold(gold);
    AnnounceGold();
    WriteData();
}

void UserDataManager::AnnounceGold() {
    MessageManager::BroadMessage(std::string("OnHandleGoldMessage"));
    // Held by reference, not copied, so a cue must not call SetGoldCue while it runs.
    if (const std::function<void()>& cue = GoldCue()) {
        cue();
    }
}

int UserDataManager::RecordCampaignWin(int levelAfter) {
    const int reward = Data().RecordCampaignWin(levelAfter);
    WriteData();
    return reward;
}

// UserData has no mutator for sound, vibrate and music, so these three set the field directly and
// store the value unchecked.
void UserDataManager::UpdateSound(int sound) {
    Data().sound = sound;
    WriteData();
}

void UserDataManager::UpdateVibrate(int vibrate) {
    Data().vibrate = vibrate;
    WriteData();
}

void UserDataManager::UpdateMusic(int music) {
    Data().music = music;
    WriteData();
}

void UserDataManager::UpdatePlayGameCount() {
    Data().UpdatePlayGameCount();
    WriteData();
}

void UserDataManager::UpdateLevelID() {
    Data().UpdateLevelID();
    WriteData();
}

void UserDataManager::UpdateTankID(int id) {
    Data().UpdateTankID(id);
    WriteData();
}

void UserDataManager::UpdatePlayerID(int playerID) {
    Data().UpdatePlayerID(playerID);
    WriteData();
}

const SoliderData* UserDataManager::GetSoliderDataByID(int id) { return Data().GetSoliderDataByID(id); }
bool UserDataManager::IsExistSolider(int id) { return Data().IsExistSolider(id); }
bool UserDataManager::IsExistHead(int index) { return Data().IsExistHead(index); }
