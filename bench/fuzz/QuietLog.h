#pragma once
// Included once by each fuzz target: libFuzzer calls this before the first
// input, and the log lines that bad input causes stay off the console.

#include "engine/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetConsoleEnabled(false);
    return 0;
}
