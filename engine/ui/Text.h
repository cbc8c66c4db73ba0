#pragma once
// A text in a rectangle, on the text engine: UTF-8, shaped, wrapped and
// aligned in the rectangle, shrunk to fit when asked (best fit), with an
// outline and a shadow for numbers over the board. Glyphs are rasterised at
// the canvas' scale times the font size, so the text is as sharp as the screen.
// Texts are not raycast targets unless told to be: a label over a tower lets
// the press through to the board, a button's label leaves it to the button.
//
// Prefab fields: "text", "font" (a family of the text engine, "Game" by
// default), "fontSize", "alignment" ("upperLeft" ... "lowerRight", as for
// layout groups), "wordWrap", "lineSpacing", "bestFit", "minFontSize",
// "truncate" (drop lines that leave the rectangle), "outlineWidth",
// "outlineColor", "shadow", "shadowColor", "shadowOffset" [x, y] (y down),
// plus the graphic's "color" and "raycastTarget". The text is an English
// message shown in the player's language; "translate": false keeps it as
// written (numbers, names, placeholders the code replaces).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/text/TextEngine.h"

class Text : public ComponentOf<Text, Graphic> {
public:
    static constexpr const char* Name = "Text";

    Text();
    bool IsBehaviour() const override { return false; }
    void Deserialize(const nlohmann::json& data) override;

    // What the text shows now, in the player's language.
    const std::string& text() const;
    // The English message (or the plain text) it was given.
    const std::string& source() const { return message; }
    bool translated() const { return translate; }

    // An English message, shown in the player's language.
    void SetText(const std::string& value);
    // An English pattern with "{0}", "{1}", ... filled by the arguments after
    // translation ("Level {0}" with the level's number).
    void SetText(const std::string& pattern, const std::vector<std::string>& arguments);
    // Shown exactly as given in every language: numbers, a player's name.
    void SetPlainText(const std::string& value);
    // Translates the message again if the language changed since it was shown.
    void RefreshLanguage() const;

    std::string font = "Game";
    float fontSize = 36.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    float minFontSize = 24.0f;
    bool truncate = false;
    float outlineWidth = 0.0f;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool shadow = false;
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 shadowOffset{0.0f, 3.0f};

    void PopulateMesh(UiMesh& mesh) const override;
    UiTexture MainTexture() const override;
    UiMaterial Material() const override { return UiMaterial::Alpha; }
    // Unwrapped width and the height of its lines (wrapped at the rectangle's width when wrapping).
    bool PreferredSize(glm::vec2& size) const override;

    // The layout as drawn now (laid out again if anything changed), in the
    // text engine's box coordinates: y down from the rectangle's top-left.
    const TextLayout& CurrentLayout() const;
    // The settings the layout uses for the rectangle as it is now.
    TextSettings Settings() const;
    // A point of the box (y down from the top-left) in the rectangle's local space.
    glm::vec2 BoxToLocal(glm::vec2 boxPoint) const;

private:
    struct Cache {
        std::string text;
        TextSettings settings;
        std::uint64_t generation = 0;
        bool valid = false;
    };

    std::string message;
    std::vector<std::string> arguments;
    bool translate = true;
    // The shown text and the language generation it was made for.
    mutable std::string content;
    mutable std::uint64_t contentLanguage = 0;
    // The font family's id for the name it was looked up by.
    mutable std::string fontLookedUp;
    mutable FontId fontId = 0;
    mutable TextLayout layout;
    mutable Cache cache;
};
