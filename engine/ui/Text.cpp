/*
 * Turns a message and its style into coloured glyph quads in two lazy steps: RefreshLanguage makes
 * the shown string, and CurrentLayout lays it out with the shared text engine. The setters only
 * store the message and mark the string stale; the work happens in const calls such as text() and
 * PopulateMesh, hence the mutable members. Style fields are public and can change without notice,
 * so Settings gathers them at each call, and the layout is redone only when they, the string or
 * the engine's generation differ.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiJson.h"

namespace {

// Decides whether the cached layout still holds. A setting that affects the layout must be
// compared here too, or changing it leaves the old layout on screen. Colours are absent because
// PopulateMesh applies them afterwards, so recolouring costs no new layout.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.font == b.font && a.pixelSize == b.pixelSize && a.boxWidth == b.boxWidth && a.boxHeight == b.boxHeight &&
           a.alignH == b.alignH && a.alignV == b.alignV && a.wordWrap == b.wordWrap && a.lineSpacing == b.lineSpacing &&
           a.bestFit == b.bestFit && a.minPixelSize == b.minPixelSize && a.overflow == b.overflow &&
           a.outlineWidth == b.outlineWidth && a.shadow == b.shadow && a.shadowOffset == b.shadowOffset;
}

} // namespace

Text::Text() { raycastTarget = false; }

const std::string& Text::text() const {
    RefreshLanguage();
    return content;
}

void Text::SetText(const std::string& value) {
    message = value;
    arguments.clear();
    translate = true;
    // Zero marks the string as not made yet, so the next read rebuilds it. This relies on
    // Language::Generation() never being zero.
    contentLanguage = 0;
}

void Text::SetText(const std::string& pattern, const std::vector<std::string>& values) {
    message = pattern;
    arguments = values;
    translate = true;
    contentLanguage = 0;
}

void Text::SetPlainText(const std::string& value) {
    message = value;
    arguments.clear();
    translate = false;
    contentLanguage = 0;
}

void Text::RefreshLanguage() const {
    const std::uint64_t language = Language::Generation();
    if (contentLanguage == language) {
        return;
    }
    contentLanguage = language;
    if (!translate) {
        // Plain text takes the same path, so that content is the one string the layout reads.
        content = message;
    } else if (arguments.empty()) {
        // A pattern given with an empty list of values also lands here, so its placeholders are
        // not filled.
        content = Language::Translate(message);
    } else {
        content = Language::TranslateFormat(message, arguments);
    }
}

void Text::Deserialize(const nlohmann::json& data) {
    Graphic::Deserialize(data);
    message = UiJson::Text(data, "text", message);
    translate = UiJson::Bool(data, "translate", translate);
    // Values from an earlier SetText belong to another pattern and must not fill the loaded
    // message.
    arguments.clear();
    contentLanguage = 0;
    font = UiJson::Text(data, "font", font);
    // The lower limits hold for prefab values only; code that writes the fields directly bypasses
    // them.
    fontSize = std::max(1.0f, UiJson::Float(data, "fontSize", fontSize));
    alignment = UiJson::Enum(data, "alignment", alignment,
                             {{"upperLeft", TextAnchor::UpperLeft},
                              {"upperCenter", TextAnchor::UpperCenter},
                              {"upperRight", TextAnchor::UpperRight},
                              {"middleLeft", TextAnchor::MiddleLeft},
                              {"middleCenter", TextAnchor::MiddleCenter},
                              {"middleRight", TextAnchor::MiddleRight},
                              {"lowerLeft", TextAnchor::LowerLeft},
                              {"lowerCenter", TextAnchor::LowerCenter},
                              {"lowerRight", TextAnchor::LowerRight}},
                             Name);
    wordWrap = UiJson::Bool(data, "wordWrap", wordWrap);
    lineSpacing = UiJson::Float(data, "lineSpacing", lineSpacing);
    bestFit = UiJson::Bool(data, "bestFit", bestFit);
    minFontSize = std::max(1.0f, UiJson::Float(data, "minFontSize", minFontSize));
    truncate = UiJson::Bool(data, "truncate", truncate);
    outlineWidth = std::max(0.0f, UiJson::Float(data, "outlineWidth", outlineWidth));
    outlineColor = UiJson::Color(data, "outlineColor", outlineColor);
    shadow = UiJson::Bool(data, "shadow", shadow);
    shadowColor = UiJson::Color(data, "shadowColor", shadowColor);
    shadowOffset = UiJson::Vec2(data, "shadowOffset", shadowOffset);
}

TextSettings Text::Settings() const {
    TextSettings settings;
    // After a failed lookup the name still counts as looked up, so a family added later is found
    // only once the font field has changed.
    if (fontLookedUp != font) {
        // Looked up once per name: a missing family is one line, then the game font.
        fontLookedUp = font;
        fontId = TextEngine::Shared().FindFont(font);
        if (fontId == NoFont) {
            Log::Error("the font is not exist " + font);
            fontId = 0;
        }
    }
    settings.font = fontId;
    settings.pixelSize = fontSize;
    if (const RectTransform* rect = rectTransform()) {
        settings.boxWidth = std::max(rect->rect().width, 0.0f);
        settings.boxHeight = std::max(rect->rect().height, 0.0f);
    }
    // Needs TextAnchor to count from zero, row by row, from UpperLeft. MiddleRight is then 5: 5 %
    // 3 = 2 picks Right and 5 / 3 = 1 picks Middle.
    const int index = static_cast<int>(alignment);
    constexpr TextAlignH Horizontal[3] = {TextAlignH::Left, TextAlignH::Centre, TextAlignH::Right};
    constexpr TextAlignV Vertical[3] = {TextAlignV::Top, TextAlignV::Middle, TextAlignV::Bottom};
    settings.alignH = Horizontal[index % 3];
    settings.alignV = Vertical[index / 3];
    settings.wordWrap = wordWrap;
    settings.lineSpacing = lineSpacing;
    settings.bestFit = bestFit;
    // Keeps the lower bound of best fit from exceeding the size itself: fontSize 20 with the
    // default minimum of 24 gives 20.
    settings.minPixelSize = std::min(minFontSize, fontSize);
    settings.overflow = truncate ? TextOverflow::Truncate : TextOverflow::Overflow;
    settings.outlineWidth = outlineWidth;
    settings.shadow = shadow;
    settings.shadowOffset = shadowOffset;
    return settings;
}

const TextLayout& Text::CurrentLayout() const {
    RefreshLanguage();
    TextEngine& engine = TextEngine::Shared();
    // Glyphs at the pixel size they are shown at.
    if (const Canvas* own = canvas(); own != nullptr && engine.DisplayScale() != own->scaleFactor()) {
        engine.SetDisplayScale(own->scaleFactor());
    }
    const TextSettings settings = Settings();
    if (!cache.valid || cache.text != content || cache.generation != engine.Generation() ||
        !SameSettings(cache.settings, settings)) {
        layout = engine.Layout(content, settings);
        cache.text = content;
        cache.settings = settings;
        // Read after Layout: should laying out move the generation on, the new result is still not
        // taken for stale.
        cache.generation = engine.Generation();
        cache.valid = true;
    }
    // The reference points at the member, so its contents change with the next new layout.
    return layout;
}

glm::vec2 Text::BoxToLocal(glm::vec2 boxPoint) const {
    const RectTransform* rect = rectTransform();
    const Rect area = rect != nullptr ? rect->rect() : Rect{};
    // Flips y. In a rectangle with y -50 and height 100, a box point 10 below the top lands at -50
    // + 100 - 10 = 40.
    return {area.x + boxPoint.x, area.y + area.height - boxPoint.y};
}

void Text::PopulateMesh(UiMesh& mesh) const {
    if (text().empty()) {
        return;
    }
    const TextLayout& shown = CurrentLayout();
    const glm::vec4 fillColour = color;
    // Outline and shadow keep their own colour but take on the text's alpha, so the whole label
    // fades together: a shadow of 0.5 on a text of 0.5 is drawn at 0.25.
    const glm::vec4 outlineColour(glm::vec3(outlineColor), outlineColor.a * color.a);
    const glm::vec4 shadowColour(glm::vec3(shadowColor), shadowColor.a * color.a);
    // The quads keep the layout's order, which alone decides whether shadow and outline lie
    // beneath the fill.
    for (const GlyphQuad& quad : shown.quads) {
        const glm::vec4& colour = quad.layer == GlyphLayer::Fill      ? fillColour
                                  : quad.layer == GlyphLayer::Outline ? outlineColour
                                                                      : shadowColour;
        const glm::vec2 topLeft = BoxToLocal(quad.position);
        const glm::vec2 bottomRight = BoxToLocal(quad.position + quad.size);
        // Corners run bottom left, top left, top right, bottom right. The lower corners take
        // uvMax.y, since v grows downwards like the box's y.
        mesh.AddQuad({{topLeft.x, bottomRight.y}, {quad.uvMin.x, quad.uvMax.y}, colour},
                     {topLeft, quad.uvMin, colour},
                     {{bottomRight.x, topLeft.y}, {quad.uvMax.x, quad.uvMin.y}, colour},
                     {bottomRight, quad.uvMax, colour});
    }
}

// Texts share the one atlas, which lets the draw list put neighbouring labels into one batch.
UiTexture Text::MainTexture() const { return UiTexture{nullptr, &TextEngine::Shared().Atlas()}; }

bool Text::PreferredSize(glm::vec2& size) const {
    TextSettings settings = Settings();
    // Without wrapping the rectangle's width must not influence the result. With wrapping it
    // stays, so the width has to be final before the height is asked for.
    if (!wordWrap) {
        settings.boxWidth = 0.0f;
    }
    // The height is what is being asked for, so the present one is left out.
    settings.boxHeight = 0.0f;
    const TextMeasure measure = TextEngine::Shared().Measure(text(), settings);
    size = {measure.preferredWidth, measure.preferredHeight};
    return true;
}
