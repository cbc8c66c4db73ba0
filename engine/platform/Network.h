#pragma once
// Whether the device can reach the internet at all, as a phone's reachability
// flag says it: no route out means unreachable. It is no test of a server; a
// network that is up but blocked counts as reachable.
//
// On Linux the answer is whether the kernel has a default route (IPv4 or IPv6)
// over an interface that is up. Tests set the answer with SetUnreachableOverride.

#include <optional>
#include <string>

namespace Network {

bool IsUnreachable();

// Replaces the device's answer until reset (nullopt: ask the device again).
void SetUnreachableOverride(std::optional<bool> unreachable);

// The parsers of the two route tables, for tests: true when a line names a
// default route. The IPv4 table is /proc/net/route, the IPv6 one /proc/net/ipv6_route.
bool HasDefaultRouteV4(const std::string& table);
bool HasDefaultRouteV6(const std::string& table);

} // namespace Network
