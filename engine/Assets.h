#pragma once
// Asset types that resources and bundles hand out besides prefabs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Object.h"
#include "engine/Rect.h"

class Asset : public Object {
public:
    std::string name;
};

class TextAsset : public Asset {
public:
    std::string text;
    const std::string& bytes() const { return text; }
};

// An RGBA image with 8 bits per channel, rows from the bottom up.
class Texture2D : public Asset {
public:
    enum class Format { RGBA32, RGB24 };

    Texture2D() = default;
    Texture2D(int w, int h, Format f = Format::RGBA32);

    int width() const { return texWidth; }
    int height() const { return texHeight; }
    Format format() const { return texFormat; }
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const glm::vec4& colour);
    // Raw RGBA bytes, rows from the bottom up. A loaded image is decoded here,
    // on the first look at its pixels (a headless run never draws most of them).
    // The writable form lets the caller change them: the image then no longer
    // matches its file and keeps its pixels for good.
    std::vector<std::uint8_t>& Pixels() {
        DecodeNow();
        encoded.clear();
        return pixels;
    }
    const std::vector<std::uint8_t>& Pixels() const {
        DecodeNow();
        return pixels;
    }
    // True while the image's pixels wait to be decoded from its file bytes.
    bool Undecoded() const { return pixels.empty() && !encoded.empty(); }
    // Drops the decoded pixels of an image that still matches its file (once the
    // renderer holds its own copy); the next look at them decodes them again.
    // Images made or changed in memory keep theirs.
    void ReleasePixels();
    void Resize(int w, int h);

    // PNG bytes of the image (rows written top down, as PNG expects).
    std::vector<std::uint8_t> EncodeToPNG() const;
    // Reads the image's size from its header and keeps the bytes for later;
    // false when they are not an image stb can read.
    bool LoadImage(const std::vector<std::uint8_t>& fileBytes);
    bool LoadFromFile(const std::string& path);

    // Set when the renderer keeps a GPU copy.
    unsigned gpuHandle = 0;
    bool dirty = true;

private:
    void DecodeNow() const;

    int texWidth = 0;
    int texHeight = 0;
    Format texFormat = Format::RGBA32;
    // Decoded on demand from `encoded`, the file's bytes, which are kept while
    // the pixels are the file's (and dropped once anything changes them).
    mutable std::vector<std::uint8_t> pixels;
    mutable std::vector<std::uint8_t> encoded;
};

class Sprite : public Asset {
public:
    std::shared_ptr<Texture2D> texture;
    Rect rect; // area of the texture, in pixels
    glm::vec2 pivot{0.5f, 0.5f};
    // Nine-slice borders in pixels: left, bottom, right, top. The corners keep
    // their size when the image stretches; zero everywhere means no slicing.
    glm::vec4 border{0.0f};
    // Sprite pixels per design unit: an atlas rasterised at twice the size has 2.
    float pixelsPerUnit = 1.0f;
    bool HasBorder() const { return border.x > 0.0f || border.y > 0.0f || border.z > 0.0f || border.w > 0.0f; }
};

class AudioClip : public Asset {
public:
    int frequency = 44100;
    int channels = 1;
    // Interleaved samples in [-1, 1]. Empty for a compressed clip: Samples()
    // and Decode() give its samples.
    std::vector<float> data;
    // Frames (one sample per channel).
    int samples() const;
    float length() const;
    // Reads 8- or 16-bit PCM or 32-bit float WAV files.
    bool LoadWav(const std::vector<std::uint8_t>& fileBytes);
    // Reads an Ogg Vorbis file's rate, channels and length and keeps the file;
    // the samples are decoded only where they are wanted, so a long piece of
    // music costs its decoding only where something plays it.
    bool LoadOgg(std::vector<std::uint8_t> fileBytes);
    bool IsCompressed() const;
    // The Ogg Vorbis file of a compressed clip (none for any other), for
    // decoding it a piece at a time. Shared: a stream playing on the audio
    // thread holds the bytes for as long as it reads them, whatever becomes of
    // the clip meanwhile (reloaded, or let go as the game ends).
    std::shared_ptr<const std::vector<std::uint8_t>> CompressedBytes() const;
    // The samples of a compressed clip, decoded afresh (empty when the stream
    // is damaged); for any other clip a copy of data.
    std::vector<float> Decode() const;
    // data, or for a compressed clip its samples decoded once and kept.
    const std::vector<float>& Samples() const;

    // Makes this a clip whose file is read when it is first asked about (its
    // length, its format, its samples or its bytes) rather than now: a run
    // without a sound device never reads the music it loops silently. The
    // reader fills the clip and says whether the file was readable; a clip
    // whose file is not stays empty (no samples, no length). The fields
    // frequency, channels and data hold the file's values once any of the
    // calls above has been made.
    void ReadOnFirstUse(std::function<bool(AudioClip&)> reader);
    // False while such a clip's file waits to be read.
    bool IsRead() const { return !reader; }

private:
    void ReadNow() const;

    mutable std::function<bool(AudioClip&)> reader;
    std::shared_ptr<const std::vector<std::uint8_t>> compressed;
    int compressedFrames = 0;
    mutable std::vector<float> decoded;
    mutable bool decodedOnce = false;
};
