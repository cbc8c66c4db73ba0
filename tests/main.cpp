#include <gtest/gtest.h>

#include "engine/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests capture the lines they expect; the console stays quiet.
    Log::SetConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
