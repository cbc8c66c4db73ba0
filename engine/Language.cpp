/*
 * Keeps the code of the shown language and turns English message ids into that language through
 * libintl. Select checks the catalogue before it switches, and each of its failures falls back to
 * English, so Translate asks libintl only for a language whose catalogue has answered. Show bumps
 * the generation on a switch, which tells holders of translated text that theirs is stale.
 */
#include "engine/Language.h"

#include <libintl.h>

#include <clocale>
#include <locale.h>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"
#include "engine/StaticReset.h"
#include "engine/platform/Paths.h"

#ifndef GAME_BUILT_RESOURCES_DIR
#define GAME_BUILT_RESOURCES_DIR ""
#endif

// glibc's libintl keeps the translations it found in a cache; raising this
// counter is its documented way to forget them after LANGUAGE changed.
extern "C" int _nl_msg_cat_cntr;

namespace {

struct State {
    std::string current = Language::English;
    std::string folder;
    std::uint64_t generation = 1;
};

State& TheState() {
    static State state;
    static bool registered = false;
    if (!registered) {
        registered = true;
        StaticReset::Register([] {
            // A reset drops the language and the folder but keeps counting up. Starting again at 1
            // could match a number kept from before the reset, and old text would pass for
            // current.
            const std::uint64_t generation = TheState().generation;
            TheState() = State{};
            TheState().generation = generation + 1;
        });
    }
    return state;
}

void Show(const std::string& code) {
    State& state = TheState();
    // Choosing the shown language again leaves the generation alone, so no text is translated anew
    // without need.
    if (state.current != code) {
        state.current = code;
        ++state.generation;
    }
}

// The language part of a locale name: "de" of "de_AT.UTF-8@euro".
std::string LanguagePart(const std::string& locale) {
    const std::size_t end = locale.find_first_of("_.@");
    return locale.substr(0, end);
}

bool Set(const char* value) { return value != nullptr && value[0] != '\0'; }

// libintl honours LANGUAGE only when the messages locale is not "C". The game
// keeps the process in "C" (so the C library's own messages, which reach the
// log, stay English) and looks its texts up under C.UTF-8, which glibc has
// built in, on this thread alone; no locale of the player's language is needed.
locale_t MessagesLocale() {
    // Made once, on first use, and kept. The second spelling is tried when the first is refused;
    // if both fail the result is null, which Select checks before any lookup.
    static locale_t messages = [] {
        locale_t made = newlocale(LC_MESSAGES_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return made != static_cast<locale_t>(0) ? made : newlocale(LC_MESSAGES_MASK, "C.utf8", static_cast<locale_t>(0));
    }();
    return messages;
}

const char* Lookup(const char* id) {
    // uselocale changes the calling thread only and returns what was set before, which goes back
    // right after the lookup.
    const locale_t before = uselocale(MessagesLocale());
    const char* found = dgettext(Language::Domain, id);
    uselocale(before);
    return found;
}

} // namespace

const std::vector<Language::Choice>& Language::Supported() {
    static const std::vector<Choice> choices = {{"en", "English"}, {"es", "Español"}, {"de", "Deutsch"}};
    return choices;
}

bool Language::IsSupported(const std::string& code) {
    for (const Choice& choice : Supported()) {
        if (code == choice.code) {
            return true;
        }
    }
    return false;
}

std::string Language::FromEnvironment() {
    return FromLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

// LANGUAGE is tried entry by entry: "fr:de_AT:en" skips fr and gives "de". Of the other three the
// first that is set decides alone, so LC_ALL "fr_FR" with LANG "de_DE" gives English.
std::string Language::FromLocale(const char* language, const char* lcAll, const char* lcMessages, const char* lang) {
    if (Set(language)) {
        const std::string list = language;
        std::size_t start = 0;
        while (start <= list.size()) {
            // After the last colon find gives npos, which min cuts to the list's size; start then
            // lands one past it and the loop ends.
            const std::size_t end = std::min(list.find(':', start), list.size());
            const std::string entry = LanguagePart(list.substr(start, end - start));
            if (IsSupported(entry)) {
                return entry;
            }
            start = end + 1;
        }
    }
    for (const char* locale : {lcAll, lcMessages, lang}) {
        if (Set(locale)) {
            const std::string entry = LanguagePart(locale);
            return IsSupported(entry) ? entry : English;
        }
    }
    return English;
}

bool Language::Select(const std::string& code) {
    if (code == English) {
        Show(English);
        return true;
    }
    if (!IsSupported(code)) {
        Log::Error("the language is not shipped " + code);
        Show(English);
        return false;
    }
    const std::string path = CataloguePath(code);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        Log::Error("the language catalogue is missing, showing English: " + path);
        Show(English);
        return false;
    }
    if (MessagesLocale() == static_cast<locale_t>(0)) {
        Log::Error("the C.UTF-8 locale is missing, showing English instead of " + code);
        Show(English);
        return false;
    }
    bindtextdomain(Domain, CatalogueFolder().c_str());
    bind_textdomain_codeset(Domain, "UTF-8");
    // LANGUAGE has to change before the counter is raised and the header is looked up, or libintl
    // could still answer for the previous language.
    setenv("LANGUAGE", code.c_str(), 1);
    ++_nl_msg_cat_cntr;
    // A loaded catalogue answers the empty message with its header.
    const char* header = Lookup("");
    if (header == nullptr || header[0] == '\0') {
        Log::Error("the language catalogue is damaged, showing English: " + path);
        Show(English);
        return false;
    }
    Show(code);
    return true;
}

const std::string& Language::Current() { return TheState().current; }

std::uint64_t Language::Generation() { return TheState().generation; }

std::string Language::Translate(const std::string& id) {
    // An empty id must not reach libintl, which would answer with the catalogue's header. English
    // returns here too, so its texts stay unchanged even while LANGUAGE still names another
    // language.
    if (id.empty() || TheState().current == English) {
        return id;
    }
    return Lookup(id.c_str());
}

// Works in one pass, and arguments put in are not searched again, so braces inside them stay text.
// "{1} of {0}" with "5" and "2" gives "2 of 5".
std::string Language::Format(const std::string& pattern, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(pattern.size() + 16);
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t open = pattern.find('{', at);
        if (open == std::string::npos) {
            out.append(pattern, at, std::string::npos);
            break;
        }
        out.append(pattern, at, open - at);
        const std::size_t close = pattern.find('}', open);
        std::size_t index = 0;
        bool numbered = close != std::string::npos && close > open + 1;
        for (std::size_t i = open + 1; numbered && i < close; ++i) {
            // At most three digits make a placeholder, so "{0000}" stays as written and index
            // cannot overflow.
            numbered = pattern[i] >= '0' && pattern[i] <= '9' && i < open + 4;
            index = index * 10 + static_cast<std::size_t>(pattern[i] - '0');
        }
        if (numbered && index < arguments.size()) {
            out += arguments[index];
            at = close + 1;
        } else {
            // Only the brace is copied and the search resumes right after it, so "{{0}" with "x"
            // gives "{x".
            out += '{';
            at = open + 1;
        }
    }
    return out;
}

std::string Language::TranslateFormat(const std::string& pattern, const std::vector<std::string>& arguments) {
    return Format(Translate(pattern), arguments);
}

std::string Language::CatalogueFolder() {
    const State& state = TheState();
    if (!state.folder.empty()) {
        return state.folder;
    }
    const std::string built = Paths::BuiltResourcesPath();
    return (built.empty() ? std::string(GAME_BUILT_RESOURCES_DIR) : built) + "/Locale";
}

// libintl is not told here; Select binds the folder the next time it loads a catalogue.
void Language::SetCatalogueFolder(const std::string& folder) { TheState().folder = folder; }

std::string Language::CataloguePath(const std::string& code) {
    // This is the layout libintl itself builds from the bound folder, so the file Select checks is
    // the one libintl looks for.
    return CatalogueFolder() + "/" + code + "/LC_MESSAGES/" + Domain + ".mo";
}
