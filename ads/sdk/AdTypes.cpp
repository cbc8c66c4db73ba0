/*
 * Turns ad values into readable text: an error with its code, a response as one braced line, or as
 * an empty string when all its fields are empty, and a format's display name.
 */
#include "ads/sdk/AdTypes.h"

std::string AdError::ToString() const { return "Code " + std::to_string(code) + ": " + message; }

std::string ResponseInfo::ToString() const {
    if (Empty()) {
        return "";
    }
    return "{ResponseId: " + responseId + ", Adapter: " + adapter + ", Creative: " + creative + "}";
}

const char* AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner: return "Banner";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::AppOpen: return "App open";
    }
    return "Unknown";
}
