/*
 * Keeps the log overlay's line buffer and works out the frame rate. The constructor copies the
 * recent lines and then subscribes, so both sources go through Add, which holds the Capacity
 * limit. Visible and the counters scan the buffer on each call, so a changed show flag takes
 * effect at the next call.
 */
#include "core/DevLog.h"

namespace {

constexpr double RateWindow = 0.5;

bool IsError(LogType type) { return type == LogType::Error || type == LogType::Assert || type == LogType::Exception; }

} // namespace

DevLog::DevLog() {
    // The lines written before the overlay opened come first.
    for (const LogLine& line : Log::RecentLines()) {
        Add(line);
    }
    listener = Log::AddListener([this](const LogLine& line) { Add(line); });
}

// The listener captured this object, so it must be gone from Log before the object is.
DevLog::~DevLog() { Log::RemoveListener(listener); }

void DevLog::Add(const LogLine& line) {
    if (lines.size() >= Capacity) {
        lines.pop_front();
    }
    lines.emplace_back(line.text, std::string(), line.type);
}

bool DevLog::Shown(LogType type) const {
    if (IsError(type)) {
        return showErrors;
    }
    return type == LogType::Warning ? showWarnings : showInfo;
}

// The pointers lead into the deque: each holds until Add drops that line or Clear empties the
// buffer.
std::vector<const LogDataInfo*> DevLog::Visible() const {
    std::vector<const LogDataInfo*> visible;
    for (const LogDataInfo& line : lines) {
        if (Shown(line.logType)) {
            visible.push_back(&line);
        }
    }
    return visible;
}

int DevLog::CountErrors() const {
    int count = 0;
    for (const LogDataInfo& line : lines) {
        count += IsError(line.logType) ? 1 : 0;
    }
    return count;
}

int DevLog::CountWarnings() const {
    int count = 0;
    for (const LogDataInfo& line : lines) {
        count += line.logType == LogType::Warning ? 1 : 0;
    }
    return count;
}

void FrameRateCounter::Frame(double realSeconds) {
    if (windowStart < 0.0) {
        windowStart = realSeconds;
        framesInWindow = 0;
        return;
    }
    ++framesInWindow;
    const double elapsed = realSeconds - windowStart;
    // Dividing by the real elapsed time keeps late frames honest: 30 frames in 0.6 s give 50, not
    // 60.
    if (elapsed >= RateWindow) {
        fps = static_cast<float>(framesInWindow / elapsed);
        windowStart = realSeconds;
        framesInWindow = 0;
    }
}
