/*
 * Loads, edits and writes textures and audio clips, putting off costly work until the content is
 * asked for. A texture read from a file keeps the encoded bytes, and DecodeNow turns them into
 * bottom-up RGBA pixels at the first look; a change drops those bytes, because they no longer
 * describe the pixels. A clip holds either plain samples in data or an Ogg file in compressed, and
 * IsCompressed decides which one the other calls use. A clip given a reader runs it once, through
 * ReadNow, before it answers about length, format or samples.
 */
#include "engine/Assets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/Log.h"
#include "engine/audio/VorbisDecoder.h"
#include "engine/platform/SafeFiles.h"

Texture2D::Texture2D(int w, int h, Format f) : texFormat(f) { Resize(w, h); }

void Texture2D::Resize(int w, int h) {
    // Old file bytes left here would let ReleasePixels drop the new pixels as if the file could
    // bring them back.
    encoded.clear();
    texWidth = std::max(0, w);
    texHeight = std::max(0, h);
    pixels.assign(static_cast<size_t>(texWidth) * texHeight * 4, 0);
    dirty = true;
}

glm::vec4 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= texWidth || y >= texHeight) {
        return glm::vec4(0.0f);
    }
    DecodeNow();
    const size_t at = (static_cast<size_t>(y) * texWidth + x) * 4;
    return glm::vec4(pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]) / 255.0f;
}

void Texture2D::SetPixel(int x, int y, const glm::vec4& colour) {
    if (x < 0 || y < 0 || x >= texWidth || y >= texHeight) {
        return;
    }
    // Decoding must come first: with the file bytes cleared and no pixels made, the write below
    // would index an empty vector.
    DecodeNow();
    encoded.clear();
    const size_t at = (static_cast<size_t>(y) * texWidth + x) * 4;
    for (int c = 0; c < 4; ++c) {
        pixels[at + c] = static_cast<std::uint8_t>(std::lround(std::clamp(colour[c], 0.0f, 1.0f) * 255.0f));
    }
    if (texFormat == Format::RGB24) {
        pixels[at + 3] = 255;
    }
    dirty = true;
}

namespace {
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    if (texWidth == 0 || texHeight == 0) {
        return out;
    }
    DecodeNow();
    const int channels = texFormat == Format::RGB24 ? 3 : 4;
    std::vector<std::uint8_t> rows(static_cast<size_t>(texWidth) * texHeight * channels);
    for (int y = 0; y < texHeight; ++y) {
        // PNG rows run top down: for a height of 3, output row 0 takes source row 2. With 3
        // channels the copy below leaves alpha out.
        const int sourceRow = texHeight - 1 - y;
        for (int x = 0; x < texWidth; ++x) {
            const size_t from = (static_cast<size_t>(sourceRow) * texWidth + x) * 4;
            const size_t to = (static_cast<size_t>(y) * texWidth + x) * channels;
            std::memcpy(&rows[to], &pixels[from], static_cast<size_t>(channels));
        }
    }
    stbi_write_png_to_func(AppendBytes, &out, texWidth, texHeight, channels, rows.data(), texWidth * channels);
    return out;
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& fileBytes) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // Only the header is read, and a refusal leaves the old picture in place. Damage further on
    // shows up later, in DecodeNow.
    if (fileBytes.empty() ||
        stbi_info_from_memory(fileBytes.data(), static_cast<int>(fileBytes.size()), &w, &h, &channels) == 0 ||
        w <= 0 || h <= 0) {
        return false;
    }
    encoded.clear();
    // Empty pixels beside filled file bytes are what Undecoded() tests, so the next look decodes
    // the new file.
    pixels.clear();
    texWidth = w;
    texHeight = h;
    texFormat = Format::RGBA32;
    encoded = fileBytes;
    dirty = true;
    return true;
}

void Texture2D::ReleasePixels() {
    if (!encoded.empty()) {
        // Swapping with an empty vector gives the memory back, which clear() does not. Pointers
        // into the old pixels are dead afterwards.
        std::vector<std::uint8_t>().swap(pixels);
    }
}

void Texture2D::DecodeNow() const {
    if (!Undecoded()) {
        return;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // The pixels are made once the decoder has let go of its own working
    // copy: a large picture is then held twice at most, not three times.
    stbi_uc* decoded = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels, 4);
    pixels.assign(static_cast<size_t>(texWidth) * texHeight * 4, 0);
    // The size must match the header's, since the copy below applies w and h to a buffer sized
    // from texWidth and texHeight.
    if (decoded == nullptr || w != texWidth || h != texHeight) {
        // The header was sound but the picture is not: it stays transparent
        // (and is not decoded, nor reported, again).
        Log::Error("the image " + (name.empty() ? std::string("without a name") : name) +
                   " cannot be decoded; it is drawn transparent");
        stbi_image_free(decoded);
        encoded.clear();
        return;
    }
    for (int y = 0; y < h; ++y) {
        std::memcpy(&pixels[static_cast<size_t>(h - 1 - y) * w * 4], decoded + static_cast<size_t>(y) * w * 4,
                    static_cast<size_t>(w) * 4);
    }
    stbi_image_free(decoded);
}

bool Texture2D::LoadFromFile(const std::string& path) {
    std::string text;
    std::string error;
    if (!SafeFiles::ReadWhole(path, text, error)) {
        return false;
    }
    return LoadImage(std::vector<std::uint8_t>(text.begin(), text.end()));
}

namespace {
std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, size_t at) {
    // Little-endian, as in WAV files; the caller checks the bounds. The bytes 44 AC 00 00 give
    // 44100. The top byte is widened first because shifting it as an int could reach the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t ReadU16(const std::vector<std::uint8_t>& b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
} // namespace

void AudioClip::ReadOnFirstUse(std::function<bool(AudioClip&)> fileReader) { reader = std::move(fileReader); }

void AudioClip::ReadNow() const {
    if (!reader) {
        return;
    }
    // Taken out first: the reader fills the clip through the calls that would
    // otherwise come back here.
    const auto read = std::move(reader);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    reader = nullptr;
    // Clips are made to be filled; only the moment of reading is put off.
    auto& self = const_cast<AudioClip&>(*this);
    // A failed read clears whatever was filled in and is not tried again, as the reader is gone.
    if (!read(self)) {
        self.compressed.reset();
        self.compressedFrames = 0;
        self.data.clear();
    }
}

float AudioClip::length() const {
    // Needed before frequency is looked at, which may still be the default 44100.
    ReadNow();
    return frequency > 0 ? static_cast<float>(samples()) / frequency : 0.0f;
}

bool AudioClip::IsCompressed() const {
    ReadNow();
    return compressed && !compressed->empty();
}

std::shared_ptr<const std::vector<std::uint8_t>> AudioClip::CompressedBytes() const {
    ReadNow();
    return compressed;
}

int AudioClip::samples() const {
    if (IsCompressed()) {
        return compressedFrames;
    }
    return channels > 0 ? static_cast<int>(data.size()) / channels : 0;
}

bool AudioClip::LoadOgg(std::vector<std::uint8_t> fileBytes) {
    reader = nullptr;
    VorbisInfo info;
    if (!ReadVorbisInfo(fileBytes, info)) {
        return false;
    }
    frequency = info.frequency;
    channels = info.channels;
    compressedFrames = info.frames;
    // Each load makes a new vector, so a stream that shares the earlier bytes keeps them.
    compressed = std::make_shared<const std::vector<std::uint8_t>>(std::move(fileBytes));
    data.clear();
    decoded.clear();
    // Makes Samples() decode the new file rather than return the old result.
    decodedOnce = false;
    return true;
}

std::vector<float> AudioClip::Decode() const {
    if (!IsCompressed()) {
        return data;
    }
    std::vector<float> samples;
    if (!DecodeVorbis(*compressed, samples)) {
        Log::Error("the audio clip cannot be decoded: " + name);
    }
    return samples;
}

const std::vector<float>& AudioClip::Samples() const {
    if (!IsCompressed()) {
        return data;
    }
    if (!decodedOnce) {
        decoded = Decode();
        // Set even when decoding failed, so a damaged file is not decoded and logged again at each
        // call.
        decodedOnce = true;
    }
    return decoded;
}

bool AudioClip::LoadWav(const std::vector<std::uint8_t>& b) {
    reader = nullptr;
    // Otherwise IsCompressed() would go on preferring the old Ogg file over data.
    compressed.reset();
    compressedFrames = 0;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    int format = 0;
    int bits = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = ReadU32(b, at + 4);
        const size_t body = at + 8;
        // Comparing with what is left avoids a sum that could wrap; the loop condition keeps the
        // subtraction from going below zero.
        if (size > b.size() - body) {
            return false;
        }
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            format = ReadU16(b, body);
            channels = ReadU16(b, body + 2);
            frequency = static_cast<int>(ReadU32(b, body + 4));
            bits = ReadU16(b, body + 14);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            // format is 0 until a fmt chunk has been read, so a data chunk that comes first is
            // refused.
            if (channels <= 0 || (format != 1 && format != 3)) {
                return false;
            }
            data.clear();
            if (format == 1 && bits == 16) {
                for (size_t i = 0; i + 1 < size; i += 2) {
                    // -32768 becomes -1 and 16384 becomes 0.5; a leftover odd byte is ignored.
                    data.push_back(static_cast<std::int16_t>(ReadU16(b, body + i)) / 32768.0f);
                }
            } else if (format == 1 && bits == 8) {
                for (size_t i = 0; i < size; ++i) {
                    // 8-bit samples are unsigned with silence at 128: 0 gives -1, 192 gives 0.5.
                    data.push_back((b[body + i] - 128) / 128.0f);
                }
            } else if (format == 3 && bits == 32) {
                for (size_t i = 0; i + 3 < size; i += 4) {
                    const std::uint32_t raw = ReadU32(b, body + i);
                    float sample = 0.0f;
                    std::memcpy(&sample, &raw, sizeof(sample));
                    data.push_back(sample);
                }
            } else {
                return false;
            }
            return true;
        }
        // Chunk bodies are padded to an even length: after a body of 5 bytes the next chunk starts
        // 6 bytes on. Chunks of other kinds are passed over the same way.
        at = body + size + (size & 1);
    }
    return false;
}
