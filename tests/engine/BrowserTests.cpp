// The browser opener: only plain web addresses, never through a shell.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/platform/Browser.h"

// Puts a recording opener in place of the real one and sends a table of good and bad addresses
// through Browser::OpenAddress, checking the return value, the addresses that got through and the
// errors logged.
TEST(Browser, OnlyPlainWebAddressesAreOpened) {
    std::vector<std::string> opened;
    Browser::SetOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    LogCapture capture;
    struct Case {
        std::string address;
        bool opens;
    };
    const Case cases[] = {
        {"https://towerconquest.example.com/privacy", true},
        {"http://example.com", true},
        {"https://play.google.com/store/apps/details?id=com.studio.towerconquest", true},
        {"--help", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"", false},
    };
    // Each refusal must log exactly one error, so the eight refused rows must give eight.
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(Browser::OpenAddress(c.address), c.opens);
        refused += c.opens ? 0 : 1;
    }
    // Relies on the three accepted addresses being the first rows, and checks they arrive
    // unchanged and in order.
    EXPECT_EQ(opened, (std::vector<std::string>{cases[0].address, cases[1].address, cases[2].address}));
    EXPECT_EQ(capture.CountErrors(), refused);
    EXPECT_TRUE(capture.HasError("the address is not a web address and is not opened: --help"));
    // The recorder refers to the local list, so it must not stay installed after the test.
    Browser::SetOpener(nullptr);
}
