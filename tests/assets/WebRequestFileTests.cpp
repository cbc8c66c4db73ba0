/*
 * Checks how file addresses become request results. Each test writes small files into a temporary
 * world, builds a request from an address and inspects its completion, error, body and progress.
 * Successful reads must be complete straight after construction, while unusable addresses must end
 * with an exact error text and no body.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "assets/WebRequest.h"
#include "support/TestWorld.h"

namespace {

// Does not create folders, so the parent must exist already; binary mode keeps the bytes as they
// are.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Builds the string from the byte range, so zero bytes inside the body survive and the comparison
// covers the full length.
std::string BodyOf(const WebRequest& request) { return std::string(request.Body().begin(), request.Body().end()); }

} // namespace

// A local file is read straight from the disk, at once, without the web layer.
TEST(WebRequestFile, ALocalFileIsReadAtOnceWhateverItsName) {
    TestWorld world;
    const std::filesystem::path folder = std::filesystem::path(world.DataFolder()) / "a folder #1";
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        std::string text;
    };
    // The length 10 is given because the text starts with a zero byte and would otherwise end
    // there: three raw bytes plus the seven characters of " binary". The empty file checks that no
    // content still counts as success.
    const Case cases[] = {
        {"plain.json", "{\"a\":1}"},
        {"with space?and%signs.bytes", std::string("\0\x01\xff binary", 10)},
        {"empty.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(folder / c.name, c.text);
        const WebRequest request(WebRequest::FileUrl((folder / c.name).string()));
        // Nothing polls the request in between, so the read must have finished in the constructor.
        ASSERT_TRUE(request.IsDone());
        ASSERT_FALSE(request.HasError()) << request.Error();
        EXPECT_EQ(request.ResponseCode(), 200);
        EXPECT_EQ(BodyOf(request), c.text);
        EXPECT_FLOAT_EQ(request.DownloadProgress(), 1.0f);
    }
    // The same address with the local host named.
    Write(folder / "hosted.txt", "here");
    const std::string encoded = WebRequest::FileUrl((folder / "hosted.txt").string()).substr(std::string("file://").size());
    const WebRequest viaLocalhost("file://localhost" + encoded);
    ASSERT_FALSE(viaLocalhost.HasError()) << viaLocalhost.Error();
    EXPECT_EQ(BodyOf(viaLocalhost), "here");
}

TEST(WebRequestFile, WhatIsNoReadableLocalFileFailsWithItsReason) {
    TestWorld world;
    const std::filesystem::path folder = world.DataFolder();
    Write(folder / "there.txt", "x");
    struct Case {
        std::string url;
        std::string error;
    };
    // Three kinds of failure: a well-formed address whose target is missing or is a folder, an
    // address without an absolute path, and a broken escape. "%2" lacks a digit, "%zz" is not
    // hexadecimal, and "%00" would put a zero byte into the path.
    const Case cases[] = {
        {WebRequest::FileUrl((folder / "missing.txt").string()), "Couldn't open file " + (folder / "missing.txt").string()},
        {WebRequest::FileUrl(folder.string()), "Couldn't open file " + folder.string()},
        {"file://relative/there.txt", "the file address file://relative/there.txt names no local absolute path"},
        {"file://", "the file address file:// names no local absolute path"},
        {"file:///there%2", "the file address file:///there%2 is malformed"},
        {"file:///there%zz.txt", "the file address file:///there%zz.txt is malformed"},
        {"file:///there%00.txt", "the file address file:///there%00.txt is malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        WebRequest request(c.url);
        // Polling a request that has already failed must leave its error and progress unchanged.
        request.Poll();
        ASSERT_TRUE(request.IsDone());
        EXPECT_TRUE(request.HasError());
        EXPECT_EQ(request.Error(), c.error);
        EXPECT_TRUE(request.Body().empty());
        EXPECT_FLOAT_EQ(request.DownloadProgress(), 0.0f);
    }
}
