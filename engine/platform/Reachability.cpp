/*
 * Classifies the connection from the first usable default route in the kernel's IPv4 route table.
 * Current() answers from the pinned value if there is one, otherwise from a cached lookup that it
 * renews once it is a second old. FromRouteTable does the parsing and touches no shared state, so
 * it can be called with any text.
 */
#include "engine/platform/Reachability.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/StaticReset.h"

namespace {

constexpr auto LookupInterval = std::chrono::seconds(1);
// RTF_UP of the kernel's route flags.
constexpr unsigned RouteUp = 0x0001;

struct State {
    std::optional<NetworkReachability> pinned;
    std::optional<NetworkReachability> cached;
    // Has meaning only while cached holds a value.
    std::chrono::steady_clock::time_point lookedUp;
};

State& TheState() {
    static State state;
    return state;
}

const bool resetRegistered = [] {
    StaticReset::Register([] { TheState() = State{}; });
    return true;
}();

NetworkReachability LookUp() {
    std::ifstream file("/proc/net/route");
    // An unreadable table counts as connected, whereas a readable one without a default route
    // counts as not reachable.
    if (!file) {
        // No route table to read (not Linux): nothing says the network is missing.
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    std::stringstream text;
    text << file.rdbuf();
    return Reachability::FromRouteTable(text.str().c_str());
}

} // namespace

NetworkReachability Reachability::FromRouteTable(const char* text) {
    // Null is read as an empty table, which gives NotReachable.
    std::istringstream lines(text != nullptr ? text : "");
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line)) {
        char interfaceName[64] = {};
        char destination[16] = {};
        char gateway[16] = {};
        unsigned flags = 0;
        // The widths 63 and 15 leave room for the closing zero in the buffers of 64 and 16. A line
        // that does not yield all four fields is skipped.
        if (std::sscanf(line.c_str(), "%63s %15s %15s %x", interfaceName, destination, gateway, &flags) != 4) {
            continue;
        }
        if (std::strcmp(interfaceName, "lo") == 0 || std::strcmp(destination, "00000000") != 0 ||
            (flags & RouteUp) == 0) {
            continue;
        }
        // Phones name their carrier links rmnet, ccmni or wwan.
        const std::string name = interfaceName;
        // The first matching line decides: with wwan0 listed before eth0 the answer is the carrier
        // network, even though a local one follows.
        if (name.rfind("rmnet", 0) == 0 || name.rfind("ccmni", 0) == 0 || name.rfind("wwan", 0) == 0) {
            return NetworkReachability::ReachableViaCarrierDataNetwork;
        }
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

NetworkReachability Reachability::Current() {
    State& state = TheState();
    if (state.pinned) {
        return *state.pinned;
    }
    const auto now = std::chrono::steady_clock::now();
    // A lookup at 10.0 s serves calls until 11.0 s, so a lost connection can go unnoticed for up
    // to a second.
    if (!state.cached || now - state.lookedUp >= LookupInterval) {
        state.cached = LookUp();
        state.lookedUp = now;
    }
    return *state.cached;
}

// The cache is left alone. Passing nullopt removes the pin, and the next call may still return the
// cached answer if it is under a second old.
void Reachability::SetOverride(std::optional<NetworkReachability> value) { TheState().pinned = value; }

const char* NetworkReachabilityName(NetworkReachability value) {
    switch (value) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return "NotReachable";
}
