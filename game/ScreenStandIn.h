#pragma once
// Until the battle's screens exist, nothing hears the messages the battle sends
// them (tower data, the troop share, the two results). The stand-in listens in
// their place while it lives and keeps the last troop share it heard.

struct TowerData;

class ScreenStandIn {
public:
    ScreenStandIn();
    ~ScreenStandIn();
    ScreenStandIn(const ScreenStandIn&) = delete;
    ScreenStandIn& operator=(const ScreenStandIn&) = delete;

    // The player's share of all troops in the last "OnHandleBloodMessage"; 0 before any.
    float LastShare() const { return lastShare; }

private:
    void Listen(bool on);
    void OnHandleBloodMessage(float share) { lastShare = share; }
    void OnHandleTowerData(TowerData data);
    void OnHandleResult(bool state);

    float lastShare = 0.0f;
};
