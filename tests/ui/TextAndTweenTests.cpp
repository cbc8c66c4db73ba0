// Texts on the text engine: glyphs at the canvas' scale, best fit, the enabled
// flag; and the UI tweens of fills, alphas and colours.

#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RadialFill.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiTweens.h"
#include "ui/UiScene.h"

namespace {

class TextWidgetTest : public UiScene {
protected:
    Text* MakeText(const std::string& value, glm::vec2 size) {
        auto* text = Widget("Label", {0.0f, 0.0f}, size)->AddComponent<Text>();
        text->SetText(value);
        text->fontSize = 48.0f;
        return text;
    }
};

} // namespace

// At a small window the glyphs are rasterised at the window's scale, and
// again when the window grows, so the text stays sharp.
TEST_F(TextWidgetTest, GlyphsFollowTheCanvasScale) {
    Text* text = MakeText("Level 12", {400.0f, 100.0f});
    Screen::SetSize(360, 780);
    canvas->Refresh();
    const std::uint64_t small = text->CurrentLayout().generation;
    EXPECT_FLOAT_EQ(TextEngine::Shared().DisplayScale(), 0.5f);
    Screen::SetSize(1440, 3120);
    canvas->Refresh();
    const TextLayout& large = text->CurrentLayout();
    EXPECT_FLOAT_EQ(TextEngine::Shared().DisplayScale(), 2.0f);
    EXPECT_NE(large.generation, small) << "laid out anew at the new scale";
    ASSERT_FALSE(large.quads.empty());
    // The layout stays in design units whatever the scale.
    EXPECT_NEAR(large.usedPixelSize, 48.0f, 1e-4f);
}

TEST_F(TextWidgetTest, BestFitShrinksALongTextIntoItsBox) {
    Text* text = MakeText("A rather long player name", {200.0f, 60.0f});
    text->bestFit = true;
    text->minFontSize = 12.0f;
    EXPECT_LT(text->CurrentLayout().usedPixelSize, 48.0f);
    EXPECT_TRUE(text->CurrentLayout().fits);
    text->bestFit = false;
    EXPECT_FLOAT_EQ(text->CurrentLayout().usedPixelSize, 48.0f);
}

TEST_F(TextWidgetTest, ADisabledTextIsNotDrawnAndOutlinesComeUnderTheFill) {
    Text* text = MakeText("64", {200.0f, 100.0f});
    text->outlineWidth = 3.0f;
    text->outlineColor = {0.0f, 0.0f, 0.2f, 1.0f};
    text->color = {1.0f, 1.0f, 1.0f, 1.0f};
    UiDrawList list;
    list.Collect(*canvas);
    ASSERT_EQ(list.GraphicCount(), 1);
    // Outline quads first (dark), then the fill (white).
    EXPECT_LT(list.Vertices().front().color.r, 0.5f);
    EXPECT_FLOAT_EQ(list.Vertices().back().color.r, 1.0f);
    text->SetEnabled(false);
    list.Collect(*canvas);
    EXPECT_EQ(list.GraphicCount(), 0);
}

TEST_F(TextWidgetTest, UiTweensMoveFillsAlphasAndColours) {
    auto* image = Widget("Mask", {0.0f, 0.0f}, {100.0f, 100.0f})->AddComponent<Image>();
    image->type = ImageType::Filled;
    image->SetFillAmount(1.0f);
    auto* ring = Widget("Ring", {0.0f, 0.0f}, {100.0f, 100.0f})->AddComponent<RadialFill>();
    ring->SetFillAmount(0.0f);
    auto* group = root->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    UiTweens::DOFillAmount(image, 0.25f, 0.2f);
    UiTweens::DOFillAmount(ring, 1.0f, 0.2f);
    UiTweens::DOFade(group, 1.0f, 0.2f);
    UiTweens::DOColor(image, {1.0f, 0.0f, 0.0f, 0.5f}, 0.2f)->SetDelay(0.1f);
    world.Advance(0.1f);
    EXPECT_GT(image->fillAmount(), 0.25f);
    EXPECT_LT(image->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(image->color.g, 1.0f) << "the colour tween waits for its delay";
    world.Advance(0.5f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(ring->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FLOAT_EQ(image->color.g, 0.0f);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    UiTweens::DOFade(image, 0.0f, 0.2f);
    image->gameObject()->SetActive(false);
    DestroyImmediate(image->gameObject());
    world.Advance(0.5f); // the tween dies quietly with its target
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}
