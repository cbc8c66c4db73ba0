#pragma once
// The plain values that travel between the game and the advertising back end:
// requests, errors, paid values, rewards and what the network says about the ad
// it served.

#include <cstdint>
#include <string>

// What the game asks for when it loads an ad. The local network reads none of
// it; a real network would take keywords and consent flags from here.
struct AdRequest {
    std::string keywords;
};

// Why a load, a show or the ad inspector failed.
struct AdError {
    int code = 0;
    std::string message;
    std::string domain = "local-ad-network";

    // "Code 3: No fill." — the text the game writes to its log.
    std::string ToString() const;
};

// A paid event: an amount in millionths of the currency unit, and the currency.
struct AdValue {
    std::int64_t value = 0;
    std::string currencyCode;
};

// What a rewarded ad grants once its countdown has run to the end.
struct AdReward {
    double amount = 0.0;
    std::string type;
};

// Which network served the ad and with what; empty when the network says nothing.
struct ResponseInfo {
    std::string responseId;
    std::string adapter;
    std::string creative;

    bool Empty() const { return responseId.empty() && adapter.empty() && creative.empty(); }
    std::string ToString() const;
};

// The banner's size in density-independent pixels of the device.
struct AdSize {
    int width = 0;
    int height = 0;

    // The standard phone banner.
    static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };

const char* AdFormatName(AdFormat format);

// What the network reports when it has started.
struct InitializationStatus {
    bool ready = false;
    std::string description;
};
