#pragma once
// The language the player reads. Every text on screen is written in English in
// the code and the templates, and that English text is the message id of a GNU
// gettext catalogue ("towerconquest.mo" of each language, built from po/ by
// msgfmt); libintl looks the shown text up. English needs no catalogue: its
// texts show exactly as written. Log lines never come here.
//
// A change of language bumps Generation(); a Text that was translated for an
// older generation translates its message again before it is drawn or read.

#include <cstdint>
#include <string>
#include <vector>

class Language {
public:
    static constexpr const char* English = "en";
    static constexpr const char* Domain = "towerconquest";

    struct Choice {
        const char* code;  // ISO 639-1
        const char* name;  // in its own language, as the language row shows it
    };
    // The languages the game ships, English first.
    static const std::vector<Choice>& Supported();
    static bool IsSupported(const std::string& code);

    // The language the system's locale asks for: the first supported entry of
    // LANGUAGE (a colon list), else the language of LC_ALL, LC_MESSAGES or LANG
    // (the first that is set); English when none names a shipped language.
    static std::string FromEnvironment();
    // The same from given values (nullptr or "" for an unset variable).
    static std::string FromLocale(const char* language, const char* lcAll, const char* lcMessages, const char* lang);

    // Shows the language from now on. English always works. Another language
    // needs its catalogue: when it is missing or damaged, one error line names
    // it, English is shown instead and the result is false. Selecting one sets
    // the process's LANGUAGE to it, which is how libintl is told; the process's
    // own locale stays "C", so nothing else (the C library's messages) changes.
    static bool Select(const std::string& code);
    // The language shown now ("en" until something else is selected).
    static const std::string& Current();
    // Grows by one at every change of the shown language.
    static std::uint64_t Generation();

    // The shown text of an English message id ("" stays "").
    static std::string Translate(const std::string& id);
    // Replaces "{0}", "{1}", ... in a pattern by the arguments, in any order the
    // pattern has them; a placeholder without an argument stays as written.
    static std::string Format(const std::string& pattern, const std::vector<std::string>& arguments);
    // Translate, then Format.
    static std::string TranslateFormat(const std::string& pattern, const std::vector<std::string>& arguments);

    // The folder that holds <code>/LC_MESSAGES/towerconquest.mo; the build's
    // "Locale" beside its other made resources unless set (tests, a port).
    static std::string CatalogueFolder();
    static void SetCatalogueFolder(const std::string& folder);
    static std::string CataloguePath(const std::string& code);
};

// Marks an English text that reaches a Text later (a tip sent on the bus, a
// label kept in a table) so that the extraction script finds it. It changes
// nothing: the Text translates the message when it shows it.
constexpr const char* Translatable(const char* message) { return message; }
