// The log's history of recent lines, as the development overlay reads it.

#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

TEST(LogHistory, KeepsTheNewestLinesOldestFirstOnceTheRingHasWrapped) {
    Log::SetConsoleEnabled(false);
    const size_t capacity = Log::RecentCapacity();
    ASSERT_GT(capacity, 1u);
    // Whatever earlier tests left is pushed out by more lines than the ring holds.
    const size_t written = capacity * 2 + 7;
    for (size_t i = 0; i < written; ++i) {
        if (i % 3 == 0) {
            Log::Error("history line " + std::to_string(i));
        } else {
            Log::Info("history line " + std::to_string(i));
        }
    }
    const auto lines = Log::RecentLines();
    ASSERT_EQ(lines.size(), capacity);
    for (size_t i = 0; i < capacity; ++i) {
        const size_t number = written - capacity + i;
        EXPECT_EQ(lines[i].text, "history line " + std::to_string(number));
        EXPECT_EQ(lines[i].type, number % 3 == 0 ? LogType::Error : LogType::Log);
    }

    // One more line drops exactly the oldest.
    Log::Warning("the newest line");
    const auto after = Log::RecentLines();
    ASSERT_EQ(after.size(), capacity);
    EXPECT_EQ(after.front().text, "history line " + std::to_string(written - capacity + 1));
    EXPECT_EQ(after.back().text, "the newest line");
    EXPECT_EQ(after.back().type, LogType::Warning);
}

} // namespace
