#include <memory>
#include <vector>

#include "engine/ui/ScrollRect.h"
#include "ui/ScrollView.h"
#include "UiScene.h"

namespace {

// A window 600 x 400 over a content anchored at its top, holding items 100
// tall one under the other: a list that scrolls from the bottom to the top.
class ScrollViewTest : public UiScene {
protected:
    void Build(int items) {
        area = Widget("Area", {0, 0}, {600, 400});
        scroll = area->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->vertical = true;
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        content = Widget("Content", {0, 0}, {600, 400}, area, {0.5f, 1.0f});
        Rect(content)->SetPivot({0.5f, 1.0f});
        Rect(content)->SetAnchoredPosition({0, 0});
        scroll->SetContent(Rect(content));
        for (int i = 0; i < items; ++i) {
            GameObject* item = Widget("Item" + std::to_string(i), {0, -50.0f - 100.0f * i}, {600, 100}, content,
                                      {0.5f, 1.0f});
            itemObjects.push_back(item);
        }
    }

    void Make(int initCount, int totalCount) {
        view = std::make_unique<ScrollView>(Rect(area), 100.0f, initCount, totalCount, ScrollType::BottomToTop,
                                            [this](RectTransform*, int start) { calls.push_back(start); });
    }

    // The content moves and the scroll area tells of the change, as a drag does.
    void MoveContentTo(float y) {
        Rect(content)->SetAnchoredPosition({0.0f, y});
        scroll->onValueChanged.Invoke(scroll->normalizedPosition());
    }
    float ContentHeight() const { return Rect(content)->rect().height; }
    std::string FirstChild() const { return Rect(content)->children().front()->gameObject()->name(); }

    GameObject* area = nullptr;
    GameObject* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<GameObject*> itemObjects;
    std::unique_ptr<ScrollView> view;
    std::vector<int> calls;
};

} // namespace

TEST_F(ScrollViewTest, TheCallbackRunsAtOnceAndTheContentStartsOneItemLongerThanTheItems) {
    Build(5);
    Make(5, 20);
    EXPECT_EQ(calls, std::vector<int>{0});
    EXPECT_FLOAT_EQ(ContentHeight(), 600.0f);
    EXPECT_FLOAT_EQ(view->InitHeight(), 600.0f);
}

TEST_F(ScrollViewTest, AnItemThatLeavesTheTopMovesToTheEndAndShowsTheNextElement) {
    Build(5);
    Make(5, 20);
    MoveContentTo(130.0f); // the first item's bottom is 30 above the window's top
    EXPECT_EQ(view->StartIndex(), 1);
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
    EXPECT_EQ(FirstChild(), "Item1");
    EXPECT_EQ(Rect(content)->children().back()->gameObject()->name(), "Item0");
    EXPECT_FLOAT_EQ(Rect(itemObjects[0])->anchoredPosition().y, -550.0f);
    EXPECT_FLOAT_EQ(ContentHeight(), 700.0f);
}

TEST_F(ScrollViewTest, AFastMoveShiftsOneItemPerChangeAndCatchesUpOverTheNext) {
    Build(5);
    Make(5, 20);
    MoveContentTo(450.0f); // four items above the window at once
    EXPECT_EQ(view->StartIndex(), 1);
    for (int i = 0; i < 5; ++i) {
        view->Update();
    }
    EXPECT_EQ(view->StartIndex(), 4);
    EXPECT_EQ(FirstChild(), "Item4");
    EXPECT_FLOAT_EQ(ContentHeight(), 1000.0f);
}

TEST_F(ScrollViewTest, ScrollingBackReturnsTheItemsAndNeverShrinksBelowTheStart) {
    Build(5);
    Make(5, 20);
    MoveContentTo(130.0f);
    ASSERT_EQ(view->StartIndex(), 1);
    MoveContentTo(60.0f); // the first item's top is now below the window's top
    EXPECT_EQ(view->StartIndex(), 0);
    EXPECT_EQ(FirstChild(), "Item0");
    EXPECT_FLOAT_EQ(ContentHeight(), 600.0f);
    MoveContentTo(-80.0f); // pulled down past the start: the length test keeps the items
    view->Update();
    EXPECT_EQ(view->StartIndex(), 0);
    EXPECT_FLOAT_EQ(ContentHeight(), 600.0f);
}

TEST_F(ScrollViewTest, WithAsManyElementsAsItemsNothingEverMovesForward) {
    Build(5);
    Make(5, 5);
    MoveContentTo(300.0f);
    view->Update();
    EXPECT_EQ(view->StartIndex(), 0);
    EXPECT_EQ(calls, std::vector<int>{0});
    EXPECT_EQ(FirstChild(), "Item0");
}

TEST_F(ScrollViewTest, AListOutlivedByItsScrollAreaOrOutlivingItIsSafe) {
    Build(5);
    Make(5, 20);
    view.reset();
    MoveContentTo(130.0f); // no listener is left behind
    Make(5, 20);
    world->DestroyImmediate(area);
    view.reset();
    SUCCEED();
}
