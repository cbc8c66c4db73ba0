#pragma once
// The game's sound: the background music on the scene's music source and named
// one-shot effects on its two effect sources. Effects honour the player's sound
// switch; the music operations leave the music switch to their callers.

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/World.h"

class AudioClip;
class AudioSource;

class AudioManager : public Singleton<AudioManager> {
    friend class Singleton<AudioManager>;

public:
    static constexpr const char* ClipPath = "Audio/";

    // Binds the scene's sources, which Common found at start-up.
    void Init() override;
    void Dispose() override {}

    // Music.
    void Play(float pitch);
    void Pause();
    // Stops the music and puts pitch and volume back to 1.
    void Stop();
    float PlayingTime() const;
    void SetPlayingTime(float seconds);
    bool IsAudioPlaying() const;

    // Plays the effect clip "Audio/<audio>" once, unless the player has
    // switched sound off. A name without a clip plays nothing. Every call
    // sounds, but a clip that is already ringing plays softer: a battle's
    // dozens of deaths in one moment stay a crowd, not a wall of noise.
    void PlayAudio(const std::string& audio);

    // Whether the clip has been loaded into the cache.
    bool IsCached(const std::string& audio) const { return clipDic.count(audio) != 0; }

private:
    AudioManager() = default;
    // The volume for one more start of the clip now: 1 when none of it rings,
    // less the more copies of it ring, most for copies started this frame.
    float CrowdGain(const std::string& audio, float clipLength);

    ObjectRef<AudioSource> audioSource;
    ObjectRef<AudioSource> clipSource;
    ObjectRef<AudioSource> soundSource;
    std::map<std::string, std::shared_ptr<AudioClip>> clipDic;
    // Names whose clip is missing or cannot be decoded: told once, then silent.
    std::set<std::string> silentClips;
    // When each effect was last started, while those starts still ring.
    std::map<std::string, std::vector<double>> recentStarts;
};
