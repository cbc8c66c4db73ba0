#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace {

// SDL_mixer is opened when the first sound device is, not linked: with its
// codecs it brings some sixty libraries, and a headless run (or a window
// without sound) would load and relocate them all at every start for nothing.
struct MixerLibrary {
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_Paused) Paused = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_Pause) Pause = nullptr;
    decltype(&::Mix_Resume) Resume = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoadRaw = nullptr;
    bool loaded = false;
};

template <typename Function>
bool Find(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(::dlsym(library, name));
    return into != nullptr;
}

// The library, loaded once; nothing (logged once) where it is not installed.
const MixerLibrary* Mixer() {
    static const MixerLibrary library = [] {
        MixerLibrary found;
        void* handle = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            Log::Warning(std::string("SDL_mixer cannot be loaded (") + (why != nullptr ? why : "not found") + ")");
            return found;
        }
        found.loaded = Find(handle, "Mix_OpenAudio", found.OpenAudio) && Find(handle, "Mix_QuerySpec", found.QuerySpec) &&
                       Find(handle, "Mix_CloseAudio", found.CloseAudio) &&
                       Find(handle, "Mix_AllocateChannels", found.AllocateChannels) &&
                       Find(handle, "Mix_HaltChannel", found.HaltChannel) && Find(handle, "Mix_FreeChunk", found.FreeChunk) &&
                       Find(handle, "Mix_Playing", found.Playing) && Find(handle, "Mix_Paused", found.Paused) &&
                       Find(handle, "Mix_Volume", found.Volume) &&
                       Find(handle, "Mix_PlayChannelTimed", found.PlayChannelTimed) &&
                       Find(handle, "Mix_Pause", found.Pause) && Find(handle, "Mix_Resume", found.Resume) &&
                       Find(handle, "Mix_QuickLoad_RAW", found.QuickLoadRaw);
        if (!found.loaded) {
            Log::Warning("SDL_mixer lacks a function the game plays sound with");
        }
        return found;
    }();
    return library.loaded ? &library : nullptr;
}

constexpr int DeviceFrequency = 44100;
constexpr int DeviceChannels = 2;
// About 23 ms at 44.1 kHz: a click answers at once without starving the mixer.
constexpr int DeviceBufferFrames = 1024;

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    const MixerLibrary* mix = Mixer();
    if (mix == nullptr) {
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    if (mix->OpenAudio(DeviceFrequency, AUDIO_S16SYS, DeviceChannels, DeviceBufferFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device may have settled on another rate or channel count.
    DeviceSettings settings{};
    if (mix->QuerySpec(&settings.frequency, &settings.format, &settings.channels) == 0) {
        mix->CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerAudioBackend>(settings);
}

MixerAudioBackend::MixerAudioBackend(const DeviceSettings& settings)
    : device(settings), channelVoice(Voices, 0) {
    Mixer()->AllocateChannels(Voices);
}

MixerAudioBackend::~MixerAudioBackend() {
    // Chunks go only once no channel reads them.
    Mixer()->HaltChannel(-1);
    chunks.clear();
    Mixer()->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudioBackend::Chunk::~Chunk() {
    if (chunk != nullptr) {
        Mixer()->FreeChunk(chunk);
    }
}

int MixerAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    const Chunk* converted = ChunkFor(clip);
    if (converted == nullptr) {
        return 0;
    }
    for (int channel = 0; channel < Voices; ++channel) {
        // A paused voice still holds its channel.
        if (Mixer()->Playing(channel) != 0) {
            continue;
        }
        // The volume is set before the start so that no buffer is mixed at the
        // channel's previous volume.
        Mixer()->Volume(channel, MixerVolume(volume));
        if (Mixer()->PlayChannelTimed(channel, converted->chunk, loop ? -1 : 0, -1) < 0) {
            return 0;
        }
        channelVoice[channel] = nextHandle++;
        return channelVoice[channel];
    }
    return 0;
}

void MixerAudioBackend::Stop(int voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) {
        return;
    }
    Mixer()->HaltChannel(channel);
    channelVoice[channel] = 0;
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mixer()->Volume(channel, MixerVolume(volume));
    }
}

void MixerAudioBackend::SetPaused(int voice, bool paused) {
    const int channel = ChannelOf(voice);
    if (channel < 0) {
        return;
    }
    if (paused) {
        Mixer()->Pause(channel);
    } else {
        Mixer()->Resume(channel);
    }
}

bool MixerAudioBackend::IsPlaying(int voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mixer()->Playing(channel) != 0 && Mixer()->Paused(channel) == 0;
}

int MixerAudioBackend::ChannelOf(int voice) const {
    if (voice <= 0) {
        return -1;
    }
    const auto found = std::find(channelVoice.begin(), channelVoice.end(), voice);
    return found != channelVoice.end() ? static_cast<int>(found - channelVoice.begin()) : -1;
}

const MixerAudioBackend::Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip) {
    const int id = clip.GetInstanceID();
    auto cached = chunks.find(id);
    if (cached == chunks.end()) {
        auto converted = Convert(clip);
        if (!converted) {
            Log::Error("the audio clip cannot be played on the sound device: " + clip.name);
        }
        cached = chunks.emplace(id, std::move(converted)).first;
    }
    return cached->second.get();
}

std::unique_ptr<MixerAudioBackend::Chunk> MixerAudioBackend::Convert(const AudioClip& clip) const {
    if (clip.frequency <= 0 || clip.channels <= 0 || clip.samples() == 0) {
        return nullptr;
    }
    const std::size_t floats = static_cast<std::size_t>(clip.samples()) * static_cast<std::size_t>(clip.channels);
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
    bool done = SDL_AudioStreamPut(stream, clip.data.data(), static_cast<int>(floats * sizeof(float))) == 0 &&
                SDL_AudioStreamFlush(stream) == 0;
    if (done) {
        converted->pcm.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
        const int size = static_cast<int>(converted->pcm.size());
        done = size > 0 && SDL_AudioStreamGet(stream, converted->pcm.data(), size) == size;
    }
    SDL_FreeAudioStream(stream);
    if (!done) {
        return nullptr;
    }

    converted->chunk = Mixer()->QuickLoadRaw(converted->pcm.data(), static_cast<Uint32>(converted->pcm.size()));
    if (converted->chunk == nullptr) {
        return nullptr;
    }
    return converted;
}

bool InstallMixerAudio() {
    if (dynamic_cast<MixerAudioBackend*>(&AudioBackend::Current()) != nullptr) {
        return true;
    }
    auto mixer = MixerAudioBackend::Open();
    if (!mixer) {
        Log::Warning("no sound device: playing silently");
        return false;
    }
    AudioBackend::Install(std::move(mixer));
    return true;
}
