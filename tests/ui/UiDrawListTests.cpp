// What the canvas hands the renderer: batches by texture, material and clip
// that keep the drawing order, masks that clip or leave out, and group alphas.

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/BuiltinSprites.h"
#include "ui/UiScene.h"

namespace {

class UiDrawListTest : public UiScene {
protected:
    Image* AddImage(GameObject* object, const std::shared_ptr<Sprite>& sprite) {
        auto* image = object->AddComponent<Image>();
        image->SetSprite(sprite);
        return image;
    }
    // A list of cards: background and icon from one texture, a text each.
    GameObject* CardList(int cards, GameObject* parent = nullptr) {
        GameObject* list = Widget("List", {0.0f, 0.0f}, {600.0f, 1400.0f}, parent);
        auto* rows = list->AddComponent<VerticalLayoutGroup>();
        rows->spacing = 8.0f;
        rows->childControlWidth = true;
        rows->childForceExpandWidth = true;
        for (int i = 0; i < cards; ++i) {
            GameObject* card = Widget("Card", glm::vec2(0.0f), {600.0f, 100.0f}, list);
            AddImage(card, art.card)->type = ImageType::Sliced;
            AddImage(Widget("Icon", {-240.0f, 0.0f}, {80.0f, 80.0f}, card), art.dot);
            Widget("Name", {40.0f, 0.0f}, {400.0f, 80.0f}, card)->AddComponent<Text>()->SetText("Card " + std::to_string(i));
        }
        return list;
    }
    const UiDrawList& Collect() {
        list.Collect(*canvas);
        return list;
    }

    BuiltinSprites art = BuiltinSprites::Make();
    UiDrawList list;
};

} // namespace

TEST_F(UiDrawListTest, ADozenCardsAreTwoBatches) {
    CardList(12);
    const UiDrawList& drawn = Collect();
    EXPECT_EQ(drawn.GraphicCount(), 36);
    ASSERT_EQ(drawn.Batches().size(), 2u);
    EXPECT_EQ(drawn.Batches()[0].texture.image, art.texture.get());
    EXPECT_EQ(drawn.Batches()[0].graphics, 24);
    EXPECT_NE(drawn.Batches()[1].texture.glyphs, nullptr);
    EXPECT_EQ(drawn.Batches()[1].material, UiMaterial::Alpha);
    EXPECT_EQ(drawn.Batches()[1].graphics, 12);

    list.batching = false;
    EXPECT_EQ(Collect().Batches().size(), 36u) << "one per graphic without batching";
}

// A graphic joins an earlier batch only when nothing drawn between overlaps it.
TEST_F(UiDrawListTest, BatchingKeepsWhatIsOnTopOnTop) {
    GameObject* under = Widget("Under", {0.0f, 0.0f}, {200.0f, 200.0f});
    AddImage(under, art.card);
    Widget("Label", {0.0f, 0.0f}, {200.0f, 80.0f}, under)->AddComponent<Text>()->SetText("Over");
    // This badge covers the label: it must be drawn after it.
    AddImage(Widget("Badge", {0.0f, 0.0f}, {60.0f, 60.0f}), art.dot);
    const UiDrawList& drawn = Collect();
    ASSERT_EQ(drawn.Batches().size(), 3u);
    EXPECT_EQ(drawn.Batches()[0].texture.image, art.texture.get());
    EXPECT_NE(drawn.Batches()[1].texture.glyphs, nullptr);
    EXPECT_EQ(drawn.Batches()[2].texture.image, art.texture.get());
}

TEST_F(UiDrawListTest, MasksClipWhatCrossesThemAndLeaveOutWhatIsOutside) {
    GameObject* window = Widget("Window", {0.0f, 0.0f}, {600.0f, 400.0f});
    window->AddComponent<RectMask>();
    AddImage(Widget("Inside", {0.0f, 0.0f}, {100.0f, 100.0f}, window), art.dot);
    AddImage(Widget("Crossing", {0.0f, 200.0f}, {100.0f, 100.0f}, window), art.dot);
    AddImage(Widget("Outside", {0.0f, 600.0f}, {100.0f, 100.0f}, window), art.dot);
    const UiDrawList& drawn = Collect();
    EXPECT_EQ(drawn.GraphicCount(), 2) << "the one wholly outside is not drawn";
    ASSERT_EQ(drawn.Batches().size(), 2u);
    EXPECT_FALSE(drawn.Batches()[0].clipped) << "wholly inside needs no scissor";
    EXPECT_TRUE(drawn.Batches()[1].clipped);
    const ::Rect& clip = drawn.Batches()[1].clip;
    EXPECT_EQ(clip.min(), glm::vec2(-300.0f, -200.0f));
    EXPECT_EQ(clip.max(), glm::vec2(300.0f, 200.0f));
}

TEST_F(UiDrawListTest, GroupAlphaTintAndPressedScaleReachTheVertices) {
    GameObject* panel = Widget("Panel", {0.0f, 0.0f}, {200.0f, 100.0f});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* image = AddImage(panel, art.card);
    image->color = {1.0f, 0.5f, 0.0f, 0.8f};
    auto* button = panel->AddComponent<Button>();
    const UiDrawList& before = Collect();
    ASSERT_EQ(before.Vertices().size(), 4u);
    EXPECT_NEAR(before.Vertices()[0].color.a, 0.4f, 1e-5f);
    EXPECT_NEAR(before.Vertices()[0].color.g, 0.5f, 1e-5f);
    EXPECT_EQ(before.Vertices()[0].position, glm::vec2(-100.0f, -50.0f));

    Down(CentreOf(panel));
    ASSERT_TRUE(button->IsPressed());
    const UiDrawList& pressed = Collect();
    EXPECT_NEAR(pressed.Vertices()[0].position.x, -95.0f, 1e-3f) << "shrunk about its pivot";
    EXPECT_LT(pressed.Vertices()[0].color.r, 1.0f) << "and darker";
    panel->GetComponent<CanvasGroup>()->alpha = 0.0f;
    EXPECT_TRUE(Collect().Batches().empty()) << "an invisible group draws nothing";
}

// In a window wider than a portrait-framed canvas, a plain colour over the whole
// frame (a screen's backdrop, a dialog's dimming) reaches the window's edges;
// pictures and smaller fills keep their place in the frame.
TEST_F(UiDrawListTest, APlainBackdropOfAPortraitFrameReachesTheWindowsEdges) {
    canvas->portraitFrame = true;
    Screen::SetSize(1000, 560);
    canvas->Refresh();
    const float screenHalf = 1000.0f / canvas->scaleFactor() * 0.5f;
    GameObject* dim = Widget("Dim", glm::vec2(0.0f), glm::vec2(0.0f));
    Rect(dim)->SetAnchorMin({0.0f, 0.0f});
    Rect(dim)->SetAnchorMax({1.0f, 1.0f});
    dim->AddComponent<Image>()->color = {0.0f, 0.0f, 0.0f, 0.5f};
    GameObject* picture = Widget("Picture", glm::vec2(0.0f), glm::vec2(0.0f));
    Rect(picture)->SetAnchorMin({0.0f, 0.0f});
    Rect(picture)->SetAnchorMax({1.0f, 1.0f});
    AddImage(picture, art.card);
    Widget("Plate", glm::vec2(0.0f), {400.0f, 1560.0f})->AddComponent<Image>();

    const UiDrawList& drawn = Collect();
    EXPECT_NEAR(drawn.CanvasSize().x, screenHalf * 2.0f, 0.01f);
    ASSERT_EQ(drawn.GraphicCount(), 3);
    auto reach = [&](std::size_t first, std::size_t count) {
        float low = 1e30f;
        float high = -1e30f;
        for (std::size_t i = first; i < first + count; ++i) {
            low = std::min(low, drawn.Vertices()[i].position.x);
            high = std::max(high, drawn.Vertices()[i].position.x);
        }
        return glm::vec2(low, high);
    };
    // In drawing order: the dimming, the picture, the plate; four corners each at least.
    std::vector<glm::vec2> reaches;
    std::size_t at = 0;
    for (const UiBatch& batch : drawn.Batches()) {
        std::size_t vertices = 0;
        for (std::uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; ++i) {
            vertices = std::max<std::size_t>(vertices, drawn.Indices()[i] + 1 - at);
        }
        reaches.push_back(reach(at, vertices));
        at += vertices;
    }
    ASSERT_EQ(reaches.size(), 3u);
    EXPECT_NEAR(reaches[0].x, -screenHalf, 0.01f);
    EXPECT_NEAR(reaches[0].y, screenHalf, 0.01f);
    EXPECT_NEAR(reaches[1].x, -360.0f, 0.01f);
    EXPECT_NEAR(reaches[1].y, 360.0f, 0.01f);
    EXPECT_NEAR(reaches[2].x, -200.0f, 0.01f);
    EXPECT_NEAR(reaches[2].y, 200.0f, 0.01f);
}
