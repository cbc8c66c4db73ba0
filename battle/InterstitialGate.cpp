/*
 * Holds one replaceable shower and hands it each continuation, or runs the continuation itself
 * when none is installed. An empty continuation returns first, so the shower is not called for it.
 */
#include "battle/InterstitialGate.h"

#include "engine/StaticReset.h"

namespace {

InterstitialGate::Shower& CurrentShower() {
    static ResettableValue<InterstitialGate::Shower> shower;
    return shower.value;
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
