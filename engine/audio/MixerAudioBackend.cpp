#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <future>
#include <cmath>
#include <vector>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/audio/AlsaQuiet.h"
#include "engine/audio/LateDeviceAudioBackend.h"
#include "engine/platform/SharedLibrary.h"

namespace {

constexpr int DeviceFrequency = 44100;
constexpr int DeviceChannels = 2;
// About 23 ms at 44.1 kHz: a click answers at once without starving the mixer.
constexpr int DeviceBufferFrames = 1024;
// Every voice fades in over its first 2 ms and out over 2 ms when stopped or
// paused, so that no voice starts or ends on a step (a click).
constexpr float FadeSeconds = 0.002f;
// A stopped voice keeps its channel this long for its fade, then is halted.
constexpr int FadeOutHoldMs = 40;
// The silent loop under a streamed voice: any length works, the mixer asks
// for a buffer's worth at a time either way.
constexpr int SilentLoopFrames = 4096;

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

// The mixer adds the voices up in float without clamping; here, after every
// voice and before the device, the sum is brought under full scale.
void MixerAudioBackend::LimitMix(int /*channel*/, void* stream, int bytes, void* self) {
    auto* backend = static_cast<MixerAudioBackend*>(self);
    auto* samples = static_cast<float*>(stream);
    const std::size_t count = static_cast<std::size_t>(bytes) / sizeof(float);
    float loudest = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        loudest = std::max(loudest, std::fabs(samples[i]));
    }
    float known = backend->loudestMix.load(std::memory_order_relaxed);
    while (loudest > known && !backend->loudestMix.compare_exchange_weak(known, loudest, std::memory_order_relaxed)) {
    }
    backend->limiter.Process(samples, count / static_cast<std::size_t>(backend->device.channels));
}

// On the audio thread, on one channel's samples before they are mixed.
void MixerAudioBackend::FadeChannel(int channel, void* stream, int bytes, void* self) {
    auto* backend = static_cast<MixerAudioBackend*>(self);
    if (channel < 0 || channel >= Voices) {
        return;
    }
    Fade& fade = *backend->fades[static_cast<std::size_t>(channel)];
    float gain = fade.gain.load(std::memory_order_acquire);
    const bool rising = fade.rising.load(std::memory_order_acquire);
    if (rising && gain >= 1.0f) {
        return;
    }
    auto* samples = static_cast<float*>(stream);
    const auto width = static_cast<std::size_t>(backend->device.channels);
    const std::size_t frames = static_cast<std::size_t>(bytes) / sizeof(float) / width;
    const float step = 1.0f / std::max(1.0f, FadeSeconds * static_cast<float>(backend->device.frequency));
    for (std::size_t f = 0; f < frames; ++f) {
        gain = rising ? std::min(1.0f, gain + step) : std::max(0.0f, gain - step);
        for (std::size_t c = 0; c < width; ++c) {
            samples[f * width + c] *= gain;
        }
    }
    fade.gain.store(gain, std::memory_order_release);
}

// On the audio thread, before the channel's fade: the silent loop's samples
// become the clip's.
void MixerAudioBackend::StreamChannel(int channel, void* stream, int bytes, void* self) {
    auto* backend = static_cast<MixerAudioBackend*>(self);
    if (channel < 0 || channel >= Voices) {
        return;
    }
    const std::lock_guard<std::mutex> hold(backend->streamsLock);
    ClipStream* clip = backend->streams[static_cast<std::size_t>(channel)].get();
    if (clip != nullptr) {
        const auto frameBytes = static_cast<std::size_t>(backend->device.channels) * sizeof(float);
        clip->Fill(static_cast<float*>(stream), static_cast<std::size_t>(bytes) / frameBytes);
    }
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    // Both libraries load here, with the first sound device; a missing one was
    // logged, and the game plays silently as without a device.
    if (!SharedLibrary::Sdl().Open() || !SharedLibrary::SdlMixer().Open()) {
        return nullptr;
    }
    // Without a sound card ALSA would print its own lines; the caller's one warning says it.
    AlsaQuiet::Install();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    // Float, so that voices add up past full scale without clipping and the
    // limiter can bring the sum back; SDL converts to what the card takes.
    if (Mix_OpenAudio(DeviceFrequency, AUDIO_F32SYS, DeviceChannels, DeviceBufferFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device may have settled on another rate or channel count.
    DeviceSettings settings{};
    if (Mix_QuerySpec(&settings.frequency, &settings.format, &settings.channels) == 0 ||
        settings.format != AUDIO_F32SYS) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerAudioBackend>(settings);
}

MixerAudioBackend::MixerAudioBackend(const DeviceSettings& settings)
    : device(settings),
      chunks(MaxConvertedClips, {}, [](const int&, const std::unique_ptr<Chunk>& chunk) { return InUse(chunk.get()); }),
      channelVoice(Voices, 0), pausing(Voices, false),
      silence(static_cast<std::size_t>(SilentLoopFrames) * static_cast<std::size_t>(settings.channels), 0.0f),
      streams(Voices), limiter(settings.channels, settings.frequency) {
    for (int channel = 0; channel < Voices; ++channel) {
        fades.push_back(std::make_unique<Fade>());
    }
    silentLoop = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silence.data()),
                                   static_cast<Uint32>(silence.size() * sizeof(float)));
    Mix_AllocateChannels(Voices);
    Mix_RegisterEffect(MIX_CHANNEL_POST, &MixerAudioBackend::LimitMix, nullptr, this);
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_UnregisterEffect(MIX_CHANNEL_POST, &MixerAudioBackend::LimitMix);
    // Chunks go only once no channel reads them.
    Mix_HaltChannel(-1);
    chunks.Clear();
    for (int channel = 0; channel < Voices; ++channel) {
        SetStream(channel, nullptr);
    }
    if (silentLoop != nullptr) {
        Mix_FreeChunk(silentLoop);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudioBackend::Chunk::~Chunk() {
    if (chunk != nullptr) {
        Mix_FreeChunk(chunk);
    }
}

void MixerAudioBackend::SetStream(int channel, std::unique_ptr<ClipStream> stream) {
    std::unique_ptr<ClipStream>& slot = streams[static_cast<std::size_t>(channel)];
    {
        const std::lock_guard<std::mutex> hold(streamsLock);
        slot.swap(stream);
    }
    // The replaced one is let go here, outside the audio thread's way.
}

int MixerAudioBackend::StreamedVoices() const {
    int count = 0;
    for (int channel = 0; channel < Voices; ++channel) {
        count += streams[static_cast<std::size_t>(channel)] && Mix_Playing(channel) != 0 ? 1 : 0;
    }
    return count;
}

int MixerAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    // A compressed clip is decoded as it plays; any other is converted once.
    std::unique_ptr<ClipStream> stream;
    Mix_Chunk* chunk = nullptr;
    if (clip.IsCompressed()) {
        if (silentLoop != nullptr && refusedStreams.count(clip.GetInstanceID()) == 0) {
            stream = ClipStream::Open(clip, device.frequency, device.channels, loop);
            if (!stream) {
                refusedStreams.insert(clip.GetInstanceID());
                Log::Error("the audio clip cannot be played on the sound device: " + clip.name);
            }
        }
        if (!stream) {
            return 0;
        }
        chunk = silentLoop;
    } else {
        const Chunk* converted = ChunkFor(clip);
        if (converted == nullptr) {
            return 0;
        }
        chunk = converted->chunk;
    }
    // A free channel, or else one whose stopped voice is still fading out.
    int channel = -1;
    for (int candidate = 0; candidate < Voices && channel < 0; ++candidate) {
        // A paused voice still holds its channel.
        if (Mix_Playing(candidate) == 0) {
            channel = candidate;
        }
    }
    for (int candidate = 0; candidate < Voices && channel < 0; ++candidate) {
        if (channelVoice[candidate] == 0 && !pausing[candidate]) {
            Mix_HaltChannel(candidate);
            channel = candidate;
        }
    }
    if (channel < 0) {
        return 0;
    }
    // The volume, the fade and the channel's effects are all in place before
    // the start, so that not even its first buffer is mixed at the channel's
    // previous volume or without the fade-in. The mixer keeps the effects of a
    // channel that is not playing for its next start, and drops them when a
    // voice ends or is halted: the channel taken here plays nothing now.
    Mix_Volume(channel, MixerVolume(volume));
    Fade& fade = *fades[static_cast<std::size_t>(channel)];
    fade.gain.store(0.0f);
    fade.rising.store(true);
    pausing[channel] = false;
    // A streamed voice's silent loop plays until the stream is done with it.
    const bool streamed = stream != nullptr;
    SetStream(channel, std::move(stream));
    Mix_UnregisterAllEffects(channel);
    if (streamed) {
        Mix_RegisterEffect(channel, &MixerAudioBackend::StreamChannel, nullptr, this);
    }
    Mix_RegisterEffect(channel, &MixerAudioBackend::FadeChannel, nullptr, this);
    if (Mix_PlayChannel(channel, chunk, loop || streamed ? -1 : 0) < 0) {
        Mix_UnregisterAllEffects(channel);
        SetStream(channel, nullptr);
        return 0;
    }
    channelVoice[channel] = nextHandle++;
    return channelVoice[channel];
}

void MixerAudioBackend::Stop(int voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) {
        return;
    }
    channelVoice[channel] = 0;
    if (Mix_Paused(channel) != 0) {
        // Silent already.
        pausing[channel] = false;
        Mix_HaltChannel(channel);
        return;
    }
    pausing[channel] = false;
    fades[static_cast<std::size_t>(channel)]->rising.store(false);
    Mix_ExpireChannel(channel, FadeOutHoldMs);
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mix_Volume(channel, MixerVolume(volume));
    }
}

void MixerAudioBackend::SetPaused(int voice, bool paused) {
    const int channel = ChannelOf(voice);
    if (channel < 0) {
        return;
    }
    // A pause fades out first; Update pauses the channel once it is silent.
    Fade& fade = *fades[static_cast<std::size_t>(channel)];
    if (paused) {
        pausing[channel] = true;
        fade.rising.store(false);
        return;
    }
    pausing[channel] = false;
    if (Mix_Paused(channel) != 0) {
        fade.gain.store(0.0f);
        fade.rising.store(true);
        Mix_Resume(channel);
    } else {
        fade.rising.store(true);
    }
}

void MixerAudioBackend::Update(float /*realDelta*/) {
    for (int channel = 0; channel < Voices; ++channel) {
        // A streamed clip that does not loop has played to its end.
        const ClipStream* stream = streams[static_cast<std::size_t>(channel)].get();
        if (stream != nullptr && stream->Ended() && Mix_Playing(channel) != 0) {
            Mix_HaltChannel(channel);
        }
        if (pausing[channel] && Mix_Paused(channel) == 0 &&
            fades[static_cast<std::size_t>(channel)]->gain.load(std::memory_order_acquire) <= 0.0f) {
            Mix_Pause(channel);
        }
    }
}

bool MixerAudioBackend::IsPlaying(int voice) const {
    const int channel = ChannelOf(voice);
    if (channel < 0) {
        return false;
    }
    const ClipStream* stream = streams[static_cast<std::size_t>(channel)].get();
    return !pausing[channel] && Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0 &&
           (stream == nullptr || !stream->Ended());
}

int MixerAudioBackend::ChannelOf(int voice) const {
    if (voice <= 0) {
        return -1;
    }
    const auto found = std::find(channelVoice.begin(), channelVoice.end(), voice);
    return found != channelVoice.end() ? static_cast<int>(found - channelVoice.begin()) : -1;
}

const MixerAudioBackend::Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip) {
    bool made = false;
    std::unique_ptr<Chunk>& cached = chunks.Get(clip.GetInstanceID(), &made);
    if (made) {
        cached = Convert(clip);
        if (!cached) {
            Log::Error("the audio clip cannot be played on the sound device: " + clip.name);
        }
    }
    return cached.get();
}

bool MixerAudioBackend::InUse(const Chunk* chunk) {
    if (chunk == nullptr || chunk->chunk == nullptr) {
        return false;
    }
    for (int channel = 0; channel < Voices; ++channel) {
        if (Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == chunk->chunk) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<MixerAudioBackend::Chunk> MixerAudioBackend::Convert(const AudioClip& clip) const {
    if (clip.frequency <= 0 || clip.channels <= 0 || clip.samples() == 0) {
        return nullptr;
    }
    // Compressed clips are streamed, never converted whole.
    if (clip.IsCompressed()) {
        return nullptr;
    }
    const std::vector<float>& pcm = clip.data;
    const std::size_t floats = static_cast<std::size_t>(clip.samples()) * static_cast<std::size_t>(clip.channels);
    if (pcm.size() < floats) {
        return nullptr;
    }
    // SDL counts bytes in int, and the device copy can grow several times
    // over (a higher rate, more channels).
    if (floats * sizeof(float) > static_cast<std::size_t>(INT_MAX) / 8) {
        return nullptr;
    }

    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip.channels), clip.frequency,
                                                 device.format, static_cast<Uint8>(device.channels), device.frequency);
    if (stream == nullptr) {
        return nullptr;
    }
    auto converted = std::make_unique<Chunk>();
    // The device copy's size, known up to the resampler's rounding: held once,
    // so a long piece of music is not copied as the buffer grows.
    const double frames = static_cast<double>(clip.samples()) * device.frequency / clip.frequency;
    converted->pcm.reserve(static_cast<std::size_t>(frames + 64.0) * static_cast<std::size_t>(device.channels) *
                           (SDL_AUDIO_BITSIZE(device.format) / 8u));
    // Fed in pieces and drained as it goes, so the stream never holds a second
    // copy of the whole clip (its resampler carries on from piece to piece).
    const auto drain = [&] {
        const int available = SDL_AudioStreamAvailable(stream);
        if (available <= 0) {
            return available == 0;
        }
        const std::size_t at = converted->pcm.size();
        converted->pcm.resize(at + static_cast<std::size_t>(available));
        return SDL_AudioStreamGet(stream, converted->pcm.data() + at, available) == available;
    };
    const std::size_t piece = 16384u * static_cast<std::size_t>(clip.channels);
    bool done = true;
    for (std::size_t at = 0; done && at < floats; at += piece) {
        const std::size_t count = std::min(piece, floats - at);
        done = SDL_AudioStreamPut(stream, pcm.data() + at, static_cast<int>(count * sizeof(float))) == 0 && drain();
    }
    done = done && SDL_AudioStreamFlush(stream) == 0 && drain() && !converted->pcm.empty();
    SDL_FreeAudioStream(stream);
    if (!done) {
        return nullptr;
    }

    converted->chunk = Mix_QuickLoad_RAW(converted->pcm.data(), static_cast<Uint32>(converted->pcm.size()));
    if (converted->chunk == nullptr) {
        return nullptr;
    }
    return converted;
}

bool InstallMixerAudio() {
    AudioBackend& current = AudioBackend::Current();
    auto* late = dynamic_cast<LateDeviceAudioBackend*>(&current);
    if (late != nullptr && late->Opening()) {
        // The device being opened beside the game is the one.
        late->FinishOpening();
        return late->Attached();
    }
    if (dynamic_cast<MixerAudioBackend*>(&current) != nullptr || (late != nullptr && late->Attached())) {
        return true;
    }
    auto mixer = MixerAudioBackend::Open();
    if (!mixer) {
        Log::Warning("no sound device: playing silently");
        return false;
    }
    if (late != nullptr) {
        late->Attach(std::move(mixer));
    } else {
        AudioBackend::Install(std::move(mixer));
    }
    return true;
}

bool StartMixerAudioBeside(std::function<void(bool)> done) {
    auto* late = dynamic_cast<LateDeviceAudioBackend*>(&AudioBackend::Current());
    if (late == nullptr || late->Attached() || late->Opening()) {
        return false;
    }
    // Only the opening runs there; the game's thread hands the voices over.
    auto opening = std::async(std::launch::async, []() -> std::unique_ptr<AudioBackend> {
        auto mixer = MixerAudioBackend::Open();
        // SDL keeps its error text per thread; one it did not start itself
        // must hand that back before it ends.
        SDL_TLSCleanup();
        return mixer;
    });
    late->AttachWhenReady(std::move(opening), [done = std::move(done)](bool opened) {
        if (!opened) {
            Log::Warning("no sound device: playing silently");
        }
        if (done) {
            done(opened);
        }
    });
    return true;
}

void CloseMixerAudio() {
    if (auto* late = dynamic_cast<LateDeviceAudioBackend*>(&AudioBackend::Current())) {
        late->FinishOpening();
    }
    AudioBackend::Install(std::make_unique<SilentAudioBackend>());
}

float MixerAudioBackend::TakeLoudestMix() { return loudestMix.exchange(0.0f, std::memory_order_relaxed); }
