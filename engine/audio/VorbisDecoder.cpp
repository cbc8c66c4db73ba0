/*
 * Turns Ogg Vorbis bytes held in memory into float samples through stb_vorbis. Open and Describe
 * form the common gate: a stream counts as readable only when it opens and its rate, channels and
 * length are usable. ReadVorbisInfo stops there, DecodeVorbis goes on to fill one vector, and
 * VorbisStream keeps the decoder open between reads. Whoever opens a decoder closes it on every
 * path.
 */
#include "engine/audio/VorbisDecoder.h"

#include <algorithm>
#include <climits>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace {

// Opens the stream; none when the bytes are not Vorbis or too many for the decoder.
stb_vorbis* Open(const std::vector<std::uint8_t>& file) {
    // The decoder takes the length as an int, so a larger size would not survive the cast below.
    if (file.empty() || file.size() > static_cast<std::size_t>(INT_MAX)) {
        return nullptr;
    }
    int error = 0;
    return stb_vorbis_open_memory(file.data(), static_cast<int>(file.size()), &error, nullptr);
}

bool Describe(stb_vorbis* stream, VorbisInfo& info) {
    const stb_vorbis_info header = stb_vorbis_get_info(stream);
    const unsigned int frames = stb_vorbis_stream_length_in_samples(stream);
    // Info is written only when all of this passes. The channel test comes before the division,
    // and the last test keeps frames times channels within an int: stereo may have at most
    // 1073741823 frames.
    if (header.sample_rate == 0 || header.channels <= 0 || frames == 0 ||
        frames > static_cast<unsigned int>(INT_MAX / header.channels)) {
        return false;
    }
    info.frequency = static_cast<int>(header.sample_rate);
    info.channels = header.channels;
    info.frames = static_cast<int>(frames);
    return true;
}

} // namespace

bool ReadVorbisInfo(const std::vector<std::uint8_t>& file, VorbisInfo& info) {
    stb_vorbis* stream = Open(file);
    if (stream == nullptr) {
        return false;
    }
    const bool described = Describe(stream, info);
    stb_vorbis_close(stream);
    return described;
}

bool DecodeVorbis(const std::vector<std::uint8_t>& file, std::vector<float>& samples) {
    samples.clear();
    stb_vorbis* stream = Open(file);
    if (stream == nullptr) {
        return false;
    }
    VorbisInfo info;
    bool decoded = Describe(stream, info);
    if (decoded) {
        const std::size_t wanted = static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels);
        samples.resize(wanted);
        std::size_t filled = 0;
        while (filled < wanted) {
            // Room counts floats, not frames: 65536 of them are 32768 stereo frames. The call
            // returns frames, hence the multiplication by the channels when filled moves on.
            const std::size_t room = std::min<std::size_t>(wanted - filled, 1u << 16);
            const int frames = stb_vorbis_get_samples_float_interleaved(stream, info.channels, samples.data() + filled,
                                                                        static_cast<int>(room));
            if (frames <= 0) {
                break;
            }
            filled += static_cast<std::size_t>(frames) * static_cast<std::size_t>(info.channels);
        }
        // A stream cut short is damaged: it would play with a hole at its end.
        decoded = filled == wanted;
    }
    stb_vorbis_close(stream);
    if (!decoded) {
        samples.clear();
    }
    return decoded;
}

VorbisStream::VorbisStream(const std::vector<std::uint8_t>& file) : stream(Open(file)) {
    // A stream that cannot be described is closed at once and set to null, so IsOpen is false and
    // the destructor does not close it a second time.
    if (stream != nullptr && !Describe(stream, info)) {
        stb_vorbis_close(stream);
        stream = nullptr;
    }
}

VorbisStream::~VorbisStream() {
    if (stream != nullptr) {
        stb_vorbis_close(stream);
    }
}

int VorbisStream::Read(float* out, int frames) {
    // The null test must come first: without a stream info.channels is still 0, and the division
    // would be by zero. The division itself keeps the float count passed below within an int.
    if (stream == nullptr || frames <= 0 || frames > INT_MAX / info.channels) {
        return 0;
    }
    return stb_vorbis_get_samples_float_interleaved(stream, info.channels, out, frames * info.channels);
}

bool VorbisStream::Rewind() { return stream != nullptr && stb_vorbis_seek_start(stream) != 0; }
