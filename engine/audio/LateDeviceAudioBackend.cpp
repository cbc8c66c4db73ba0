/*
 * Every call takes one of two routes, chosen by whether device is set. Before that, voices live in
 * waiting and Update counts their time down; afterwards deviceVoices maps each handle to the
 * device's voice and paused remembers which are held. Update polls the pending future, and
 * TakeOpened passes its result to Attach, which moves the voices from the first store to the
 * second. Handles come from one counter on both routes, so none is given out twice.
 */
#include "engine/audio/LateDeviceAudioBackend.h"

#include <algorithm>
#include <chrono>

#include "engine/Assets.h"

LateDeviceAudioBackend::HeldVoice* LateDeviceAudioBackend::Find(int voice) {
    for (HeldVoice& w : waiting) {
        if (w.handle == voice) {
            return &w;
        }
    }
    return nullptr;
}

const LateDeviceAudioBackend::HeldVoice* LateDeviceAudioBackend::Find(int voice) const {
    // The search changes nothing, so the cast only lets both overloads share one loop.
    return const_cast<LateDeviceAudioBackend*>(this)->Find(voice);
}

int LateDeviceAudioBackend::DeviceVoice(int voice) const {
    const auto it = deviceVoices.find(voice);
    // Zero can mean "none" because Play and Attach never store a played voice of 0.
    return it == deviceVoices.end() ? 0 : it->second;
}

int LateDeviceAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    if (device) {
        const int played = device->Play(clip, volume, loop);
        // A refused clip uses up no handle and leaves no entry behind.
        if (played == 0) {
            return 0;
        }
        const int handle = nextHandle++;
        deviceVoices[handle] = played;
        return handle;
    }
    const int handle = nextHandle++;
    // The clip is kept by pointer, so it must outlive the voice's stay in this list.
    waiting.push_back({handle, &clip, clip.length(), volume, loop, false});
    return handle;
}

void LateDeviceAudioBackend::Stop(int voice) {
    if (device) {
        if (const int played = DeviceVoice(voice)) {
            device->Stop(played);
        }
        deviceVoices.erase(voice);
        paused.erase(voice);
        return;
    }
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(), [voice](const HeldVoice& w) { return w.handle == voice; }),
                  waiting.end());
}

void LateDeviceAudioBackend::SetVolume(int voice, float volume) {
    if (device) {
        if (const int played = DeviceVoice(voice)) {
            device->SetVolume(played, volume);
        }
    } else if (HeldVoice* w = Find(voice)) {
        w->volume = volume;
    }
}

void LateDeviceAudioBackend::SetPaused(int voice, bool pause) {
    if (device) {
        if (const int played = DeviceVoice(voice)) {
            device->SetPaused(played, pause);
            // Update needs this record, since a device may report a paused voice as not playing,
            // just like one that has ended.
            paused[voice] = pause;
        }
    } else if (HeldVoice* w = Find(voice)) {
        w->paused = pause;
    }
}

bool LateDeviceAudioBackend::IsPlaying(int voice) const {
    if (device) {
        const int played = DeviceVoice(voice);
        return played != 0 && device->IsPlaying(played);
    }
    const HeldVoice* w = Find(voice);
    return w != nullptr && !w->paused;
}

void LateDeviceAudioBackend::Update(float realDelta) {
    // The zero wait polls without blocking the frame; valid() comes first because waiting on an
    // empty future is undefined.
    if (opening.valid() && opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        TakeOpened();
    }
    if (device) {
        device->Update(realDelta);
        // Forget the voices that have ended (a paused one has not).
        for (auto it = deviceVoices.begin(); it != deviceVoices.end();) {
            const auto pause = paused.find(it->first);
            const bool held = pause != paused.end() && pause->second;
            if (!held && !device->IsPlaying(it->second)) {
                paused.erase(it->first);
                it = deviceVoices.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    for (HeldVoice& w : waiting) {
        if (!w.paused && !w.loop) {
            // A 1.5 second clip after updates of 1.0 and 0.5 reaches 0 and is dropped below; a
            // paused one keeps its remaining time.
            w.remaining -= realDelta;
        }
    }
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [](const HeldVoice& w) { return !w.loop && w.remaining <= 0.0f; }),
                  waiting.end());
}

std::string LateDeviceAudioBackend::Name() const { return device ? device->Name() : "waiting for the sound device"; }

void LateDeviceAudioBackend::Attach(std::unique_ptr<AudioBackend> opened) {
    if (device || !opened) {
        return;
    }
    device = std::move(opened);
    for (const HeldVoice& w : waiting) {
        const int played = device->Play(*w.clip, w.volume, w.loop);
        // Without an entry the handle reads as not playing, and later calls on it do nothing.
        if (played == 0) {
            continue;
        }
        deviceVoices[w.handle] = played;
        if (w.paused) {
            device->SetPaused(played, true);
            paused[w.handle] = true;
        }
    }
    waiting.clear();
}

LateDeviceAudioBackend::~LateDeviceAudioBackend() {
    // Not left to a thread that may still be opening the device.
    if (opening.valid()) {
        opening.wait();
    }
}

void LateDeviceAudioBackend::AttachWhenReady(std::future<std::unique_ptr<AudioBackend>> pending,
                                             std::function<void(bool)> done) {
    // When the call is ignored, done is dropped without being called.
    if (device || opening.valid() || !pending.valid()) {
        return;
    }
    opening = std::move(pending);
    opened = std::move(done);
}

void LateDeviceAudioBackend::FinishOpening() {
    if (opening.valid()) {
        opening.wait();
        TakeOpened();
    }
}

void LateDeviceAudioBackend::TakeOpened() {
    // get() empties the future, so Opening() is already false when done runs and the result is
    // taken only once.
    std::unique_ptr<AudioBackend> ready = opening.get();
    const bool found = ready != nullptr;
    Attach(std::move(ready));
    // Moved to a local first, so that done may itself call AttachWhenReady without replacing the
    // function being run.
    std::function<void(bool)> done = std::move(opened);
    opened = nullptr;
    if (done) {
        done(found);
    }
}
