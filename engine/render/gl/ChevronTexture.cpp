/*
 * Computes the road pattern as a brightness and stores it as opaque grey RGBA pixels. Build
 * evaluates Shade at each pixel centre; MipLevels halves a finished image step by step.
 */
#include "engine/render/gl/ChevronTexture.h"

#include <algorithm>
#include <cmath>
#include <utility>

float ChevronTexture::Shade(float u, float v) {
    const float across = std::abs(u - 0.5f) * 2.0f; // 0 in the middle, 1 at the edges
    if (across > 0.86f) {
        return 0.62f;
    }
    // A chevron is a band whose front edge runs back from the middle towards
    // the edges, so its tip points forward.
    const float band = v + across * 0.35f;
    // Keeping only the fraction repeats the pattern once per unit of v. At u = 0.5, v = 0.6 the
    // phase is 0.6, on the chevron; at u = 0.7 it is 0.6 + 0.4 * 0.35 = 0.74, already past it.
    const float phase = band - std::floor(band);
    const bool onChevron = phase > 0.45f && phase < 0.72f && across < 0.7f;
    return onChevron ? 1.0f : 0.8f;
}

std::vector<std::uint8_t> ChevronTexture::Build(int size) {
    // A size below 2 yields a 2 x 2 image of 16 bytes, so the result can be larger than asked for.
    size = std::max(size, 2);
    std::vector<std::uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / size;
            const float v = (static_cast<float>(y) + 0.5f) / size;
            const auto value = static_cast<std::uint8_t>(std::lround(Shade(u, v) * 255.0f));
            const size_t at = (static_cast<size_t>(y) * size + x) * 4;
            pixels[at] = value;
            pixels[at + 1] = value;
            pixels[at + 2] = value;
            pixels[at + 3] = 255;
        }
    }
    return pixels;
}

std::vector<std::vector<std::uint8_t>> ChevronTexture::MipLevels(const std::vector<std::uint8_t>& image, int size) {
    std::vector<std::vector<std::uint8_t>> levels;
    const std::vector<std::uint8_t>* above = &image;
    // An image whose byte count does not match size gives no levels, which keeps the reads below
    // within bounds.
    for (int from = size; from > 1 && above->size() == static_cast<size_t>(from) * from * 4; from /= 2) {
        const int to = from / 2;
        std::vector<std::uint8_t> level(static_cast<size_t>(to) * to * 4);
        for (int y = 0; y < to; ++y) {
            for (int x = 0; x < to; ++x) {
                for (int c = 0; c < 4; ++c) {
                    const auto at = [&](int sx, int sy) { return (*above)[(static_cast<size_t>(sy) * from + sx) * 4 + c]; };
                    const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                    // Adding 2 rounds to the nearest: a sum of 10 gives 12 / 4 = 3, not 2.
                    level[(static_cast<size_t>(y) * to + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
        levels.push_back(std::move(level));
        // push_back may relocate the levels, so the pointer is taken afresh before its next use.
        above = &levels.back();
    }
    return levels;
}
