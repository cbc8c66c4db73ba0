#pragma once
// Ogg Vorbis files read into samples: the header alone (rate, channels,
// length) for a quick look, or the whole stream decoded.

#include <cstdint>
#include <vector>

struct VorbisInfo {
    int frequency = 0;
    int channels = 0;
    int frames = 0;
};

// False when the bytes are not a readable Ogg Vorbis stream.
bool ReadVorbisInfo(const std::vector<std::uint8_t>& file, VorbisInfo& info);
// Interleaved samples in [-1, 1]; false (and nothing) when decoding fails.
bool DecodeVorbis(const std::vector<std::uint8_t>& file, std::vector<float>& samples);
