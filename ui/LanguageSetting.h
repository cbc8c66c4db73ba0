#pragma once
// The player's choice of language, kept in the key-value store beside the save
// file (not in the player record, whose file format stays as it is). Without a
// choice the game follows the system's locale.

#include <string>

namespace LanguageSetting {

// The key of the choice in the key-value store.
constexpr const char* PrefsKey = "language";

// At start: selects the saved choice when it names a shipped language (an
// unknown one is logged and forgotten), else the system's language.
void ApplyAtStart();

// The player picked a language: saves it, shows it, and redraws every panel
// that exists through its RefreshLanguage. False when the language could not be
// shown (the game stays in English and logged why).
bool Choose(const std::string& code);

// The saved choice, or "" when the player has made none.
std::string Saved();

} // namespace LanguageSetting
