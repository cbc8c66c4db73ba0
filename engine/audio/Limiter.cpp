#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

Limiter::Limiter(int channelCount, int frequency) : Limiter(channelCount, frequency, Settings{}) {}

Limiter::Limiter(int channelCount, int frequency, const Settings& chosen)
    : channels(std::max(1, channelCount)), settings(chosen) {
    settings.lookaheadFrames = std::max(1, settings.lookaheadFrames);
    settings.ceiling = std::clamp(settings.ceiling, 0.01f, 1.0f);
    const double releaseFrames = std::max(1.0, static_cast<double>(settings.releaseSeconds) * std::max(1, frequency));
    releaseStep = 1.0 - std::exp(-1.0 / releaseFrames);
    Reset();
}

void Limiter::Reset() {
    const auto lookahead = static_cast<std::size_t>(settings.lookaheadFrames);
    delay.assign(lookahead * static_cast<std::size_t>(channels), 0.0f);
    delayAt = 0;
    minima.clear();
    frameIndex = 0;
    held = 1.0;
    recent.assign(lookahead, 1.0);
    recentAt = 0;
    recentSum = static_cast<double>(lookahead);
    lastGain = 1.0f;
}

void Limiter::Process(float* samples, std::size_t frames) {
    const auto lookahead = static_cast<std::size_t>(settings.lookaheadFrames);
    const auto width = static_cast<std::size_t>(channels);
    const double ceiling = settings.ceiling;
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * width;

        // The gain this frame needs on its own.
        double peak = 0.0;
        for (std::size_t c = 0; c < width; ++c) {
            peak = std::max(peak, static_cast<double>(std::fabs(frame[c])));
        }
        const float needed = peak > ceiling ? static_cast<float>(ceiling / peak) : 1.0f;

        // The least gain needed within the look-ahead.
        while (!minima.empty() && minima.back().second >= needed) {
            minima.pop_back();
        }
        minima.emplace_back(frameIndex, needed);
        while (minima.front().first <= frameIndex - static_cast<long long>(lookahead)) {
            minima.pop_front();
        }
        held = std::min(static_cast<double>(minima.front().second), held + (1.0 - held) * releaseStep);

        // Averaged over the look-ahead: a smooth gain that is low enough for
        // the frame leaving now.
        recentSum += held - recent[recentAt];
        recent[recentAt] = held;
        recentAt = (recentAt + 1) % lookahead;
        if (recentAt == 0) {
            // Now and then summed afresh, so rounding never builds up.
            recentSum = 0.0;
            for (double gain : recent) {
                recentSum += gain;
            }
        }
        const double gain = std::min(1.0, recentSum / static_cast<double>(lookahead));

        // In goes this frame, out goes the one from lookahead - 1 frames ago.
        float* slot = delay.data() + delayAt * width;
        for (std::size_t c = 0; c < width; ++c) {
            slot[c] = frame[c];
        }
        delayAt = (delayAt + 1) % lookahead;
        const float* leaving = delay.data() + delayAt * width;
        for (std::size_t c = 0; c < width; ++c) {
            // The gain keeps every sample under the ceiling; full scale is
            // only a guard against rounding.
            const double out = static_cast<double>(leaving[c]) * gain;
            frame[c] = static_cast<float>(std::clamp(out, -1.0, 1.0));
        }
        lastGain = static_cast<float>(gain);
        ++frameIndex;
    }
}
