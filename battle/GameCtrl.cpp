#include "battle/GameCtrl.h"

#include <string>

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
        world->GetInput().Pointers().Add(board, PointerRouter::WorldOrder);
    }
}

void GameCtrl::OnHandleGameState(::GameState state) {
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
    ItemConfigManager::Instance()->GameClear();

    GameState = ::GameState::GameReady;
    Score = 0;
    StarCount = 0;
    Gold = 0;
    levelID = UserDataManager::Instance()->LevelID();

    GameTools::ClearAllChildImmediate(Common::LevelSceneTrans());
    GameTools::ClearAllChildImmediate(Common::LevelTowerTrans());
    GameTools::ClearAllChildImmediate(Common::LevelBlockTrans());

    PVPState = pvpType;
    if (pvpType == -1) {
        Common::IntervalTime = 8.0f;
        PlaceLevel(LevelConfigScriptObject::Instance()->GetLevelByID(levelID));
    } else {
        Common::IntervalTime = 2.0f;
        PlaceLevel(PVPConfigScriptObject::Instance()->GetLevelByKey(pvpType));
    }

    ItemConfigManager::Instance()->GameInit();
}

void GameCtrl::PlaceLevel(const LevelConfig* level) {
    if (level == nullptr) {
        Log::Error("the levelconfig is null, the level" + std::to_string(levelID));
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
            World::Current().DestroyImmediate(obj);
            continue;
        }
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
    ItemPlayer::SpeedRate = 1.0f;
    ItemConfigManager::Instance()->GameClear();
    PanelOpener::Close(PanelType::BattlePanel);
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
    Score += count == 0 ? 1 : 2;
    MessageManager::BroadMessage<int, int>("OnHandleScore", Score, count);
}

void GameCtrl::OnUpdaten() {
    board->DispatchTowerPointer();
    if (GameState == ::GameState::GameRunning) {
        ItemConfigManager::Instance()->ItemUpdaten();
        board->CutRoad();
    }
    board->EndFrame();
    if (World::Current().GetInput().GetKeyDown(KeyCode::Space)) {
        // Developer shortcut on devices with a keyboard.
        UserDataManager::Instance()->UpdateLevelID();
    }
}
