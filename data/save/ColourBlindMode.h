#pragma once
// The colour-blind switch of the settings screen. It lives in the key-value
// store beside the save file ("prefs"), not in the player record, whose file a
// new field would change. Switching it changes the board's drawing at once: the
// team palette, the emblems on towers and units, the road patterns and the HUD marks.

class ColourBlindMode {
public:
    static constexpr const char* Key = "colourBlindMode";

    // The stored switch: 1 on, 0 off (also when nothing or something unreadable is stored).
    static int Stored();
    // Stores the switch and applies it. False when the store refused; the
    // mode still holds for this run.
    static bool Update(int on);
    // Applies the stored switch (at start-up).
    static void Apply();
    // The switch as the board shows it now.
    static int Current();
};
