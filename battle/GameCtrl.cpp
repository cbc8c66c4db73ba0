/*
 * Takes a battle from choosing its level to opening its result panel. The three GameReady entries
 * record what was asked for in trialLevel and pvpBoard, and Prepare clears the board, picks a
 * level and places it. CampaignLevel and PvpLevel skip levels that IsSound refuses, and
 * refusalTold keeps PlaceLevel from reporting the same failure again. OnHandleGameState then moves
 * the battle between states, while OnUpdaten drives the towers and the pointer once a frame.
 */
#include "battle/GameCtrl.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/PanelOpener.h"
#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "battle/ItemPlayer.h"
#include "battle/LevelConfigScriptObject.h"
#include "battle/PVPConfigScriptObject.h"
#include "core/Common.h"
#include "core/GameTools.h"
#include "core/MessageManager.h"
#include "core/MonoUpdateManager.h"
#include "data/catalogue/ConfigData.h"
#include "data/save/UserDataManager.h"
#include "engine/Log.h"
#include "services/AudioManager.h"

namespace {

// ItemArrow.cpp leaves bit 6 out of its ImpactLayerMask; the two must agree, or arrows would end
// on the scenery.
constexpr int SceneryLayer = 6;

GameObject* PlaceResource(const std::string& name, Transform* parent, const glm::vec3& pos, const glm::vec3& angle) {
    GameObject* obj = GameTools::ResourceLoad("Prefabs/" + name, parent);
    if (obj != nullptr) {
        obj->transform()->SetPosition(pos);
        obj->transform()->SetEulerAngles(angle);
    }
    return obj;
}

} // namespace

void GameCtrl::Init() {
    MonoUpdateManager::RegisterUpdate(MonoUpdateManager::CallBack(this, &GameCtrl::OnUpdaten));
    // The board stands behind everything else on the pointer path.
    if (World* world = World::CurrentOrNull()) {
        // With no current world the board is not added here and gets no pointer events from this
        // router.
        world->GetInput().Pointers().Add(board, PointerRouter::WorldOrder);
    }
}

void GameCtrl::OnHandleGameState(::GameState state) {
    // Stored before the handler runs, so a handler can replace it: GameStart and GameResume both
    // leave GameRunning behind. States without a case are only stored.
    GameState = state;
    switch (state) {
    case ::GameState::GameReady: GameReady(-1); break;
    case ::GameState::GameStart: GameStart(); break;
    case ::GameState::GameEnd: GameEnd(); break;
    case ::GameState::GamePause: GamePause(); break;
    case ::GameState::GameDie: GameDie(); break;
    case ::GameState::GameResume: GameResume(); break;
    default: break;
    }
}

void GameCtrl::GameReady(int pvpType) {
    // Both requests outlive a battle, so each entry point resets the one it does not use;
    // otherwise an earlier trial or board would be played again.
    trialLevel = 0;
    pvpBoard = 0;
    Prepare(pvpType);
}

void GameCtrl::GameReadyPvpBoard(int opponents, int boardId) {
    trialLevel = 0;
    // Zero or a negative id means that no board was asked for, and PvpLevel then draws one by
    // opponent count.
    pvpBoard = boardId > 0 ? boardId : 0;
    Prepare(opponents);
}

void GameCtrl::GameReadyTrial(int levelId) {
    // An id of zero or less leaves trialLevel at 0, which makes this an ordinary campaign battle
    // on the saved level.
    trialLevel = levelId > 0 ? levelId : 0;
    pvpBoard = 0;
    Prepare(-1);
}

void GameCtrl::Prepare(int pvpType) {
    ItemConfigManager::Instance()->GameClear();

    GameState = ::GameState::GameReady;
    Score = 0;
    StarCount = 0;
    Gold = 0;
    levelID = trialLevel > 0 ? trialLevel : UserDataManager::Instance()->LevelID();

    // The old children must be gone at once, because the new level is placed in the same
    // containers within this call.
    GameTools::ClearAllChildImmediate(Common::LevelSceneTrans());
    GameTools::ClearAllChildImmediate(Common::LevelTowerTrans());
    GameTools::ClearAllChildImmediate(Common::LevelBlockTrans());

    PVPState = pvpType;
    // Reset before a level is chosen, since CampaignLevel and PvpLevel may set it and PlaceLevel
    // reads it.
    refusalTold = false;
    if (pvpType == -1) {
        Common::IntervalTime = 8.0f;
        PlaceLevel(CampaignLevel());
    } else {
        Common::IntervalTime = 2.0f;
        PlaceLevel(PvpLevel(pvpType));
    }

    // Runs after placement, and also when no level was found and the board stays empty.
    ItemConfigManager::Instance()->GameInit();
}

bool GameCtrl::IsSound(const LevelConfig& level, const char* kind) {
    const std::string fault = LevelFault(level);
    if (fault.empty()) {
        return true;
    }
    // insert reports true only for an id not yet in the set, so a level is checked on every call
    // but its fault is logged once.
    if (refusedLevels.insert(level.LeveleID).second) {
        Log::Error(std::string("the ") + kind + " " + std::to_string(level.LeveleID) + " is refused: " + fault);
    }
    return false;
}

const LevelConfig* GameCtrl::CampaignLevel() {
    const int wanted = levelID;
    LevelConfigScriptObject* table = LevelConfigScriptObject::Instance();
    const LevelConfig* level = table->GetLevelByID(wanted);
    if (level != nullptr && IsSound(*level, "level")) {
        return level;
    }
    // The refusal has been told; the missing record is told below.
    refusalTold = level != nullptr;
    if (trialLevel > 0) {
        // A trial plays the level it asked for or nothing.
        return nullptr;
    }

    // No saved level may stop the game: the next sound level above, else the highest below.
    const std::vector<const LevelConfig*> levels = table->LevelsByID();
    // The search needs levels in ascending id order. With 7 wanted and 5, 6 and 9 sound, the first
    // loop takes 9; were 9 refused too, the reverse loop would take 6.
    const LevelConfig* chosen = nullptr;
    for (const LevelConfig* candidate : levels) {
        if (candidate->LeveleID > wanted && IsSound(*candidate, "level")) {
            chosen = candidate;
            break;
        }
    }
    for (auto it = levels.rbegin(); chosen == nullptr && it != levels.rend(); ++it) {
        if ((*it)->LeveleID < wanted && IsSound(**it, "level")) {
            chosen = *it;
        }
    }
    if (chosen == nullptr) {
        return nullptr;
    }
    if (replacedLevels.insert(wanted).second) {
        Log::Info("the saved level " + std::to_string(wanted) +
                  (level == nullptr ? " has no level record" : " cannot be played") + "; the level " +
                  std::to_string(chosen->LeveleID) + " is played in its place and the saved level stays " +
                  std::to_string(wanted));
    }
    // From here on the battle counts as the level really played, and RecordCampaignWin works from
    // this number.
    levelID = chosen->LeveleID;
    return chosen;
}

const LevelConfig* GameCtrl::PvpLevel(int opponents) {
    PVPConfigScriptObject* table = PVPConfigScriptObject::Instance();
    if (pvpBoard > 0) {
        // A board asked for by id is played or nothing.
        const LevelConfig* asked = table->GetLevelByID(pvpBoard);
        // Integer division takes the opponent count from the id: 2014 / 1000 is 2, so board 2014
        // is accepted for two opponents only.
        if (asked == nullptr || asked->LeveleID / 1000 != opponents) {
            Log::Error("there is no pvp board " + std::to_string(pvpBoard) + " for " + std::to_string(opponents) +
                       " opponents");
            refusalTold = true;
            return nullptr;
        }
        if (!IsSound(*asked, "pvp level")) {
            refusalTold = true;
            return nullptr;
        }
        return asked;
    }
    const LevelConfig* level = table->GetLevelByKey(opponents);
    // A null goes back with refusalTold still false, so that PlaceLevel reports it; a refused draw
    // falls through to the first sound board of its group.
    if (level == nullptr || IsSound(*level, "pvp level")) {
        return level;
    }
    for (const LevelConfig* candidate : table->GetGroup(opponents)) {
        if (IsSound(*candidate, "pvp level")) {
            return candidate;
        }
    }
    refusalTold = true;
    return nullptr;
}

void GameCtrl::RecordCampaignWin() {
    if (trialLevel > 0) {
        return;
    }
    UserDataManager* user = UserDataManager::Instance();
    // The level moves past the level played (one played in place of a refused one
    // counts too), never backwards; the reward is saved with it in the same write.
    const int levelAfter = std::max(user->LevelID(), std::min(levelID + 1, UserData::MaxLevel));
    user->RecordCampaignWin(levelAfter);
}

void GameCtrl::PlaceLevel(const LevelConfig* level) {
    if (level == nullptr) {
        if (!refusalTold) {
            Log::Error("the levelconfig is null, the level" + std::to_string(levelID));
        }
        return;
    }
    if (Common::LevelTowerTrans() == nullptr) {
        Log::Error("the level containers are missing, the scene is broken; nothing is placed for the level" +
                   std::to_string(levelID));
        return;
    }

    // A scene id without a record has been reported by the catalogue; the towers still stand.
    const std::string scenePath = ConfigData::Instance()->GetScenePrefabPath(level->SceneID);
    if (!scenePath.empty()) {
        if (GameObject* scene = GameTools::ResourceLoad("Scenes/" + scenePath, Common::LevelSceneTrans())) {
            scene->SetLayer(SceneryLayer);
        }
    }

    for (const LevelItem& item : level->ItemArr) {
        GameObject* obj = PlaceResource(item.ItemPrefabName, Common::LevelTowerTrans(), item.ItemPos, item.ItemAngle);
        if (obj == nullptr) {
            continue;
        }
        auto* tower = obj->GetComponent<ItemConfig>();
        if (tower == nullptr) {
            // Not a tower: it could never be counted, captured or won, so it does not stay.
            Log::Error("the tower prefab has no ItemConfig component, it is not placed: Prefabs/" +
                       item.ItemPrefabName);
            // Removed at once, so it is already gone when Prepare calls GameInit.
            World::Current().DestroyImmediate(obj);
            continue;
        }
        // Starts from the prefab's own item, so fields not overwritten below keep the prefab's
        // values. InitColor comes after SetLevelItem because the level's colour has to be in place
        // first.
        LevelItem own = tower->GetLevelItem();
        own.ItemBlood = item.ItemBlood;
        own.ItemColor = item.ItemColor;
        own.ItemPos = item.ItemPos;
        own.ItemAngle = item.ItemAngle;
        own.ItemPrefabName = item.ItemPrefabName;
        own.ItemAttack = item.ItemAttack;
        tower->SetLevelItem(own);
        tower->InitColor();
    }

    for (const LevelBlock& block : level->BlockArr) {
        PlaceResource(block.ItemPrefabName, Common::LevelBlockTrans(), block.ItemPos, block.ItemAngle);
    }
}

void GameCtrl::GameStart() {
    GameState = ::GameState::GameRunning;
    ItemConfigManager::Instance()->GameStart();
}

void GameCtrl::GameEnd() {
    // SpeedRate is static and would carry a changed speed into the next battle.
    ItemPlayer::SpeedRate = 1.0f;
    ItemConfigManager::Instance()->GameClear();
    PanelOpener::Close(PanelType::BattlePanel);
    // PVPState still holds what Prepare was given, and -1 marks a campaign battle or a trial.
    PanelOpener::Open(PVPState == -1 ? PanelType::CelebratePanel : PanelType::PVPSettlementPanel);
}

void GameCtrl::GameDie() {
    GameState = ::GameState::GameDie;
    AudioManager::Instance()->Pause();
    PanelOpener::Open(PanelType::DiePanel);
}

void GameCtrl::GamePause() { AudioManager::Instance()->Pause(); }

void GameCtrl::GameResume() { GameState = ::GameState::GameRunning; }

void GameCtrl::OnHandleHitCount(int count) {
    // A count of 0 adds one point and any other count two: counts of 0 and then 3 bring Score to 1
    // and then 3.
    Score += count == 0 ? 1 : 2;
    MessageManager::BroadMessage<int, int>("OnHandleScore", Score, count);
}

void GameCtrl::OnUpdaten() {
    // Runs in every game state, unlike the cutting below.
    board->DispatchTowerPointer();
    if (GameState == ::GameState::GameRunning) {
        ItemConfigManager::Instance()->ItemUpdaten();
        board->CutRoad();
    }
    // Must follow both pointer calls, as it clears the mark of this frame's press.
    board->EndFrame();
    if (World::Current().GetInput().GetKeyDown(KeyCode::Space)) {
        // Developer shortcut on devices with a keyboard.
        UserDataManager::Instance()->UpdateLevelID();
    }
}
