#pragma once
// The back key: Escape in the window, the phone's back key on Android (SDL
// reports it as the same key). It answers for the topmost open panel: a tip
// line closes; a dialog or a screen is left the way its close button
// ("CloseBtn") or back button ("BackBtn") leaves it, sound and all, so a battle
// is abandoned as its back button does. The home screen, and a screen with no
// way back, do nothing.

namespace BackKey {

// True when a panel answered the key.
bool Press();

} // namespace BackKey
