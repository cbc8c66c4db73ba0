#pragma once
// Shows one ad as soon as it is ready, for a look at it without the screens
// that would ask for it (--ad-preview interstitial|rewarded|app-open|inspector).
// Together with --screenshot it photographs a house ad.

#include <string>

class AdPreview {
public:
    explicit AdPreview(std::string format) : wanted(std::move(format)) {}
    // After each frame: shows the ad once the ad manager has it.
    void AfterStep();

private:
    std::string wanted;
    bool shown = false;
};
