/*
 * Keeps one process-wide finder, which Install replaces and FindClass consults; while it is empty,
 * each lookup yields null.
 */
#include "services/AndroidBridge.h"

#include "engine/StaticReset.h"

namespace {
AndroidBridge::ClassFinder& Finder() {
    static AndroidBridge::ClassFinder finder = [] {
        // Registered once, on first use, so a reset drops the installed finder.
        StaticReset::Register([] { Finder() = nullptr; });
        return AndroidBridge::ClassFinder();
    }();
    return finder;
}
} // namespace

std::unique_ptr<AndroidObject> AndroidBridge::FindClass(const std::string& className) {
    const auto& finder = Finder();
    return finder ? finder(className) : nullptr;
}

void AndroidBridge::Install(ClassFinder finder) { Finder() = std::move(finder); }
