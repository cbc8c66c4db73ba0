// The atlases the build packs from the UI art: every sprite the screens and the
// tables name is there, and the index the packer wrote is sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "services/AtlasManager.h"
#include "support/TestWorld.h"

namespace {

// The second test walks this list, and its length is the most atlas loads the first test allows.
const char* const ShippedAtlases[] = {"Setting", "Head", "Player", "Equip", "Flag", "Scene", "Rate", "PVP", "Game"};

struct NamedSprite {
    std::string atlas;
    std::string sprite;
};

// The column of a table's CSV source (the tables hold no quoted cells).
std::vector<std::string> Column(const std::string& sheet, const std::string& field) {
    // A file that cannot be opened makes each read fail, so the result is an empty list, which the
    // caller reports as a failure.
    std::ifstream in(std::string(GAME_CONTENT_DIR) + "/source/tables/" + sheet + ".csv");
    std::vector<std::string> values;
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    // The stream holds its own copy of the header line, so line can be reused to receive each
    // cell.
    for (std::stringstream cells(line); std::getline(cells, line, ',');) {
        header.push_back(line);
    }
    // This is the field's position in the header: for a header of id,icon,name the field icon
    // gives 1. A field that is not there gives the header's length, so rows no longer than the
    // header add nothing.
    const auto at = std::find(header.begin(), header.end(), field) - header.begin();
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        for (std::stringstream row(line); std::getline(row, line, ',');) {
            cells.push_back(line);
        }
        // Reading by commas yields no cell after a trailing comma, so a row such as 7,x, has two
        // cells and is skipped for the third column. An empty cell in the middle still counts and
        // is returned as an empty name.
        if (static_cast<size_t>(at) < cells.size()) {
            values.push_back(cells[static_cast<size_t>(at)]);
        }
    }
    return values;
}

std::vector<NamedSprite> SpritesTheTablesName() {
    struct Source {
        const char* sheet;
        const char* field;
        const char* atlas;
    };
    const Source sources[] = {
        {"solider", "icon", "Player"}, {"tank", "icon", "Player"}, {"headicon", "icon", "Head"},
        {"flag", "name", "Flag"},      {"scene", "sceneIcon", "Scene"},
    };
    std::vector<NamedSprite> sprites;
    for (const Source& source : sources) {
        const auto names = Column(source.sheet, source.field);
        // A renamed sheet or column would otherwise leave nothing to check and pass unnoticed. The
        // check is not fatal, so the other sheets are still read.
        EXPECT_FALSE(names.empty()) << source.sheet;
        for (const auto& name : names) {
            sprites.push_back({source.atlas, name});
        }
    }
    return sprites;
}

// The sprites the screens ask for by a fixed name.
const NamedSprite ScreenSprites[] = {
    {"Game", "Mark_a"},          {"Game", "Mark_b"},          {"Setting", "Music_001a"}, {"Setting", "Music_001b"},
    {"Setting", "Sound_001a"},   {"Setting", "Sound_001b"},   {"Setting", "Vibrate_001a"},
    {"Setting", "Vibrate_001b"}, {"Rate", "Star_001a"},       {"Rate", "Star_001b"},     {"Equip", "Bg_001c"},
    {"Equip", "Bg_001d"},        {"Equip", "Bg_007a"},        {"Equip", "Bg_007b"},      {"Equip", "Movespeed_001"},
    {"Equip", "Soldiers_001"},   {"PVP", "Card_Bg_001"},      {"PVP", "Card_Bg_002"},
};

nlohmann::json ReadIndex(const std::string& atlas) {
    std::ifstream in(std::string(GAME_BUILT_RESOURCES_DIR) + "/Atlas/" + atlas + ".json");
    // With exceptions off, a missing or malformed file gives a discarded value, which is not an
    // object; the caller has to check for that before it reads any key.
    return nlohmann::json::parse(in, nullptr, false);
}

class ShippedAtlasTest : public ::testing::Test {
protected:
    AtlasManager& Atlases() { return *AtlasManager::Instance(); }
    // Googletest builds a new fixture for each test, so each one has its own world; the load
    // counts checked below must not include another test's loads.
    TestWorld world;
};

} // namespace

TEST_F(ShippedAtlasTest, EverySpriteTheTablesAndScreensNameIsThere) {
    LogCapture capture;
    std::vector<NamedSprite> wanted = SpritesTheTablesName();
    wanted.insert(wanted.end(), std::begin(ScreenSprites), std::end(ScreenSprites));
    for (const NamedSprite& named : wanted) {
        const auto sprite = Atlases().LoadSprite(named.atlas, named.sprite);
        // This has to stop the test, since the next checks read through the pointer.
        ASSERT_NE(sprite, nullptr) << named.atlas << "/" << named.sprite;
        EXPECT_GT(sprite->rect.width, 0.0f);
        EXPECT_NE(sprite->texture, nullptr);
    }
    EXPECT_EQ(capture.CountErrors(), 0);
    // Sprites of one atlas must share its load. The 18 fixed screen sprites alone would pass the
    // limit of nine if each lookup loaded its atlas again.
    EXPECT_LE(Atlases().AtlasLoads(), static_cast<int>(std::size(ShippedAtlases)));
}

TEST_F(ShippedAtlasTest, EachAtlasLoadsWithSoundRectsAndBorders) {
    for (const char* atlas : ShippedAtlases) {
        SCOPED_TRACE(atlas);
        // A new capture for each atlas ties the error count to the atlas named in the trace.
        LogCapture capture;
        const nlohmann::json index = ReadIndex(atlas);
        ASSERT_TRUE(index.is_object());
        // Without this, an index with no sprites would pass, as the loop below would check
        // nothing.
        ASSERT_FALSE(index["sprites"].empty());
        const int width = index["size"][0];
        const int height = index["size"][1];
        std::vector<std::array<int, 4>> rects;
        for (const auto& entry : index["sprites"]) {
            const std::string name = entry["name"];
            const std::array<int, 4> rect{entry["rect"][0], entry["rect"][1], entry["rect"][2], entry["rect"][3]};
            // Each rect leaves at least one pixel free along the atlas edges. In an atlas 256
            // wide, a sprite at x 200 may be 55 wide, ending at 255, but not 56.
            EXPECT_GE(rect[0], 1) << name;
            EXPECT_GE(rect[1], 1) << name;
            EXPECT_LE(rect[0] + rect[2], width - 1) << name;
            EXPECT_LE(rect[1] + rect[3], height - 1) << name;
            if (entry.contains("border")) {
                const auto& border = entry["border"];
                ASSERT_EQ(border.size(), 4u) << name;
                // Opposite borders must leave at least one pixel of middle between them: in a
                // sprite 40 wide, 20 and 19 pass, 20 and 20 fail.
                EXPECT_LT(border[0].get<int>() + border[2].get<int>(), rect[2]) << name;
                EXPECT_LT(border[1].get<int>() + border[3].get<int>(), rect[3]) << name;
            }
            // Rects are kept in index order, so the same position finds the sprite's name in the
            // message below.
            rects.push_back(rect);
            // The game takes every sprite of the index; none is skipped as faulty.
            const auto sprite = Atlases().LoadSprite(atlas, name);
            ASSERT_NE(sprite, nullptr) << name;
            EXPECT_EQ(sprite->rect.x, rect[0]) << name;
            EXPECT_EQ(sprite->rect.height, rect[3]) << name;
        }
        EXPECT_EQ(capture.CountErrors(), 0);
        // Sprites keep apart by their extruded edges, so none bleeds into another.
        for (size_t i = 0; i < rects.size(); ++i) {
            // Starting after i compares each pair once and never a sprite with itself.
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const auto& a = rects[i];
                const auto& b = rects[j];
                // A gap of two pixels along either axis is enough. A sprite at x 1 and 10 wide
                // ends at 11, so a neighbour to its right has to start at 13 or later, unless the
                // two are apart vertically.
                const bool apart = a[0] + a[2] + 2 <= b[0] || b[0] + b[2] + 2 <= a[0] || a[1] + a[3] + 2 <= b[1] ||
                                   b[1] + b[3] + 2 <= a[1];
                EXPECT_TRUE(apart) << index["sprites"][i]["name"] << " and " << index["sprites"][j]["name"];
            }
        }
    }
}

TEST_F(ShippedAtlasTest, AMissingSpriteIsOneLineAndNothing) {
    LogCapture capture;
    EXPECT_EQ(Atlases().LoadSprite("Game", "Btn_Nowhere"), nullptr);
    // Exactly one error is wanted: a silent miss fails here, and so does a miss reported twice.
    EXPECT_EQ(capture.CountErrors(), 1);
    EXPECT_TRUE(capture.HasError("the sprite is not existGame/Btn_Nowhere"));
    // The atlas stays loaded: its other sprites still come, without a second load.
    EXPECT_NE(Atlases().LoadSprite("Game", "Mark_a"), nullptr);
    EXPECT_EQ(Atlases().AtlasLoads(), 1);
}
