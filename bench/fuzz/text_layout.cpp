// Feeds arbitrary bytes to the text engine as UTF-8, with settings taken from
// the first bytes: every alignment, wrap, best fit, truncation and outline, in a
// small atlas so that growth and rebuilds happen too.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/text/TextEngine.h"
#include "bench/fuzz/QuietLog.h"

namespace {

TextEngine& Engine() {
    static std::unique_ptr<TextEngine> engine;
    if (!engine) {
        engine = std::make_unique<TextEngine>(TextEngine::Options{64, 256});
        engine->LoadFont("Game", std::string(GAME_FONTS_DIR) + "/" + TextEngine::GameFontFile,
                         {std::string(GAME_FONTS_DIR) + "/DejaVuSans-Bold.ttf"});
    }
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    TextSettings settings;
    settings.pixelSize = 4.0f + static_cast<float>(data[0] % 96);
    settings.boxWidth = static_cast<float>(data[1] % 8) * 60.0f;
    settings.boxHeight = static_cast<float>(data[2] % 4) * 50.0f;
    settings.alignH = static_cast<TextAlignH>(data[3] % 3);
    settings.alignV = static_cast<TextAlignV>((data[3] >> 2) % 3);
    settings.wordWrap = (data[3] & 0x10) != 0;
    settings.bestFit = (data[3] & 0x20) != 0;
    settings.overflow = (data[3] & 0x40) != 0 ? TextOverflow::Truncate : TextOverflow::Overflow;
    settings.outlineWidth = (data[3] & 0x80) != 0 ? 2.0f : 0.0f;
    settings.shadow = (data[0] & 0x80) != 0;

    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    TextEngine& engine = Engine();
    engine.SetDisplayScale((data[1] & 0x80) != 0 ? 2.0f : 1.0f);
    engine.Layout(text, settings);
    engine.Measure(text, settings);
    return 0;
}
