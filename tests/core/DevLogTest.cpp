/*
 * Checks the history, filters and counts of DevLog, and a frame rate counter. Lines written
 * through Log go to a history that outlives a DevLog, so a new one starts with earlier lines and
 * tests that count lines call Clear first.
 */
#include <gtest/gtest.h>

#include "core/DevLog.h"

TEST(DevLog, KeepsTheLatestLinesAndFiltersThemByLevel) {
    DevLog log;
    log.Clear(); // the history of earlier tests
    Log::Info("tower placed");
    Log::Warning("slow frame");
    Log::Error("the sprite is missing");
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.CountErrors(), 1);
    EXPECT_EQ(log.CountWarnings(), 1);

    log.showInfo = false;
    log.showWarnings = false;
    const auto errors = log.Visible();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->log, "the sprite is missing");
    EXPECT_EQ(errors[0]->logType, LogType::Error);

    log.Clear();
    EXPECT_TRUE(log.Visible().empty());
}

TEST(DevLog, DropsTheOldestLinesPastItsCapacity) {
    DevLog log;
    log.Clear(); // the history of earlier tests
    for (size_t i = 0; i < DevLog::Capacity + 5; ++i) {
        Log::Info("line " + std::to_string(i));
    }
    ASSERT_EQ(log.Lines().size(), DevLog::Capacity);
    EXPECT_EQ(log.Lines().front().log, "line 5");
    EXPECT_EQ(log.Lines().back().log, "line " + std::to_string(DevLog::Capacity + 4));
}

TEST(FrameRateCounter, CountsFramesOverHalfASecondOfRealTime) {
    FrameRateCounter counter;
    EXPECT_FLOAT_EQ(counter.FramesPerSecond(), 0.0f);
    // 61 calls from 0 to 1 s mark 60 intervals of 1/60 s, hence 60 frames a second and 1000 / 60 =
    // 16.7 ms.
    for (int frame = 0; frame <= 60; ++frame) {
        counter.Frame(frame / 60.0);
    }
    EXPECT_NEAR(counter.FramesPerSecond(), 60.0f, 0.5f);
    EXPECT_NEAR(counter.FrameMilliseconds(), 16.7f, 0.2f);
}

TEST(DevLog, StartsWithTheLinesWrittenBeforeIt) {
    Log::Info("written before the overlay");
    DevLog log;
    ASSERT_FALSE(log.Lines().empty());
    // Earlier tests may have left lines too, so just the last one is checked.
    EXPECT_EQ(log.Lines().back().log, "written before the overlay");
}
