// A compressed clip decoded and converted a piece at a time gives the same
// samples as the whole clip decoded and converted at once, across the loop's
// seam too.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/audio/ClipStream.h"
#include "engine/audio/VorbisDecoder.h"

namespace {

std::shared_ptr<AudioClip> Fixture(const std::string& file) {
    std::ifstream in(std::string(GAME_TEST_FIXTURES) + "/audio/" + file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = std::make_shared<AudioClip>();
    clip->name = file;
    EXPECT_TRUE(clip->LoadOgg(std::move(bytes))) << file;
    return clip;
}

// The samples, passes times over, converted in one go as one long clip.
std::vector<float> ConvertedWhole(const std::vector<float>& samples, int passes, const AudioClip& clip, int frequency,
                                  int channels) {
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip.channels), clip.frequency,
                                                 AUDIO_F32SYS, static_cast<Uint8>(channels), frequency);
    EXPECT_NE(stream, nullptr);
    if (stream == nullptr) {
        return {};
    }
    for (int pass = 0; pass < passes; ++pass) {
        EXPECT_EQ(SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float))), 0);
    }
    SDL_AudioStreamFlush(stream);
    std::vector<float> out(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
    SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(float)));
    SDL_FreeAudioStream(stream);
    return out;
}

// Frames from the stream, asked for in uneven pieces as a device would.
std::vector<float> Streamed(ClipStream& stream, std::size_t frames, int channels, std::size_t* heard = nullptr) {
    static const std::size_t pieces[] = {1024, 333, 4096, 1, 2500};
    std::vector<float> out(frames * static_cast<std::size_t>(channels));
    std::size_t at = 0;
    std::size_t sound = 0;
    for (std::size_t i = 0; at < frames; ++i) {
        const std::size_t count = std::min(pieces[i % std::size(pieces)], frames - at);
        sound += stream.Fill(out.data() + at * static_cast<std::size_t>(channels), count);
        at += count;
    }
    if (heard != nullptr) {
        *heard = sound;
    }
    return out;
}

} // namespace

TEST(ClipStream, StreamedSamplesEqualTheWholeClipsLoopSeamIncluded) {
    struct Case {
        const char* file;
        int frequency;
        int channels;
    };
    // The device's own format (nothing to convert), a doubled rate and
    // channels, and a rate with an uneven ratio.
    const Case cases[] = {{"StereoLoop.ogg", 44100, 2}, {"MonoLoop.ogg", 44100, 2}, {"MonoLoop.ogg", 48000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.frequency) + " Hz, " +
                     std::to_string(c.channels) + " channels");
        const auto clip = Fixture(c.file);
        const std::vector<float> decoded = clip->Decode();
        ASSERT_EQ(decoded.size(), static_cast<std::size_t>(clip->samples()) * static_cast<std::size_t>(clip->channels));
        // Two and a half times round the loop, against the clip thrice over in one go.
        const std::vector<float> whole = ConvertedWhole(decoded, 3, *clip, c.frequency, c.channels);
        const std::size_t frames = whole.size() / static_cast<std::size_t>(c.channels) * 5 / 6;
        auto stream = ClipStream::Open(*clip, c.frequency, c.channels, true);
        ASSERT_NE(stream, nullptr);
        const std::vector<float> streamed = Streamed(*stream, frames, c.channels);
        ASSERT_LE(streamed.size(), whole.size());
        // The converter's resampler rounds a little differently piece by
        // piece, but never drifts: a frame's shift would be ten times this.
        float worst = 0.0f;
        for (std::size_t i = 0; i < streamed.size(); ++i) {
            worst = std::max(worst, std::fabs(streamed[i] - whole[i]));
        }
        EXPECT_LT(worst, 0.02f);
        if (c.frequency % clip->frequency == 0) {
            EXPECT_EQ(worst, 0.0f) << "a whole ratio of rates: the very same samples";
        }
        EXPECT_FALSE(stream->Ended());
        if (c.frequency == clip->frequency && c.channels == clip->channels) {
            // Nothing to convert: the seam is the last decoded frame followed by the first.
            const std::size_t seam = decoded.size();
            EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), streamed.begin()));
            const auto afterSeam = streamed.begin() + static_cast<long>(seam);
            EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + 4096, afterSeam));
        }
    }
}

TEST(ClipStream, AClipThatDoesNotLoopEndsInSilence) {
    const auto clip = Fixture("MonoLoop.ogg");
    const std::vector<float> whole = ConvertedWhole(clip->Decode(), 1, *clip, 44100, 2);
    auto stream = ClipStream::Open(*clip, 44100, 2, false);
    ASSERT_NE(stream, nullptr);
    std::size_t heard = 0;
    const std::vector<float> streamed = Streamed(*stream, whole.size() / 2 + 3000, 2, &heard);
    EXPECT_EQ(heard, whole.size() / 2);
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), streamed.begin()));
    EXPECT_TRUE(std::all_of(streamed.begin() + static_cast<long>(whole.size()), streamed.end(),
                            [](float sample) { return sample == 0.0f; }));
    EXPECT_TRUE(stream->Ended());
    std::vector<float> after(64, 1.0f);
    EXPECT_EQ(stream->Fill(after.data(), 32), 0u);
    EXPECT_EQ(after, std::vector<float>(64, 0.0f));
}

TEST(ClipStream, OnlyAReadableCompressedClipStreams) {
    auto plain = std::make_shared<AudioClip>();
    plain->data.assign(100, 0.5f);
    EXPECT_EQ(ClipStream::Open(*plain, 44100, 2, true), nullptr);
    const auto clip = Fixture("StereoLoop.ogg");
    EXPECT_EQ(ClipStream::Open(*clip, 0, 2, true), nullptr);
    EXPECT_EQ(ClipStream::Open(*clip, 44100, 0, true), nullptr);
}

// The audio thread may still be reading a stream when the game lets its clip go
// (as it ends, or when the clip is loaded again): the stream keeps the bytes.
TEST(ClipStream, AStreamPlaysOnAfterItsClipIsGoneOrReloaded) {
    auto clip = Fixture("StereoLoop.ogg");
    const std::vector<float> expected = ConvertedWhole(clip->Decode(), 1, *clip, 44100, 2);
    auto kept = ClipStream::Open(*clip, 44100, 2, false);
    auto reloaded = Fixture("StereoLoop.ogg");
    auto other = ClipStream::Open(*reloaded, 44100, 2, false);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(other, nullptr);
    clip.reset();
    reloaded->LoadWav({});
    EXPECT_FALSE(reloaded->IsCompressed());
    for (ClipStream* stream : {kept.get(), other.get()}) {
        std::size_t heard = 0;
        const std::vector<float> streamed = Streamed(*stream, expected.size() / 2, 2, &heard);
        EXPECT_EQ(heard, expected.size() / 2);
        EXPECT_EQ(streamed, expected);
    }
}

TEST(VorbisStream, PiecesAndARewindGiveTheWholeDecode) {
    std::ifstream in(std::string(GAME_TEST_FIXTURES) + "/audio/StereoLoop.ogg", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> whole;
    ASSERT_TRUE(DecodeVorbis(bytes, whole));
    VorbisStream stream(bytes);
    ASSERT_TRUE(stream.IsOpen());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        std::vector<float> pieces;
        std::vector<float> piece(2 * 1000);
        while (const int got = stream.Read(piece.data(), 1000)) {
            pieces.insert(pieces.end(), piece.begin(), piece.begin() + got * 2);
        }
        EXPECT_EQ(pieces, whole);
        ASSERT_TRUE(stream.Rewind());
    }
    EXPECT_FALSE(VorbisStream(std::vector<std::uint8_t>{'O', 'g', 'g', 'S'}).IsOpen());
}
