// Every tower's troop count and road points stay clear of the battle screen's
// widgets and the banner, on every shipped board and at every window shape:
// the labels are placed through the real cameras, as the game draws them.

#include <array>
#include <limits>

#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "core/Common.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "ui/panels/battle/BattlePanel.h"
#include "ui/screens/BattleScreens.h"

namespace {

// Measures the tower labels of a running battle against the battle screen's widgets, the banner
// and the portrait frame, all in screen pixels. The test sizes the window, refits the cameras and
// starts a board, then Collisions lets two frames pass, gathers the widget boxes and checks each
// label part against them. BoxOf turns a rectangle into a box through the UI camera. Collisions
// returns its findings as text, and the test joins those of all boards before its single
// assertion.
struct ScreenBox {
    glm::vec2 low{std::numeric_limits<float>::max()};
    glm::vec2 high{std::numeric_limits<float>::lowest()};
    bool Overlaps(const ScreenBox& other) const {
        return low.x < other.high.x && other.low.x < high.x && low.y < other.high.y && other.low.y < high.y;
    }
    // The hundredth of a pixel of slack keeps rounding in the projection from failing a label that
    // lies exactly on the frame's edge.
    bool Inside(const Rect& frame) const {
        return low.x >= frame.x - 0.01f && low.y >= frame.y - 0.01f && high.x <= frame.max().x + 0.01f &&
               high.y <= frame.max().y + 0.01f;
    }
};

// Takes the rectangle itself, whether or not it draws anything, and leaves out children that reach
// beyond it.
ScreenBox BoxOf(const RectTransform& rect) {
    ScreenBox box;
    for (const glm::vec3& corner : rect.GetWorldCorners()) {
        const glm::vec2 at(Common::UICamera()->WorldToScreenPoint(corner));
        box.low = glm::min(box.low, at);
        box.high = glm::max(box.high, at);
    }
    return box;
}

std::string Describe(const ScreenBox& box) {
    return "(" + std::to_string(box.low.x) + "," + std::to_string(box.low.y) + ")-(" + std::to_string(box.high.x) +
           "," + std::to_string(box.high.y) + ")";
}

class LabelFrameTest : public BattleScreens {
protected:
    // Restores the portrait window after the landscape shape that ends the loop, as the size is
    // held outside the fixture.
    void TearDown() override {
        Screen::SetSize(720, 1560);
        Common::RefitCamera();
    }

    // Every label part that overlaps a widget or leaves the screen, one line each.
    std::vector<std::string> Collisions(const std::string& board) {
        world.Step(1.0f / 60.0f);
        world.Step(1.0f / 60.0f);
        auto* hud = Panel<BattlePanel>(PanelType::BattlePanel);
        std::vector<std::pair<std::string, ScreenBox>> widgets;
        for (const char* name : {"BackBtn", "LevelChip", "Gold", "ShareBar", "BombBtn", "BoostBtn"}) {
            Transform* widget = hud->panelObj->transform()->Find(name);
            // Only widgets shown on this board can hide a label, so an absent or inactive one is
            // passed over.
            if (widget != nullptr && widget->gameObject()->activeInHierarchy()) {
                widgets.emplace_back(name, BoxOf(*dynamic_cast<RectTransform*>(widget)));
            }
        }
        // The banner: 640 x 100 design units at the bottom's centre.
        const float unit = GameObject::Find("Game/UIRoot")->GetComponent<Canvas>()->scaleFactor();
        const float middle = static_cast<float>(Screen::width()) * 0.5f;
        // The scale factor turns design units into pixels. With a factor of 0.5 in a window 720
        // wide, the middle is 360 and the banner runs from x 200 to 520, 50 pixels high.
        widgets.push_back({"banner", ScreenBox{{middle - 320.0f * unit, 0.0f}, {middle + 320.0f * unit, 100.0f * unit}}});

        std::vector<std::string> faults;
        // The portrait frame the screens lie in: the window, or its middle when it is wide.
        const Rect frame = GameObject::Find("Game/UIRoot")->GetComponent<Canvas>()->frame();
        for (const auto& tower : ItemConfigManager::Instance()->Items()) {
            // Labels are found by the tower's instance id, so towers and labels must come from the
            // same board.
            const TowerInfo* label = hud->Label(tower.Get()->InstanceID());
            // A missing label is itself a finding; without this check the tower would pass by
            // having nothing to measure.
            if (label == nullptr || label->Object() == nullptr) {
                faults.push_back(board + ": a tower without a label");
                continue;
            }
            for (const RectTransform* part : label->Object()->GetComponentsInChildren<RectTransform>(false)) {
                // Unused points are told by their disabled Image, not by an inactive object, so
                // the search through the children still returns them and they must be dropped
                // here.
                if (part->gameObject()->name().rfind("Point", 0) == 0 &&
                    !part->gameObject()->GetComponent<Image>()->enabled()) {
                    continue; // a point this tower's level does not show
                }
                const ScreenBox box = BoxOf(*part);
                // The frame and the widgets are checked independently, so one part can add several
                // lines: one for leaving the frame and one for each widget over it.
                if (!box.Inside(frame)) {
                    faults.push_back(board + ": tower " + std::to_string(tower.Get()->ItemIndex()) + " " +
                                     part->gameObject()->name() + " " + Describe(box) + " leaves the frame");
                }
                for (const auto& [name, widget] : widgets) {
                    if (box.Overlaps(widget)) {
                        faults.push_back(board + ": tower " + std::to_string(tower.Get()->ItemIndex()) + " " +
                                         part->gameObject()->name() + " " + Describe(box) + " under " + name);
                    }
                }
            }
        }
        return faults;
    }
};

} // namespace

TEST_F(LabelFrameTest, NoCountOrRoadPointOfAShippedBoardHidesUnderTheScreensWidgets) {
    const std::array<glm::ivec2, 4> shapes = {glm::ivec2{720, 1560}, glm::ivec2{1080, 1920}, glm::ivec2{600, 1560},
                                              glm::ivec2{1000, 560}};
    std::vector<std::string> faults;
    for (const glm::ivec2 shape : shapes) {
        Screen::SetSize(shape.x, shape.y);
        Common::RefitCamera();
        const std::string window = std::to_string(shape.x) + "x" + std::to_string(shape.y);
        for (int level = 1; level <= 100; ++level) {
            // The panel is closed before the next board starts, so that the labels measured are
            // not left from the previous one.
            Panels()->ClosePanel(PanelType::BattlePanel);
            StartLevel(level);
            for (const std::string& fault : Collisions(window + " level " + std::to_string(level))) {
                faults.push_back(fault);
            }
        }
        // Each count of opponents is readied four times. That adds 3 x 4 = 12 PVP boards to the
        // 100 levels, or 448 boards over the four shapes.
        for (int opponents = 1; opponents <= 3; ++opponents) {
            for (int draw = 0; draw < 4; ++draw) {
                Panels()->ClosePanel(PanelType::BattlePanel);
                GameCtrl::Instance()->GameReady(opponents);
                // The board gets a step between being placed and being started; Collisions then
                // reads the labels of the running battle.
                world.Step();
                StartPlaced();
                // The text does not tell the four draws apart, so the same line may appear more
                // than once.
                for (const std::string& fault : Collisions(window + " PVP of " + std::to_string(opponents))) {
                    faults.push_back(fault);
                }
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " labels in the way, the first:\n"
                                << ::testing::PrintToString(std::vector<std::string>(
                                       faults.begin(), faults.begin() + std::min<size_t>(faults.size(), 12)));
}
