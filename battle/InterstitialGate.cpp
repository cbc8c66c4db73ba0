#include "battle/InterstitialGate.h"

#include "engine/StaticReset.h"

namespace {

InterstitialGate::Shower& CurrentShower() {
    static InterstitialGate::Shower shower;
    static const bool registered = [] {
        StaticReset::Register([] { CurrentShower() = nullptr; });
        return true;
    }();
    (void)registered;
    return shower;
}

} // namespace

void InterstitialGate::Install(Shower shower) { CurrentShower() = std::move(shower); }

bool InterstitialGate::IsInstalled() { return static_cast<bool>(CurrentShower()); }

void InterstitialGate::ShowInterstitial(Continuation continuation) {
    if (!continuation) {
        return;
    }
    if (CurrentShower()) {
        CurrentShower()(std::move(continuation));
        return;
    }
    continuation();
}
