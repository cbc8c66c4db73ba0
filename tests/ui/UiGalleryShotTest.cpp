// A canvas with every widget kind, drawn by the UI renderer on SDL's offscreen
// driver (Mesa's software renderer) at the design size and at a small window,
// run by tests/programs/ui_gallery.cmake,
// written next to the build as ui-gallery-<width>.png and checked where the
// picture must show a button, a mask's edge and a text.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/Window.h"
#include "engine/render/gl/GlRenderTarget.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RadialFill.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/gl/UiRenderer.h"
#include "engine/ui/BuiltinSprites.h"
#include "support/ShotWindow.h"
#include "ui/UiScene.h"

namespace {

const glm::vec4 Backdrop{0.13f, 0.16f, 0.24f, 1.0f};
const glm::vec4 Card{0.96f, 0.95f, 0.91f, 1.0f};
const glm::vec4 Go{0.30f, 0.78f, 0.30f, 1.0f};
const glm::vec4 Blue{0.20f, 0.45f, 1.0f, 1.0f};
const glm::vec4 Gold{1.0f, 0.80f, 0.16f, 1.0f};
const glm::vec4 Ink{0.16f, 0.17f, 0.22f, 1.0f};

class UiGalleryShot : public UiScene {
protected:
    static constexpr int ShotWidth = 360;
    static constexpr int ShotHeight = 780;
    // The hidden 360x780 window the pictures are drawn in; none, and why, outside
    // the UI gallery program test or where no GL window opens.
    static std::unique_ptr<Window> OpenGalleryWindow(std::string& skipped) {
        return OpenShotWindow("UI_GALLERY_SHOT", "UI gallery program test", ShotWidth, ShotHeight, skipped);
    }
    static void Fill(Texture2D& texture, glm::vec4 colour) {
        for (int y = 0; y < texture.height(); ++y) {
            for (int x = 0; x < texture.width(); ++x) {
                texture.SetPixel(x, y, colour);
            }
        }
    }
    // A sprite over the whole of a 4x4 picture of one colour.
    static std::shared_ptr<Sprite> SolidSprite(glm::vec4 colour) {
        auto texture = std::make_shared<Texture2D>(4, 4);
        Fill(*texture, colour);
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = texture;
        sprite->rect = ::Rect{0.0f, 0.0f, 4.0f, 4.0f};
        return sprite;
    }
    Image* AddImage(GameObject* object, const std::shared_ptr<Sprite>& sprite, glm::vec4 colour,
                    ImageType type = ImageType::Sliced) {
        auto* image = object->AddComponent<Image>();
        image->SetSprite(sprite);
        image->type = type;
        image->color = colour;
        return image;
    }
    Text* AddText(GameObject* object, const std::string& text, float size, glm::vec4 colour,
                  TextAnchor alignment = TextAnchor::MiddleCenter) {
        auto* label = object->AddComponent<Text>();
        label->SetText(text);
        label->fontSize = size;
        label->color = colour;
        label->alignment = alignment;
        return label;
    }
    GameObject* Label(const std::string& text, glm::vec2 position, glm::vec2 size, float fontSize, glm::vec4 colour,
                      GameObject* parent = nullptr) {
        GameObject* object = Widget("Label", position, size, parent);
        AddText(object, text, fontSize, colour);
        return object;
    }
    Button* MakeButton(const std::string& text, glm::vec2 position, glm::vec2 size, glm::vec4 colour) {
        GameObject* object = Widget(text + "Btn", position, size);
        AddImage(object, art.card, colour);
        Label(text, {0.0f, 4.0f}, size, 40.0f, {1, 1, 1, 1}, object)->GetComponent<Text>()->outlineWidth = 2.0f;
        return object->AddComponent<Button>();
    }

    void Build() {
        art = BuiltinSprites::Make();
        AddImage(root, nullptr, Backdrop, ImageType::Simple);
        GameObject* title = Label("Widget gallery", {0.0f, -90.0f}, {656.0f, 90.0f}, 64.0f, {1, 1, 1, 1});
        Rect(title)->SetAnchorMin({0.5f, 1.0f});
        Rect(title)->SetAnchorMax({0.5f, 1.0f});
        Rect(title)->SetAnchoredPosition({0.0f, -90.0f});
        title->GetComponent<Text>()->shadow = true;

        // Buttons: normal, pressed (held below), disabled.
        startButton = MakeButton("Start", {-180.0f, 560.0f}, {300.0f, 110.0f}, Go);
        MakeButton("Held", {180.0f, 560.0f}, {300.0f, 110.0f}, Blue);
        Button* disabled = MakeButton("Locked", {0.0f, 420.0f}, {300.0f, 100.0f}, Blue);
        disabled->SetInteractable(false);

        // Toggles, on and off, with their check marks.
        for (int i = 0; i < 2; ++i) {
            GameObject* box = Widget(i == 0 ? "MusicToggle" : "SoundToggle", {-250.0f + i * 130.0f, 280.0f},
                                     {96.0f, 96.0f});
            AddImage(box, art.card, Card);
            GameObject* mark = Widget("Check", {0.0f, 0.0f}, {72.0f, 72.0f}, box);
            AddImage(mark, art.check, Go, ImageType::Simple);
            auto* toggle = box->AddComponent<Toggle>();
            toggle->SetGraphic(mark->GetComponent<Image>());
            toggle->SetIsOn(i == 0);
        }

        // An input field being edited, with a selection.
        GameObject* field = Widget("NameInput", {130.0f, 280.0f}, {380.0f, 96.0f});
        AddImage(field, art.card, Card);
        GameObject* fieldText = Widget("Text", {0.0f, 0.0f}, {340.0f, 80.0f}, field);
        AddText(fieldText, "", 36.0f, Ink, TextAnchor::MiddleLeft);
        auto* input = field->AddComponent<InputField>();
        input->Deserialize(nlohmann::json::parse(R"({"textComponent": "Text", "text": "Zoë the Bold"})"));
        nameField = input;

        // Fills: a horizontal bar, a vertical one, a radial image and two radial fills.
        GameObject* bar = Widget("TroopBar", {-100.0f, 140.0f}, {440.0f, 48.0f});
        AddImage(bar, art.card, {0.9f, 0.3f, 0.25f, 1.0f});
        GameObject* blue = Widget("Blue", {0.0f, 0.0f}, {440.0f, 48.0f}, bar);
        Image* fill = AddImage(blue, art.card, Blue, ImageType::Filled);
        fill->fillMethod = FillMethod::Horizontal;
        fill->SetFillAmount(0.62f);
        GameObject* column = Widget("Column", {170.0f, 140.0f}, {48.0f, 120.0f});
        AddImage(column, nullptr, {0.3f, 0.3f, 0.35f, 1.0f}, ImageType::Simple);
        Image* rise = AddImage(Widget("Level", {0.0f, 0.0f}, {48.0f, 120.0f}, column), nullptr, Gold,
                               ImageType::Filled);
        rise->fillMethod = FillMethod::Vertical;
        rise->SetFillAmount(0.7f);
        Image* radial = AddImage(Widget("Clock", {270.0f, 140.0f}, {110.0f, 110.0f}), art.dot, Gold,
                                 ImageType::Filled);
        radial->fillMethod = FillMethod::Radial360;
        radial->fillOrigin = static_cast<int>(Origin360::Top);
        radial->SetFillAmount(0.7f);
        auto* ring = Widget("Ring", {-270.0f, 10.0f}, {110.0f, 110.0f})->AddComponent<RadialFill>();
        ring->thickness = 18.0f;
        ring->SetFillAmount(0.35f);
        ring->color = Go;
        auto* disc = Widget("Disc", {-130.0f, 10.0f}, {110.0f, 110.0f})->AddComponent<RadialFill>();
        disc->SetFillAmount(0.8f);
        disc->color = Blue;

        // A number over the board: outline and shadow.
        GameObject* number = Label("64", {40.0f, 10.0f}, {160.0f, 110.0f}, 72.0f, {1, 1, 1, 1});
        number->GetComponent<Text>()->outlineWidth = 4.0f;
        number->GetComponent<Text>()->outlineColor = {0.05f, 0.1f, 0.3f, 1.0f};
        number->GetComponent<Text>()->shadow = true;
        // A half-transparent group.
        GameObject* faded = Widget("Faded", {230.0f, 10.0f}, {200.0f, 100.0f});
        faded->AddComponent<CanvasGroup>()->alpha = 0.45f;
        AddImage(faded, art.card, Card);
        Label("Faded", {0.0f, 0.0f}, {200.0f, 100.0f}, 36.0f, Ink, faded);

        // A grid of icons.
        GameObject* grid = Widget("Grid", {0.0f, -150.0f}, {656.0f, 120.0f});
        auto* cells = grid->AddComponent<GridLayoutGroup>();
        cells->cellSize = {96.0f, 96.0f};
        cells->spacing = {16.0f, 16.0f};
        cells->childAlignment = TextAnchor::MiddleCenter;
        const glm::vec4 teams[5] = {Blue, Go, {0.62f, 0.63f, 0.67f, 1.0f}, {0.92f, 0.24f, 0.22f, 1.0f}, Gold};
        for (int i = 0; i < 6; ++i) {
            GameObject* cell = Widget("Cell", glm::vec2(0.0f), glm::vec2(10.0f), grid);
            AddImage(cell, art.dot, teams[i % 5], ImageType::Simple);
        }

        // A clipped scroll list of cards in a vertical layout.
        GameObject* list = Widget("ItemList", {0.0f, -480.0f}, {656.0f, 440.0f});
        AddImage(list, art.card, {0.2f, 0.24f, 0.34f, 1.0f});
        list->AddComponent<RectMask>();
        scroll = list->AddComponent<ScrollRect>();
        GameObject* content = Widget("Content", {0.0f, 0.0f}, {656.0f, 0.0f}, list, {0.5f, 1.0f});
        Rect(content)->SetPivot({0.5f, 1.0f});
        Rect(content)->SetAnchoredPosition({0.0f, 0.0f});
        auto* rows = content->AddComponent<VerticalLayoutGroup>();
        rows->padding = RectOffset{24.0f, 24.0f, 24.0f, 24.0f};
        rows->spacing = 16.0f;
        rows->childControlWidth = true;
        rows->childForceExpandWidth = true;
        content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        scroll->SetContent(Rect(content));
        for (int i = 0; i < 6; ++i) {
            GameObject* row = Widget("Card", glm::vec2(0.0f), {100.0f, 120.0f}, content);
            AddImage(row, art.card, Card);
            Image* icon = AddImage(Widget("Icon", {-230.0f, 0.0f}, {88.0f, 88.0f}, row), art.dot, teams[i % 5],
                                   ImageType::Simple);
            icon->preserveAspect = true;
            GameObject* name = Label("Skin " + std::to_string(i + 1), {40.0f, 0.0f}, {400.0f, 80.0f}, 40.0f, Ink, row);
            name->GetComponent<Text>()->alignment = TextAnchor::MiddleLeft;
        }
        canvas->Refresh();
        scroll->SetVerticalNormalizedPosition(0.75f);
        heldButton = GameObject::Find("Canvas/HeldBtn");
    }

    BuiltinSprites art;
    Button* startButton = nullptr;
    ScrollRect* scroll = nullptr;
    GameObject* heldButton = nullptr;
    InputField* nameField = nullptr;
};

glm::vec4 PixelAt(const Texture2D& picture, glm::vec2 at) {
    return picture.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
}

float Distance(glm::vec4 a, glm::vec4 b) { return glm::length(glm::vec3(a) - glm::vec3(b)); }

} // namespace

TEST_F(UiGalleryShot, EveryWidgetKindDrawsAtTwoWindowSizes) {
    // The GL drivers keep memory for the whole process: the program test that
    // runs this one (tests/programs/ui_gallery.cmake) sets the driver and tells
    // the leak checker so.
    std::string skipped;
    std::unique_ptr<Window> window = OpenGalleryWindow(skipped);
    if (!window) {
        GTEST_SKIP() << skipped;
    }
    std::unique_ptr<UiRenderer> renderer = UiRenderer::Create();
    ASSERT_NE(renderer, nullptr);
    Build();
    world.Advance(0.3f); // the looks settle
    world->GetInput().PointerDown(CentreOf(heldButton));
    // Focused after the press, which would end its editing.
    Events().SetSelectedGameObject(nameField->gameObject());
    nameField->SetCaret(4);
    nameField->SetCaret(static_cast<int>(nameField->text().size()), true);

    for (const glm::ivec2 size : {glm::ivec2(720, 1560), glm::ivec2(360, 780)}) {
        SCOPED_TRACE(size.x);
        Screen::SetSize(size.x, size.y);
        world.Step();
        GlRenderTarget target;
        ASSERT_TRUE(target.Resize(size.x, size.y));
        target.Bind();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->Render(size.x, size.y);
        Texture2D picture(size.x, size.y, Texture2D::Format::RGB24);
        ASSERT_TRUE(target.Read(::Rect{0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)}, picture));
        const auto png = picture.EncodeToPNG();
        const std::string path = std::string(GAME_BINARY_DIR) + "/ui-gallery-" + std::to_string(size.x) + ".png";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                    static_cast<std::streamsize>(png.size()));

        // A handful of batches, far fewer than graphics.
        EXPECT_GT(renderer->Stats().graphics, 40);
        EXPECT_LT(renderer->Stats().drawCalls, 16);
        // The start button's green beside its label; the backdrop in a corner.
        const glm::vec2 button = CentreOf(startButton->gameObject()) + glm::vec2(-120.0f, 0.0f) * canvas->scaleFactor();
        EXPECT_LT(Distance(PixelAt(picture, button), Go), 0.08f);
        EXPECT_LT(Distance(PixelAt(picture, {2.0f, 2.0f}), Backdrop), 0.03f);
        // The held button is darker than its colour.
        const glm::vec2 held = CentreOf(heldButton) + glm::vec2(-120.0f, 0.0f) * canvas->scaleFactor();
        EXPECT_LT(PixelAt(picture, held).b, Blue.b - 0.1f);
        // Above the list's mask the cards are cut off: the backdrop shows.
        const auto listCorners = Rect(scroll->gameObject())->GetWorldCorners();
        const glm::vec2 aboveList = canvas->WorldToScreenPoint(listCorners[1]) + glm::vec2(40.0f, 3.0f);
        EXPECT_LT(Distance(PixelAt(picture, aboveList), Backdrop), 0.03f);
    }
}

TEST_F(UiGalleryShot, PicturesPastTheRenderersLimitGiveBackTheirTexturesAndShowAgain) {
    std::string skipped;
    std::unique_ptr<Window> window = OpenGalleryWindow(skipped);
    if (!window) {
        GTEST_SKIP() << skipped;
    }
    std::unique_ptr<UiRenderer> renderer = UiRenderer::Create();
    ASSERT_NE(renderer, nullptr);

    // A grid of small pictures, each its own texture in its own colour: more
    // than the renderer keeps on the GPU at once.
    const int count = static_cast<int>(UiRenderer::MaxImageTextures) + 16;
    std::vector<GameObject*> pictures;
    std::vector<glm::vec4> colours;
    for (int i = 0; i < count; ++i) {
        const glm::vec4 colour(static_cast<float>(i % 8) / 7.0f, static_cast<float>(i / 8 % 4) / 3.0f,
                               static_cast<float>(i / 32) / 2.0f, 1.0f);
        const std::shared_ptr<Sprite> sprite = SolidSprite(colour);
        GameObject* picture = Widget("Picture", {-300.0f + 60.0f * static_cast<float>(i % 10),
                                                 600.0f - 100.0f * static_cast<float>(i / 10)},
                                     {40.0f, 40.0f});
        AddImage(picture, sprite, glm::vec4(1.0f), ImageType::Simple);
        pictures.push_back(picture);
        colours.push_back(colour);
    }
    Screen::SetSize(ShotWidth, ShotHeight);
    world.Step();
    GlRenderTarget target;
    ASSERT_TRUE(target.Resize(ShotWidth, ShotHeight));
    // Twice: the second frame sends the pictures the first one let go of again.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        target.Bind();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->Render(ShotWidth, ShotHeight);
        EXPECT_EQ(renderer->ImageTextureCount(), UiRenderer::MaxImageTextures);
        Texture2D picture(ShotWidth, ShotHeight, Texture2D::Format::RGB24);
        ASSERT_TRUE(target.Read(::Rect{0.0f, 0.0f, static_cast<float>(ShotWidth),
                                       static_cast<float>(ShotHeight)},
                                picture));
        for (int i = 0; i < count; ++i) {
            EXPECT_LT(Distance(PixelAt(picture, CentreOf(pictures[i])), colours[i]), 0.03f) << "picture " << i;
        }
    }
}

// The gallery drawn frame after frame by the renderer, which caches what stood
// still, and by the same renderer from a list drawn straight: the pictures
// agree (to the rounding of a translucent edge composed once more) while the
// caches fill, after a text changes and after a picture's pixels change.
TEST_F(UiGalleryShot, CachedLayersDrawWhatTheStraightDrawingDrawsThroughEveryChange) {
    std::string skipped;
    std::unique_ptr<Window> window = OpenGalleryWindow(skipped);
    if (!window) {
        GTEST_SKIP() << skipped;
    }
    std::unique_ptr<UiRenderer> cached = UiRenderer::Create();
    ASSERT_NE(cached, nullptr);
    UiDrawList straight;
    Build();
    // A sheet with a swatch of its own picture and a caption: one cluster.
    const std::shared_ptr<Sprite> swatchSprite = SolidSprite(Blue);
    Texture2D& swatchTexture = *swatchSprite->texture;
    GameObject* sheet = Widget("Sheet", {0.0f, -250.0f}, {400.0f, 300.0f});
    AddImage(sheet, art.card, Card);
    GameObject* swatch = Widget("Swatch", {0.0f, 30.0f}, {240.0f, 160.0f}, sheet);
    AddImage(swatch, swatchSprite, glm::vec4(1.0f), ImageType::Simple);
    Text* caption = Label("Swatch", {0.0f, -100.0f}, {300.0f, 70.0f}, 40.0f, Ink, sheet)->GetComponent<Text>();
    Screen::SetSize(ShotWidth, ShotHeight);

    GlRenderTarget cachedTarget;
    GlRenderTarget straightTarget;
    ASSERT_TRUE(cachedTarget.Resize(ShotWidth, ShotHeight));
    ASSERT_TRUE(straightTarget.Resize(ShotWidth, ShotHeight));
    const ::Rect whole{0.0f, 0.0f, static_cast<float>(ShotWidth), static_cast<float>(ShotHeight)};
    Texture2D cachedPicture(ShotWidth, ShotHeight, Texture2D::Format::RGB24);
    Texture2D straightPicture(ShotWidth, ShotHeight, Texture2D::Format::RGB24);
    UiRenderStats cachedStats;
    int straightDrawCalls = 0;
    auto frame = [&](const char* moment) {
        SCOPED_TRACE(moment);
        world.Step(1.0f / 60.0f);
        cachedTarget.Bind();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        cached->Render(ShotWidth, ShotHeight);
        const UiRenderStats stats = cached->Stats();
        straightTarget.Bind();
        glClear(GL_COLOR_BUFFER_BIT);
        straight.Collect(*canvas);
        cached->Draw(straight, ShotWidth, ShotHeight);
        straightDrawCalls = cached->Stats().drawCalls - stats.drawCalls;
        cachedStats = stats;
        ASSERT_TRUE(cachedTarget.Read(whole, cachedPicture));
        ASSERT_TRUE(straightTarget.Read(whole, straightPicture));
        const auto& a = std::as_const(cachedPicture).Pixels();
        const auto& b = std::as_const(straightPicture).Pixels();
        ASSERT_EQ(a.size(), b.size());
        int worst = 0;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const int difference = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
            worst = std::max(worst, difference);
            differing += difference != 0 ? 1 : 0;
        }
        EXPECT_LE(worst, 2) << "a channel of 255";
        EXPECT_LT(differing, a.size() / 100) << "only translucent edges may round apart";
    };
    for (int i = 0; i < UiDrawList::SettledFrames + 3; ++i) {
        frame("settling");
    }
    EXPECT_GT(cachedStats.cachedLayers, 0);
    EXPECT_GT(cachedStats.cachedPixels, 0);
    EXPECT_LE(cachedStats.cachedPixels, static_cast<long>(ShotWidth) * ShotHeight);
    EXPECT_LT(cachedStats.drawCalls, straightDrawCalls + 8) << "batching's few draw calls stay few";
    const glm::vec2 swatchAt = CentreOf(swatch);
    EXPECT_LT(Distance(PixelAt(cachedPicture, swatchAt), Blue), 0.03f);

    caption->SetText("Changed");
    frame("after the text changed");
    for (int i = 0; i < UiDrawList::SettledFrames + 2; ++i) {
        frame("settled again");
    }
    EXPECT_EQ(cachedStats.cacheRenders, 0) << "a settled frame draws nothing afresh";
    EXPECT_GT(cachedStats.cachedLayers, 0);
    // The same graphics over new pixels: the cache that showed them is old.
    Fill(swatchTexture, Gold);
    frame("after the picture changed");
    EXPECT_LT(Distance(PixelAt(cachedPicture, swatchAt), Gold), 0.03f) << "the swatch's new pixels show";
    frame("after the picture changed, settled");
    EXPECT_LT(Distance(PixelAt(cachedPicture, swatchAt), Gold), 0.03f);
    EXPECT_EQ(cachedStats.cacheRenders, 0) << "a settled frame draws nothing afresh";
}

// Caches hold at most one framebuffer's pixels: two large cards on two
// canvases that would need more leave the second drawn straight, and both show.
TEST_F(UiGalleryShot, CachesStayWithinOneFramebuffersPixels) {
    std::string skipped;
    std::unique_ptr<Window> window = OpenGalleryWindow(skipped);
    if (!window) {
        GTEST_SKIP() << skipped;
    }
    std::unique_ptr<UiRenderer> renderer = UiRenderer::Create();
    ASSERT_NE(renderer, nullptr);
    art = BuiltinSprites::Make();
    GameObject* upper = world->CreateObject("Upper", true);
    upper->AddComponent<Canvas>()->sortingOrder = 1;
    // Each card 500 x 1400 of the 720 x 1560 canvas (62 %) with a plate over
    // most of it (so the two are worth a cache), the second over the first's
    // right side.
    std::vector<GameObject*> plates;
    const glm::vec4 colours[2] = {Go, Blue};
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        GameObject* sheet = Widget("Sheet", {100.0f * side, 0.0f}, {500.0f, 1400.0f}, i == 0 ? root : upper);
        AddImage(sheet, art.card, Card);
        GameObject* plate = Widget("Plate", {-40.0f * side, 0.0f}, {400.0f, 800.0f}, sheet);
        AddImage(plate, art.card, colours[i]);
        plates.push_back(plate);
    }
    Screen::SetSize(ShotWidth, ShotHeight);
    GlRenderTarget target;
    ASSERT_TRUE(target.Resize(ShotWidth, ShotHeight));
    Texture2D picture(ShotWidth, ShotHeight, Texture2D::Format::RGB24);
    for (int frame = 0; frame < UiDrawList::SettledFrames + 3; ++frame) {
        world.Step(1.0f / 60.0f);
        target.Bind();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->Render(ShotWidth, ShotHeight);
        SCOPED_TRACE(frame);
        EXPECT_LE(renderer->Stats().cachedPixels, static_cast<long>(ShotWidth) * ShotHeight);
    }
    EXPECT_EQ(renderer->Stats().canvases, 2);
    EXPECT_EQ(renderer->Stats().cachedLayers, 1);
    EXPECT_GT(renderer->Stats().cachedPixels, 0);
    ASSERT_TRUE(target.Read(::Rect{0.0f, 0.0f, static_cast<float>(ShotWidth), static_cast<float>(ShotHeight)},
                            picture));
    // The first plate's left part, which the second card leaves uncovered.
    const glm::vec2 left = CentreOf(plates[0]) - glm::vec2(130.0f * canvas->scaleFactor(), 0.0f);
    EXPECT_LT(Distance(PixelAt(picture, left), colours[0]), 0.03f);
    EXPECT_LT(Distance(PixelAt(picture, CentreOf(plates[1])), colours[1]), 0.03f);
}
