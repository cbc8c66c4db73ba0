#pragma once
// A small battle board for scenario tests: the scene "Game" with its anchors,
// the fixture prefabs (towers, roads, units, arrows, a wall), and helpers that
// place a level from records, start it, press and release the pointer and make
// units and arrows by hand.

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "core/PanelOpener.h"
#include "battle/GameCtrl.h"
#include "battle/ItemArrow.h"
#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "battle/ItemPlayer.h"
#include "battle/ItemRoad.h"
#include "battle/LevelConfigScriptObject.h"
#include "battle/PVPConfigScriptObject.h"
#include "core/Common.h"
#include "core/MessageManager.h"
#include "data/save/UserDataManager.h"
#include "engine/Camera.h"
#include "engine/Resources.h"
#include "engine/platform/Paths.h"
#include "services/GamePoolManager.h"
#include "support/TestWorld.h"

// Tower records by hand: Item(pos, blood, color, kind).
inline LevelItem Item(glm::vec3 pos, int blood, int color, int attack = ItemConfig::SoldierTower) {
    LevelItem item;
    item.ItemPos = pos;
    item.ItemPrefabName = "Tower";
    item.ItemBlood = blood;
    item.ItemColor = color;
    item.ItemAttack = attack;
    return item;
}

inline LevelBlock Wall(glm::vec3 pos) {
    LevelBlock block;
    block.ItemPos = pos;
    block.ItemPrefabName = "Wall";
    return block;
}

inline nlohmann::json LevelJson(int id, const std::vector<LevelItem>& items, const std::vector<LevelBlock>& blocks) {
    nlohmann::json level = {{"LeveleID", id}, {"SceneID", 1}, {"ItemArr", nlohmann::json::array()},
                            {"BlockArr", nlohmann::json::array()}};
    for (const LevelItem& item : items) {
        level["ItemArr"].push_back({{"ItemPos", {item.ItemPos.x, item.ItemPos.y, item.ItemPos.z}},
                                    {"ItemAngle", {item.ItemAngle.x, item.ItemAngle.y, item.ItemAngle.z}},
                                    {"ItemPrefabName", item.ItemPrefabName},
                                    {"ItemBlood", item.ItemBlood},
                                    {"ItemColor", item.ItemColor},
                                    {"ItemAttack", item.ItemAttack}});
    }
    for (const LevelBlock& block : blocks) {
        level["BlockArr"].push_back({{"ItemPos", {block.ItemPos.x, block.ItemPos.y, block.ItemPos.z}},
                                     {"ItemAngle", {block.ItemAngle.x, block.ItemAngle.y, block.ItemAngle.z}},
                                     {"ItemPrefabName", block.ItemPrefabName}});
    }
    return level;
}

// Records every panel the battle opens and closes.
class RecordingPanels : public PanelService {
public:
    explicit RecordingPanels(std::vector<std::string>& log) : calls(log) {}
    void Open(PanelType type) override { calls.push_back(std::string("open ") + PanelTypeName(type)); }
    void Close(PanelType type) override { calls.push_back(std::string("close ") + PanelTypeName(type)); }

private:
    std::vector<std::string>& calls;
};

class BattleBoard {
public:
    BattleBoard() {
        Paths::SetContentPath(std::string(GAME_TEST_FIXTURES) + "/battle/content");
        SceneLoader::LoadScene(std::string(GAME_CONTENT_DIR) + "/Scenes/Game.scene");
        world.Step(); // Game wakes and starts: anchors, frame loop, the game flow
        GameCtrl::Instance();
    }

    TestWorld world;

    // Places a campaign level (pvp -1) or a PVP level of that many opponents.
    void Place(const std::vector<LevelItem>& items, const std::vector<LevelBlock>& blocks = {}, int pvp = -1) {
        if (pvp == -1) {
            const int id = UserDataManager::Instance()->LevelID();
            const nlohmann::json table = {{"levelArr", {LevelJson(id, items, blocks)}}};
            LevelConfigScriptObject::Instance()->LoadFromText(table.dump(), "test");
        } else {
            const nlohmann::json table = {{"pvpArr", {LevelJson(pvp * 1000 + 1, items, blocks)}}};
            PVPConfigScriptObject::Instance()->LoadFromText(table.dump(), "test");
        }
        GameCtrl::Instance()->GameReady(pvp);
        world.Step(); // the towers start
    }

    void Start() {
        GameCtrl::Instance()->GameState = GameState::GameStart;
        GameCtrl::Instance()->GameStart();
    }

    void PlaceAndStart(const std::vector<LevelItem>& items, const std::vector<LevelBlock>& blocks = {}, int pvp = -1) {
        Place(items, blocks, pvp);
        Start();
    }

    ItemConfig* Tower(int index) const { return ItemConfigManager::Instance()->GetItem(index); }

    // Screen point of a tower's body, where a finger presses it.
    static glm::vec2 ScreenOf(const glm::vec3& worldPoint) {
        const glm::vec3 p = Common::GameCamera()->WorldToScreenPoint(worldPoint);
        return {p.x, p.y};
    }
    glm::vec2 ScreenOfTower(int index) const { return ScreenOf(Tower(index)->TransPos() + glm::vec3(0, 2, 0)); }

    // One frame with the pointer pressed, moved or released at a screen point.
    void Press(glm::vec2 at) {
        world->GetInput().BeginFrame();
        world->GetInput().PointerDown(at);
        world->Step(0.02f);
    }
    void Move(glm::vec2 at) {
        world->GetInput().BeginFrame();
        world->GetInput().PointerMove(at);
        world->Step(0.02f);
    }
    void Release(glm::vec2 at) {
        world->GetInput().BeginFrame();
        world->GetInput().PointerMove(at);
        world->GetInput().PointerUp(at);
        world->Step(0.02f);
    }
    // The player's whole gesture from one tower to another.
    void Drag(int from, int to) {
        Press(ScreenOfTower(from));
        Move((ScreenOfTower(from) + ScreenOfTower(to)) * 0.5f);
        Move(ScreenOfTower(to));
        Release(ScreenOfTower(to));
    }

    // A unit from the pool, put into play by hand.
    static ItemPlayer* Unit(PoolType type, int kind, int color, glm::vec3 at, glm::vec3 direction) {
        GameObject* obj = GamePoolManager::Instance()->GetObjByPoolType(type, Common::LevelPlayerTrans());
        auto* unit = obj->GetComponent<ItemPlayer>();
        unit->InitPlayer(kind, color, at, direction);
        return unit;
    }
    static ItemPlayer* Soldier(int color, glm::vec3 at, glm::vec3 direction) {
        return Unit(PoolType::Solider, 0, color, at, direction);
    }
    static ItemPlayer* Tank(int color, glm::vec3 at, glm::vec3 direction) {
        return Unit(PoolType::Tank, 1, color, at, direction);
    }
    static ItemArrow* Arrow(int color, glm::vec3 at, glm::vec3 direction) {
        GameObject* obj = GamePoolManager::Instance()->GetObjByPoolType(PoolType::Arrow, Common::LevelPlayerTrans());
        auto* arrow = obj->GetComponent<ItemArrow>();
        arrow->Init(color, at, direction);
        return arrow;
    }

    // Counts a message while the board lives.
    template <class... A>
    int* Count(const std::string& name) {
        counters.push_back(std::make_unique<int>(0));
        int* counter = counters.back().get();
        MessageManager::AddListener<A...>(name, Delegate<A...>::FromCallable([counter](A...) { ++*counter; }));
        return counter;
    }

private:
    std::vector<std::unique_ptr<int>> counters;
};
