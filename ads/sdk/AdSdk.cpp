/*
 * Holds the one current advertising back end and creates the local ad network the first time
 * somebody asks while there is none. Install with null only clears the slot; the next Shared call
 * fills it again.
 */
#include "ads/sdk/AdSdk.h"

#include "ads/sdk/LocalAdNetwork.h"
#include "engine/Log.h"
#include "engine/StaticReset.h"

namespace {

std::shared_ptr<AdSdk>& Current() {
    static std::shared_ptr<AdSdk> current;
    // Runs once, on first use, so a static reset also drops the back end.
    static const bool registered = [] {
        StaticReset::Register([] { Current().reset(); });
        return true;
    }();
    (void)registered;
    return current;
}

} // namespace

AdSdk& AdService::Sdk() { return *Shared(); }

std::shared_ptr<AdSdk> AdService::Shared() {
    if (!Current()) {
        InstallLocalNetwork();
    }
    return Current();
}

void AdService::Install(std::shared_ptr<AdSdk> sdk) { Current() = std::move(sdk); }

std::shared_ptr<LocalAdNetwork> AdService::InstallLocalNetwork(const std::string& commandLineMode) {
    std::optional<AdNetworkMode> mode;
    if (!commandLineMode.empty()) {
        mode = AdNetworkSettings::ParseMode(commandLineMode);
        if (!mode) {
            Log::Error("the ad network mode is not known, the settings file decides: " + commandLineMode);
        }
    }
    auto network =
        std::make_shared<LocalAdNetwork>(AdNetworkSettings::Load(AdNetworkSettings::DefaultFilePath(), mode));
    Current() = network;
    return network;
}

// Goes through Shared, so asking may itself install the local network.
std::shared_ptr<LocalAdNetwork> AdService::LocalNetwork() { return std::dynamic_pointer_cast<LocalAdNetwork>(Shared()); }
