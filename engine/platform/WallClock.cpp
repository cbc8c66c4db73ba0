/*
 * Keeps one offset in seconds between the system's clock and the clock the game reads, and parses
 * local dates. Set and Advance change the offset and Now adds it, so a moved clock goes on
 * running.
 */
#include "engine/platform/WallClock.h"

#include <cstdio>
#include <string_view>

#include "engine/StaticReset.h"

namespace {

long long& Offset() {
    static ResettableValue<long long> offset;
    return offset.value;
}

} // namespace

std::time_t WallClock::Now() { return std::time(nullptr) + static_cast<std::time_t>(Offset()); }

// Replaces any earlier offset rather than adding to it.
void WallClock::Set(std::time_t when) { Offset() = static_cast<long long>(when) - std::time(nullptr); }

void WallClock::Advance(long long seconds) { Offset() += seconds; }

bool WallClock::ParseLocal(const char* text, std::time_t& when) {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 12;
    int minute = 0;
    int used = -1;
    const std::string_view whole(text);
    // %n stores how many characters were read, so trailing text is refused: "2024-03-05T10:30"
    // must use all 16.
    if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d%n", &year, &month, &day, &hour, &minute, &used) != 5 ||
        used != static_cast<int>(whole.size())) {
        hour = 12;
        minute = 0;
        used = -1;
        // A date alone stands for noon.
        if (std::sscanf(text, "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3 ||
            used != static_cast<int>(whole.size())) {
            return false;
        }
    }
    if (year < 1970 || year > 2037 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59) {
        return false;
    }
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // Lets mktime decide whether summer time applies on that date.
    local.tm_isdst = -1;
    const std::time_t result = std::mktime(&local);
    // mktime rolls 31 April over into May: such a date does not exist.
    if (result == static_cast<std::time_t>(-1) || local.tm_mday != day || local.tm_mon != month - 1) {
        return false;
    }
    when = result;
    return true;
}
