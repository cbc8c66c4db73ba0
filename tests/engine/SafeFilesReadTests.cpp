// Reading a file whole, or up to a cap: the bytes come back as written, a file
// past the cap is refused by name, and files that have no size (a device) are
// read the same way.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/SafeFiles.h"
#include "support/TestWorld.h"

TEST(SafeFilesRead, AFileComesBackWholeUpToItsCapAndIsRefusedPastIt) {
    TestWorld world;
    struct Case {
        std::size_t size;
        std::size_t cap;
        bool read;
    };
    const std::size_t unlimited = std::string().max_size();
    // A file exactly as large as its cap is read, one byte more is refused, and an empty file is a
    // success. Sizes around 8192 would show bytes lost at a block edge.
    const Case cases[] = {
        {0, 10, true},         {10, 10, true},      {11, 10, false},        {8191, unlimited, true},
        {8192, unlimited, true}, {8193, 8192, false}, {200000, 200000, true}, {200001, 200000, false},
        {1500000, unlimited, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, cap " + std::to_string(c.cap));
        std::string bytes(c.size, '\0');
        for (std::size_t i = 0; i < c.size; ++i) {
            // i * 7 alone repeats every 256 bytes; i / 251 shifts it, so byte 0 is 0 but byte 256
            // is 1, and a lost or repeated block shows.
            bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
        }
        const std::string file = world.DataFolder() + "/file" + std::to_string(c.size);
        std::ofstream(file, std::ios::binary) << bytes;
        // Filled beforehand to prove that a read replaces old content and a refusal empties it.
        std::string content = "left over";
        std::string error;
        EXPECT_EQ(SafeFiles::ReadCapped(file, c.cap, content, error), c.read) << error;
        if (c.read) {
            EXPECT_EQ(content.size(), c.size);
            EXPECT_TRUE(content == bytes);
        } else {
            EXPECT_TRUE(content.empty());
            EXPECT_EQ(error, file + " is larger than " + std::to_string(c.cap) + " bytes, the most it may hold");
        }
    }
}

TEST(SafeFilesRead, AnEndlessDeviceStopsAtTheCapAndAMissingFileIsNamed) {
    std::string content;
    std::string error;
    // This device never reaches an end, so only counting the bytes as they arrive can stop the
    // read.
    EXPECT_FALSE(SafeFiles::ReadCapped("/dev/zero", 100000, content, error));
    EXPECT_EQ(error, "/dev/zero is larger than 100000 bytes, the most it may hold");
    EXPECT_TRUE(content.empty());
    EXPECT_FALSE(SafeFiles::ReadWhole("/nonexistent/file", content, error));
    EXPECT_NE(error.find("/nonexistent/file"), std::string::npos) << error;
}
