/*
 * Checks levels by building each one in a real game world and looking at it as the battle would.
 * CheckerWorld sets up that world, and it must exist before the checks that place objects or use
 * the camera. CheckLevel first tests the bare records, then places scenery, towers and obstacles,
 * tests sight and view on the placed board, and clears it for the next level. Findings do not stop
 * a check; they are gathered as text in the shared list of faults. CheckNearCopies needs no placed
 * board, as it compares the levels' records pair by pair.
 */
#include "LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include <unistd.h>

#include "game/BattleRunner.h"
#include "core/Common.h"
#include "game/GameComponents.h"
#include "core/GameTools.h"
#include "data/catalogue/ConfigData.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/platform/Paths.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

// Towers and line-of-sight blockers, the mask the battle tests sight with.
constexpr int SightMask = (1 << 7) | (1 << 10);
// The same layer as bit 7 of SightMask: a tower on another layer could be missed by the sight
// lines.
constexpr int TowerLayer = 7;
// The view runs from 0 to 1 on both axes, so these limits keep a margin of 5 % free at each edge.
constexpr float ViewMin = 0.05f;
constexpr float ViewMax = 0.95f;

// %g drops trailing zeros, so a position reads "(1.5, 0, -3)".
std::string Format(const glm::vec3& v) {
    char text[96];
    std::snprintf(text, sizeof(text), "(%g, %g, %g)", v.x, v.y, v.z);
    return text;
}

// Leaves out 0, the player's blue, and 2, the neutral grey. Numbers outside 0 to 4 are no
// opponents either; CheckRecords reports them on their own.
bool IsOpponentColor(int color) { return color == 1 || color == 3 || color == 4; }

} // namespace

// Sets the paths and the screen size before the world is made and the game prepared. The result of
// the preparation is kept in ready instead of being thrown.
CheckerWorld::CheckerWorld(const std::string& contentDir) {
    if (!contentDir.empty()) {
        // Made absolute at once, so a later change of the working directory does not matter. An
        // empty contentDir leaves the content path as it is.
        Paths::SetContentPath(std::filesystem::absolute(contentDir).string());
    }
    // The process id in the name gives runs at the same time a data folder each, so the destructor
    // of one does not delete the other's files.
    dataFolder = std::filesystem::temp_directory_path() / ("towerconquest-levels-" + std::to_string(::getpid()));
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    Paths::SetPersistentDataPath(dataFolder.string());
    Screen::SetSize(720, 1560);
    world = std::make_unique<World>();
    RegisterGameComponents();
    ready = BattleRunner::PrepareGame();
}

CheckerWorld::~CheckerWorld() {
    // The world goes first, while its data folder is still there; only then is the folder deleted.
    world.reset();
    std::error_code error;
    // The overload with an error code reports failure through it, where the other would throw out
    // of a destructor.
    std::filesystem::remove_all(dataFolder, error);
}

// With a source set, a fault reads "source: level 12: text"; without one it starts at "level 12".
void LevelChecker::Fault(const LevelConfig& level, const std::string& text) {
    faults.push_back((source.empty() ? "" : source + ": ") + "level " + std::to_string(level.LeveleID) + ": " + text);
}

// Leaves the board empty at the end. The opponents argument is the number a match expects; 0 skips
// that comparison in CheckRecords.
void LevelChecker::CheckLevel(const LevelConfig& level, int opponents) {
    ++checkedLevels;
    CheckRecords(level, opponents);
    // Objects left from an earlier board could block sight lines or be hit in place of this
    // level's towers.
    ClearBoard();

    const std::string scenePath = "Scenes/" + ConfigData::Instance()->GetScenePrefabPath(level.SceneID);
    if (Place(scenePath, glm::vec3(0.0f), glm::vec3(0.0f), Common::LevelSceneTrans()) == nullptr) {
        Fault(level, "the scenery " + scenePath + " of scene " + std::to_string(level.SceneID) + " does not load");
    }

    std::vector<GameObject*> towers;
    for (std::size_t i = 0; i < level.ItemArr.size(); ++i) {
        const LevelItem& item = level.ItemArr[i];
        GameObject* tower = Place("Prefabs/" + item.ItemPrefabName, item.ItemPos, item.ItemAngle,
                                  Common::LevelTowerTrans());
        if (tower == nullptr) {
            // The null test comes first because the next branch calls into the tower. Each tower
            // gets at most one of the two faults.
            Fault(level, "tower " + std::to_string(i) + ": the prefab " + item.ItemPrefabName + " does not load");
        } else if (tower->layer() != TowerLayer || tower->GetComponent<Collider>() == nullptr) {
            Fault(level, "tower " + std::to_string(i) + ": the prefab " + item.ItemPrefabName +
                             " has no collider on layer 7 on its root");
        }
        // A tower that failed to load is still added, as nullptr, so that towers[i] stays the
        // partner of ItemArr[i]. CheckSight relies on the equal indexes.
        towers.push_back(tower);
    }
    const std::vector<std::string>& fitting = SceneryObstacles(level.SceneID);
    for (std::size_t i = 0; i < level.BlockArr.size(); ++i) {
        const LevelBlock& block = level.BlockArr[i];
        // An obstacle foreign to the scenery is reported but still placed below, so the sight
        // check sees the board as the level describes it.
        if (std::find(fitting.begin(), fitting.end(), block.ItemPrefabName) == fitting.end()) {
            Fault(level, "obstacle " + std::to_string(i) + ": " + block.ItemPrefabName +
                             " does not belong in the scenery of scene " + std::to_string(level.SceneID));
        }
        if (Place("Prefabs/" + block.ItemPrefabName, block.ItemPos, block.ItemAngle, Common::LevelBlockTrans()) ==
            nullptr) {
            Fault(level, "obstacle " + std::to_string(i) + ": the prefab " + block.ItemPrefabName + " does not load");
        }
    }

    // Must run before the board is cleared, since it casts lines against the placed objects and
    // uses their pointers.
    CheckSight(level, towers);
    CheckView(level);
    ClearBoard();
}

const std::vector<std::string>& LevelChecker::SceneryObstacles(int sceneId) {
    // Rocks and walls stand in every scenery; trees grow on the grass, cacti in
    // the sand, ice crystals on the snow and basalt columns on the lava.
    static const std::vector<std::vector<std::string>> sets = {
        {"Block_Tree_001", "Block_Rock_001", "Block_Wall_001"},
        {"Block_Cactus_001", "Block_Rock_001", "Block_Wall_001"},
        {"Block_Crystal_001", "Block_Rock_001", "Block_Wall_001"},
        {"Block_Basalt_001", "Block_Rock_001", "Block_Wall_001"},
    };
    static const std::vector<std::string> none;
    // Scene ids count from 1, so scene 2 takes sets[1], the cactus set. An unknown id gets the
    // empty list, which makes each obstacle of such a level a fault. Both lists are static, so the
    // returned reference stays valid.
    return sceneId >= 1 && sceneId <= static_cast<int>(sets.size()) ? sets[static_cast<size_t>(sceneId - 1)] : none;
}

void LevelChecker::CheckRecords(const LevelConfig& level, int opponents) {
    // Goes on after the fault, as the other record checks also work on one tower or none.
    if (level.ItemArr.size() < 2) {
        Fault(level, "a battle needs at least two towers");
    }
    int blue = 0;
    // A set, so several towers of one colour count as one opponent: colours 1, 1 and 3 make two.
    std::set<int> opponentColors;
    for (std::size_t i = 0; i < level.ItemArr.size(); ++i) {
        const LevelItem& item = level.ItemArr[i];
        const std::string name = "tower " + std::to_string(i);
        if (item.ItemColor < 0 || item.ItemColor > 4) {
            Fault(level, name + " has the unknown colour " + std::to_string(item.ItemColor));
        }
        if (item.ItemAttack != 0 && item.ItemAttack != 1 && item.ItemAttack != 3) {
            Fault(level, name + " has the unknown kind " + std::to_string(item.ItemAttack));
        }
        if (item.ItemBlood < 1 || item.ItemBlood > Common::MaxBlood) {
            Fault(level, name + " starts with " + std::to_string(item.ItemBlood) + " troops, outside 1 to 64");
        }
        blue += item.ItemColor == 0 ? 1 : 0;
        if (IsOpponentColor(item.ItemColor)) {
            opponentColors.insert(item.ItemColor);
        }
    }
    if (blue == 0) {
        Fault(level, "no blue tower: the player has lost before the start");
    }
    // These faults go into the common list and are also counted apart in placementFaults.
    for (const std::string& fault : LevelPlacementFaults(level)) {
        Fault(level, fault);
        ++placementFaults;
    }
    // Only matches are held to a number; a campaign level passes 0 and may have any count of
    // opponent colours.
    if (opponents > 0 && static_cast<int>(opponentColors.size()) != opponents) {
        Fault(level, "a match against " + std::to_string(opponents) + " opponents has " +
                         std::to_string(opponentColors.size()) + " opponent colours");
    }
}

// Puts a copy of the prefab under the given container, where ClearBoard will find it. Returns
// nullptr, with nothing added to the world, when the prefab does not load; the caller words the
// fault.
GameObject* LevelChecker::Place(const std::string& path, const glm::vec3& position, const glm::vec3& angle,
                                Transform* parent) {
    GameObject* prefab = Resources::LoadPrefab(path);
    if (prefab == nullptr) {
        return nullptr;
    }
    GameObject* object = World::Current().Instantiate(prefab, parent);
    object->transform()->SetPosition(position);
    object->transform()->SetEulerAngles(angle);
    return object;
}

void LevelChecker::CheckSight(const LevelConfig& level, const std::vector<GameObject*>& towers) {
    // The towers and obstacles were only just moved, so the physics has to take over their new
    // places before lines are cast.
    Physics::SyncTransforms();
    // sees[i][j] says whether tower i sees tower j. Rows and columns of towers that did not load
    // stay false.
    std::vector<std::vector<bool>> sees(towers.size(), std::vector<bool>(towers.size(), false));
    for (std::size_t i = 0; i < towers.size(); ++i) {
        if (towers[i] == nullptr) {
            continue;
        }
        bool seesOne = false;
        for (std::size_t j = 0; j < towers.size(); ++j) {
            if (i == j || towers[j] == nullptr) {
                continue;
            }
            RaycastHit hit;
            if (Physics::Linecast(level.ItemArr[i].ItemPos, level.ItemArr[j].ItemPos, hit, SightMask)) {
                // Sight counts only when the object hit is the target itself; an obstacle or a
                // third tower in between leaves it false. Each pair is cast both ways, as the two
                // directions need not agree.
                sees[i][j] = hit.gameObject() == towers[j];
                seesOne = seesOne || sees[i][j];
            }
        }
        if (!seesOne) {
            Fault(level, "tower " + std::to_string(i) + " at " + Format(level.ItemArr[i].ItemPos) +
                             " sees no other tower");
        }
    }
    CheckGroups(level, sees);
}

// Roads follow sight, so towers that no chain of sight links can never reach
// each other: the battle would stall with both groups alive.
void LevelChecker::CheckGroups(const LevelConfig& level, const std::vector<std::vector<bool>>& sees) {
    if (sees.empty()) {
        return;
    }
    // A flood fill: -1 marks a tower not yet reached, and each unreached tower starts a new group.
    // If 0 and 1 see each other and 2 and 3 do too, the groups are 0, 0, 1, 1 and the count of 2
    // is a fault.
    std::vector<int> group(sees.size(), -1);
    int groups = 0;
    for (std::size_t start = 0; start < sees.size(); ++start) {
        if (group[start] != -1) {
            continue;
        }
        std::vector<std::size_t> open = {start};
        group[start] = groups;
        while (!open.empty()) {
            const std::size_t i = open.back();
            open.pop_back();
            for (std::size_t j = 0; j < sees.size(); ++j) {
                // Sight in one direction is enough to link two towers. The group is set before the
                // push, so each tower enters the open list once.
                if (group[j] == -1 && (sees[i][j] || sees[j][i])) {
                    group[j] = groups;
                    open.push_back(j);
                }
            }
        }
        ++groups;
    }
    if (groups > 1) {
        Fault(level, "the towers fall into " + std::to_string(groups) + " groups that cannot see each other");
    }
}

void LevelChecker::CheckView(const LevelConfig& level) {
    Camera* camera = Common::GameCamera();
    if (camera == nullptr) {
        Fault(level, "there is no game camera to look through");
        return;
    }
    // Tests the one point where the object stands, not its outline; the margins in ViewMin and
    // ViewMax leave room for its size.
    auto check = [&](const std::string& what, const glm::vec3& position) {
        const glm::vec3 viewport = camera->WorldToViewportPoint(position);
        if (viewport.x < ViewMin || viewport.x > ViewMax || viewport.y < ViewMin || viewport.y > ViewMax) {
            Fault(level, what + " at " + Format(position) + " is outside the camera's view");
        }
    };
    for (std::size_t i = 0; i < level.ItemArr.size(); ++i) {
        check("tower " + std::to_string(i), level.ItemArr[i].ItemPos);
    }
    for (std::size_t i = 0; i < level.BlockArr.size(); ++i) {
        check("obstacle " + std::to_string(i), level.BlockArr[i].ItemPos);
    }
}

// Measures how far two boards are apart, in world units on the ground. Boards in different scenes,
// or with different numbers or kinds of towers, cannot be copies and get the huge value Apart.
// Obstacles do not count.
float LevelChecker::BoardDistance(const LevelConfig& a, const LevelConfig& b) {
    constexpr float Apart = 1e9f;
    if (a.SceneID != b.SceneID || a.ItemArr.size() != b.ItemArr.size() || a.ItemArr.empty()) {
        return Apart;
    }
    // Multisets ignore the order of the towers but keep repeats: two blue towers of one kind do
    // not equal one. Once both are equal, each tower is sure to have a like one on the other
    // board.
    std::multiset<std::pair<int, int>> kindsA;
    std::multiset<std::pair<int, int>> kindsB;
    for (size_t i = 0; i < a.ItemArr.size(); ++i) {
        kindsA.insert({a.ItemArr[i].ItemColor, a.ItemArr[i].ItemAttack});
        kindsB.insert({b.ItemArr[i].ItemColor, b.ItemArr[i].ItemAttack});
    }
    if (kindsA != kindsB) {
        return Apart;
    }
    // The mean distance from each tower of from to the nearest like tower of to.
    const auto oneWay = [](const LevelConfig& from, const LevelConfig& to) {
        float sum = 0.0f;
        for (const LevelItem& tower : from.ItemArr) {
            float nearest = Apart;
            for (const LevelItem& other : to.ItemArr) {
                if (other.ItemColor == tower.ItemColor && other.ItemAttack == tower.ItemAttack) {
                    const float dx = tower.ItemPos.x - other.ItemPos.x;
                    const float dz = tower.ItemPos.z - other.ItemPos.z;
                    nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
                }
            }
            sum += nearest;
        }
        return sum / static_cast<float>(from.ItemArr.size());
    };
    float best = Apart;
    // The second board is tried as it is and flipped left to right, so a mirrored copy is found as
    // well.
    for (const float mirror : {1.0f, -1.0f}) {
        LevelConfig mirrored = b;
        for (LevelItem& item : mirrored.ItemArr) {
            item.ItemPos.x *= mirror;
        }
        // The nearest tower may be shared by several, so one direction alone can hide a
        // difference. Taking the mean of both evens this out: 1 one way and 3 the other give 2.
        best = std::min(best, (oneWay(a, mirrored) + oneWay(mirrored, a)) * 0.5f);
    }
    return best;
}

// Compares each pair once and blames the later level in the list. The closest pair is kept across
// calls, so after several lists it is the closest of them all; kind tells which list it came from.
void LevelChecker::CheckNearCopies(const std::vector<LevelConfig>& levels, const std::string& kind) {
    for (size_t i = 0; i < levels.size(); ++i) {
        for (size_t j = i + 1; j < levels.size(); ++j) {
            const float distance = BoardDistance(levels[i], levels[j]);
            if (distance < closestDistance) {
                closestDistance = distance;
                closestPair = kind + " " + std::to_string(levels[i].LeveleID) + " and " +
                              std::to_string(levels[j].LeveleID);
            }
            if (distance < NearCopyDistance) {
                char text[160];
                std::snprintf(text, sizeof(text), "is a near-copy of %s %d: matching towers %.2f apart on average, "
                              "closer than %.1f", kind.c_str(), levels[i].LeveleID, static_cast<double>(distance),
                              static_cast<double>(NearCopyDistance));
                Fault(levels[j], text);
            }
        }
    }
}

// Tests the area shared by all levels, so its faults carry no level number.
void LevelChecker::CheckPlayableArea() {
    Camera* camera = Common::GameCamera();
    if (camera == nullptr) {
        faults.push_back("there is no game camera to look through");
        return;
    }
    // The four corners on the ground are enough: what the camera sees is convex, so a flat
    // rectangle lies inside when its corners do.
    for (const float x : {PlayableArea::MinX, PlayableArea::MaxX}) {
        for (const float z : {PlayableArea::MinZ, PlayableArea::MaxZ}) {
            const glm::vec3 corner(x, 0.0f, z);
            const glm::vec3 viewport = camera->WorldToViewportPoint(corner);
            if (viewport.x < ViewMin || viewport.x > ViewMax || viewport.y < ViewMin || viewport.y > ViewMax) {
                faults.push_back("the playable area's corner " + Format(corner) + " is outside the camera's view");
            }
        }
    }
}

// Empties the three containers that Place fills, and removes the children at once so that the next
// level does not meet them. A container that does not exist is skipped.
void LevelChecker::ClearBoard() {
    for (Transform* container : {Common::LevelSceneTrans(), Common::LevelTowerTrans(), Common::LevelBlockTrans()}) {
        if (container != nullptr) {
            GameTools::ClearAllChildImmediate(container);
        }
    }
}
