#pragma once
// What the local ad network has on the screen, frame by frame: the banner
// strip, the full-screen house ad with its countdown, and the ad inspector.
// The network owns it; the views draw it and report the player's presses back
// to the network (LocalAdNetwork::PressClose and the rest).

#include <string>
#include <vector>

#include "ads/sdk/AdTypes.h"

// One house ad: the game advertising itself.
struct HouseCreative {
    std::string id;
    std::string headline;
    std::string body;
    // Sprite name of its picture in the ad atlas.
    std::string art;
};

struct InspectorRow {
    AdFormat format = AdFormat::Banner;
    std::string adUnitId;
    // "none", "loading", "loaded", "showing", "shown", "expired", "destroyed",
    // or "failed: " and the reason.
    std::string state = "none";
    int requests = 0;
    int fills = 0;
    int failures = 0;
    int impressions = 0;
};

struct HouseAdScreen {
    struct Banner {
        bool visible = false;
        AdPosition position = AdPosition::Bottom;
        // In design units of the 720 x 1560 canvas.
        float width = 0.0f;
        float height = 0.0f;
        HouseCreative creative;
    };
    struct FullScreen {
        bool showing = false;
        AdFormat format = AdFormat::Interstitial;
        HouseCreative creative;
        float countdown = 0.0f;  // seconds the ad counts down in all
        float remaining = 0.0f;  // seconds left; 0 once it has run out
        bool closable = false;   // the close button is there
        // Rewarded only: what it grants, and whether the countdown has granted it.
        AdReward reward;
        bool rewardEarned = false;
    };
    struct Inspector {
        bool open = false;
        std::string networkState;
        std::vector<InspectorRow> rows;
    };

    Banner banner;
    FullScreen fullScreen;
    Inspector inspector;
};

// Draws the network's screen; the network calls Present once a frame and
// after every change it makes.
class HouseAdViews {
public:
    virtual ~HouseAdViews() = default;
    virtual void Present(const HouseAdScreen& screen) = 0;
};
