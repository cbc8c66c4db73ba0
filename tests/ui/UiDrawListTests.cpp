// What the canvas hands the renderer: batches by texture, material and clip
// that keep the drawing order, masks that clip or leave out, and group alphas.

#include <functional>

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

namespace {

// Collects the canvas frame after frame with caching on, as the renderer does.
const UiDrawList& Settle(UiDrawList& list, Canvas& canvas, int frames = UiDrawList::SettledFrames + 1) {
    list.caching = true;
    for (int i = 0; i < frames; ++i) {
        list.Collect(canvas);
    }
    return list;
}

int CachedLayers(const UiDrawList& list) {
    int cached = 0;
    for (const UiLayer& layer : list.Layers()) {
        cached += layer.cached ? 1 : 0;
    }
    return cached;
}

// Graphics in a layer, from its batches.
int GraphicsIn(const UiDrawList& list, const UiLayer& layer) {
    int graphics = 0;
    for (std::uint32_t i = layer.firstBatch; i < layer.firstBatch + layer.batchCount; ++i) {
        graphics += list.Batches()[i].graphics;
    }
    return graphics;
}

} // namespace

// Without caching the whole list is one plain layer; with it, a card and its
// texts that stood still are one cached layer once they have settled.
TEST_F(UiDrawListTest, ACardThatStandsStillBecomesOneCachedLayer) {
    GameObject* card = Widget("Card", {0.0f, 0.0f}, {500.0f, 600.0f});
    AddImage(card, art.card)->type = ImageType::Sliced;
    AddImage(Widget("Icon", {0.0f, 100.0f}, {300.0f, 300.0f}, card), art.dot);
    Widget("Title", {0.0f, -150.0f}, {400.0f, 80.0f}, card)->AddComponent<Text>()->SetText("Settings");

    const UiDrawList& plain = Collect();
    ASSERT_EQ(plain.Layers().size(), 1u);
    EXPECT_FALSE(plain.Layers()[0].cached);
    EXPECT_EQ(plain.Layers()[0].batchCount, plain.Batches().size());

    list.caching = true;
    for (int frame = 0; frame < UiDrawList::SettledFrames; ++frame) {
        EXPECT_EQ(CachedLayers(Collect()), 0) << "not settled yet at frame " << frame;
    }
    const UiDrawList& settled = Collect();
    ASSERT_EQ(settled.Layers().size(), 1u);
    const UiLayer& layer = settled.Layers()[0];
    EXPECT_TRUE(layer.cached);
    EXPECT_EQ(GraphicsIn(settled, layer), 3);
    EXPECT_NEAR(layer.bounds.width, 500.0f, 1e-3f);
    EXPECT_NEAR(layer.bounds.height, 600.0f, 1e-3f);
    const std::uint64_t key = layer.key;
    EXPECT_EQ(Collect().Layers()[0].key, key) << "the same key while nothing changes";
}

// Any change to what a graphic draws (its text, colour, place, size, a tween's
// scale) takes it out of the cache until it has stood still again, and the
// cache's key changes with it.
TEST_F(UiDrawListTest, AnyChangeTakesAGraphicOutOfItsCacheUntilItSettlesAgain) {
    struct Change {
        const char* name;
        std::function<void(GameObject* card, Image* icon, Text* title)> apply;
    };
    const Change changes[] = {
        {"text", [](GameObject*, Image*, Text* title) { title->SetText("Sound"); }},
        {"colour", [](GameObject*, Image* icon, Text*) { icon->color = {1.0f, 0.0f, 0.0f, 1.0f}; }},
        {"place", [](GameObject* card, Image*, Text*) { Rect(card)->SetAnchoredPosition({10.0f, 0.0f}); }},
        {"size", [](GameObject*, Image* icon, Text*) { Rect(icon->gameObject())->SetSizeDelta({320.0f, 300.0f}); }},
        {"scale", [](GameObject* card, Image*, Text*) { card->transform()->SetLocalScale(glm::vec3(0.95f)); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        GameObject* card = Widget("Card", {0.0f, 0.0f}, {500.0f, 600.0f});
        AddImage(card, art.card)->type = ImageType::Sliced;
        Image* icon = AddImage(Widget("Icon", {0.0f, 100.0f}, {300.0f, 300.0f}, card), art.dot);
        Text* title = Widget("Title", {0.0f, -150.0f}, {400.0f, 80.0f}, card)->AddComponent<Text>();
        title->SetText("Settings");
        UiDrawList fresh;
        const UiDrawList& settled = Settle(fresh, *canvas);
        ASSERT_EQ(CachedLayers(settled), 1);
        const std::uint64_t key = settled.Layers()[0].key;

        change.apply(card, icon, title);
        fresh.Collect(*canvas);
        int changedGraphics = 0;
        for (const UiLayer& layer : fresh.Layers()) {
            if (!layer.cached) {
                changedGraphics += GraphicsIn(fresh, layer);
            }
        }
        EXPECT_GT(changedGraphics, 0) << "what changed is drawn straight";
        const UiDrawList& again = Settle(fresh, *canvas, UiDrawList::SettledFrames);
        ASSERT_EQ(CachedLayers(again), 1);
        EXPECT_NE(again.Layers()[0].key, key);
        world->DestroyImmediate(card);
    }
}

// What moves every frame (a pulsing button) stays plain between the settled
// parts; a settled graphic beside it still joins the card's cache, a small one
// over it does not pay for a cache and is drawn with it, and clusters far apart
// keep caches of their own.
TEST_F(UiDrawListTest, SettledClustersKeepTheirOrderAroundWhatMoves) {
    GameObject* card = Widget("Card", {0.0f, 0.0f}, {600.0f, 900.0f});
    AddImage(card, art.card)->type = ImageType::Sliced;
    GameObject* pulse = Widget("Pulse", {0.0f, -300.0f}, {300.0f, 120.0f}, card);
    AddImage(pulse, art.card);
    // Beside the pulse, on the card: join the card's cache.
    AddImage(Widget("Picture", {0.0f, 150.0f}, {500.0f, 400.0f}, card), art.card);
    Widget("Hint", {0.0f, 200.0f}, {400.0f, 80.0f}, card)->AddComponent<Text>()->SetText("Well played");
    // Over the pulse: must be drawn after it.
    Widget("Badge", {100.0f, -300.0f}, {60.0f, 60.0f}, card)->AddComponent<Text>()->SetText("!");
    // A bar far away with its plate and label.
    GameObject* bar = Widget("Bar", {0.0f, 700.0f}, {600.0f, 100.0f});
    AddImage(bar, art.card);
    AddImage(Widget("Plate", {0.0f, 0.0f}, {560.0f, 80.0f}, bar), art.card);
    Widget("Coins", {0.0f, 0.0f}, {300.0f, 80.0f}, bar)->AddComponent<Text>()->SetText("1200");

    list.caching = true;
    for (int frame = 0; frame < UiDrawList::SettledFrames + 2; ++frame) {
        pulse->transform()->SetLocalScale(glm::vec3(1.0f + 0.01f * static_cast<float>(frame)));
        Collect();
    }
    ASSERT_EQ(list.Layers().size(), 3u);
    EXPECT_TRUE(list.Layers()[0].cached);
    EXPECT_EQ(GraphicsIn(list, list.Layers()[0]), 3) << "card, picture, hint";
    EXPECT_FALSE(list.Layers()[1].cached);
    EXPECT_EQ(GraphicsIn(list, list.Layers()[1]), 2) << "the pulse, then the badge over it";
    EXPECT_TRUE(list.Layers()[2].cached);
    EXPECT_EQ(GraphicsIn(list, list.Layers()[2]), 3) << "bar, plate, coins";
    EXPECT_NEAR(list.Layers()[2].bounds.y, 650.0f, 1e-3f);
    EXPECT_NEAR(list.Layers()[0].bounds.y, -450.0f, 1e-3f);
}

// A backdrop or a dim over the whole screen is never cached (its cache would
// be another screen-sized fill), nor is a layer of graphics side by side.
TEST_F(UiDrawListTest, ScreenSizedFillsAndSideBySideGraphicsStayPlain) {
    GameObject* dim = Widget("Dim", glm::vec2(0.0f), glm::vec2(0.0f));
    Rect(dim)->SetAnchorMin({0.0f, 0.0f});
    Rect(dim)->SetAnchorMax({1.0f, 1.0f});
    dim->AddComponent<Image>()->color = {0.0f, 0.0f, 0.0f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        AddImage(Widget("Dot", {-300.0f + 200.0f * static_cast<float>(i), 0.0f}, {80.0f, 80.0f}), art.dot);
    }
    const UiDrawList& settled = Settle(list, *canvas);
    EXPECT_EQ(CachedLayers(settled), 0);
    EXPECT_EQ(settled.GraphicCount(), 5);
    ASSERT_EQ(settled.Layers().size(), 1u) << "batched as without caches";
    EXPECT_EQ(settled.Batches().size(), 2u);
}

// A dim over the whole screen leaves out what a later opaque rectangle covers
// (a pixel in from its edges), and only that: a card drawn translucent, one
// clipped by a mask or one too small leaves the dim whole.
TEST_F(UiDrawListTest, ADimLeavesOutWhatALaterOpaqueCardCovers) {
    struct Case {
        const char* name;
        glm::vec4 cardColour;
        bool masked;
        glm::vec2 size;
        bool hole;
    };
    const Case cases[] = {
        {"opaque card", {1.0f, 1.0f, 1.0f, 1.0f}, false, {600.0f, 800.0f}, true},
        {"translucent card", {1.0f, 1.0f, 1.0f, 0.9f}, false, {600.0f, 800.0f}, false},
        {"masked card", {1.0f, 1.0f, 1.0f, 1.0f}, true, {600.0f, 800.0f}, false},
        {"small card", {1.0f, 1.0f, 1.0f, 1.0f}, false, {200.0f, 200.0f}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        GameObject* dim = Widget("Dim", glm::vec2(0.0f), glm::vec2(0.0f));
        Rect(dim)->SetAnchorMin({0.0f, 0.0f});
        Rect(dim)->SetAnchorMax({1.0f, 1.0f});
        dim->AddComponent<Image>()->color = {0.0f, 0.0f, 0.0f, 0.5f};
        GameObject* holder = Widget("Holder", glm::vec2(0.0f), {700.0f, 1500.0f});
        if (test.masked) {
            holder->AddComponent<RectMask>();
            Rect(holder)->SetSizeDelta({500.0f, 1500.0f});
        }
        Widget("Card", {0.0f, 100.0f}, test.size, holder)->AddComponent<Image>()->color = test.cardColour;
        const UiDrawList& drawn = Collect();
        ASSERT_FALSE(drawn.Batches().empty());
        // The dim comes first, batched with the card when both are plain.
        const UiBatch& first = drawn.Batches().front();
        const std::uint32_t dimIndices = first.indexCount - 6u * static_cast<std::uint32_t>(first.graphics - 1);
        if (!test.hole) {
            EXPECT_EQ(dimIndices, 6u);
        } else {
            EXPECT_EQ(dimIndices, 24u) << "four strips around the card";
            // The dim still covers the card's outermost pixel and the whole
            // screen around it, and nothing inside.
            const float pixel = 1.0f / canvas->scaleFactor();
            float covered = 0.0f;
            for (std::uint32_t i = first.firstIndex; i < first.firstIndex + dimIndices; i += 6) {
                glm::vec2 low(1e30f);
                glm::vec2 high(-1e30f);
                for (std::uint32_t k = 0; k < 6; ++k) {
                    const glm::vec2 p = drawn.Vertices()[drawn.Indices()[i + k]].position;
                    low = glm::min(low, p);
                    high = glm::max(high, p);
                }
                covered += (high.x - low.x) * (high.y - low.y);
                const bool inside = low.x > -300.0f + pixel * 0.5f && high.x < 300.0f - pixel * 0.5f &&
                                    low.y > -300.0f + pixel * 0.5f && high.y < 500.0f - pixel * 0.5f;
                EXPECT_FALSE(inside);
            }
            const float hole = (600.0f - 2.0f * pixel) * (800.0f - 2.0f * pixel);
            EXPECT_NEAR(covered, 720.0f * 1560.0f - hole, 1.0f);
        }
        world->DestroyImmediate(dim);
        world->DestroyImmediate(holder);
    }
}
