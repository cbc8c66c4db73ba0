/*
 * Builds the local ad network's settings in layers: a mode's preset values, then the settings
 * file's values over them, then the command line's mode. Load runs that sequence, and Apply checks
 * the JSON text key by key through the small Read helpers, where a missing key keeps the value
 * already there and a bad one gives a reason and stops. Apply works on a copy and hands it over
 * only at the end, so a refused file leaves the caller's settings as they were. The order matters,
 * since a preset replaces everything except the seed.
 */
#include "ads/sdk/AdNetworkSettings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SafeFiles.h"

namespace {

constexpr const char* FileName = "adnetwork.json";
// Nothing in the settings may ask for more than a day.
constexpr float LongestSeconds = 24.0f * 3600.0f;

// A missing key counts as success and leaves value alone, which is how a settings file may name
// only what it wants to change. On false, reason holds the text for the log and value is
// untouched.
bool ReadSeconds(const nlohmann::json& data, const char* key, float& value, std::string& reason) {
    const auto it = data.find(key);
    if (it == data.end()) {
        return true;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0 ||
        it->get<double>() > LongestSeconds) {
        reason = std::string("\"") + key + "\" wants seconds from 0 to 86400";
        return false;
    }
    value = it->get<float>();
    return true;
}

bool ReadChance(const nlohmann::json& data, const char* key, float& value, std::string& reason) {
    const auto it = data.find(key);
    if (it == data.end()) {
        return true;
    }
    // The range is tested as a double before it is narrowed to float, and both ends are allowed: 0
    // and 1 pass, 1.01 is refused.
    if (!it->is_number() || !(it->get<double>() >= 0.0 && it->get<double>() <= 1.0)) {
        reason = std::string("\"") + key + "\" wants a chance from 0 to 1";
        return false;
    }
    value = it->get<float>();
    return true;
}

// A banner shown anew more often than this floods the log and the network: 0 turns
// the refresh off, anything else is at least this.
constexpr float ShortestBannerRefresh = 10.0f;
// The settings are a dozen numbers; a file far larger is not read at all.
constexpr std::size_t LargestFile = 64 * 1024;

// Reads into a local first, so a value that passes the general range but not the banner's lower
// bound doesn't reach the caller: 5 is refused, 0 and 10 pass. ReadSeconds' own reason is
// replaced, because its "from 0" would mislead here.
bool ReadBannerRefresh(const nlohmann::json& data, float& value, std::string& reason) {
    float read = value;
    if (!ReadSeconds(data, "bannerRefresh", read, reason)) {
        reason = "\"bannerRefresh\" wants 0 (no refresh) or seconds from 10 to 86400";
        return false;
    }
    if (read > 0.0f && read < ShortestBannerRefresh) {
        reason = "\"bannerRefresh\" wants 0 (no refresh) or seconds from 10 to 86400";
        return false;
    }
    value = read;
    return true;
}

} // namespace

AdNetworkSettings AdNetworkSettings::ForMode(AdNetworkMode mode) {
    AdNetworkSettings settings;
    settings.mode = mode;
    switch (mode) {
    case AdNetworkMode::Off: settings.fillRate = 0.0f; break;
    // The struct's default values are the preset for this mode, so changing a default in the
    // header changes On as well, and whatever Off and Flaky don't override.
    case AdNetworkMode::On: break;
    case AdNetworkMode::Flaky:
        settings.loadLatencyMin = 0.5f;
        settings.loadLatencyMax = 4.0f;
        settings.fillRate = 0.6f;
        settings.loadFailureRate = 0.2f;
        settings.showFailureRate = 0.25f;
        break;
    }
    return settings;
}

bool AdNetworkSettings::Apply(const std::string& json, AdNetworkSettings& settings, std::string& reason) {
    // With exceptions turned off, broken JSON comes back as a discarded value rather than a throw,
    // and is refused below like a list or a bare number.
    const nlohmann::json data = nlohmann::json::parse(json, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        reason = "it is not a JSON object";
        return false;
    }
    // Read into a copy, so a file with one bad value changes nothing.
    AdNetworkSettings read = settings;
    if (const auto it = data.find("mode"); it != data.end()) {
        const auto mode = it->is_string() ? ParseMode(it->get<std::string>()) : std::nullopt;
        if (!mode) {
            reason = "\"mode\" wants \"off\", \"on\" or \"flaky\"";
            return false;
        }
        // The mode has to be read before the other keys, because the preset overwrites them all.
        // With flaky and a fillRate of 0.8 the preset first sets 0.6, then the key raises it to
        // 0.8. Only the seed is carried over from the caller.
        read = ForMode(*mode);
        read.seed = settings.seed;
    }
    const bool valid = ReadSeconds(data, "loadLatencyMin", read.loadLatencyMin, reason) &&
                       ReadSeconds(data, "loadLatencyMax", read.loadLatencyMax, reason) &&
                       ReadChance(data, "fillRate", read.fillRate, reason) &&
                       ReadChance(data, "loadFailureRate", read.loadFailureRate, reason) &&
                       ReadChance(data, "showFailureRate", read.showFailureRate, reason) &&
                       ReadSeconds(data, "interstitialCountdown", read.interstitialCountdown, reason) &&
                       ReadSeconds(data, "rewardedCountdown", read.rewardedCountdown, reason) &&
                       ReadSeconds(data, "appOpenCountdown", read.appOpenCountdown, reason) &&
                       ReadSeconds(data, "rewardedSkipAfter", read.rewardedSkipAfter, reason) &&
                       ReadSeconds(data, "adExpiry", read.adExpiry, reason) &&
                       ReadSeconds(data, "appOpenExpiry", read.appOpenExpiry, reason) &&
                       ReadBannerRefresh(data, read.bannerRefresh, reason);
    if (!valid) {
        return false;
    }
    if (const auto it = data.find("seed"); it != data.end()) {
        if (!it->is_number_unsigned()) {
            reason = "\"seed\" wants a whole number from 0";
            return false;
        }
        read.seed = it->get<unsigned long long>();
    }
    // The network draws latencies between the two, so they must be in order. A file that sets only
    // loadLatencyMin to 5 in the mode "on" gives 5 and 0.8, which become 0.8 to 5.
    if (read.loadLatencyMin > read.loadLatencyMax) {
        std::swap(read.loadLatencyMin, read.loadLatencyMax);
    }
    settings = read;
    return true;
}

AdNetworkSettings AdNetworkSettings::Load(const std::string& filePath, std::optional<AdNetworkMode> commandLineMode) {
    AdNetworkSettings settings = ForMode(AdNetworkMode::On);
    std::error_code missing;
    // The error code overload doesn't throw; a path that cannot be checked counts as no file, and
    // the defaults stand.
    if (std::filesystem::exists(filePath, missing)) {
        std::string text;
        std::string reason;
        if (!SafeFiles::ReadCapped(filePath, LargestFile, text, reason) || !Apply(text, settings, reason)) {
            Log::Error("the ad network settings are not usable, the defaults are kept: " + reason + ": " + filePath);
        }
    }
    // When the command line names the mode already in force, nothing is replaced, so chances set
    // by the file survive.
    if (commandLineMode && *commandLineMode != settings.mode) {
        // The command line's mode decides the chances; the file's timings stay.
        const AdNetworkSettings preset = ForMode(*commandLineMode);
        settings.mode = preset.mode;
        settings.fillRate = preset.fillRate;
        settings.loadFailureRate = preset.loadFailureRate;
        settings.showFailureRate = preset.showFailureRate;
        if (*commandLineMode == AdNetworkMode::Flaky) {
            // Flaky must stay slow even over a quick file: 0.3 to 0.8 becomes 0.5 to 4, while 6 to
            // 8 is kept. Raising each end separately still leaves the minimum at or below the
            // maximum.
            settings.loadLatencyMin = std::max(settings.loadLatencyMin, preset.loadLatencyMin);
            settings.loadLatencyMax = std::max(settings.loadLatencyMax, preset.loadLatencyMax);
        }
    }
    return settings;
}

std::optional<AdNetworkMode> AdNetworkSettings::ParseMode(const std::string& text) {
    if (text == "off") {
        return AdNetworkMode::Off;
    }
    if (text == "on") {
        return AdNetworkMode::On;
    }
    if (text == "flaky") {
        return AdNetworkMode::Flaky;
    }
    return std::nullopt;
}

const char* AdNetworkSettings::ModeName(AdNetworkMode mode) {
    switch (mode) {
    case AdNetworkMode::Off: return "off";
    case AdNetworkMode::On: return "on";
    case AdNetworkMode::Flaky: return "flaky";
    }
    return "on";
}

std::string AdNetworkSettings::DefaultFilePath() { return Paths::PersistentDataPath() + "/" + FileName; }
