#pragma once
// Whether the internet can be reached, as the operating system sees it: a
// default route through an interface that is up (Linux: /proc/net/route). The
// answer is looked up at most once a second. Tests and the ad network's
// settings may pin it.

#include <optional>

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Reachability {
public:
    static NetworkReachability Current();
    static bool IsReachable() { return Current() != NetworkReachability::NotReachable; }

    // Pins the answer; nothing goes back to asking the system.
    static void SetOverride(std::optional<NetworkReachability> value);

    // The answer for the text of /proc/net/route: reachable when some line has
    // the destination 00000000 and the flags of a route that is up.
    static NetworkReachability FromRouteTable(const char* text);
};

const char* NetworkReachabilityName(NetworkReachability value);
