#include "BoardMaker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "../levelcheck/LevelChecker.h"
#include "battle/ItemConfig.h"

namespace {

constexpr int Tries = 400;
constexpr int Candidates = 16;
// Room between tower centres for the towers, their labels and the units between them.
constexpr float TowerSpacing = 6.5f;
constexpr float ObstacleToTower = 3.5f;
constexpr float ObstacleSpacing = 4.0f;
constexpr float MinX = -8.0f;
constexpr float MaxX = 8.0f;
constexpr float MinZ = -16.5f;
constexpr float MaxZ = 17.0f;

constexpr const char* SoldierPrefab = "SoldierTower_001";
constexpr const char* TankPrefab = "TankTower_001";
constexpr const char* ArrowPrefab = "ArrowTower_001";
constexpr const char* ObstaclePrefabs[] = {"Block_Rock_001", "Block_Tree_001", "Block_Wall_001", "Block_Crystal_001"};

constexpr int Blue = 0;
constexpr int Green = 1;
constexpr int Grey = 2;
constexpr int Red = 3;
constexpr int Yellow = 4;

struct Zone {
    float minX, maxX, minZ, maxZ;
};

// A tower still to be placed.
struct Wanted {
    int color;
    int kind;
    int troops;
    Zone zone;
};

float Snap(float value) { return std::round(value * 2.0f) / 2.0f; }

const char* PrefabOf(int kind) {
    return kind == ItemConfig::TankTower ? TankPrefab : kind == ItemConfig::ArrowTower ? ArrowPrefab : SoldierPrefab;
}

LevelItem Tower(glm::vec3 pos, int color, int kind, int troops) {
    LevelItem item;
    item.ItemPos = pos;
    item.ItemPrefabName = PrefabOf(kind);
    item.ItemBlood = std::clamp(troops, 1, 64);
    item.ItemColor = color;
    item.ItemAttack = kind;
    return item;
}

float NearestTower(const std::vector<LevelItem>& towers, glm::vec3 point) {
    float nearest = std::numeric_limits<float>::max();
    for (const LevelItem& tower : towers) {
        nearest = std::min(nearest, glm::distance(tower.ItemPos, point));
    }
    return nearest;
}

// The best of a few random points in the zone: the one farthest from the towers
// already placed, if it keeps the spacing.
bool PlacePoint(BoardRandom& random, const Zone& zone, const std::vector<LevelItem>& towers, glm::vec3& point) {
    float best = -1.0f;
    for (int i = 0; i < Candidates; ++i) {
        const glm::vec3 candidate(Snap(random.Range(zone.minX, zone.maxX)), 0.0f,
                                  Snap(random.Range(zone.minZ, zone.maxZ)));
        const float nearest = NearestTower(towers, candidate);
        if (nearest >= TowerSpacing && nearest > best) {
            best = nearest;
            point = candidate;
        }
    }
    return best >= 0.0f;
}

bool PlaceTowers(BoardRandom& random, const std::vector<Wanted>& wanted, std::vector<LevelItem>& towers) {
    for (const Wanted& tower : wanted) {
        glm::vec3 point;
        if (!PlacePoint(random, tower.zone, towers, point)) {
            return false;
        }
        towers.push_back(Tower(point, tower.color, tower.kind, tower.troops));
    }
    return true;
}

// Obstacles stand between two towers not too far apart, turned across the line
// between them, clear of every tower and of each other.
bool PlaceObstacles(BoardRandom& random, int count, const std::vector<LevelItem>& towers,
                    std::vector<LevelBlock>& blocks) {
    for (int n = 0; n < count; ++n) {
        bool placed = false;
        for (int attempt = 0; attempt < 60 && !placed && towers.size() >= 2; ++attempt) {
            const LevelItem& a = towers[static_cast<size_t>(random.Below(static_cast<int>(towers.size())))];
            const LevelItem& b = towers[static_cast<size_t>(random.Below(static_cast<int>(towers.size())))];
            const float apart = glm::distance(a.ItemPos, b.ItemPos);
            if (apart < 8.0f || apart > 20.0f) {
                continue;
            }
            const float along = random.Range(0.35f, 0.65f);
            const glm::vec3 middle = a.ItemPos + (b.ItemPos - a.ItemPos) * along;
            const glm::vec3 point(Snap(middle.x + random.Range(-1.0f, 1.0f)), 0.0f,
                                  Snap(middle.z + random.Range(-1.0f, 1.0f)));
            if (point.x < MinX + 0.5f || point.x > MaxX - 0.5f || point.z < MinZ + 1.5f || point.z > MaxZ - 2.0f ||
                NearestTower(towers, point) < ObstacleToTower) {
                continue;
            }
            bool clear = true;
            for (const LevelBlock& other : blocks) {
                clear = clear && glm::distance(other.ItemPos, point) >= ObstacleSpacing;
            }
            if (!clear) {
                continue;
            }
            LevelBlock block;
            block.ItemPos = point;
            block.ItemPrefabName = ObstaclePrefabs[random.Below(4)];
            const glm::vec3 line = b.ItemPos - a.ItemPos;
            // Across the line for walls and crystals, in steps of 15 degrees.
            const float across = std::atan2(line.x, line.z) * 180.0f / 3.14159265f + 90.0f;
            block.ItemAngle = glm::vec3(0.0f, std::round(across / 15.0f) * 15.0f, 0.0f);
            if (block.ItemAngle.y < 0.0f) {
                block.ItemAngle.y += 360.0f;
            }
            blocks.push_back(block);
            placed = true;
        }
        if (!placed) {
            return false;
        }
    }
    return true;
}

int Jitter(BoardRandom& random, int troops, int spread) {
    return troops + random.Below(2 * spread + 1) - spread;
}

// Where each opponent colour's towers stand, by the number of opponent colours.
std::vector<std::pair<int, Zone>> OpponentZones(int green, int red, int yellow) {
    std::vector<int> colors;
    for (const auto& [color, count] : {std::pair{Green, green}, std::pair{Red, red}, std::pair{Yellow, yellow}}) {
        if (count > 0) {
            colors.push_back(color);
        }
    }
    std::vector<std::pair<int, Zone>> zones;
    if (colors.size() == 1) {
        zones.push_back({colors[0], {MinX, MaxX, 7.0f, MaxZ}});
    } else if (colors.size() == 2) {
        zones.push_back({colors[0], {MinX, -1.5f, 3.0f, MaxZ}});
        zones.push_back({colors[1], {1.5f, MaxX, 3.0f, MaxZ}});
    } else if (colors.size() == 3) {
        zones.push_back({colors[0], {MinX, -3.0f, -3.0f, 11.0f}});
        zones.push_back({colors[1], {3.0f, MaxX, -3.0f, 11.0f}});
        zones.push_back({colors[2], {-6.0f, 6.0f, 11.5f, MaxZ}});
    }
    return zones;
}

glm::vec3 MirrorPoint(glm::vec3 p) { return {-p.x, 0.0f, -p.z}; }
glm::vec3 MirrorX(glm::vec3 p) { return {-p.x, 0.0f, p.z}; }
glm::vec3 MirrorZ(glm::vec3 p) { return {p.x, 0.0f, -p.z}; }

} // namespace

std::uint64_t BoardRandom::Next() {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float BoardRandom::Range(float low, float high) {
    const float unit = static_cast<float>(Next() >> 40) / static_cast<float>((1ull << 24) - 1);
    return low + unit * (high - low);
}

int BoardRandom::Below(int high) { return high <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(high)); }

std::vector<std::string> BoardMaker::Check(const LevelConfig& level, int opponents) {
    checker.ClearFaults();
    checker.CheckLevel(level, opponents);
    return checker.Faults();
}

bool BoardMaker::MakeCampaign(const LevelPlan& plan, LevelConfig& level, std::vector<std::string>& faults) {
    BoardRandom random(seed * 1000003ull + static_cast<std::uint64_t>(plan.id) +
                       static_cast<std::uint64_t>(plan.layout) * 7919ull);
    for (int attempt = 0; attempt < Tries; ++attempt) {
        std::vector<Wanted> wanted;
        // Blue: the first tower strongest, the full ones nearest the middle.
        for (int i = 0; i < plan.blue; ++i) {
            const bool full = i >= plan.blue - plan.fullBlue;
            const bool tank = i >= plan.blue - plan.fullBlue - plan.blueTanks && !full;
            const int troops = full ? 64 : i == 0 ? plan.blueTroops : Jitter(random, plan.blueTroops * 2 / 3, 2);
            const Zone zone = full ? Zone{-6.0f, 6.0f, -9.0f, -4.0f} : Zone{MinX, MaxX, MinZ, -8.5f};
            wanted.push_back({Blue, tank ? ItemConfig::TankTower : ItemConfig::SoldierTower, troops, zone});
        }
        // The opponents share their tanks and arrow towers out in turn.
        int tanks = plan.enemyTanks;
        int arrows = plan.enemyArrows;
        const auto zones = OpponentZones(plan.green, plan.red, plan.yellow);
        int most = std::max({plan.green, plan.red, plan.yellow});
        for (int i = 0; i < most; ++i) {
            for (const auto& [color, zone] : zones) {
                const int count = color == Green ? plan.green : color == Red ? plan.red : plan.yellow;
                if (i >= count) {
                    continue;
                }
                int kind = ItemConfig::SoldierTower;
                if (i > 0 && arrows > 0) {
                    kind = ItemConfig::ArrowTower;
                    --arrows;
                } else if (tanks > 0 && (i > 0 || count == 1)) {
                    kind = ItemConfig::TankTower;
                    --tanks;
                }
                const int troops = Jitter(random, plan.enemyTroops + (i == 0 ? 3 : 0), 2);
                wanted.push_back({color, kind, troops, zone});
            }
        }
        for (int i = 0; i < plan.grey; ++i) {
            const int kind = i < plan.greyArrows                  ? ItemConfig::ArrowTower
                             : i < plan.greyArrows + plan.greyTanks ? ItemConfig::TankTower
                                                                     : ItemConfig::SoldierTower;
            const int troops = Jitter(random, plan.greyTroops + (kind == ItemConfig::ArrowTower ? 2 : 0), 2);
            // With three opponents the grey towers keep to the middle column.
            const Zone middle = zones.size() == 3 ? Zone{-2.0f, 2.0f, -7.0f, 9.0f} : Zone{MinX, MaxX, -7.0f, 6.0f};
            wanted.push_back({Grey, kind, troops, middle});
        }

        LevelConfig candidate;
        candidate.LeveleID = plan.id;
        candidate.SceneID = CampaignScene(plan.id);
        if (!PlaceTowers(random, wanted, candidate.ItemArr)) {
            faults = {"level " + std::to_string(plan.id) + ": no room for every tower"};
            continue;
        }
        if (!PlaceObstacles(random, plan.obstacles, candidate.ItemArr, candidate.BlockArr)) {
            faults = {"level " + std::to_string(plan.id) + ": no room for every obstacle"};
            continue;
        }
        faults = Check(candidate, 0);
        if (faults.empty()) {
            level = std::move(candidate);
            return true;
        }
    }
    return false;
}

bool BoardMaker::MakePvp(const PvpPlan& plan, LevelConfig& level, std::vector<std::string>& faults) {
    const int opponents = plan.id / 1000;
    BoardRandom random(seed * 1000003ull + static_cast<std::uint64_t>(plan.id) +
                       static_cast<std::uint64_t>(plan.layout) * 7919ull);
    for (int attempt = 0; attempt < Tries; ++attempt) {
        // One side's towers: the first strongest, tanks last.
        std::vector<std::pair<int, int>> side; // kind, troops
        for (int i = 0; i < plan.towers; ++i) {
            const int kind = i >= plan.towers - plan.tanks ? ItemConfig::TankTower : ItemConfig::SoldierTower;
            side.push_back({kind, i == 0 ? plan.troops : Jitter(random, plan.troops / 2, 1)});
        }
        LevelConfig candidate;
        candidate.LeveleID = plan.id;
        candidate.SceneID = plan.id % 4 + 1;
        std::vector<LevelItem>& towers = candidate.ItemArr;
        bool room = true;

        // Blue's side, and mirrors of it: one opponent faces blue across the
        // middle; three hold the other corners; two share the top between them.
        const Zone blueZone = opponents == 3   ? Zone{MinX, -3.25f, MinZ, -6.5f}
                              : opponents == 2 ? Zone{-4.0f, 4.0f, MinZ, -8.0f}
                                               : Zone{MinX, MaxX, MinZ, -8.0f};
        std::vector<glm::vec3> bluePoints;
        for (const auto& [kind, troops] : side) {
            glm::vec3 point;
            room = room && PlacePoint(random, blueZone, towers, point);
            if (room) {
                towers.push_back(Tower(point, Blue, kind, troops));
                bluePoints.push_back(point);
            }
        }
        const auto mirrorSide = [&](int color, glm::vec3 (*mirror)(glm::vec3)) {
            for (size_t i = 0; room && i < side.size(); ++i) {
                const glm::vec3 point = mirror(bluePoints[i]);
                room = NearestTower(towers, point) >= TowerSpacing;
                towers.push_back(Tower(point, color, side[i].first, side[i].second));
            }
        };
        if (opponents == 1) {
            mirrorSide(Green, MirrorPoint);
        } else if (opponents == 3) {
            mirrorSide(Green, MirrorX);
            mirrorSide(Red, MirrorZ);
            mirrorSide(Yellow, MirrorPoint);
        } else {
            const Zone left{MinX, -2.0f, 3.0f, MaxZ};
            for (size_t i = 0; room && i < side.size(); ++i) {
                glm::vec3 point;
                room = PlacePoint(random, left, towers, point);
                if (room) {
                    towers.push_back(Tower(point, Green, side[i].first, side[i].second));
                }
            }
            const size_t greens = towers.size() - side.size();
            for (size_t i = greens; room && i < greens + side.size(); ++i) {
                const glm::vec3 point = MirrorX(towers[i].ItemPos);
                room = NearestTower(towers, point) >= TowerSpacing;
                towers.push_back(Tower(point, Red, side[i - greens].first, side[i - greens].second));
            }
        }
        // Grey towers in mirrored pairs, an odd one on the middle line.
        for (int i = 0; room && i < plan.grey; ++i) {
            const int kind = i < plan.greyArrows ? ItemConfig::ArrowTower : ItemConfig::SoldierTower;
            const int troops = plan.greyTroops;
            // With three opponents the grey towers keep to the line between the corners.
            const bool pair = i + 1 < plan.grey;
            const Zone middle = opponents == 2 ? Zone{-0.01f, 0.01f, -5.0f, 5.0f} : Zone{-0.01f, 0.01f, -0.01f, 0.01f};
            const Zone sides = opponents == 3 ? Zone{-7.5f, -4.0f, -0.01f, 0.01f} : Zone{-7.5f, -2.5f, -6.0f, 6.0f};
            const Zone zone = pair ? sides : middle;
            glm::vec3 point;
            room = PlacePoint(random, zone, towers, point);
            if (!room) {
                break;
            }
            towers.push_back(Tower(point, Grey, kind, troops));
            if (pair) {
                const glm::vec3 twin = opponents == 1 ? MirrorPoint(point) : MirrorX(point);
                room = NearestTower(towers, twin) >= TowerSpacing;
                towers.push_back(Tower(twin, Grey, kind, troops));
                ++i;
            }
        }
        // Obstacles in mirrored pairs too (a box looks the same turned half round).
        for (int i = 0; room && i < plan.obstacles; i += 2) {
            const size_t first = candidate.BlockArr.size();
            room = PlaceObstacles(random, 1, towers, candidate.BlockArr);
            if (!room) {
                break;
            }
            LevelBlock twin = candidate.BlockArr[first];
            twin.ItemPos = opponents == 1 ? MirrorPoint(twin.ItemPos) : MirrorX(twin.ItemPos);
            if (opponents != 1) {
                twin.ItemAngle.y = std::fmod(360.0f - twin.ItemAngle.y, 360.0f);
            }
            bool clear = NearestTower(towers, twin.ItemPos) >= ObstacleToTower;
            for (const LevelBlock& other : candidate.BlockArr) {
                clear = clear && glm::distance(other.ItemPos, twin.ItemPos) >= ObstacleSpacing;
            }
            if (clear) {
                candidate.BlockArr.push_back(twin);
            }
        }
        if (!room) {
            faults = {"level " + std::to_string(plan.id) + ": no room for every tower and obstacle"};
            continue;
        }
        faults = Check(candidate, opponents);
        if (faults.empty()) {
            level = std::move(candidate);
            return true;
        }
    }
    return false;
}
