// The board waiting behind the home screen keeps its towers off the screen's
// plates and buttons, on every shipped level and at every window shape, as the
// real cameras show them.

#include <array>
#include <limits>

#include "core/Common.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "ui/screens/BattleScreens.h"

namespace {

// Projects the 3D towers through the game camera and the flat plates through the UI camera into
// the same screen pixels, where both become boxes that can be compared. A test sets the window
// size, refits the cameras and calls ShowHome before it asks for Towers or Plates, because both
// read the live scene. A box starts inverted, low above high, so the first point added sets both
// corners, and a box that got no point overlaps nothing. Findings are collected as text and
// asserted once at the end.
struct Box {
    glm::vec2 low{std::numeric_limits<float>::max()};
    glm::vec2 high{std::numeric_limits<float>::lowest()};
    void Add(glm::vec2 at) {
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    // Strict comparisons, so boxes that only touch do not overlap: one ending at x 100 and one
    // starting at x 100 are apart.
    bool Overlaps(const Box& other) const {
        return low.x < other.high.x && other.low.x < high.x && low.y < other.high.y && other.low.y < high.y;
    }
};

class HomeFrameTest : public BattleScreens {
protected:
    // The size is set through static calls, so the last shape tried could otherwise reach whatever
    // runs next in the process. The cameras are refitted after the size, since they are fitted to
    // it.
    void TearDown() override {
        Screen::SetSize(720, 1560);
        Common::RefitCamera();
    }

    // Home as a battle's back button leaves it: the board placed, then the screens.
    void ShowHome(int level) {
        Panels()->ClosePanel(PanelType::GamePanel);
        Panels()->ClosePanel(PanelType::CommonPanel);
        // The level is set before GameReady so that the board placed is this level's; -1 stands
        // where a PVP match passes its count of opponents.
        User()->SetLevelID(level);
        GameCtrl::Instance()->GameReady(-1);
        Panels()->OpenPanel(PanelType::CommonPanel);
        Panels()->OpenPanel(PanelType::GamePanel);
        world.Step(1.0f / 60.0f);
        world.Step(1.0f / 60.0f);
    }

    // The visible parts of the named widgets, on the screen.
    std::vector<std::pair<std::string, Box>> Plates() {
        std::vector<std::pair<std::string, Box>> plates;
        const auto add = [&](PanelType type, const char* name) {
            const BasePanel* panel = Panels()->GetPanel(type);
            Transform* widget = panel->panelObj->transform()->Find(name);
            // A widget that is absent or switched off at this level covers nothing, so it adds no
            // plate and is not a failure.
            if (widget == nullptr || !widget->gameObject()->activeInHierarchy()) {
                return;
            }
            Box box;
            // The box is the union of the drawn graphics and not the widget's own rectangle, which
            // may be larger or smaller than what the player sees.
            for (const Graphic* graphic : widget->gameObject()->GetComponentsInChildren<Graphic>(false)) {
                if (graphic->color.a <= 0.0f) {
                    continue;
                }
                for (const glm::vec3& corner : dynamic_cast<const RectTransform*>(graphic->transform())->GetWorldCorners()) {
                    box.Add(glm::vec2(Common::UICamera()->WorldToScreenPoint(corner)));
                }
            }
            plates.emplace_back(name, box);
        };
        for (const char* name : {"LevelChip", "SettingBtn", "SignBtn", "PVPBtn", "StartBtn"}) {
            add(PanelType::GamePanel, name);
        }
        add(PanelType::CommonPanel, "Top");
        add(PanelType::CommonPanel, "Bottom");
        return plates;
    }

    // Each tower's body on the screen, by the boxes of its visible parts.
    std::vector<Box> Towers() {
        std::vector<Box> towers;
        Transform* container = Common::LevelTowerTrans();
        for (int i = 0; i < container->childCount(); ++i) {
            Box box;
            for (const MeshRenderer* part : container->GetChild(i)->gameObject()->GetComponentsInChildren<MeshRenderer>(false)) {
                // rfind with position 0 can only match at the start, so this is a prefix test.
                if (part->gameObject()->name().rfind("AttackArea", 0) == 0) {
                    continue; // the faint disc of an arrow tower's reach
                }
                const glm::vec3 half = part->mesh.size * 0.5f;
                // The three bits of corner pick the signs of x, y and z: corner 5 is binary 101,
                // giving +x, -y, +z. All eight are projected because under a tilted or perspective
                // view any of them can be the outermost.
                for (int corner = 0; corner < 8; ++corner) {
                    const glm::vec3 local((corner & 1) != 0 ? half.x : -half.x, (corner & 2) != 0 ? half.y : -half.y,
                                          (corner & 4) != 0 ? half.z : -half.z);
                    box.Add(glm::vec2(Common::GameCamera()->WorldToScreenPoint(part->transform()->TransformPoint(local))));
                }
            }
            towers.push_back(box);
        }
        return towers;
    }
};

} // namespace

TEST_F(HomeFrameTest, TheWaitingBoardsTowersKeepOffTheHomeScreensPlates) {
    // The design's aspect (any window as wide shows the same), a narrower one and a landscape one.
    const std::array<glm::ivec2, 3> shapes = {glm::ivec2{720, 1560}, glm::ivec2{600, 1560}, glm::ivec2{1000, 560}};
    std::vector<std::string> faults;
    int boards = 0;
    for (const glm::ivec2 shape : shapes) {
        // Size first, then refit, then the boards: 3 shapes by 100 levels make 300 boards, each
        // measured with cameras that match its window.
        Screen::SetSize(shape.x, shape.y);
        Common::RefitCamera();
        for (int level = 1; level <= 100; ++level) {
            ShowHome(level);
            ++boards;
            const Rect frame = GameObject::Find("Game/UIRoot")->GetComponent<Canvas>()->frame();
            const std::vector<Box> towers = Towers();
            const auto plates = Plates();
            for (std::size_t i = 0; i < towers.size(); ++i) {
                const Box& tower = towers[i];
                const std::string where =
                    std::to_string(shape.x) + "x" + std::to_string(shape.y) + " level " + std::to_string(level) +
                    ": tower " + std::to_string(i);
                // The sides and the top are held to the canvas frame, the bottom to screen height
                // 0. Touching an edge is allowed.
                if (tower.low.x < frame.x || tower.high.x > frame.max().x || tower.low.y < 0.0f ||
                    tower.high.y > frame.max().y) {
                    faults.push_back(where + " leaves the frame");
                }
                for (const auto& [name, plate] : plates) {
                    if (tower.Overlaps(plate)) {
                        faults.push_back(where + " under " + name);
                    }
                }
            }
        }
    }
    // At most 12 findings are printed; the min keeps the end iterator within the list when there
    // are fewer.
    EXPECT_TRUE(faults.empty()) << faults.size() << " towers in the way on " << boards << " boards, the first:\n"
                                << ::testing::PrintToString(std::vector<std::string>(
                                       faults.begin(), faults.begin() + std::min<size_t>(faults.size(), 12)));
}
