#pragma once
// The calendar clock the game's daily features read (the sign-in's stamps and its
// new-day test). It is the system's clock unless a developer run or a test moved it:
// moved, it keeps running from where it was put.

#include <ctime>

class WallClock {
public:
    // Seconds since the epoch, as std::time gives them, moved by the offset.
    static std::time_t Now();
    // From now on the clock reads `when` and runs on from there.
    static void Set(std::time_t when);
    // Moves the clock by this many seconds (a day is 86400).
    static void Advance(long long seconds);
    // The local time "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM" as epoch seconds; false for
    // anything else, or a date that does not exist.
    static bool ParseLocal(const char* text, std::time_t& when);
};
