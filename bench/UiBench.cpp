// A busy screen of the UI: a scroll list of thirty cards (a nine-sliced
// background, an icon, a name, a price and a buy button with its label each)
// that scrolls every frame. Measured per frame: layout, a hit test at the
// pointer and the gathering of the draw list on the CPU (UiFrameCpu, no GPU
// needed), and the whole frame drawn by the UI renderer on SDL's offscreen
// driver (Mesa's software renderer where there is no GPU), with batching and,
// side by side, with one draw per graphic. Without a GL 3.3 context the drawn
// run says so and skips.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "BenchWindow.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/StaticReset.h"
#include "engine/World.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Window.h"
#include "engine/render/gl/GlRenderTarget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/gl/UiRenderer.h"
#include "engine/ui/BuiltinSprites.h"

namespace {

// Builds a scrolling shop list out of real UI components and measures what a moving frame of it
// costs. BusyScreen creates the widgets in the current world and moves them each frame; UiFrameCpu
// then only gathers the draw list, while UiFrameDrawn has the renderer draw into an offscreen
// target. Both call PrepareProcess first, then make a World, since the widgets are created through
// World::Current(), and call Build before the first Animate. The benchmark argument turns batching
// on or off.
constexpr int Width = 720;
constexpr int Height = 1560;
constexpr int Cards = 30;

// The cast result is used unchecked: it relies on the true passed to CreateObject giving the
// object a RectTransform. Size and position are set after parenting, so they are meant relative to
// the parent.
GameObject* Widget(const std::string& name, GameObject* parent, glm::vec2 position, glm::vec2 size) {
    GameObject* object = World::Current().CreateObject(name, true);
    object->transform()->SetParent(parent->transform(), false);
    auto* rect = dynamic_cast<RectTransform*>(object->transform());
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return object;
}

// A null sprite is accepted, as the root's background uses one to get a plain coloured area.
Image* AddImage(GameObject* object, const std::shared_ptr<Sprite>& sprite, glm::vec4 colour, ImageType type) {
    auto* image = object->AddComponent<Image>();
    image->SetSprite(sprite);
    image->color = colour;
    image->type = type;
    return image;
}

// Aligns to the left for the card's name and price; the buy label changes this afterwards.
Text* AddText(GameObject* object, const std::string& text, float size, glm::vec4 colour) {
    auto* label = object->AddComponent<Text>();
    label->SetText(text);
    label->fontSize = size;
    label->color = colour;
    label->alignment = TextAnchor::MiddleLeft;
    return label;
}

// The screen: a canvas with the list, and the list's scroll area.
struct BusyScreen {
    BuiltinSprites art = BuiltinSprites::Make();
    // Both pointers stay null until Build and refer to components of the world's objects, so the
    // screen can be animated only after Build and while that world lives.
    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;

    // Nests the root canvas, the clipped list with its scroll area, the content that moves inside
    // it, and the cards. That makes 6 graphics a card, 180 for thirty, plus the two backgrounds.
    void Build() {
        GameObject* root = World::Current().CreateObject("Canvas", true);
        canvas = root->AddComponent<Canvas>();
        AddImage(root, nullptr, {0.13f, 0.16f, 0.24f, 1.0f}, ImageType::Simple);
        GameObject* list = Widget("ItemList", root, {0.0f, -40.0f}, {656.0f, 1300.0f});
        AddImage(list, art.card, {0.2f, 0.24f, 0.34f, 1.0f}, ImageType::Sliced);
        // Clips the cards to the list. Thirty cards of 160, 29 gaps of 16 and two paddings of 24
        // come to 5312, far more than the list's 1300.
        list->AddComponent<RectMask>();
        scroll = list->AddComponent<ScrollRect>();
        GameObject* content = Widget("Content", list, {0.0f, 0.0f}, {656.0f, 0.0f});
        auto* contentRect = dynamic_cast<RectTransform*>(content->transform());
        // Anchors and pivot sit at the top centre, so the content grows downwards from the list's
        // top edge as its height changes.
        contentRect->SetAnchorMin({0.5f, 1.0f});
        contentRect->SetAnchorMax({0.5f, 1.0f});
        contentRect->SetPivot({0.5f, 1.0f});
        contentRect->SetAnchoredPosition({0.0f, 0.0f});
        auto* rows = content->AddComponent<VerticalLayoutGroup>();
        rows->padding = RectOffset{24.0f, 24.0f, 24.0f, 24.0f};
        rows->spacing = 16.0f;
        // The group sets the cards' width: 656 less 24 on either side leaves 608, whatever width
        // the card was created with.
        rows->childControlWidth = true;
        rows->childForceExpandWidth = true;
        // Replaces the height of 0 the content was created with by the height its rows ask for;
        // the scroll range depends on it.
        content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        scroll->SetContent(contentRect);
        const glm::vec4 colours[3] = {{0.2f, 0.45f, 1.0f, 1.0f}, {0.3f, 0.78f, 0.3f, 1.0f}, {1.0f, 0.8f, 0.16f, 1.0f}};
        for (int i = 0; i < Cards; ++i) {
            GameObject* card = Widget("Card", content, glm::vec2(0.0f), {600.0f, 160.0f});
            AddImage(card, art.card, {0.96f, 0.95f, 0.91f, 1.0f}, ImageType::Sliced);
            AddImage(Widget("Icon", card, {-220.0f, 0.0f}, {112.0f, 112.0f}), art.dot, colours[i % 3], ImageType::Simple);
            AddText(Widget("Name", card, {-10.0f, 28.0f}, {260.0f, 60.0f}), "Skin " + std::to_string(i + 1), 40.0f,
                    {0.16f, 0.17f, 0.22f, 1.0f});
            // Each price differs, from 500 to 15000 gold, so the cards don't all lay out one
            // identical string.
            AddText(Widget("Price", card, {-10.0f, -30.0f}, {260.0f, 50.0f}), std::to_string(500 * (i + 1)) + " gold",
                    30.0f, {0.6f, 0.45f, 0.05f, 1.0f});
            GameObject* buy = Widget("BuyBtn", card, {200.0f, 0.0f}, {160.0f, 96.0f});
            AddImage(buy, art.card, colours[1], ImageType::Sliced);
            buy->AddComponent<Button>();
            Text* label = AddText(Widget("Text", buy, {0.0f, 0.0f}, {140.0f, 80.0f}), "Buy", 36.0f, {1, 1, 1, 1});
            label->alignment = TextAnchor::MiddleCenter;
        }
        // Lays everything out once here, so the first measured frame doesn't start from an
        // unarranged screen.
        canvas->Refresh();
    }

    // One frame: the list moves, the layout runs, the pointer is hit-tested.
    void Animate(int frame) {
        // The sine keeps the position between 0 and 1. Frame 0 starts in the middle at 0.5, frame
        // 31 is almost at 1, and a full cycle takes about 126 frames.
        scroll->SetVerticalNormalizedPosition(0.5f + 0.5f * std::sin(static_cast<float>(frame) * 0.05f));
        // Runs before the hit test, so that the pointer is tested against the cards where they are
        // now.
        canvas->Refresh();
        RaycastResult hit;
        // The pointer stays at x 360, half the screen's width, while y runs from 700 to 799 and
        // then starts over.
        EventSystem::Get().Raycast({360.0f, 700.0f + static_cast<float>(frame % 100)}, hit);
        benchmark::DoNotOptimize(hit.graphic);
    }
};

// Must run before the World is made, since it resets static state that a living world could depend
// on.
void PrepareProcess() {
    Log::SetConsoleEnabled(false);
    StaticReset::ResetAll();
    Paths::SetContentPath(GAME_CONTENT_DIR);
    Screen::SetSize(Width, Height);
}

void UiFrameCpu(benchmark::State& state) {
    PrepareProcess();
    World world;
    BusyScreen screen;
    screen.Build();
    UiDrawList list;
    list.batching = state.range(0) != 0;
    int frame = 0;
    for (auto _ : state) {
        // Counting from 0 in both variants makes them go through the same scroll positions.
        screen.Animate(frame++);
        // Collected after Animate, because the list is gathered from the layout of this frame.
        list.Collect(*screen.canvas);
        benchmark::DoNotOptimize(list.Batches().data());
    }
    state.counters["batches"] = static_cast<double>(list.Batches().size());
    state.counters["graphics"] = list.GraphicCount();
    state.SetLabel(list.batching ? "batched" : "one batch per graphic");
}

void UiFrameDrawn(benchmark::State& state) {
    PrepareProcess();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string message;
    std::unique_ptr<Window> window = Window::OpenHidden(Width, Height, message);
    // Created only once the window exists, since it needs that GL context; null here means the run
    // is skipped.
    std::unique_ptr<UiRenderer> renderer = window ? UiRenderer::Create() : nullptr;
    if (!renderer) {
        state.SkipWithError(("no OpenGL 3.3 context to draw with: " + message).c_str());
        return;
    }
    {
        World world;
        BusyScreen screen;
        screen.Build();
        // Declared in the inner scope, so its GL objects are released before the window and its
        // context go.
        GlRenderTarget target;
        target.Resize(Width, Height);
        renderer->batching = state.range(0) != 0;
        int frame = 0;
        for (auto _ : state) {
            screen.Animate(frame++);
            // Render is given only a size, so the target has to be bound beforehand for the frame
            // to land in it.
            target.Bind();
            renderer->Render(Width, Height);
            // Makes the iteration include the drawing itself and not just the handing over of
            // commands.
            glFinish();
        }
        state.counters["draw_calls"] = renderer->Stats().drawCalls;
        state.counters["graphics"] = renderer->Stats().graphics;
        // A rate counter divides the frame count by the measured time, which is wall-clock time
        // for this benchmark.
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.SetLabel(renderer->batching ? "batched" : "one draw per graphic");
    }
    // Renderer before window, so that its GL objects are freed while their context still exists.
    renderer.reset();
    window.reset();
}

} // namespace

BENCHMARK(UiFrameCpu)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
// Runs for at least two seconds per variant, which evens out single slow frames.
BENCHMARK(UiFrameDrawn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
