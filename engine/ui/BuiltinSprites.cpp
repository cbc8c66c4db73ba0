#include "engine/ui/BuiltinSprites.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

BuiltinSprites BuiltinSprites::Make() {
    BuiltinSprites art;
    constexpr int Size = 64;
    art.texture = std::make_shared<Texture2D>(Size * 3, Size);
    art.texture->name = "BuiltinSprites";
    auto coverage = [](float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); };
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // A rounded square of radius 20.
            const glm::vec2 inner = glm::clamp(p, glm::vec2(20.0f), glm::vec2(Size - 20.0f));
            const float card = coverage(glm::length(p - inner) - 20.0f);
            art.texture->SetPixel(x, y, {1.0f, 1.0f, 1.0f, card});
            // A disc.
            const float dot = coverage(glm::length(p - glm::vec2(Size * 0.5f)) - 30.0f);
            art.texture->SetPixel(x + Size, y, {1.0f, 1.0f, 1.0f, dot});
            // A tick: two thick strokes.
            auto stroke = [&](glm::vec2 a, glm::vec2 b) {
                const glm::vec2 ab = b - a;
                const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                return coverage(glm::length(p - (a + ab * t)) - 5.0f);
            };
            const float tick = std::max(stroke({14.0f, 34.0f}, {27.0f, 20.0f}), stroke({27.0f, 20.0f}, {50.0f, 46.0f}));
            art.texture->SetPixel(x + Size * 2, y, {1.0f, 1.0f, 1.0f, tick});
        }
    }
    auto sprite = [&](const char* name, int column) {
        auto result = std::make_shared<Sprite>();
        result->name = name;
        result->texture = art.texture;
        result->rect = Rect{static_cast<float>(column * Size), 0.0f, static_cast<float>(Size),
                            static_cast<float>(Size)};
        return result;
    };
    art.card = sprite("Card", 0);
    art.card->border = glm::vec4(24.0f);
    art.dot = sprite("Dot", 1);
    art.check = sprite("Check", 2);
    return art;
}
