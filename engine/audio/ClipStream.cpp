#include "engine/audio/ClipStream.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "engine/Assets.h"

namespace {

// About 93 ms of a 44.1 kHz clip a piece: a device buffer or two.
constexpr int PieceFrames = 4096;

// The converter rounds what each piece gives down to whole frames, so pieces
// that do not resample to a whole number of frames would drift by a fraction
// of a frame each: a piece is a whole number of the rates' common periods
// (147 frames from 44.1 to 48 kHz), where one fits.
int AlignedPiece(int from, int to) {
    const int period = from / std::gcd(from, to);
    return period <= PieceFrames ? PieceFrames / period * period : PieceFrames;
}

} // namespace

ClipStream::ClipStream(const AudioClip& clip, int deviceChannels, bool loops)
    : bytes(clip.CompressedBytes()), decoder(*bytes), deviceFrameBytes(static_cast<std::size_t>(deviceChannels) * sizeof(float)),
      loop(loops) {}

std::unique_ptr<ClipStream> ClipStream::Open(const AudioClip& clip, int deviceFrequency, int deviceChannels,
                                             bool loop) {
    if (!clip.IsCompressed() || deviceFrequency <= 0 || deviceChannels <= 0 || deviceChannels > 8) {
        return nullptr;
    }
    std::unique_ptr<ClipStream> stream(new ClipStream(clip, deviceChannels, loop));
    const VorbisInfo& info = stream->decoder.Info();
    if (!stream->decoder.IsOpen() || info.channels > 8) {
        return nullptr;
    }
    stream->converter = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(info.channels), info.frequency,
                                           AUDIO_F32SYS, static_cast<Uint8>(deviceChannels), deviceFrequency);
    if (stream->converter == nullptr) {
        return nullptr;
    }
    stream->pieceFrames = AlignedPiece(info.frequency, deviceFrequency);
    stream->piece.resize(static_cast<std::size_t>(stream->pieceFrames) * static_cast<std::size_t>(info.channels));
    return stream;
}

ClipStream::~ClipStream() {
    if (converter != nullptr) {
        SDL_FreeAudioStream(converter);
    }
}

bool ClipStream::Decode() {
    if (decoderDone) {
        return false;
    }
    // A loop's end and start share a piece: the converter runs across the
    // seam as through any frame, never flushed in between.
    const int channels = decoder.Info().channels;
    int frames = 0;
    while (frames < pieceFrames) {
        float* at = piece.data() + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
        const int got = decoder.Read(at, pieceFrames - frames);
        if (got > 0) {
            frames += got;
            framesThisPass += got;
            continue;
        }
        // A pass that gave nothing would loop for ever.
        if (!loop || framesThisPass == 0 || !decoder.Rewind()) {
            decoderDone = true;
            break;
        }
        framesThisPass = 0;
    }
    const int bytes = frames * channels * static_cast<int>(sizeof(float));
    if (frames > 0 && SDL_AudioStreamPut(converter, piece.data(), bytes) != 0) {
        decoderDone = true;
    }
    if (decoderDone) {
        // What the resampler still holds comes out now.
        SDL_AudioStreamFlush(converter);
    }
    return frames > 0;
}

std::size_t ClipStream::Fill(float* out, std::size_t frames) {
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    const std::size_t wanted = frames * deviceFrameBytes;
    std::size_t written = 0;
    bool done = ended.load(std::memory_order_relaxed);
    while (written < wanted && !done) {
        const int available = SDL_AudioStreamAvailable(converter);
        if (available > 0) {
            const int asked = static_cast<int>(std::min(wanted - written, static_cast<std::size_t>(available)));
            const int got = SDL_AudioStreamGet(converter, bytes + written, asked);
            if (got <= 0) {
                done = true;
                break;
            }
            written += static_cast<std::size_t>(got);
        } else if (!Decode() && SDL_AudioStreamAvailable(converter) <= 0) {
            done = true;
        }
    }
    ended.store(done, std::memory_order_release);
    std::memset(bytes + written, 0, wanted - written);
    return written / deviceFrameBytes;
}
