// The bounded cache under the texture and sound caches: it stays at its limit,
// lets go of the least recent entries (releasing what they own), keeps what is
// pinned, and an evicted entry is made anew when it is asked for again.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/LruCache.h"

TEST(LruCacheTest, FilledPastItsLimitItStaysThereAndReleasesTheLeastRecent) {
    std::vector<int> released;
    LruCache<int, std::string> cache(3, [&](const int& key, std::string&) { released.push_back(key); });
    for (int key = 1; key <= 3; ++key) {
        cache.Get(key) = "entry " + std::to_string(key);
    }
    ASSERT_NE(cache.Find(1), nullptr); // 1 is now the most recent, 2 the least
    for (int key = 4; key <= 10; ++key) {
        bool made = false;
        cache.Get(key, &made) = "entry " + std::to_string(key);
        EXPECT_TRUE(made);
        EXPECT_EQ(cache.Size(), 3u);
    }
    EXPECT_EQ(released, (std::vector<int>{2, 3, 1, 4, 5, 6, 7}));
    EXPECT_EQ(cache.Evictions(), 7u);
    EXPECT_EQ(*cache.Find(10), "entry 10");
    EXPECT_EQ(cache.Find(2), nullptr);

    // An evicted key comes back as a new entry, for the caller to build again.
    bool made = false;
    std::string& again = cache.Get(2, &made);
    EXPECT_TRUE(made);
    EXPECT_EQ(again, "");
    again = "entry 2, rebuilt";
    EXPECT_EQ(*cache.Find(2), "entry 2, rebuilt");
    EXPECT_EQ(cache.Size(), 3u);

    // A look that is no use (Peek) does not save an entry from eviction.
    ASSERT_NE(cache.Peek(9), nullptr); // the least recent, behind 2 and 10
    cache.Get(11);
    EXPECT_FALSE(cache.Contains(9));

    // Going, the cache releases what is left.
    released.clear();
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(released.size(), 3u);
}

TEST(LruCacheTest, PinnedEntriesAndTheOneAskedForAreNeverLetGo) {
    std::vector<int> playing{1, 2};
    const auto pinned = [&](const int& key, const std::string&) {
        return std::find(playing.begin(), playing.end(), key) != playing.end();
    };
    std::vector<int> released;
    LruCache<int, std::string> cache(2, [&](const int& key, std::string&) { released.push_back(key); }, pinned);
    cache.Get(1);
    cache.Get(2);
    // Both held: the third goes over the limit rather than stop what plays.
    cache.Get(3);
    EXPECT_EQ(cache.Size(), 3u);
    EXPECT_TRUE(released.empty());

    // Once they let go, the next trim brings the cache back to its limit.
    playing.clear();
    cache.Trim();
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(released, (std::vector<int>{1}));

    // A limit of one keeps the entry just asked for.
    LruCache<int, int> single(0);
    single.Get(5) = 50;
    single.Get(6) = 60;
    EXPECT_EQ(single.Limit(), 1u);
    EXPECT_EQ(single.Size(), 1u);
    EXPECT_EQ(*single.Find(6), 60);
}

TEST(LruCacheTest, ErasingReleasesAtOnce) {
    int releases = 0;
    {
        LruCache<std::string, int> cache(4, [&](const std::string&, int&) { ++releases; });
        cache.Get("music") = 1;
        cache.Get("coin") = 2;
        cache.Erase("music");
        EXPECT_EQ(releases, 1);
        cache.Erase("nothing");
        EXPECT_EQ(releases, 1);
        EXPECT_EQ(cache.Size(), 1u);
    }
    EXPECT_EQ(releases, 2) << "the cache releases what it holds when it goes";
}
