#pragma once
// The sound card through SDL_mixer: every voice is a mixer channel, and every
// clip is converted to the device's format on its first play and kept, up to
// MaxConvertedClips: past that the clip played least recently (and not playing
// now) is let go and converted again should it play again. A compressed clip
// (the music) is never held whole: its channel plays a short silent loop whose
// samples are replaced, buffer by buffer, with the clip decoded a piece at a
// time.
// Voices play at the clip's own speed: the back end is given no pitch, and the
// game only ever plays its music at pitch 1. The voices are mixed in float and
// the sum goes through a limiter, so the output never clips however many
// sounds meet (SDL_mixer's post-mix hook stays free for whoever listens).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/LruCache.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipStream.h"
#include "engine/audio/Limiter.h"

struct Mix_Chunk;

class MixerAudioBackend : public AudioBackend {
    // What the opened device plays; only Open can make one.
    struct DeviceSettings {
        int frequency;
        unsigned short format;
        int channels;
    };

public:
    // Enough for a battle's arrows, hits and deaths on top of the music.
    static constexpr int Voices = 32;
    // Far more clips than the game has: only clips made on the fly go.
    static constexpr std::size_t MaxConvertedClips = 48;

    // Opens the default sound device; none when it cannot (no line written,
    // the caller decides how to say so).
    static std::unique_ptr<MixerAudioBackend> Open();
    explicit MixerAudioBackend(const DeviceSettings& settings);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    // 0 when every channel is busy: the newest sound is the one dropped, so
    // the music and the sounds already under way play on.
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetPaused(int voice, bool paused) override;
    bool IsPlaying(int voice) const override;
    // Pauses the channels whose pause has faded out.
    void Update(float realDelta) override;
    std::string Name() const override { return "mixer"; }

    // How many clips are held converted for the device.
    std::size_t ConvertedClips() const { return chunks.Size(); }
    // How many voices play a clip a piece at a time.
    int StreamedVoices() const;
    // The loudest sample the voices added up to, before the limiter, since
    // the last call (1 or more would have clipped without it).
    float TakeLoudestMix();

private:
    // A clip in the device's format; the mixer reads the samples in place.
    struct Chunk {
        std::vector<unsigned char> pcm;
        Mix_Chunk* chunk = nullptr;
        Chunk() = default;
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;
        ~Chunk();
    };

    const Chunk* ChunkFor(const AudioClip& clip);
    // Whether a channel still plays (or holds, paused) the chunk.
    static bool InUse(const Chunk* chunk);
    std::unique_ptr<Chunk> Convert(const AudioClip& clip) const;
    int ChannelOf(int voice) const;
    // SDL_mixer's effects, on the audio thread: the limiter on the finished
    // mix, and each channel's fade in and out.
    static void LimitMix(int channel, void* stream, int bytes, void* self);
    static void FadeChannel(int channel, void* stream, int bytes, void* self);
    // Puts a streamed voice's samples in place of its silent loop's.
    static void StreamChannel(int channel, void* stream, int bytes, void* self);
    // The streamed voice of the channel from here on (none for a chunk); the
    // one it replaces goes once the audio thread has let go of it.
    void SetStream(int channel, std::unique_ptr<ClipStream> stream);

    // A channel's fade, shared with the audio thread: its gain now and
    // whether it rises to full or falls to silence.
    struct Fade {
        std::atomic<float> gain{1.0f};
        std::atomic<bool> rising{true};
    };

    DeviceSettings device;
    // Keyed by the clip's instance id, which no later clip reuses; a clip
    // that cannot be converted keeps an empty entry so it is reported once.
    LruCache<int, std::unique_ptr<Chunk>> chunks;
    // The voice each channel last played; a finished voice keeps the entry
    // until another voice takes the channel, so old handles never reach it.
    std::vector<int> channelVoice;
    // Channels asked to pause, fading out until Update pauses them.
    std::vector<bool> pausing;
    std::vector<std::unique_ptr<Fade>> fades;
    int nextHandle = 1;
    // What a streamed voice's channel plays: a short loop of silence.
    std::vector<float> silence;
    Mix_Chunk* silentLoop = nullptr;
    // Each channel's streamed voice, read by the audio thread under the lock;
    // only the game's thread changes them.
    std::vector<std::unique_ptr<ClipStream>> streams;
    mutable std::mutex streamsLock;
    // Compressed clips that cannot be streamed, reported once.
    std::unordered_set<int> refusedStreams;
    // Touched only by the audio thread once the device runs.
    Limiter limiter;
    std::atomic<float> loudestMix{0.0f};
};

// Opens the sound device and makes it the current back end; call it before
// the scene starts any sound, or install a LateDeviceAudioBackend first and
// call it later: the voices that waited then carry on on the device, each
// started once. Without a device it writes "no sound device: playing
// silently", leaves the silent back end (or the waiting one) in place and
// returns false.
bool InstallMixerAudio();

// Opens the sound device on a worker thread, for the LateDeviceAudioBackend
// installed as the current back end, so that the game's thread never waits
// for it: the stand-in keeps time meanwhile and takes the device over in its
// Update once it is open. Then done is called there with whether a device
// opened; without one "no sound device: playing silently" is written, as by
// InstallMixerAudio. False (and nothing started) when the current back end is
// not a stand-in that still waits.
bool StartMixerAudioBeside(std::function<void(bool)> done = {});

// Closes the sound device, once one being opened beside the game is there, and
// leaves the silent back end in its place. The game calls it as it ends, before
// its world and resources go: the device's thread stops mixing here rather than
// somewhere in the program's exit, while what the voices read is being let go.
void CloseMixerAudio();
