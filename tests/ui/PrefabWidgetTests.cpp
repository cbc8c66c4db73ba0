// Widgets built from a panel prefab: every component by its registered name
// with its JSON fields, and references between widgets (a toggle's mark, a
// field's texts, a list's content) found again in each copy.

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/platform/Paths.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RadialFill.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/UiScene.h"

namespace {

// Checks that a panel prefab read from the test fixtures becomes live widgets with the right
// fields, inner references and pointer behaviour. Open loads the prefab, puts a copy under the UI
// root and refreshes the canvas; Find then reaches a component by a path relative to that copy.
// The same path therefore names different objects in two copies, which the later tests use to tell
// a copy's own parts from another's. SetUp has to set the content path before the first Open,
// since prefabs are loaded by a name without a folder.
class PrefabWidgetTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        Paths::SetContentPath(std::string(GAME_TEST_FIXTURES) + "/ui");
        // With no resolver installed the sprite must still be found: the first test expects a
        // sprite that is not null.
        Image::SetSpriteResolver(nullptr);
    }
    GameObject* Open() {
        const GameObject* prefab = Resources::LoadPrefab("Prefabs/WidgetPanel");
        // EXPECT and not ASSERT, because a fatal gtest assertion needs a function that returns
        // void.
        EXPECT_NE(prefab, nullptr);
        GameObject* panel = world->Instantiate(prefab, root->transform());
        canvas->Refresh();
        return panel;
    }
    template <class T>
    T* Find(GameObject* panel, const std::string& path) {
        // A path that leads nowhere gives null, like the failed lookup that callers test for.
        Transform* at = panel->transform()->Find(path);
        return at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr;
    }
};

} // namespace

TEST_F(PrefabWidgetTest, EveryWidgetReadsItsFields) {
    // The capture starts before Open, so that errors logged while the prefab is read and copied
    // are counted.
    LogCapture capture;
    GameObject* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(capture.CountErrors(), 0);
    EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->alpha, 0.9f);

    auto* image = Find<Image>(panel, "StartBtn");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, ImageType::Sliced);
    EXPECT_EQ(image->spriteName(), "Panel");
    ASSERT_NE(image->sprite(), nullptr);
    // 0xC7 is 199, so green is about 0.7804; the tolerance is far below one 8-bit step of about
    // 0.0039.
    EXPECT_NEAR(image->color.g, 0xC7 / 255.0f, 1e-5f);
    auto* button = Find<Button>(panel, "StartBtn");
    EXPECT_FLOAT_EQ(button->pressedScale, 0.9f);
    EXPECT_EQ(button->targetGraphic(), image);
    auto* label = Find<Text>(panel, "StartBtn/Text");
    EXPECT_EQ(label->text(), "Start");
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(label->outlineWidth, 3.0f);

    auto* progress = Find<Image>(panel, "Progress");
    EXPECT_EQ(progress->type, ImageType::Filled);
    EXPECT_EQ(progress->fillMethod, FillMethod::Horizontal);
    EXPECT_EQ(progress->fillOrigin, static_cast<int>(OriginHorizontal::Right));
    EXPECT_FLOAT_EQ(progress->fillAmount(), 0.25f);
    auto* wait = Find<RadialFill>(panel, "Wait");
    EXPECT_FLOAT_EQ(wait->fillAmount(), 0.3f);
    EXPECT_FALSE(wait->clockwise);

    auto* scroll = Find<ScrollRect>(panel, "ItemList");
    EXPECT_EQ(scroll->movementType, ScrollRect::MovementType::Clamped);
    EXPECT_NE(Find<RectMask>(panel, "ItemList"), nullptr);
    auto* grid = Find<GridLayoutGroup>(panel, "ItemList/Content");
    EXPECT_EQ(grid->constraint, GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_TRUE(Find<VerticalLayoutGroup>(panel, "Column")->reverseArrangement);
    EXPECT_EQ(Find<HorizontalLayoutGroup>(panel, "Row")->childAlignment, TextAnchor::MiddleCenter);
    // Four cards in three columns: two rows, and the spacer left alone.
    EXPECT_FLOAT_EQ(Rect(scroll->content()->gameObject())->rect().height, 12.0f + 2 * 200.0f + 12.0f + 12.0f);
}

TEST_F(PrefabWidgetTest, EachCopyFindsItsOwnParts) {
    GameObject* first = Open();
    GameObject* second = Open();
    auto* scroll = Find<ScrollRect>(second, "ItemList");
    EXPECT_EQ(scroll->content()->gameObject(), second->transform()->Find("ItemList/Content")->gameObject());
    auto* toggle = Find<Toggle>(second, "MusicToggle");
    EXPECT_FALSE(toggle->isOn());
    // Compared by address within the second copy: a reference still pointing into the prefab or
    // the first copy would fail.
    EXPECT_EQ(toggle->graphic(), Find<Image>(second, "MusicToggle/Check"));
    EXPECT_FALSE(toggle->graphic()->enabled()) << "the mark shows only while on";
    auto* field = Find<InputField>(second, "NameInput");
    EXPECT_EQ(field->textComponent(), Find<Text>(second, "NameInput/Text"));
    EXPECT_EQ(field->textComponent()->text(), "Player");
    EXPECT_EQ(field->characterLimit, 12);
    // The field already holds "Player", so its placeholder has to be hidden.
    EXPECT_FALSE(field->placeholder()->enabled());
    EXPECT_NE(Find<InputField>(first, "NameInput")->textComponent(), field->textComponent());
}

TEST_F(PrefabWidgetTest, ToggleAndButtonCopiesAnswerThePointer) {
    GameObject* panel = Open();
    // Both copies lie on top of each other: the later one is hit.
    GameObject* upper = Open();
    auto* toggle = Find<Toggle>(upper, "MusicToggle");
    std::vector<bool> states;
    toggle->onValueChanged.AddListener([&states](bool on) { states.push_back(on); });
    // The click goes to a screen position and not to the toggle itself, so the hit test decides
    // which copy answers.
    Click(CentreOf(toggle->gameObject()));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(toggle->graphic()->enabled());
    Click(CentreOf(toggle->gameObject()));
    // The toggle starts off, so two clicks report true and then false, one call for each change.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Find<Toggle>(panel, "MusicToggle")->isOn()) << "the copy below saw nothing";

    int clicks = 0;
    Find<Button>(upper, "StartBtn")->onClick.AddListener([&clicks] { ++clicks; });
    Click(CentreOf(upper->transform()->Find("StartBtn")->gameObject()));
    EXPECT_EQ(clicks, 1);
}
