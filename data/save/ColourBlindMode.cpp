/*
 * Keeps an on/off switch in the key-value store and mirrors it in TeamPalette. Apply carries the
 * stored value to the palette; Update sets the palette first and stores afterwards, so after a
 * failed save Current, which asks the palette, can differ from Stored.
 */
#include "data/save/ColourBlindMode.h"

#include <string>

#include "engine/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TeamPalette.h"

int ColourBlindMode::Stored() {
    if (!KeyValueStore::HasKey(Key)) {
        return 0;
    }
    const std::string value = KeyValueStore::GetString(Key);
    if (value == "1") {
        return 1;
    }
    if (value != "0") {
        Log::Warning(std::string("the colour-blind switch is unreadable, it stays off: ") + value);
    }
    return 0;
}

bool ColourBlindMode::Update(int on) {
    // Anything but 1 means off: 2 is stored as "0".
    const bool value = on == 1;
    TeamPalette::SetColourBlind(value);
    const bool stored = KeyValueStore::SetString(Key, value ? "1" : "0") && KeyValueStore::Save();
    if (!stored) {
        Log::Error(std::string("the colour-blind switch could not be saved: ") + (value ? "1" : "0"));
    }
    return stored;
}

void ColourBlindMode::Apply() { TeamPalette::SetColourBlind(Stored() == 1); }

int ColourBlindMode::Current() { return TeamPalette::IsColourBlind() ? 1 : 0; }
