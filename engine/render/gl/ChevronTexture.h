#pragma once
// The road's texture: white arrow chevrons pointing along the road (+v) over a
// light base with darker edges. Made in code, so no art file is needed. The
// road shader multiplies it with the team colour and repeats it by "_MainTex_ST".

#include <cstdint>
#include <vector>

class ChevronTexture {
public:
    // RGBA bytes of a size x size image, rows from the bottom up (v grows upwards).
    static std::vector<std::uint8_t> Build(int size);
    // The smaller levels below a square RGBA image of a power-of-two size, each
    // half the one above, every pixel the rounded mean of the four it covers,
    // down to 1 x 1 (made here: a GL driver that renders in software takes far
    // longer to make them).
    static std::vector<std::vector<std::uint8_t>> MipLevels(const std::vector<std::uint8_t>& image, int size);
    // Brightness (0..1) of the pattern at texture coordinates u, v in 0..1.
    static float Shade(float u, float v);
};
