/*
 * Checks that a shared library is loaded only when Open or Find first needs it, that a later name
 * is used when an earlier one is absent, and that failures are logged and answered with false or
 * null.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/platform/SharedLibrary.h"

TEST(SharedLibrary, AMissingLibraryIsLoggedOnceAndAnswersNothing) {
    SharedLibrary library({"libno-such-game-library.so.9", "libno-such-game-library.so"}, "the absent");
    LogCapture capture;
    EXPECT_FALSE(library.IsOpen());
    EXPECT_FALSE(library.Open());
    EXPECT_FALSE(library.Open());
    EXPECT_EQ(library.Find("anything"), nullptr);
    EXPECT_FALSE(library.IsOpen());
    // Two calls of Open and one of Find all failed, yet they share one line.
    ASSERT_EQ(capture.CountErrors(), 1);
    EXPECT_NE(capture.Errors()[0].find("the absent library cannot be loaded"), std::string::npos) << capture.Errors()[0];
}

TEST(SharedLibrary, TheFirstNameFoundIsLoadedAndItsFunctionsWork) {
    SharedLibrary library({"libno-such-game-library.so.9", "libm.so.6"}, "maths");
    LogCapture capture;
    EXPECT_FALSE(library.IsOpen()); // nothing is loaded until asked for
    using Cosine = double (*)(double);
    const auto cosine = reinterpret_cast<Cosine>(library.Find("cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_TRUE(library.IsOpen());
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(capture.CountErrors(), 0);

    // A missing function is an error even though the library itself is open.
    EXPECT_EQ(library.Find("no_such_function_here"), nullptr);
    EXPECT_TRUE(capture.HasError("the maths library has no no_such_function_here"));
}
