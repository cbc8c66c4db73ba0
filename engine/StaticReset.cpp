/*
 * Collects reset callbacks in one list, built on first use so registering works during static
 * initialisation, and runs them newest first.
 */
#include "engine/StaticReset.h"

#include <vector>

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

void StaticReset::Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void StaticReset::ResetAll() {
    auto& resets = Resets();
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) {
        (*it)();
    }
}
