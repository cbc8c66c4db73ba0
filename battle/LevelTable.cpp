#include "battle/LevelTable.h"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace {

// The scan walks the text as bytes; it only has to find where values end, so
// it checks brackets and strings and leaves every value's reading to the JSON
// parser when an entry is read.
struct Scan {
    const char* at;
    const char* end;

    void SkipSpace() {
        while (at < end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')) {
            ++at;
        }
    }
    bool Is(char c) const { return at < end && *at == c; }

    // At a '"': past the closing quote.
    bool SkipString() {
        for (++at; at < end; ++at) {
            if (*at == '\\') {
                ++at;
            } else if (*at == '"') {
                ++at;
                return true;
            }
        }
        return false;
    }

    // Past the plain bytes, to the next quote, bracket or brace.
    void SkipPlain() {
        while (at < end && !Marks()[static_cast<unsigned char>(*at)]) {
            ++at;
        }
    }
    static const std::array<bool, 256>& Marks() {
        static const std::array<bool, 256> marks = [] {
            std::array<bool, 256> table{};
            for (const unsigned char c : {'"', '{', '}', '[', ']'}) {
                table[c] = true;
            }
            return table;
        }();
        return marks;
    }

    // Past one value: an object or array whose brackets pair up, a string, or a
    // bare word (a number, true, false, null; its spelling is checked on reading).
    bool SkipValue() {
        if (at >= end) {
            return false;
        }
        if (*at == '"') {
            return SkipString();
        }
        if (*at == '{' || *at == '[') {
            std::string closers;
            while (true) {
                SkipPlain();
                if (at >= end) {
                    return false;
                }
                const char c = *at;
                if (c == '"') {
                    if (!SkipString()) {
                        return false;
                    }
                    continue;
                }
                if (c == '{' || c == '[') {
                    closers.push_back(c == '{' ? '}' : ']');
                } else if (c == '}' || c == ']') {
                    if (closers.empty() || closers.back() != c) {
                        return false;
                    }
                    closers.pop_back();
                    if (closers.empty()) {
                        ++at;
                        return true;
                    }
                }
                ++at;
            }
        }
        const char* start = at;
        while (at < end && *at != ',' && *at != '}' && *at != ']' && *at != ':' && *at != ' ' && *at != '\t' &&
               *at != '\n' && *at != '\r' && *at != '"' && *at != '{' && *at != '[') {
            ++at;
        }
        return at > start;
    }

    // At a '"': the key's text (escapes decoded), past the ':' after it.
    bool Key(std::string& out) {
        if (!Is('"')) {
            return false;
        }
        const char* start = at;
        if (!SkipString()) {
            return false;
        }
        const std::string_view raw(start + 1, static_cast<std::size_t>(at - start - 2));
        if (raw.find('\\') == std::string_view::npos) {
            out.assign(raw);
        } else {
            const nlohmann::json decoded = nlohmann::json::parse(start, at, nullptr, false);
            if (!decoded.is_string()) {
                return false;
            }
            out = decoded.get<std::string>();
        }
        SkipSpace();
        if (!Is(':')) {
            return false;
        }
        ++at;
        SkipSpace();
        return true;
    }

    // Walks an object's members (at its '{'), calling member(key) for each with
    // the scan at the member's value; member moves past the value (false when it
    // cannot). False when the object does not close as it should.
    template <class Member>
    bool Members(Member member) {
        if (!Is('{')) {
            return false;
        }
        ++at;
        SkipSpace();
        if (Is('}')) {
            ++at;
            return true;
        }
        std::string name;
        while (true) {
            if (!Key(name) || !member(name)) {
                return false;
            }
            SkipSpace();
            if (Is(',')) {
                ++at;
                SkipSpace();
                continue;
            }
            if (Is('}')) {
                ++at;
                return true;
            }
            return false;
        }
    }
};

// A plain integer as JSON spells it and an int holds: -?(0|[1-9][0-9]{0,8}).
bool PlainInteger(const char* begin, const char* end, int& out) {
    const char* at = begin;
    const bool negative = at < end && *at == '-';
    if (negative) {
        ++at;
    }
    const std::ptrdiff_t digits = end - at;
    if (digits < 1 || digits > 9 || (*at == '0' && digits > 1)) {
        return false;
    }
    int value = 0;
    for (; at < end; ++at) {
        if (*at < '0' || *at > '9') {
            return false;
        }
        value = value * 10 + (*at - '0');
    }
    out = negative ? -value : value;
    return true;
}

// Past one entry of the array, and its LeveleID read on the way without reading
// the rest of it; numbered is false when that takes more than a glance (the
// entry is then read in full). False when the entry does not end as a value.
bool SkipEntry(Scan& scan, int& id, bool& numbered) {
    numbered = false;
    if (!scan.Is('{')) {
        return scan.SkipValue();
    }
    const char* begin = scan.at;
    int found = 0;
    const char* valueBegin = nullptr;
    const char* valueEnd = nullptr;
    if (scan.Members([&](const std::string& name) {
            const char* value = scan.at;
            if (!scan.SkipValue()) {
                return false;
            }
            if (name == "LeveleID") {
                ++found;
                valueBegin = value;
                valueEnd = scan.at;
            }
            return true;
        })) {
        numbered = found == 1 && PlainInteger(valueBegin, valueEnd, id);
        return true;
    }
    // Not a whole object: a bracket-level look decides where the entry ends,
    // and the reader says what is wrong with it.
    scan.at = begin;
    return scan.SkipValue();
}

} // namespace

LevelTable::LevelTable(std::string kind) : kind(std::move(kind)) {}

void LevelTable::Clear() {
    entries.clear();
    text.clear();
}

bool LevelTable::Open(std::string tableText, const char* tableKey, const std::string& sourceName) {
    Clear();
    key = tableKey;
    source = sourceName;
    text = std::move(tableText);

    Scan scan{text.data(), text.data() + text.size()};
    // A byte order mark before the text, as the JSON reader allows.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        scan.at += 3;
    }
    // The array is split while the text is walked, each byte looked at once.
    bool found = false;
    bool isArray = false;
    const auto split = [&]() {
        entries.clear();
        ++scan.at;
        scan.SkipSpace();
        if (scan.Is(']')) {
            ++scan.at;
            return true;
        }
        while (true) {
            Entry entry;
            entry.begin = static_cast<std::size_t>(scan.at - text.data());
            if (!SkipEntry(scan, entry.id, entry.numbered)) {
                return false;
            }
            entry.end = static_cast<std::size_t>(scan.at - text.data());
            entries.push_back(std::move(entry));
            scan.SkipSpace();
            if (scan.Is(']')) {
                ++scan.at;
                return true;
            }
            if (!scan.Is(',')) {
                return false;
            }
            ++scan.at;
            scan.SkipSpace();
        }
    };
    scan.SkipSpace();
    bool whole = scan.Members([&](const std::string& name) {
        if (name != key) {
            return scan.SkipValue();
        }
        // A later member of the same name wins, as it does for the JSON reader.
        found = true;
        isArray = scan.Is('[');
        if (!isArray) {
            entries.clear();
            return scan.SkipValue();
        }
        return split();
    });
    scan.SkipSpace();
    whole = whole && scan.at == scan.end;

    std::string fault;
    if (!whole || !found || !isArray) {
        // Say what is wrong as a reader of the whole text would.
        const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
        if (data.is_discarded()) {
            fault = "the text is not JSON";
        } else if (!data.is_object() || !data.contains(key)) {
            fault = key + " is missing";
        } else if (!data.at(key).is_array()) {
            fault = key + " must be an array";
        } else {
            fault = key + " cannot be split into its entries";
        }
        Clear();
        Log::Error("the " + kind + " table is malformed, it is left empty: " + source + ": " + fault);
        return false;
    }

    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        if (!entry.numbered) {
            // Read now: the number decides where the entry goes, and a fault is
            // told while the table opens.
            Read(entry, i);
            entry.numbered = entry.state == State::Sound;
            entry.id = entry.numbered ? entry.level->LeveleID : 0;
        }
    }
    return true;
}

void LevelTable::Read(Entry& entry, std::size_t index) const {
    const std::string field = key + "[" + std::to_string(index) + "]";
    std::string fault;
    const nlohmann::json data =
        nlohmann::json::parse(text.data() + entry.begin, text.data() + entry.end, nullptr, false);
    auto level = std::make_unique<LevelConfig>();
    if (data.is_discarded()) {
        fault = field + " is not JSON";
    } else if (!ReadLevelConfig(data, *level, fault)) {
        fault = field + "." + fault;
    }
    if (fault.empty()) {
        entry.level = std::move(level);
        entry.state = State::Sound;
        return;
    }
    entry.state = State::Damaged;
    const std::string which = entry.numbered ? " (LeveleID " + std::to_string(entry.id) + ")" : "";
    Log::Error("the " + kind + " table's entry " + field + which + " is damaged and left out: " + source + ": " +
               fault);
}

const LevelConfig* LevelTable::At(std::size_t index) const {
    Entry& entry = entries.at(index);
    if (entry.state == State::Unread) {
        Read(entry, index);
    }
    return entry.state == State::Sound ? entry.level.get() : nullptr;
}

std::vector<const LevelConfig*> LevelTable::All() const {
    std::vector<const LevelConfig*> levels;
    levels.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (const LevelConfig* level = At(i)) {
            levels.push_back(level);
        }
    }
    return levels;
}

std::size_t LevelTable::Add(const LevelConfig& level) {
    Entry entry;
    entry.id = level.LeveleID;
    entry.numbered = true;
    entry.state = State::Sound;
    entry.level = std::make_unique<LevelConfig>(level);
    entries.push_back(std::move(entry));
    return entries.size() - 1;
}
