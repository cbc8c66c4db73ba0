#pragma once
// What the development overlay shows: the recent log lines as LogDataInfo
// records, filtered by level, and the frame rate. Lines are collected while a
// DevLog lives, at most Capacity of them (the oldest go first).

#include <deque>
#include <vector>

#include "core/LogDataInfo.h"

class DevLog {
public:
    static constexpr size_t Capacity = 1000;

    DevLog();
    ~DevLog();
    DevLog(const DevLog&) = delete;
    DevLog& operator=(const DevLog&) = delete;

    // The kept lines whose level is shown, oldest first.
    std::vector<const LogDataInfo*> Visible() const;
    const std::deque<LogDataInfo>& Lines() const { return lines; }
    void Clear() { lines.clear(); }

    // Which levels Visible lists; all by default.
    bool showErrors = true;
    bool showWarnings = true;
    bool showInfo = true;

    // How many lines of each level are kept.
    int CountErrors() const;
    int CountWarnings() const;

private:
    void Add(const LogLine& line);
    bool Shown(LogType type) const;

    std::deque<LogDataInfo> lines;
    int listener = -1;
};

// Frames per second over the last half second of real time.
class FrameRateCounter {
public:
    void Frame(double realSeconds);
    float FramesPerSecond() const { return fps; }
    float FrameMilliseconds() const { return fps > 0.0f ? 1000.0f / fps : 0.0f; }

private:
    double windowStart = -1.0;
    int framesInWindow = 0;
    float fps = 0.0f;
};
