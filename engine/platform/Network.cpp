/*
 * Decides whether the device is offline by reading the kernel's two route tables as text and
 * searching each for a default route that is up. An override, when set, answers before either
 * table is read. The parsers take plain text and share no state.
 */
#include "engine/platform/Network.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/StaticReset.h"

namespace {

std::optional<bool>& Override() {
    static ResettableValue<std::optional<bool>> value;
    return value.value;
}

// A file that cannot be opened gives an empty string, which the parsers treat as a table without
// routes.
std::string ReadAll(const char* path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The route tables list flags in hex; RTF_UP is 1.
constexpr unsigned long RouteUp = 0x1;

} // namespace

namespace Network {

bool HasDefaultRouteV4(const std::string& table) {
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        // The first four columns are enough; a line with fewer is skipped, as is the loopback
        // interface, which leads nowhere outside.
        if (!(fields >> iface >> destination >> gateway >> flags) || iface == "lo") {
            continue;
        }
        const unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        // Flags "0003" parse as 3, and 3 & 1 is not zero, so that route is up.
        if (destination == "00000000" && (flagBits & RouteUp) != 0) {
            return true;
        }
    }
    return false;
}

bool HasDefaultRouteV6(const std::string& table) {
    // destination, prefix length, source, source prefix, next hop, metric,
    // refcount, use, flags, interface
    std::istringstream lines(table);
    // This table has no heading, so its first line is already a route.
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refs, use, flags, iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refs >> use >> flags >>
              iface) ||
            iface == "lo") {
            continue;
        }
        const unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        // The prefix length must be zero as well, since an all-zero address with a longer prefix
        // covers only part of the address space.
        if (destination == std::string(32, '0') && prefix == "00" && (flagBits & RouteUp) != 0) {
            return true;
        }
    }
    return false;
}

bool IsUnreachable() {
    if (Override().has_value()) {
        // An override of false counts too: it reports the network as reachable.
        return *Override();
    }
    return !HasDefaultRouteV4(ReadAll("/proc/net/route")) && !HasDefaultRouteV6(ReadAll("/proc/net/ipv6_route"));
}

void SetUnreachableOverride(std::optional<bool> unreachable) { Override() = unreachable; }

} // namespace Network
