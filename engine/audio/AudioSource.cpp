/*
 * Plays a clip on one main voice and short sounds on a ring of one-shot voices, through whichever
 * back end is current. A stored handle of 0 means no voice, and the volume and pause calls reach
 * the back end only when the main handle is set. Update tracks the main voice's position itself;
 * while the clip's file is unread, the seconds gather in unreadSeconds until CatchUp folds them
 * in.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/audio/AudioBackend.h"

// A copy plays nothing yet.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other), clip(other.clip), loop(other.loop), playOnAwake(other.playOnAwake),
      sourceVolume(other.sourceVolume), sourcePitch(other.sourcePitch), muted(other.muted) {}

// Keys that are absent keep their present values. A clip that fails to load leaves clip null, and
// Play then starts nothing.
void AudioSource::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    loop = data.value("loop", loop);
    playOnAwake = data.value("playOnAwake", playOnAwake);
    sourceVolume = std::clamp(data.value("volume", sourceVolume), 0.0f, 1.0f);
    muted = data.value("mute", muted);
    SetPitch(data.value("pitch", sourcePitch));
    // "clip": a resource path such as "Audio/BGM".
    if (data.contains("clip") && data["clip"].is_string()) {
        clip = Resources::LoadAudioClip(data["clip"].get<std::string>());
        if (!clip) {
            Log::Error("the audio clip is missing: " + data["clip"].get<std::string>());
        }
    }
}

void AudioSource::SetPitch(float value) { sourcePitch = std::clamp(value, -3.0f, 3.0f); }

void AudioSource::SetTime(float seconds) {
    // Seconds gathered before the seek must not be added on top of the new position.
    unreadSeconds = 0.0;
    const float length = clip ? clip->length() : 0.0f;
    playPosition = std::clamp(seconds, 0.0f, length);
}

float AudioSource::time() const {
    CatchUp();
    return playPosition;
}

// With a 3 s clip, position 0.5 and 7 unread seconds make 7.5, which gives 1.5 when looping and 3
// otherwise. The fields are mutable so that the const time() can do this.
void AudioSource::CatchUp() const {
    if (unreadSeconds <= 0.0) {
        return;
    }
    const double played = playPosition + unreadSeconds;
    unreadSeconds = 0.0;
    const double length = clip ? clip->length() : 0.0;
    if (length <= 0.0) {
        return;
    }
    playPosition = static_cast<float>(loop ? std::fmod(played, length) : std::min(played, length));
}

// The position is kept here rather than asked of the back end, so that every
// back end, the silent one included, reports the same time.
void AudioSource::Update() {
    if (!isPlaying() || !clip) {
        return;
    }
    if (!clip->IsRead()) {
        // A clip nobody has asked about yet (see Resources::ReadSoundsWhenUsed):
        // its length, and so the position, are worked out when someone does.
        unreadSeconds += static_cast<double>(Time::unscaledDeltaTime() * std::fabs(sourcePitch));
        return;
    }
    // Seconds from before the clip was read go in ahead of this frame's step.
    CatchUp();
    if (clip->length() <= 0.0f) {
        return;
    }
    // Only the size of the pitch counts: at -2, a 0.1 s frame moves the position forward by 0.2 s.
    playPosition += Time::unscaledDeltaTime() * std::fabs(sourcePitch);
    if (loop) {
        playPosition = std::fmod(playPosition, clip->length());
    } else {
        playPosition = std::min(playPosition, clip->length());
    }
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

// Muting leaves sourceVolume untouched, so unmuting brings the old level back.
float AudioSource::EffectiveVolume(float scale) const { return muted ? 0.0f : sourceVolume * scale; }

void AudioSource::SetVolume(float value) {
    sourceVolume = std::clamp(value, 0.0f, 1.0f);
    if (voice != 0) {
        AudioBackend::Current().SetVolume(voice, EffectiveVolume());
    }
}

void AudioSource::SetMute(bool value) {
    muted = value;
    if (voice != 0) {
        AudioBackend::Current().SetVolume(voice, EffectiveVolume());
    }
}

// Stop also ends the one-shots and returns the position to 0, so every Play starts afresh.
void AudioSource::Play() {
    Stop();
    if (!clip) {
        return;
    }
    voice = AudioBackend::Current().Play(*clip, EffectiveVolume(), loop);
}

void AudioSource::Stop() {
    AudioBackend& backend = AudioBackend::Current();
    if (voice != 0) {
        backend.Stop(voice);
        voice = 0;
    }
    for (int& shot : oneShots) {
        if (shot != 0) {
            backend.Stop(shot);
            shot = 0;
        }
    }
    playPosition = 0.0f;
    unreadSeconds = 0.0;
}

void AudioSource::Pause() {
    if (voice != 0) {
        AudioBackend::Current().SetPaused(voice, true);
    }
}

void AudioSource::UnPause() {
    if (voice != 0) {
        AudioBackend::Current().SetPaused(voice, false);
    }
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        return;
    }
    AudioBackend& backend = AudioBackend::Current();
    // The slot of the oldest one-shot: whatever still plays there gives way.
    int& slot = oneShots[static_cast<size_t>(nextShot)];
    if (slot != 0) {
        backend.Stop(slot);
        slot = 0;
    }
    slot = backend.Play(*oneShot, EffectiveVolume(volumeScale), false);
    // With 12 slots, the thirteenth one-shot lands in slot 0 again and replaces the first.
    nextShot = (nextShot + 1) % MaxOneShots;
}

std::vector<int> AudioSource::OneShotVoices() const {
    std::vector<int> voices;
    for (int i = 0; i < MaxOneShots; ++i) {
        // Starting at nextShot gives the oldest first: after 14 one-shots nextShot is 2, so the
        // order is slots 2 to 11, then 0 and 1.
        const int shot = oneShots[static_cast<size_t>((nextShot + i) % MaxOneShots)];
        if (shot != 0) {
            voices.push_back(shot);
        }
    }
    return voices;
}

// The handle stays set after a clip ends by itself, so the back end has to be asked as well.
bool AudioSource::isPlaying() const { return voice != 0 && AudioBackend::Current().IsPlaying(voice); }
