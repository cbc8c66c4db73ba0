#pragma once
// A sound emitter on a game object: one voice at a time for Play, and up to
// MaxOneShots overlapping voices for PlayOneShot; a one-shot beyond that stops
// the oldest, so the newest sounds are the ones heard.

#include <array>
#include <memory>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"

class AudioSource : public ComponentOf<AudioSource> {
public:
    static constexpr const char* Name = "AudioSource";
    static constexpr int MaxOneShots = 12;

    AudioSource() = default;
    AudioSource(const AudioSource& other);

    void Deserialize(const nlohmann::json& data) override;
    void OnDisable() override;
    void OnDestroy() override;
    // Follows the playback position of the playing clip.
    void Update() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return sourceVolume; }
    void SetVolume(float value);
    bool mute() const { return muted; }
    void SetMute(bool value);
    // Playback speed factor of the clip (1 is as recorded), from -3 to 3.
    float pitch() const { return sourcePitch; }
    void SetPitch(float value);
    // Seconds into the clip of the current voice; 0 when stopped.
    float time() const;
    void SetTime(float seconds);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
    // The voices of the one-shots started last, oldest first (some may have ended).
    std::vector<int> OneShotVoices() const;

private:
    float EffectiveVolume(float scale = 1.0f) const;
    // Folds the seconds played before the clip's file was read into the position.
    void CatchUp() const;

    float sourceVolume = 1.0f;
    float sourcePitch = 1.0f;
    mutable float playPosition = 0.0f;
    // Seconds played while the clip's file was still unread (its length not yet
    // known); folded in when the position is asked for or the clip is read.
    mutable double unreadSeconds = 0.0;
    bool muted = false;
    int voice = 0;
    // A ring of the latest one-shot voices; nextShot is the oldest slot.
    std::array<int, MaxOneShots> oneShots{};
    int nextShot = 0;
};
