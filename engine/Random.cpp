/*
 * Draws every number from one process-wide generator, built with a fixed seed on first use.
 * Integer, float and raw draws advance the same state, so what a call returns depends on how many
 * draws came before it.
 */
#include "engine/Random.h"

#include "engine/StaticReset.h"

namespace {

// xoshiro256** seeded through splitmix64.
struct Generator {
    std::uint64_t s[4];

    explicit Generator(std::uint64_t seed) { Seed(seed); }

    void Seed(std::uint64_t seed) {
        // Each word mixes a different step of the seed, so even seed 0 cannot give the all-zero
        // state, which xoshiro would never leave.
        for (auto& word : s) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    // k must lie from 1 to 63: a shift by 64 is undefined.
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

constexpr std::uint64_t DefaultSeed = 0x5EED5EEDull;

Generator& Shared() {
    static Generator generator = [] {
        StaticReset::Register([] { Shared().Seed(DefaultSeed); });
        return Generator(DefaultSeed);
    }();
    return generator;
}

} // namespace

void Random::InitState(std::uint64_t seed) { Shared().Seed(seed); }

std::uint64_t Random::NextBits() { return Shared().Next(); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        // An empty range makes no draw and leaves the sequence where it was.
        return minInclusive;
    }
    // Widened first, because the distance from INT_MIN to INT_MAX does not fit an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For a span of 6 the limit is UINT64_MAX - 3: the top four values are drawn again.
    std::uint64_t bits = Shared().Next();
    while (bits >= limit) {
        bits = Shared().Next();
    }
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(bits % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reach both ends of [0, 1].
    const std::uint64_t bits = Shared().Next() >> 40;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}
