#pragma once
// How the local ad network behaves: how long loads take, how often they fill,
// how often loads and shows fail, how long each house ad counts down and when
// loaded ads expire. The mode gives the starting values; the settings file
// "adnetwork.json" in the persistent data folder may change any of them, and
// the command line (--ads off|on|flaky) picks the mode over the file's.
//
//   { "mode": "flaky", "fillRate": 0.8, "rewardedCountdown": 5 }

#include <optional>
#include <string>

enum class AdNetworkMode {
    Off,   // nothing fills
    On,    // everything fills after a short wait
    Flaky  // slow, patchy fill, some loads and shows fail
};

struct AdNetworkSettings {
    AdNetworkMode mode = AdNetworkMode::On;
    // Seconds from a load request to its answer, drawn from [min, max].
    float loadLatencyMin = 0.3f;
    float loadLatencyMax = 0.8f;
    // Chances, each from 0 to 1.
    float fillRate = 1.0f;
    float loadFailureRate = 0.0f;
    float showFailureRate = 0.0f;
    // Seconds before an interstitial or app-open ad may be closed, and before
    // a rewarded ad grants its reward.
    float interstitialCountdown = 5.0f;
    float rewardedCountdown = 15.0f;
    float appOpenCountdown = 3.0f;
    // A rewarded ad may be skipped (without its reward) after this many seconds.
    float rewardedSkipAfter = 2.0f;
    // Seconds a loaded full-screen ad stays showable; the app-open format keeps its own.
    float adExpiry = 3600.0f;
    float appOpenExpiry = 4.0f * 3600.0f;
    // Seconds between banner refreshes while it is visible; 0 never refreshes.
    float bannerRefresh = 60.0f;
    // Seed of the network's own dice, so a run repeats; the game's dice are not touched.
    unsigned long long seed = 1;

    static AdNetworkSettings ForMode(AdNetworkMode mode);

    // The mode's values, then the file's (when there is one), then the command
    // line's mode. A damaged file is logged once and ignored.
    static AdNetworkSettings Load(const std::string& filePath, std::optional<AdNetworkMode> commandLineMode);
    // Reads JSON text over the given values; false (and a reason) when it cannot be used.
    static bool Apply(const std::string& json, AdNetworkSettings& settings, std::string& reason);

    // "off", "on", "flaky"; nothing for anything else.
    static std::optional<AdNetworkMode> ParseMode(const std::string& text);
    static const char* ModeName(AdNetworkMode mode);

    // The file's place in the persistent data folder.
    static std::string DefaultFilePath();
};
