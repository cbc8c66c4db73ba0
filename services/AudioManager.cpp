#include "services/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "core/Common.h"
#include "data/save/UserDataManager.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"

void AudioManager::Init() {
    audioSource = ObjectRef<AudioSource>(Common::BGAudioSource());
    clipSource = ObjectRef<AudioSource>(Common::AudioClipSource());
    soundSource = ObjectRef<AudioSource>(Common::ClipAudioSource());
    if (!audioSource) {
        Log::Error("the music source is missing, the music stays silent");
    }
    if (!clipSource || !soundSource) {
        Log::Error("the sound source is missing, the sound effects stay silent");
    }
}

void AudioManager::Play(float pitch) {
    AudioSource* source = audioSource.Get();
    if (source == nullptr) {
        return;
    }
    source->loop = true;
    source->SetPitch(pitch);
    source->Play();
}

void AudioManager::Pause() {
    if (AudioSource* source = audioSource.Get()) {
        source->Pause();
    }
}

void AudioManager::Stop() {
    AudioSource* source = audioSource.Get();
    if (source == nullptr) {
        return;
    }
    source->Stop();
    source->SetPitch(1.0f);
    source->SetVolume(1.0f);
}

float AudioManager::PlayingTime() const {
    const AudioSource* source = audioSource.Get();
    return source != nullptr ? source->time() : 0.0f;
}

void AudioManager::SetPlayingTime(float seconds) {
    if (AudioSource* source = audioSource.Get()) {
        source->SetTime(seconds);
    }
}

bool AudioManager::IsAudioPlaying() const {
    const AudioSource* source = audioSource.Get();
    return source != nullptr && source->isPlaying();
}

void AudioManager::PlayAudio(const std::string& audio) {
    if (UserDataManager::Instance()->Sound() == 0) {
        return;
    }

    auto cached = clipDic.find(audio);
    if (cached == clipDic.end()) {
        if (silentClips.count(audio) != 0) {
            return;
        }
        auto clip = Resources::LoadAudioClip(ClipPath + audio);
        if (!clip) {
            // A clip that cannot be decoded has been reported by the loader; a missing
            // one is told here. Either way it is told once and stays silent.
            if (!Resources::Exists<AudioClip>(ClipPath + audio)) {
                Log::Warning("the sound " + audio + " has no clip under " + ClipPath + ", it stays silent");
            }
            silentClips.insert(audio);
            return;
        }
        cached = clipDic.emplace(audio, std::move(clip)).first;
    }

    AudioSource* first = clipSource.Get();
    AudioSource* second = soundSource.Get();
    // The second source takes over while the first plays a clip of its own;
    // one-shots overlap freely either way.
    AudioSource* source = first != nullptr && first->isPlaying() ? second : first;
    if (source != nullptr) {
        source->PlayOneShot(cached->second, CrowdGain(audio, cached->second->length()));
    }
}

float AudioManager::CrowdGain(const std::string& audio, float clipLength) {
    const double now = Time::unscaledTime();
    std::vector<double>& starts = recentStarts[audio];
    starts.erase(std::remove_if(starts.begin(), starts.end(),
                                [&](double start) { return start > now || now - start >= clipLength; }),
                 starts.end());
    const auto together = static_cast<float>(std::count(starts.begin(), starts.end(), now));
    const auto earlier = static_cast<float>(starts.size()) - together;
    starts.push_back(now);
    // Copies started together add up sample by sample: shares that make n of
    // them as loud as n different sounds would be (the square root of n),
    // not n times one. Copies still ringing from earlier soften it further.
    const float share = std::sqrt(together + 1.0f) - std::sqrt(together);
    return share / std::sqrt(1.0f + earlier);
}
