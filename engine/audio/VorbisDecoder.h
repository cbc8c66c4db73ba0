#pragma once
// Ogg Vorbis files read into samples: the header alone (rate, channels,
// length) for a quick look, the whole stream decoded, or a piece at a time.

#include <cstdint>
#include <vector>

struct stb_vorbis;

struct VorbisInfo {
    int frequency = 0;
    int channels = 0;
    int frames = 0;
};

// False when the bytes are not a readable Ogg Vorbis stream.
bool ReadVorbisInfo(const std::vector<std::uint8_t>& file, VorbisInfo& info);
// Interleaved samples in [-1, 1]; false (and nothing) when decoding fails.
bool DecodeVorbis(const std::vector<std::uint8_t>& file, std::vector<float>& samples);

// Decodes a stream a piece at a time, for music that is never held decoded
// whole. The file's bytes stay the caller's and must outlive the stream.
class VorbisStream {
public:
    explicit VorbisStream(const std::vector<std::uint8_t>& file);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // False when the bytes are not a readable Ogg Vorbis stream.
    bool IsOpen() const { return stream != nullptr; }
    const VorbisInfo& Info() const { return info; }
    // Up to frames interleaved frames into out; 0 at the stream's end (a
    // damaged stream ends where the damage starts).
    int Read(float* out, int frames);
    // Back to the first frame.
    bool Rewind();

private:
    stb_vorbis* stream = nullptr;
    VorbisInfo info;
};
