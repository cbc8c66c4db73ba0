/*
 * Picks the language at start and when the player chooses one, and keeps that choice in the
 * key-value store.
 */
#include "ui/LanguageSetting.h"

#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "ui/UIPanelManager.h"

namespace LanguageSetting {

std::string Saved() { return KeyValueStore::GetString(PrefsKey); }

void ApplyAtStart() {
    const std::string saved = Saved();
    if (!saved.empty() && !Language::IsSupported(saved)) {
        // The warning uses the local copy, so the bad code can still be named while its key is
        // deleted.
        Log::Warning("the saved language is not shipped, following the system " + saved);
        KeyValueStore::DeleteKey(PrefsKey);
    }
    const std::string code = Language::IsSupported(saved) ? saved : Language::FromEnvironment();
    Language::Select(code);
    Log::Info("language " + Language::Current());
}

bool Choose(const std::string& code) {
    if (!Language::IsSupported(code)) {
        Log::Error("the language is not shipped " + code);
        return false;
    }
    // Saved before it is shown, so the choice stays stored even when Select returns false; the
    // panels are redrawn in both cases.
    KeyValueStore::SetString(PrefsKey, code);
    const bool shown = Language::Select(code);
    UIPanelManager::Instance()->RefreshLanguage();
    return shown;
}

} // namespace LanguageSetting
