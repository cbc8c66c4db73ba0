// Layout groups place their children, size fitters size a list's content, and
// a layout element changes what a child asks for.

#include <gtest/gtest.h>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "ui/UiScene.h"

namespace {

// Measures where a layout put things. Positions are taken from the corners in world space, so they
// do not depend on a child's anchors or pivot, which the groups may change.
class LayoutTest : public UiScene {
protected:
    // The child's top-left corner from the group's top-left corner, y down.
    glm::vec2 TopLeft(GameObject* group, GameObject* child) {
        const auto groupCorners = Rect(group)->GetWorldCorners();
        const auto childCorners = Rect(child)->GetWorldCorners();
        // Corner 1 is the top-left one. The y difference is taken the other way round from x,
        // because world y grows upwards and the tests count downwards.
        return {childCorners[1].x - groupCorners[1].x, groupCorners[1].y - childCorners[1].y};
    }
    glm::vec2 Size(GameObject* object) { return Rect(object)->rect().size(); }
};

} // namespace

TEST_F(LayoutTest, AVerticalListStacksItsCardsAndTheFitterSizesIt) {
    GameObject* content = Widget("Content", {0.0f, 0.0f}, {600.0f, 10.0f});
    auto* rows = content->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom, as the expected positions show: cards start at x 20
    // and y 30, and 10 is added below the last.
    rows->padding = RectOffset{20.0f, 20.0f, 30.0f, 10.0f};
    rows->spacing = 16.0f;
    // The group sets the widths only. Control and expansion together stretch the 100-wide cards,
    // while their own height of 120 stays.
    rows->childControlWidth = true;
    rows->childForceExpandWidth = true;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<GameObject*> cards;
    for (int i = 0; i < 3; ++i) {
        cards.push_back(Widget("Card", glm::vec2(0.0f), {100.0f, 120.0f}, content));
    }
    // An inactive child must take neither its 500 of height nor a spacing, or the sum below would
    // be off.
    GameObject* hidden = Widget("Hidden", glm::vec2(0.0f), {100.0f, 500.0f}, content);
    hidden->SetActive(false);
    canvas->Refresh();

    // 30 + 360 + 32 + 10 = 432: three cards have two spacings between them, with none before the
    // first or after the last. The fitter replaces the starting height of 10.
    EXPECT_FLOAT_EQ(Size(content).y, 30.0f + 3 * 120.0f + 2 * 16.0f + 10.0f);
    for (int i = 0; i < 3; ++i) {
        // Each card starts 120 + 16 = 136 below the one before, so the tops are at 30, 166 and
        // 302.
        EXPECT_EQ(TopLeft(content, cards[static_cast<std::size_t>(i)]), glm::vec2(20.0f, 30.0f + i * 136.0f));
        // 600 less 20 of padding on each side leaves 560.
        EXPECT_FLOAT_EQ(Size(cards[static_cast<std::size_t>(i)]).x, 560.0f) << "stretched to the room";
    }
    // A new card and the list grows.
    cards.push_back(Widget("Card", glm::vec2(0.0f), {100.0f, 120.0f}, content));
    canvas->Refresh();
    // The fourth card adds its height and one more spacing, 136 in all, which makes 568.
    EXPECT_FLOAT_EQ(Size(content).y, 30.0f + 4 * 120.0f + 3 * 16.0f + 10.0f);
}

TEST_F(LayoutTest, AVerticalListPlacesEveryPivotInsideItsPadding) {
    // Where a child's pivot sits must not move it: top, middle and bottom pivots
    // all start at the padding and follow each other by the spacing.
    const glm::vec2 pivots[] = {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    GameObject* content = Widget("Content", {0.0f, 0.0f}, {600.0f, 900.0f});
    auto* rows = content->AddComponent<VerticalLayoutGroup>();
    // All four sides differ, so a padding applied to the wrong edge shows up in the positions.
    rows->padding = RectOffset{24.0f, 12.0f, 40.0f, 8.0f};
    rows->spacing = 10.0f;
    std::vector<GameObject*> cards;
    for (const glm::vec2 pivot : pivots) {
        GameObject* card = Widget("Card", glm::vec2(0.0f), {200.0f, 100.0f}, content);
        // The pivot is set before the refresh, so the group has to allow for it when it places the
        // card.
        Rect(card)->SetPivot(pivot);
        cards.push_back(card);
    }
    canvas->Refresh();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE("pivot " + std::to_string(pivots[i].x) + "," + std::to_string(pivots[i].y));
        // Cards of 100 with 10 between them start 110 apart, at 40, 150, 260, 370 and 480,
        // whatever the pivot.
        EXPECT_EQ(TopLeft(content, cards[i]), glm::vec2(24.0f, 40.0f + static_cast<float>(i) * 110.0f));
    }
}

TEST_F(LayoutTest, AHorizontalRowAlignsAndCanSkipAChild) {
    GameObject* row = Widget("Row", {0.0f, 0.0f}, {600.0f, 200.0f});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10.0f;
    group->childAlignment = TextAnchor::MiddleCenter;
    GameObject* a = Widget("A", glm::vec2(0.0f), {100.0f, 100.0f}, row);
    GameObject* floating = Widget("Floating", {250.0f, 0.0f}, {50.0f, 50.0f}, row);
    // This child stands between A and B in the hierarchy, yet it must add neither width nor a
    // second spacing to the row.
    floating->AddComponent<LayoutElement>()->ignoreLayout = true;
    GameObject* b = Widget("B", glm::vec2(0.0f), {100.0f, 60.0f}, row);
    // The preferred width replaces B's own 100. It reaches the rectangle only because the group
    // controls the widths, which is switched on below.
    b->AddComponent<LayoutElement>()->preferredWidth = 150.0f;
    group->childControlWidth = true;
    canvas->Refresh();
    // 100 + 10 + 150 = 260 wide, centred in 600; each centred in the height.
    EXPECT_EQ(TopLeft(row, a), glm::vec2(170.0f, 50.0f));
    // The row starts at (600 - 260) / 2 = 170, and B follows at 170 + 100 + 10 = 280. B is 60 high
    // in a row of 200, so its top is at 70, while the taller A starts at 50.
    EXPECT_EQ(TopLeft(row, b), glm::vec2(280.0f, 70.0f));
    EXPECT_FLOAT_EQ(Size(b).x, 150.0f);
    EXPECT_EQ(Rect(floating)->anchoredPosition(), glm::vec2(250.0f, 0.0f)) << "left alone";
}

TEST_F(LayoutTest, AGridFillsRowsFromItsCorner) {
    GameObject* grid = Widget("Grid", {0.0f, 0.0f}, {400.0f, 400.0f});
    auto* cells = grid->AddComponent<GridLayoutGroup>();
    cells->cellSize = {100.0f, 80.0f};
    cells->spacing = {20.0f, 10.0f};
    cells->padding = RectOffset{10.0f, 10.0f, 10.0f, 10.0f};
    grid->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<GameObject*> items;
    for (int i = 0; i < 7; ++i) {
        items.push_back(Widget("Item", glm::vec2(0.0f), glm::vec2(10.0f), grid));
    }
    canvas->Refresh();
    // 380 of room takes three 100-wide cells with 20 between.
    EXPECT_EQ(TopLeft(grid, items[0]), glm::vec2(10.0f, 10.0f));
    // The third column starts at 10 + 2 * 120 = 250. Three cells need 340 of the 380, and a fourth
    // would need 460, so item 3 opens the next row at 10 + 90 = 100.
    EXPECT_EQ(TopLeft(grid, items[2]), glm::vec2(250.0f, 10.0f));
    EXPECT_EQ(TopLeft(grid, items[3]), glm::vec2(10.0f, 100.0f));
    EXPECT_EQ(TopLeft(grid, items[6]), glm::vec2(10.0f, 190.0f));
    // A grid gives every item the cell size, whatever size it had; these were 10 by 10.
    EXPECT_EQ(Size(items[4]), glm::vec2(100.0f, 80.0f));
    // Seven items in threes need three rows, the last with a single item, so the fitter brings the
    // height from 400 down to 280.
    EXPECT_FLOAT_EQ(Size(grid).y, 10.0f + 3 * 80.0f + 2 * 10.0f + 10.0f);

    cells->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    cells->constraintCount = 2;
    cells->startCorner = GridLayoutGroup::Corner::UpperRight;
    canvas->Refresh();
    // The start corner decides the order within the block of cells, not where the block stands.
    // Two columns still begin at the left padding, at 10 and 130, and the first item now takes the
    // right one.
    EXPECT_EQ(TopLeft(grid, items[0]), glm::vec2(130.0f, 10.0f));
    EXPECT_EQ(TopLeft(grid, items[1]), glm::vec2(10.0f, 10.0f));
}

TEST_F(LayoutTest, AFittedTextSizesItsRectangleToItsWords) {
    GameObject* label = Widget("Label", {0.0f, 0.0f}, {10.0f, 10.0f});
    auto* text = label->AddComponent<Text>();
    text->SetText("Reward 1000");
    text->fontSize = 48.0f;
    auto* fitter = label->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    canvas->Refresh();
    // The size is copied before the text changes, so the later comparison is with the old width.
    const glm::vec2 size = Size(label);
    // Only lower bounds are checked, since the exact size depends on the font. Both are well above
    // the starting 10, so passing means the fitter did its work.
    EXPECT_GT(size.x, 150.0f);
    EXPECT_GT(size.y, 40.0f);
    text->SetText("Reward 1000000");
    canvas->Refresh();
    // Three more digits must widen the rectangle at the next refresh, without touching the fitter.
    EXPECT_GT(Size(label).x, size.x);
}
