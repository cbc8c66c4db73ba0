#pragma once
// Many sprites cut from one texture. An atlas at resource path "Atlas/Name" is
// two files side by side: "Atlas/Name.png", the packed image, and
// "Atlas/Name.json", the sprites on it:
//   { "texture": "Name",                              (optional: another png beside it)
//     "scale": 1,                                     (optional: pixels per design unit)
//     "sprites": [ { "name": "Btn_On", "rect": [x, y, width, height],
//                    "pivot": [0.5, 0.5], "border": [left, bottom, right, top] }, ... ] }
// Rects are in pixels with the origin at the image's bottom-left corner (the
// texture's own row order). The border (optional, pixels) marks the nine-slice
// edges of a stretchable sprite; a border that does not fit its rect is dropped
// with an error line. The atlas packer writes this format.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"

class SpriteAtlas : public Asset {
public:
    // The atlas at the resource path, or nothing (with an error line) when
    // its list or its image is missing or damaged. Faulty sprites are skipped.
    static std::shared_ptr<SpriteAtlas> Load(const std::string& path);

    // The sprite of that name, or nothing.
    std::shared_ptr<Sprite> GetSprite(const std::string& spriteName) const;
    int spriteCount() const { return static_cast<int>(sprites.size()); }
    std::vector<std::string> SpriteNames() const;
    const std::shared_ptr<Texture2D>& texture() const { return atlasTexture; }

private:
    std::shared_ptr<Texture2D> atlasTexture;
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
};
