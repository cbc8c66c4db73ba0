#pragma once
// Stands in for the sound device until it is opened, so that opening it (which
// can take a while on a machine that has to probe for a card) waits until the
// first frame is on screen. Until then it keeps time like the silent back end
// and remembers what plays; when the device arrives, each voice still under way
// starts on it once, from its beginning, with its volume and pause, and from
// then on every call goes to the device. Handles given out before and after
// stay valid: the game never sees the device's own. The device can be opened
// on a worker thread (AttachWhenReady): the game's thread goes on with the
// stand-in and takes the device over in Update, once it is open.

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

class LateDeviceAudioBackend : public AudioBackend {
public:
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetPaused(int voice, bool paused) override;
    bool IsPlaying(int voice) const override;
    void Update(float realDelta) override;
    std::string Name() const override;

    ~LateDeviceAudioBackend() override;
    // Hands the voices over to the device; a second call is ignored.
    void Attach(std::unique_ptr<AudioBackend> device);
    bool Attached() const { return device != nullptr; }
    // The device being opened elsewhere: the first Update after it is ready
    // attaches it and then calls done (on this thread) with whether there is
    // one; with none the stand-in plays on silently. Ignored while attached
    // or already waiting.
    void AttachWhenReady(std::future<std::unique_ptr<AudioBackend>> opening, std::function<void(bool)> done);
    bool Opening() const { return opening.valid(); }
    // Waits for a device being opened and attaches it; before the program
    // closes the window system under the thread that opens it.
    void FinishOpening();
    // How many voices wait for the device.
    std::size_t WaitingVoices() const { return waiting.size(); }

private:
    // A voice played before the device opened. The clip belongs to the
    // source that plays it, which stops the voice before letting it go.
    struct HeldVoice {
        int handle;
        const AudioClip* clip;
        float remaining;
        float volume;
        bool loop;
        bool paused;
    };
    HeldVoice* Find(int voice);
    const HeldVoice* Find(int voice) const;
    // The device's voice for one of ours; 0 when it has none.
    int DeviceVoice(int voice) const;
    void TakeOpened();

    std::unique_ptr<AudioBackend> device;
    std::vector<HeldVoice> waiting;
    // Ours -> the device's, for the voices started on it; entries go when the
    // voice is stopped or has ended.
    std::unordered_map<int, int> deviceVoices;
    std::unordered_map<int, bool> paused;
    int nextHandle = 1;
    std::future<std::unique_ptr<AudioBackend>> opening;
    std::function<void(bool)> opened;
};
