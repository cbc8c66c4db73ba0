#pragma once
// Builds the game's sprite atlases from SVG art: every folder of the source is
// one atlas, every SVG in it one sprite named after the file. The sprites are
// rasterised with librsvg, packed with stb_rect_pack and written as
// "<Atlas>.png" plus "<Atlas>.json" (the format engine/render/SpriteAtlas.h
// reads). The same sources always give the same bytes.
//
// An SVG root may carry, in its own user units:
//   data-border="l b r t"   nine-slice border (left, bottom, right, top)
//   data-pivot="x y"        pivot as a fraction of the size, from the bottom-left

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PackOptions {
    double scale = 1.0; // pixels per SVG user unit
    int padding = 2;    // empty pixels between two sprites' extruded edges
    int extrude = 2;    // edge pixels repeated around each sprite against bleeding
    int maxSize = 2048; // the largest atlas side (every OpenGL ES 3 device samples 2048)
};

struct RasterSprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // straight alpha, top row first
    std::optional<std::vector<int>> border; // left, bottom, right, top in pixels
    double pivotX = 0.5;
    double pivotY = 0.5;
};

struct PlacedSprite {
    const RasterSprite* sprite = nullptr;
    int x = 0; // top-left of the sprite itself in the image, top row first
    int y = 0;
};

struct PackedAtlas {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // top row first
    std::vector<PlacedSprite> placed; // sorted by sprite name
};

// Reads and rasterises one SVG file; false with a message naming the file.
bool RasteriseSvg(const std::string& file, const std::string& name, double scale, RasterSprite& out, std::string& error);

// Places the sprites on the smallest power-of-two image that holds them.
bool PackSprites(const std::string& atlasName, const std::vector<RasterSprite>& sprites, const PackOptions& options,
                 PackedAtlas& out, std::string& error);

// The JSON index of a packed atlas (rects measured from the bottom-left corner).
std::string AtlasIndexJson(const PackedAtlas& atlas, double scale);

bool WritePng(const std::string& file, int width, int height, const std::vector<std::uint8_t>& rgba);

// Reads the numbers of an attribute of the SVG's root element ("" when absent).
std::string RootAttribute(const std::string& svgText, const std::string& attribute);
