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
constexpr const char* RockPrefab = "Block_Rock_001";
constexpr const char* WallPrefab = "Block_Wall_001";
// A wall's length; the gate between two runs of wall is this wide.
constexpr float WallLength = 8.0f;
constexpr float GateWidth = 7.0f;
constexpr float GateZ = 4.0f;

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
bool PlaceObstacles(BoardRandom& random, int count, const std::vector<LevelItem>& towers, int scene,
                    std::vector<LevelBlock>& blocks) {
    const std::vector<std::string>& fitting = LevelChecker::SceneryObstacles(scene);
    if (fitting.empty()) {
        return count == 0;
    }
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
            block.ItemPrefabName = fitting[static_cast<size_t>(random.Below(static_cast<int>(fitting.size())))];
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

// Runs of wall across the board at GateZ from edge to edge, but for a gap of
// GateWidth around gateX: the only straight way between the two halves.
void PlaceWall(float gateX, std::vector<LevelBlock>& blocks) {
    const auto run = [&](float from, float to) {
        // Pieces from the gate outwards, each reaching past the edge of the last.
        const float direction = to > from ? 1.0f : -1.0f;
        for (float start = from; (to - start) * direction > 0.0f; start += direction * (WallLength - 0.5f)) {
            LevelBlock block;
            const float centre = start + direction * WallLength / 2.0f;
            block.ItemPos = glm::vec3(std::clamp(centre, MinX - 1.0f, MaxX + 1.0f), 0.0f, GateZ);
            block.ItemPrefabName = WallPrefab;
            blocks.push_back(block);
        }
    };
    run(gateX - GateWidth / 2.0f, MinX - 1.0f);
    run(gateX + GateWidth / 2.0f, MaxX + 1.0f);
}

// How many towers below the wall have a clear line through the gate to a tower
// above it, well clear of the wall's ends. With a single one, the two sides'
// units meet head on in the gap for ever and the board never comes to a decision.
int GateLanes(const std::vector<LevelItem>& towers, const std::vector<LevelBlock>& blocks, float gateX) {
    constexpr float Clearance = 1.0f;
    int lanes = 0;
    for (const LevelItem& low : towers) {
        if (low.ItemPos.z >= GateZ) {
            continue;
        }
        bool lane = false;
        for (const LevelItem& high : towers) {
            if (high.ItemPos.z <= GateZ || lane) {
                continue;
            }
            const float t = (GateZ - low.ItemPos.z) / (high.ItemPos.z - low.ItemPos.z);
            const float x = low.ItemPos.x + t * (high.ItemPos.x - low.ItemPos.x);
            lane = std::abs(x - gateX) <= GateWidth / 2.0f - Clearance;
        }
        lanes += lane ? 1 : 0;
    }
    // An obstacle in the gap closes it.
    for (const LevelBlock& block : blocks) {
        if (block.ItemPrefabName != WallPrefab && glm::distance(block.ItemPos, glm::vec3(gateX, 0.0f, GateZ)) < 4.0f) {
            return 0;
        }
    }
    return lanes;
}

// A rock halfway along the line from each blue tower to the nearest tower of
// another colour, where it keeps clear of every tower and obstacle: the
// shortest way is hidden, and the player has to find one around it.
void PlaceSightRocks(const std::vector<LevelItem>& towers, std::vector<LevelBlock>& blocks) {
    for (const LevelItem& tower : towers) {
        if (tower.ItemColor != Blue || tower.ItemBlood >= 64) {
            continue;
        }
        const LevelItem* nearest = nullptr;
        for (const LevelItem& other : towers) {
            if (other.ItemColor != Blue &&
                (nearest == nullptr || glm::distance(tower.ItemPos, other.ItemPos) <
                                           glm::distance(tower.ItemPos, nearest->ItemPos))) {
                nearest = &other;
            }
        }
        if (nearest == nullptr) {
            continue;
        }
        const glm::vec3 middle = (tower.ItemPos + nearest->ItemPos) * 0.5f;
        const glm::vec3 point(Snap(middle.x), 0.0f, Snap(middle.z));
        bool clear = NearestTower(towers, point) >= ObstacleToTower;
        for (const LevelBlock& other : blocks) {
            clear = clear && glm::distance(other.ItemPos, point) >= ObstacleSpacing;
        }
        if (clear) {
            LevelBlock block;
            block.ItemPos = point;
            block.ItemPrefabName = RockPrefab;
            blocks.push_back(block);
        }
    }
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
    const bool gate = (plan.shape & WallGate) != 0;
    const bool fronts = (plan.shape & TwoFronts) != 0;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        // The gap in the wall, somewhere off the edges.
        const float gateX = gate ? Snap(random.Range(-3.0f, 3.0f)) : 0.0f;
        std::vector<Wanted> wanted;
        // Blue: the first tower strongest, the full ones nearest the middle.
        // Between two fronts blue holds a band across the middle.
        const Zone blueZone = fronts ? Zone{MinX, MaxX, -6.5f, 0.5f} : Zone{MinX, MaxX, MinZ, -8.5f};
        const Zone fullZone = fronts ? Zone{-6.0f, 6.0f, -6.0f, 0.0f}
                                     : Zone{-6.0f, 6.0f, -9.0f, -4.0f};
        for (int i = 0; i < plan.blue; ++i) {
            const bool full = i >= plan.blue - plan.fullBlue;
            const bool tank = i >= plan.blue - plan.fullBlue - plan.blueTanks && !full;
            const int troops = full ? 64 : i == 0 ? plan.blueTroops : Jitter(random, plan.blueTroops * 2 / 3, 2);
            wanted.push_back({Blue, tank ? ItemConfig::TankTower : ItemConfig::SoldierTower, troops,
                              full ? fullZone : blueZone});
        }
        // The opponents share their tanks and arrow towers out in turn.
        int tanks = plan.enemyTanks;
        int arrows = plan.enemyArrows;
        const auto zones = OpponentZones(plan.green, plan.red, plan.yellow);
        int most = std::max({plan.green, plan.red, plan.yellow});
        for (int i = 0; i < most; ++i) {
            for (size_t z = 0; z < zones.size(); ++z) {
                const auto& [color, upper] = zones[z];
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
                Zone zone = upper;
                if (gate) {
                    zone.minZ = std::max(zone.minZ, GateZ + 3.0f);
                }
                if (fronts) {
                    // The last colour (or, alone, every other tower) comes from below.
                    const bool below = zones.size() > 1 ? z + 1 == zones.size() : i % 2 == 1;
                    zone = below ? Zone{MinX, MaxX, MinZ, -11.5f}
                                 : Zone{upper.minX, upper.maxX, std::max(upper.minZ, 8.0f), upper.maxZ};
                }
                wanted.push_back({color, kind, troops, zone});
            }
        }
        for (int i = 0; i < plan.grey; ++i) {
            const int kind = i < plan.greyArrows                  ? ItemConfig::ArrowTower
                             : i < plan.greyArrows + plan.greyTanks ? ItemConfig::TankTower
                                                                     : ItemConfig::SoldierTower;
            const int troops = Jitter(random, plan.greyTroops + (kind == ItemConfig::ArrowTower ? 2 : 0), 2);
            // With three opponents the grey towers keep to the middle column;
            // above a wall they keep clear of it.
            Zone zone = zones.size() == 3 ? Zone{-2.0f, 2.0f, -7.0f, 9.0f} : Zone{MinX, MaxX, -7.0f, 6.0f};
            if (gate) {
                zone.maxZ = std::min(zone.maxZ, GateZ - 3.0f);
            }
            if (fronts) {
                zone = i % 2 == 0 ? Zone{MinX, MaxX, 2.5f, 7.0f} : Zone{MinX, MaxX, -11.0f, -8.0f};
            }
            if ((plan.shape & Gauntlet) != 0 && gate && kind == ItemConfig::ArrowTower && i < 2) {
                // Either side of the gate, just before the wall.
                const float x = gateX + (i == 0 ? -4.5f : 4.5f);
                zone = Zone{x, x, GateZ - 3.5f, GateZ - 3.5f};
            } else if ((plan.shape & Centre) != 0 && i == plan.greyArrows) {
                zone = Zone{0.0f, 0.0f, 0.0f, 0.0f};
            }
            wanted.push_back({Grey, kind, troops, zone});
        }

        LevelConfig candidate;
        candidate.LeveleID = plan.id;
        candidate.SceneID = CampaignScene(plan.id);
        // Fixed places first, so the random ones keep clear of them.
        std::stable_partition(wanted.begin(), wanted.end(),
                              [](const Wanted& w) { return w.zone.minX == w.zone.maxX && w.zone.minZ == w.zone.maxZ; });
        if (!PlaceTowers(random, wanted, candidate.ItemArr)) {
            faults = {"level " + std::to_string(plan.id) + ": no room for every tower"};
            continue;
        }
        // The tables keep blue first, then the opponents, then grey.
        std::stable_sort(candidate.ItemArr.begin(), candidate.ItemArr.end(), [](const LevelItem& a, const LevelItem& b) {
            const auto rank = [](int color) { return color == Blue ? 0 : color == Grey ? 2 : 1; };
            return rank(a.ItemColor) < rank(b.ItemColor);
        });
        if (gate) {
            PlaceWall(gateX, candidate.BlockArr);
        }
        if ((plan.shape & Rocks) != 0) {
            PlaceSightRocks(candidate.ItemArr, candidate.BlockArr);
        }
        if (!PlaceObstacles(random, plan.obstacles, candidate.ItemArr, candidate.SceneID, candidate.BlockArr)) {
            faults = {"level " + std::to_string(plan.id) + ": no room for every obstacle"};
            continue;
        }
        if (gate && GateLanes(candidate.ItemArr, candidate.BlockArr, gateX) < 2) {
            faults = {"level " + std::to_string(plan.id) + ": fewer than two ways through the gate"};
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
        const int arrangement = opponents == 3 ? plan.arrangement : Corners;
        // Boards whose sides pair up through the centre mirror through it.
        const bool throughCentre = opponents == 1 || arrangement != Corners;
        Zone blueZone = opponents == 2 ? Zone{-4.0f, 4.0f, MinZ, -8.0f} : Zone{MinX, MaxX, MinZ, -8.0f};
        if (opponents == 3) {
            blueZone = arrangement == Diamond    ? Zone{-5.0f, 5.0f, MinZ, -11.0f}
                       : arrangement == Pinwheel ? Zone{MinX, -3.0f, MinZ, -9.0f}
                                                 : Zone{MinX, -3.25f, MinZ, -6.5f};
        }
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
        // A side placed at random in its zone, and its twin through the centre.
        const auto pairedSides = [&](const Zone& zone, int color, int twinColor) {
            const size_t first = towers.size();
            for (size_t i = 0; room && i < side.size(); ++i) {
                glm::vec3 point;
                room = PlacePoint(random, zone, towers, point);
                if (room) {
                    towers.push_back(Tower(point, color, side[i].first, side[i].second));
                }
            }
            for (size_t i = 0; room && i < side.size(); ++i) {
                const glm::vec3 point = MirrorPoint(towers[first + i].ItemPos);
                room = NearestTower(towers, point) >= TowerSpacing;
                towers.push_back(Tower(point, twinColor, side[i].first, side[i].second));
            }
        };
        if (opponents == 1) {
            mirrorSide(Green, MirrorPoint);
        } else if (opponents == 3 && arrangement == Diamond) {
            // Blue below, yellow above, green and red on the side edges.
            mirrorSide(Yellow, MirrorPoint);
            pairedSides(Zone{MinX, -4.5f, -4.0f, 4.0f}, Green, Red);
        } else if (opponents == 3 && arrangement == Pinwheel) {
            // Blue low on the left, yellow high on the right; red beside blue
            // on the right, green beside yellow on the left.
            mirrorSide(Yellow, MirrorPoint);
            pairedSides(Zone{3.0f, MaxX, -8.0f, -1.5f}, Red, Green);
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
            Zone sides = opponents == 3 ? Zone{-7.5f, -4.0f, -0.01f, 0.01f} : Zone{-7.5f, -2.5f, -6.0f, 6.0f};
            if (opponents == 3 && arrangement != Corners) {
                sides = arrangement == Diamond ? Zone{-5.0f, -2.0f, 5.0f, 9.0f} : Zone{-3.0f, 0.0f, -6.0f, -2.0f};
            }
            const Zone zone = pair ? sides : middle;
            glm::vec3 point;
            room = PlacePoint(random, zone, towers, point);
            if (!room) {
                break;
            }
            towers.push_back(Tower(point, Grey, kind, troops));
            if (pair) {
                const glm::vec3 twin = throughCentre ? MirrorPoint(point) : MirrorX(point);
                room = NearestTower(towers, twin) >= TowerSpacing;
                towers.push_back(Tower(twin, Grey, kind, troops));
                ++i;
            }
        }
        // Obstacles in mirrored pairs too (a box looks the same turned half round).
        for (int i = 0; room && i < plan.obstacles; i += 2) {
            const size_t first = candidate.BlockArr.size();
            room = PlaceObstacles(random, 1, towers, candidate.SceneID, candidate.BlockArr);
            if (!room) {
                break;
            }
            LevelBlock twin = candidate.BlockArr[first];
            twin.ItemPos = throughCentre ? MirrorPoint(twin.ItemPos) : MirrorX(twin.ItemPos);
            if (!throughCentre) {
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
