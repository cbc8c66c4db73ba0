/*
 * Plays three one-shots more than one AudioSource may hold, then compares the voice ids listed by
 * the source with what the backend says is still playing. Stop must silence the rest and leave the
 * source usable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "support/TestWorld.h"

namespace {

std::shared_ptr<AudioClip> LongClip() {
    auto clip = std::make_shared<AudioClip>();
    clip->frequency = 1000;
    clip->data.assign(10000, 0.0f); // ten seconds: nothing ends by itself here
    return clip;
}

} // namespace

TEST(VoiceCap, OneShotsBeyondTheCapStopTheOldestAndKeepTheNewest) {
    TestWorld world;
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    AudioBackend& backend = AudioBackend::Current();
    const auto clip = LongClip();

    std::vector<int> started;
    for (int i = 0; i < AudioSource::MaxOneShots + 3; ++i) {
        source->PlayOneShot(clip);
        // The newest voice is last in the list, so its id is noted before a later start can push
        // it out.
        started.push_back(source->OneShotVoices().back());
    }
    // Taken as a copy, because the ids are still needed after Stop has emptied the source's list.
    const std::vector<int> kept = source->OneShotVoices();
    ASSERT_EQ(kept.size(), static_cast<size_t>(AudioSource::MaxOneShots));
    // Starts 0, 1 and 2 must be gone, with the rest listed oldest first.
    EXPECT_EQ(kept, std::vector<int>(started.begin() + 3, started.end()));
    for (size_t i = 0; i < started.size(); ++i) {
        EXPECT_EQ(backend.IsPlaying(started[i]), i >= 3) << "one-shot " << i;
    }

    // Stop ends every one-shot; the next starts a fresh ring.
    source->Stop();
    for (const int voice : kept) {
        EXPECT_FALSE(backend.IsPlaying(voice));
    }
    EXPECT_TRUE(source->OneShotVoices().empty());
    source->PlayOneShot(clip);
    ASSERT_EQ(source->OneShotVoices().size(), 1u);
    EXPECT_TRUE(backend.IsPlaying(source->OneShotVoices().front()));
}
