// What a text costs: laying out a card's texts once their glyphs are in the
// atlas (what a screen pays when a text changes), the first layout that also
// rasterises them, a best-fit title, and measuring for a layout group.

#include <string>

#include <benchmark/benchmark.h>

#include "engine/ui/text/TextEngine.h"

namespace {

const std::string CardText = "Knight of the red road: 1 250 gold, +12% speed, unlocks at level 7";

TextSettings CardSettings(TextEngine& engine) {
    TextSettings settings;
    settings.font = engine.LoadFont("Game", std::string(GAME_FONTS_DIR) + "/" + TextEngine::GameFontFile,
                                    {std::string(GAME_FONTS_DIR) + "/DejaVuSans-Bold.ttf"});
    settings.pixelSize = 36.0f;
    settings.boxWidth = 420.0f;
    settings.boxHeight = 160.0f;
    settings.wordWrap = true;
    settings.outlineWidth = 3.0f;
    return settings;
}

void BM_TextLayoutCachedGlyphs(benchmark::State& state) {
    TextEngine engine;
    const TextSettings settings = CardSettings(engine);
    engine.Layout(CardText, settings);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.Layout(CardText, settings));
    }
}
BENCHMARK(BM_TextLayoutCachedGlyphs);

void BM_TextLayoutRasterisingGlyphs(benchmark::State& state) {
    for (auto _ : state) {
        TextEngine engine;
        const TextSettings settings = CardSettings(engine);
        benchmark::DoNotOptimize(engine.Layout(CardText, settings));
    }
}
BENCHMARK(BM_TextLayoutRasterisingGlyphs);

void BM_TextLayoutBestFitTitle(benchmark::State& state) {
    TextEngine engine;
    TextSettings settings = CardSettings(engine);
    settings.pixelSize = 64.0f;
    settings.boxWidth = 300.0f;
    settings.boxHeight = 80.0f;
    settings.wordWrap = false;
    settings.bestFit = true;
    engine.Layout("Congratulations, commander!", settings);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.Layout("Congratulations, commander!", settings));
    }
}
BENCHMARK(BM_TextLayoutBestFitTitle);

void BM_TextMeasureWrapped(benchmark::State& state) {
    TextEngine engine;
    const TextSettings settings = CardSettings(engine);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.Measure(CardText, settings));
    }
}
BENCHMARK(BM_TextMeasureWrapped);

}  // namespace
