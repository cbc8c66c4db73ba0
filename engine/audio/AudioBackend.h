#pragma once
// Where audio sources send their sound. Headless runs and tests use the silent
// back end, which keeps time like a real mixer but makes no sound; the window
// build installs a mixer back end. Found through a service locator so that no
// game code depends on which one is present.

#include <memory>
#include <string>
#include <vector>

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts a voice; returns its handle (0 when it cannot play).
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Advances time for back ends that keep it themselves.
    virtual void Update(float realDelta) { (void)realDelta; }
    virtual std::string Name() const = 0;

    static AudioBackend& Current();
    // Installs a back end; nothing resets to the silent one.
    static void Install(std::unique_ptr<AudioBackend> backend);
};

// Plays nothing, but voices last as long as their clips and a record of what was
// started is kept, so tests can check what the game asked to hear.
class SilentAudioBackend : public AudioBackend {
public:
    struct Played {
        std::string clip;
        float volume;
        bool loop;
    };

    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetPaused(int voice, bool paused) override;
    bool IsPlaying(int voice) const override;
    void Update(float realDelta) override;
    std::string Name() const override { return "silent"; }

    const std::vector<Played>& History() const { return history; }
    void ClearHistory() { history.clear(); }

private:
    struct Voice {
        int handle;
        float remaining;
        bool loop;
        bool paused;
        float volume;
    };
    std::vector<Voice> voices;
    std::vector<Played> history;
    int nextHandle = 1;
};
