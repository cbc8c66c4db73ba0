// The device's network state and the browser opener.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Network.h"
#include "engine/StaticReset.h"

// Feeds routing tables as text, so the answer does not depend on the machine running the test. The
// heading stands before the rows in each case, and the case with no rows leaves a table of the
// heading alone.
TEST(Network, ADefaultRouteOverAnInterfaceThatIsUpIsReachable) {
    const std::string heading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        const char* routes;
        bool reachable;
    };
    // The first and third rows differ only in their flags, 0003 against 0002, so the lowest bit
    // decides between them. The second row is up but has a destination other than zero. The fourth
    // is a default route that is up, yet it leads over lo.
    const Case cases[] = {
        {"eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", true},
        {"eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false}, // only the local network
        {"eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false}, // the route is down
        {"lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
        {"", false},
        {"garbage\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routes);
        EXPECT_EQ(Network::HasDefaultRouteV4(heading + c.routes), c.reachable);
    }
    const std::string zero(32, '0');
    // The IPv6 table is passed without a heading. A default route here is an all-zero destination
    // with prefix length 00; the third address is the next hop, and the flags stand just before
    // the interface name.
    EXPECT_TRUE(Network::HasDefaultRouteV6(zero + " 00 " + zero + " 00 fe800000000000000000000000000001 00000400 "
                                                      "00000001 00000000 00000003 wlan0\n"));
    EXPECT_FALSE(Network::HasDefaultRouteV6(zero + " 00 " + zero + " 00 " + zero + " 00000400 00000001 00000000 "
                                                       "00200200 lo\n"));
    // Up and on a real interface, but the prefix length of 40 limits the route to one range of
    // addresses, so it is no default route.
    EXPECT_FALSE(Network::HasDefaultRouteV6("fe800000000000000000000000000000 40 " + zero + " 00 " + zero +
                                            " 00000100 00000001 00000000 00000001 eth0\n"));
}

TEST(Network, TheOverrideAnswersUntilReset) {
    Network::SetUnreachableOverride(true);
    EXPECT_TRUE(Network::IsUnreachable());
    Network::SetUnreachableOverride(false);
    EXPECT_FALSE(Network::IsUnreachable());
    StaticReset::ResetAll();
    Network::IsUnreachable(); // asks the device again; either answer is fine here
}

TEST(Browser, OnlyPlainWebAddressesAreOpened) {
    std::vector<std::string> opened;
    // Takes the browser's place: it notes the address and reports success, so nothing is launched
    // while the test runs.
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
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(Browser::OpenAddress(c.address), c.opens);
        refused += c.opens ? 0 : 1;
    }
    EXPECT_EQ(opened, (std::vector<std::string>{cases[0].address, cases[1].address, cases[2].address}));
    // One error for each refused address, eight in this table, and none for the three that open.
    EXPECT_EQ(capture.CountErrors(), refused);
    EXPECT_TRUE(capture.HasError("the address is not a web address and is not opened: --help"));
    // The opener holds a reference to the local list, so it must not stay installed once this test
    // returns.
    Browser::SetOpener(nullptr);
}
