// The log's history of recent lines, as the development overlay reads it.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

TEST(LogHistory, KeepsTheNewestLinesOldestFirstOnceTheRingHasWrapped) {
    Log::SetConsoleEnabled(false);
    const size_t capacity = Log::RecentCapacity();
    // The closing checks read the front and the back as two different lines, which takes a ring of
    // at least two.
    ASSERT_GT(capacity, 1u);
    // Whatever earlier tests left is pushed out by more lines than the ring holds.
    const size_t written = capacity * 2 + 7;
    for (size_t i = 0; i < written; ++i) {
        // The type follows from the number alone, so the check below can work out both text and
        // type and would notice a type left behind in a reused slot.
        if (i % 3 == 0) {
            Log::Error("history line " + std::to_string(i));
        } else {
            Log::Info("history line " + std::to_string(i));
        }
    }
    const auto lines = Log::RecentLines();
    ASSERT_EQ(lines.size(), capacity);
    for (size_t i = 0; i < capacity; ++i) {
        // The oldest line still held. With a capacity of 100, 207 lines are written, lines[0] must
        // be number 107 and lines[99] number 206.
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

TEST(LogFile, EveryLineIsInTheFileAsSoonAsItIsLogged) {
    const std::string path = ::testing::TempDir() + "/log-file-test.log";
    Log::SetLogFile(path);
    // Opens the file afresh on each call while the log is still writing to it, so it sees just
    // what has already left the log's own buffers. A line held back in memory would be missing
    // here.
    const auto fileText = [&] {
        std::ifstream file(path);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    Log::Info("the first line of a run");
    EXPECT_NE(fileText().find("the first line of a run"), std::string::npos) << "not kept back until an error or the exit";
    Log::Warning("a warning that follows");
    EXPECT_NE(fileText().find("a warning that follows"), std::string::npos);
    Log::SetLogFile("");
    Log::Info("after the file was stopped");
    EXPECT_EQ(fileText().find("after the file was stopped"), std::string::npos);
    std::remove(path.c_str());
}
