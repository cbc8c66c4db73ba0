#pragma once
// A look-ahead peak limiter for the mixed output: whatever the voices add up
// to, no sample leaves above the ceiling. It listens a short moment ahead
// (the output is delayed by that much), lowers the gain smoothly before a
// peak arrives and lets it back up slowly, so loud moments are tamed without
// a click and quiet passages pass untouched.
//
// The gain is the running minimum over the look-ahead of the gain each frame
// needs, let back towards 1 at the release rate, then averaged over the
// look-ahead: every frame is covered by a window whose average is no higher
// than the gain it needs, so the ceiling holds for every sample.

#include <cstddef>
#include <deque>
#include <vector>

class Limiter {
public:
    struct Settings {
        float ceiling = 0.891f;       // -1 dBFS
        int lookaheadFrames = 64;     // about 1.5 ms at 44.1 kHz
        float releaseSeconds = 0.25f; // time for the gain to win back most of a reduction
    };

    Limiter(int channels, int frequency);
    Limiter(int channels, int frequency, const Settings& settings);

    // Limits interleaved frames in place. The output is the input of
    // lookaheadFrames earlier; the first call starts with silence.
    void Process(float* samples, std::size_t frames);

    // The gain applied to the last frame put out (1 when nothing is limited).
    float Gain() const { return lastGain; }
    int Latency() const { return settings.lookaheadFrames; }
    void Reset();

private:
    int channels;
    Settings settings;
    double releaseStep; // fraction of the way back to 1 won each frame

    // Frames waiting for their turn to go out, and the gains each one needs.
    std::vector<float> delay;
    std::size_t delayAt = 0;
    // Monotonic queue of (frame index, needed gain) for the running minimum.
    std::deque<std::pair<long long, float>> minima;
    long long frameIndex = 0;
    double held = 1.0;
    // The last lookaheadFrames held gains and their sum, for the average.
    std::vector<double> recent;
    std::size_t recentAt = 0;
    double recentSum = 0.0;
    float lastGain = 1.0f;
};
