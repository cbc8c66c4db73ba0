/*
 * Keeps the one UI platform in use and makes the default when it is first asked for. The
 * registered reset drops it, so the next Current() starts with a fresh default.
 */
#include "engine/ui/UiPlatform.h"

#include "engine/StaticReset.h"

namespace {

std::unique_ptr<UiPlatform>& Installed() {
    static std::unique_ptr<UiPlatform> platform;
    static const bool registered = [] {
        StaticReset::Register([] { Installed().reset(); });
        return true;
    }();
    (void)registered;
    return platform;
}

} // namespace

// The reference is good only until the next Install or reset.
UiPlatform& UiPlatform::Current() {
    auto& platform = Installed();
    if (!platform) {
        platform = std::make_unique<UiPlatform>();
    }
    return *platform;
}

void UiPlatform::Install(std::unique_ptr<UiPlatform> platform) { Installed() = std::move(platform); }
