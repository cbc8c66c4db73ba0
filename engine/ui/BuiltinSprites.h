#pragma once
// Sprites drawn in code, all on one texture so that they batch together: a
// rounded card (corner radius 20 of 64) with a nine-slice border of 24, a
// round dot and a check mark. For tools, tests and benchmarks that need UI art
// without the game's atlases.

#include <memory>

#include "engine/Assets.h"

struct BuiltinSprites {
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<Sprite> card;
    std::shared_ptr<Sprite> dot;
    std::shared_ptr<Sprite> check;

    // A new texture and its sprites.
    static BuiltinSprites Make();
};
