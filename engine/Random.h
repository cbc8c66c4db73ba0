#pragma once
// The shared random number generator. Seeded runs repeat exactly: the draws do
// not depend on the standard library's distributions.

#include <cstdint>

class Random {
public:
    static void InitState(std::uint64_t seed);
    // An integer from [minInclusive, maxExclusive); min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float from [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A float from [0, 1].
    static float value();
    static std::uint64_t NextBits();
};
