#include "engine/ui/text/TextEngine.h"

#include <map>

#include "engine/Log.h"

struct TextEngine::Impl {
    std::map<std::string, FontId> names;
};

GlyphAtlas::Region GlyphAtlas::TakeDirty() {
    Region taken = dirty;
    dirty = {};
    resized = false;
    return taken;
}

TextEngine::TextEngine() : TextEngine(Options{}) {}

TextEngine::TextEngine(const Options&) : impl(std::make_unique<Impl>()) {}

TextEngine::~TextEngine() = default;

TextEngine& TextEngine::Shared() {
    static TextEngine engine;
    return engine;
}

FontId TextEngine::LoadFont(const std::string& name, const std::string&, const std::vector<std::string>&) {
    auto found = impl->names.find(name);
    if (found != impl->names.end()) {
        return found->second;
    }
    const FontId id = static_cast<FontId>(impl->names.size());
    impl->names[name] = id;
    return id;
}

FontId TextEngine::FindFont(const std::string& name) const {
    auto found = impl->names.find(name);
    return found == impl->names.end() ? NoFont : found->second;
}

int TextEngine::LoadedFaceCount(FontId) const { return 0; }

int TextEngine::FaceForCodepoint(FontId, char32_t) const { return -1; }

TextLayout TextEngine::Layout(const std::string&, const TextSettings& settings) {
    TextLayout layout;
    layout.usedPixelSize = settings.pixelSize;
    layout.generation = generation;
    return layout;
}

TextMeasure TextEngine::Measure(const std::string&, const TextSettings&) { return {}; }

void TextEngine::SetDisplayScale(float pixelsPerUnit) {
    if (pixelsPerUnit > 0.0f && pixelsPerUnit != displayScale) {
        displayScale = pixelsPerUnit;
        ++generation;
    }
}

void DecodeUtf8(const std::string& utf8, std::vector<char32_t>& codepoints, std::vector<int>& offsets) {
    codepoints.clear();
    offsets.clear();
    for (char c : utf8) {
        codepoints.push_back(static_cast<unsigned char>(c));
        offsets.push_back(static_cast<int>(offsets.size()));
    }
}
