/*
 * Holds the back end in use and implements the silent one, which imitates voices with countdowns.
 * Play records the request and adds a voice, and Update takes real time off voices that are
 * neither paused nor looping, dropping those that run out. Handles count up from 1, leaving 0 free
 * to mean no voice.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/StaticReset.h"

namespace {
// The slot starts with a silent back end, and a static reset puts in a fresh one, without the old
// voices and history.
std::unique_ptr<AudioBackend>& Slot() {
    static std::unique_ptr<AudioBackend> backend = [] {
        StaticReset::Register([] { Slot() = std::make_unique<SilentAudioBackend>(); });
        return std::unique_ptr<AudioBackend>(std::make_unique<SilentAudioBackend>());
    }();
    return backend;
}
} // namespace

AudioBackend& AudioBackend::Current() { return *Slot(); }

void AudioBackend::Install(std::unique_ptr<AudioBackend> backend) {
    if (backend) {
        Slot() = std::move(backend);
    }
}

int SilentAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    history.push_back({clip.name, volume, loop});
    const int handle = nextHandle++;
    // A looping voice lasts until it is stopped: its clip's length is not needed.
    voices.push_back({handle, loop ? 0.0f : clip.length(), loop, false, volume});
    return handle;
}

void SilentAudioBackend::Stop(int voice) {
    voices.erase(std::remove_if(voices.begin(), voices.end(), [voice](const Voice& v) { return v.handle == voice; }),
                 voices.end());
}

void SilentAudioBackend::SetVolume(int voice, float volume) {
    for (Voice& v : voices) {
        if (v.handle == voice) {
            v.volume = volume;
        }
    }
}

void SilentAudioBackend::SetPaused(int voice, bool paused) {
    for (Voice& v : voices) {
        if (v.handle == voice) {
            v.paused = paused;
        }
    }
}

bool SilentAudioBackend::IsPlaying(int voice) const {
    // A paused voice does not count as playing, yet it keeps its entry and remaining time.
    return std::any_of(voices.begin(), voices.end(), [voice](const Voice& v) { return v.handle == voice && !v.paused; });
}

void SilentAudioBackend::Update(float realDelta) {
    for (Voice& v : voices) {
        if (!v.paused && !v.loop) {
            v.remaining -= realDelta;
        }
    }
    // Looping voices are stored with 0 seconds remaining, so they must be exempt here or the first
    // update would drop them.
    voices.erase(std::remove_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.loop && v.remaining <= 0.0f; }),
                 voices.end());
}
