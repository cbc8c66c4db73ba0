// Which widget the pointer reaches, and the gesture a button and a scroll area
// see: presses, clicks, drags and what a canvas group or a mask changes.

#include <gtest/gtest.h>

#include "battle/BoardPointer.h"
#include "engine/PointerRouter.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/UiScene.h"

namespace {

class EventSystemTest : public UiScene {
protected:
    GameObject* Panel(const std::string& name, glm::vec2 position, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject* object = Widget(name, position, size, parent);
        object->AddComponent<Image>();
        return object;
    }
    Button* MakeButton(const std::string& name, glm::vec2 position, GameObject* parent = nullptr) {
        GameObject* object = Panel(name, position, {200.0f, 100.0f}, parent);
        auto* button = object->AddComponent<Button>();
        button->onClick.AddListener([this, name] { clicks.push_back(name); });
        return button;
    }
    std::string TopAt(glm::vec2 screen) {
        RaycastResult hit;
        return Events().Raycast(screen, hit) ? hit.gameObject.Get()->name() : "";
    }
    std::vector<std::string> clicks;
};

} // namespace

TEST_F(EventSystemTest, TheLatestDrawnRaycastTargetIsHitFirst) {
    Panel("Back", {0.0f, 0.0f}, {400.0f, 400.0f});
    GameObject* front = Panel("Front", {0.0f, 0.0f}, {200.0f, 200.0f});
    GameObject* label = Widget("Label", {0.0f, 0.0f}, {100.0f, 50.0f}, front);
    label->AddComponent<Text>()->SetText("Go");
    const glm::vec2 middle = Screen({360.0f, 780.0f});

    // The text is no raycast target by default: its panel is hit.
    EXPECT_EQ(TopAt(middle), "Front");
    EXPECT_EQ(TopAt(middle + glm::vec2(150.0f, 0.0f)), "Back");
    EXPECT_EQ(TopAt(middle + glm::vec2(250.0f, 0.0f)), "");

    std::vector<RaycastResult> all;
    Events().RaycastAll(middle, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject.Get()->name(), "Front");
    EXPECT_EQ(all[1].gameObject.Get()->name(), "Back");

    // Moving the back panel last puts it on top.
    Rect(all[1].gameObject.Get())->SetAsLastSibling();
    EXPECT_EQ(TopAt(middle), "Back");

    front->GetComponent<Image>()->raycastTarget = false;
    Rect(front)->SetAsLastSibling();
    EXPECT_EQ(TopAt(middle), "Back");
    label->GetComponent<Text>()->raycastTarget = true;
    EXPECT_EQ(TopAt(middle), "Label");
}

TEST_F(EventSystemTest, InactiveDisabledAndNonBlockingWidgetsLetThePointerThrough) {
    Panel("Back", {0.0f, 0.0f}, {400.0f, 400.0f});
    GameObject* front = Panel("Front", {0.0f, 0.0f}, {200.0f, 200.0f});
    const glm::vec2 middle = Screen({360.0f, 780.0f});

    front->SetActive(false);
    EXPECT_EQ(TopAt(middle), "Back");
    front->SetActive(true);
    front->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(TopAt(middle), "Back");
    front->GetComponent<Image>()->SetEnabled(true);
    auto* group = front->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(TopAt(middle), "Back");
    group->blocksRaycasts = true;
    EXPECT_EQ(TopAt(middle), "Front");
}

TEST_F(EventSystemTest, AHigherSortingOrderCanvasIsHitFirst) {
    GameObject* overlayRoot = world->CreateObject("Overlay", true);
    auto* overlay = overlayRoot->AddComponent<Canvas>();
    overlay->sortingOrder = 5;
    Panel("Low", {0.0f, 0.0f}, {300.0f, 300.0f});
    Panel("High", {0.0f, 0.0f}, {300.0f, 300.0f}, overlayRoot);
    EXPECT_EQ(TopAt(Screen({360.0f, 780.0f})), "High");
    overlay->sortingOrder = -1;
    EXPECT_EQ(TopAt(Screen({360.0f, 780.0f})), "Low");
}

// Unseen (a headless battle), a canvas does not lay itself out each frame; a
// press still finds each control where the current screen puts it.
TEST_F(EventSystemTest, AnUnseenCanvasLaysOutWhenThePointerAsks) {
    GameObject* right = Panel("Right", {-100.0f, 0.0f}, {200.0f, 100.0f});
    Rect(right)->SetAnchorMin({1.0f, 0.5f});
    Rect(right)->SetAnchorMax({1.0f, 0.5f});
    for (const bool unseen : {false, true}) {
        SCOPED_TRACE(unseen ? "unseen" : "seen");
        Screen::SetSize(720, 1560);
        canvas->Refresh();
        EXPECT_NEAR(CentreOf(right).x, 620.0f, 0.01f);
        Screen::unseen = unseen;
        Screen::SetSize(1080, 1560);
        world.Step(1.0f / 60.0f);
        EXPECT_NEAR(CentreOf(right).x, unseen ? 620.0f : 980.0f, 0.01f);
        EXPECT_EQ(TopAt({980.0f, 780.0f}), "Right");
        EXPECT_EQ(TopAt({620.0f, 780.0f}), "");
        EXPECT_NEAR(CentreOf(right).x, 980.0f, 0.01f);
        Screen::unseen = false;
    }
}

TEST_F(EventSystemTest, AMaskHidesWhatItClipsFromThePointer) {
    GameObject* window = Panel("Window", {0.0f, 0.0f}, {200.0f, 200.0f});
    window->AddComponent<RectMask>();
    Panel("Inner", {0.0f, 150.0f}, {100.0f, 200.0f}, window); // half of it above the window
    EXPECT_EQ(TopAt(Screen({360.0f, 860.0f})), "Inner");
    EXPECT_EQ(TopAt(Screen({360.0f, 960.0f})), "") << "the clipped half is not hit";
}

TEST_F(EventSystemTest, APressAndReleaseOnAButtonClicksIt) {
    MakeButton("Start", {0.0f, 0.0f});
    const glm::vec2 middle = Screen({360.0f, 780.0f});
    EXPECT_TRUE(Click(middle));
    EXPECT_EQ(clicks, std::vector<std::string>{"Start"});
    // Over no widget the press is not the UI's.
    EXPECT_FALSE(Click(Screen({50.0f, 50.0f})));
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventSystemTest, ReleasingElsewhereDoesNotClick) {
    Button* start = MakeButton("Start", {0.0f, 0.0f});
    MakeButton("Other", {0.0f, 300.0f});
    Down(Screen({360.0f, 780.0f}));
    EXPECT_TRUE(Events().HasGesture());
    // Sliding off lifts the pressed look; back on, it returns.
    Move(Screen({360.0f, 1080.0f}));
    EXPECT_FALSE(start->IsPressed());
    Move(Screen({380.0f, 790.0f}));
    EXPECT_TRUE(start->IsPressed());
    Up(Screen({360.0f, 1080.0f}));
    EXPECT_TRUE(clicks.empty()) << "neither the pressed nor the released-on button clicks";
    EXPECT_FALSE(Events().HasGesture());
}

TEST_F(EventSystemTest, PressedButtonsShrinkAndDarkenUntilReleased) {
    Button* button = MakeButton("Start", {0.0f, 0.0f});
    Graphic* image = button->targetGraphic();
    ASSERT_NE(image, nullptr);
    Down(Screen({360.0f, 780.0f}));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_FLOAT_EQ(button->VisualScale(), 0.95f);
    EXPECT_LT(image->tint.r, 1.0f);
    Up(Screen({360.0f, 780.0f}));
    world.Advance(0.5f);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FLOAT_EQ(button->VisualScale(), 1.0f);
    EXPECT_FLOAT_EQ(image->tint.r, 1.0f);
}

TEST_F(EventSystemTest, NonInteractableButtonsTakeThePressButNeverClick) {
    Button* button = MakeButton("Start", {0.0f, 0.0f});
    const glm::vec2 middle = Screen({360.0f, 780.0f});
    button->SetInteractable(false);
    world.Advance(0.5f);
    EXPECT_LT(button->targetGraphic()->tint.r, 1.0f) << "a disabled look";
    EXPECT_LT(button->VisualAlpha(), 1.0f) << "faded, label and all";
    EXPECT_TRUE(Click(middle)) << "it still covers what is behind it";
    EXPECT_FALSE(button->IsPressed());
    button->SetInteractable(true);
    auto* group = root->AddComponent<CanvasGroup>();
    group->interactable = false;
    Click(middle);
    EXPECT_TRUE(clicks.empty());
    group->interactable = true;
    Click(middle);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventSystemTest, ThePressGoesToTheNearestAnsweringParent) {
    Button* button = MakeButton("Card", {0.0f, 0.0f});
    GameObject* icon = Panel("Icon", {0.0f, 0.0f}, {60.0f, 60.0f}, button->gameObject());
    EXPECT_EQ(TopAt(Screen({360.0f, 780.0f})), "Icon");
    EXPECT_EQ(EventSystem::HandlerFor(icon, PointerEvent::Click), button->gameObject());
    Click(Screen({360.0f, 780.0f}));
    EXPECT_EQ(clicks, std::vector<std::string>{"Card"});
}

// A card's button inside a scroll area: a drag scrolls the list and the card
// does not click; a short tap clicks it.
TEST_F(EventSystemTest, DraggingAListDoesNotClickItsCards) {
    GameObject* area = Panel("List", {0.0f, 0.0f}, {600.0f, 800.0f});
    auto* scroll = area->AddComponent<ScrollRect>();
    GameObject* content = Widget("Content", {0.0f, 0.0f}, {600.0f, 2000.0f}, area, {0.5f, 1.0f});
    Rect(content)->SetPivot({0.5f, 1.0f});
    Rect(content)->SetAnchoredPosition({0.0f, 0.0f});
    scroll->SetContent(Rect(content));
    Button* card = MakeButton("Card", {0.0f, -300.0f}, content);
    Rect(card->gameObject())->SetAnchorMin({0.5f, 1.0f});
    Rect(card->gameObject())->SetAnchorMax({0.5f, 1.0f});
    Rect(card->gameObject())->SetAnchoredPosition({0.0f, -300.0f});
    world.Step();

    const glm::vec2 onCard = CentreOf(card->gameObject());
    Drag(onCard, onCard + glm::vec2(0.0f, 200.0f), 10);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(card->IsPressed());
    EXPECT_GT(Rect(content)->anchoredPosition().y, 150.0f);

    scroll->StopMovement();
    const glm::vec2 moved = CentreOf(card->gameObject());
    Drag(moved, moved + glm::vec2(0.0f, 5.0f), 2); // under the drag threshold
    EXPECT_EQ(clicks, std::vector<std::string>{"Card"});
}

namespace {

// Stands for the board behind the UI on the pointer path: it takes every
// press that reaches it.
class BoardStandIn : public PointerReceiver {
public:
    bool OnPointerDown(const glm::vec2&) override {
        ++presses;
        return true;
    }
    bool OnPointerMove(const glm::vec2&) override {
        ++moves;
        return false;
    }
    bool OnPointerUp(const glm::vec2&) override {
        ++releases;
        return false;
    }
    int presses = 0;
    int moves = 0;
    int releases = 0;
};

} // namespace

// The UI is in front of the board: a click on a button never reaches the
// board, and a press on the board never clicks a button, even when it is
// released over one.
TEST_F(EventSystemTest, TheUiStandsInFrontOfTheBoard) {
    auto board = std::make_shared<BoardStandIn>();
    world->GetInput().Pointers().Add(board, PointerRouter::WorldOrder);
    MakeButton("Back", {0.0f, 0.0f});
    const glm::vec2 onButton = Screen({360.0f, 780.0f});
    const glm::vec2 onBoard = Screen({360.0f, 300.0f});

    Drag(onButton, onButton + glm::vec2(4.0f, 0.0f), 3);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(board->presses, 0);
    EXPECT_EQ(board->moves, 0);
    EXPECT_EQ(board->releases, 0);

    Drag(onBoard, onButton, 5);
    EXPECT_EQ(board->presses, 1);
    EXPECT_EQ(board->releases, 1);
    EXPECT_EQ(clicks.size(), 1u) << "the release over the button belongs to the board's gesture";
}

// The window lost a release (focus went away mid-press): the next press still
// works, and the lost gesture never clicks.
TEST_F(EventSystemTest, APressAfterALostReleaseStartsAfresh) {
    Button* start = MakeButton("Start", {0.0f, 0.0f});
    MakeButton("Other", {0.0f, 300.0f});
    Events().PointerDown(Screen({360.0f, 780.0f}));
    ASSERT_TRUE(start->IsPressed());
    EXPECT_TRUE(Events().PointerDown(Screen({360.0f, 1080.0f})));
    EXPECT_FALSE(start->IsPressed());
    Events().PointerUp(Screen({360.0f, 1080.0f}));
    EXPECT_EQ(clicks, std::vector<std::string>{"Other"});
}

// The same with the game's own board receiver behind the UI.
TEST_F(EventSystemTest, TheBoardNeverHoldsAPressTheUiTook) {
    auto board = std::make_shared<BoardPointer>();
    world->GetInput().Pointers().Add(board, PointerRouter::WorldOrder);
    MakeButton("BombBtn", {0.0f, 0.0f});
    Down(Screen({360.0f, 780.0f}));
    EXPECT_FALSE(board->Held());
    Up(Screen({360.0f, 780.0f}));
    EXPECT_EQ(clicks.size(), 1u);

    Down(Screen({360.0f, 300.0f}));
    EXPECT_TRUE(board->Held());
    Move(Screen({360.0f, 780.0f}));
    Up(Screen({360.0f, 780.0f}));
    EXPECT_FALSE(board->Held());
    EXPECT_EQ(clicks.size(), 1u);
}
