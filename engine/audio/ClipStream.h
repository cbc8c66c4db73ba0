#pragma once
// A compressed clip played a piece at a time: decoded and converted to the
// sound device's format as the device asks for it, never held whole. Looping
// carries on from the last frame into the first without a break, the
// resampler included. Fill runs on the audio thread; nothing else may touch
// the stream while it plays.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/VorbisDecoder.h"

class AudioClip;
struct _SDL_AudioStream;

class ClipStream {
public:
    // None when the clip is not compressed or cannot be read or converted.
    // The stream holds the clip's file bytes itself: the clip may go first.
    static std::unique_ptr<ClipStream> Open(const AudioClip& clip, int deviceFrequency, int deviceChannels,
                                            bool loop);
    ~ClipStream();
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    // Writes frames interleaved float frames in the device's format; past the
    // end of a clip that does not loop, silence. Returns the frames of sound.
    std::size_t Fill(float* out, std::size_t frames);
    // A clip that does not loop has been played to its end.
    bool Ended() const { return ended.load(std::memory_order_acquire); }

private:
    ClipStream(const AudioClip& clip, int deviceChannels, bool loop);
    // Puts the next piece of the clip into the converter; false once nothing
    // more will come.
    bool Decode();

    // Declared before the decoder, which reads them.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    VorbisStream decoder;
    _SDL_AudioStream* converter = nullptr;
    std::size_t deviceFrameBytes;
    bool loop;
    bool decoderDone = false;
    std::atomic<bool> ended{false};
    // Frames read since the last rewind: a loop of nothing must not spin.
    long long framesThisPass = 0;
    int pieceFrames = 0;
    std::vector<float> piece;
};
