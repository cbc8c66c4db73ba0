#pragma once
// One captured log line, as the development overlay lists it.

#include <string>

#include "engine/Log.h"

struct LogDataInfo {
    std::string log;
    LogType logType;
    std::string logStrace;

    LogDataInfo(std::string message, std::string stackTrace, LogType type)
        : log(std::move(message)), logType(type), logStrace(std::move(stackTrace)) {}
};
