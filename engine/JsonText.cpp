/*
 * Reads JSON in one forward pass straight into an nlohmann tree and gives up at the first thing it
 * does not handle. Parse tries this quick pass first; when it answers false, the partial tree is
 * dropped and nlohmann's parser reads the whole text from the start. Giving up therefore costs
 * only time, while accepting text that nlohmann would refuse or read differently would change the
 * result.
 */
#include "engine/JsonText.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace {

// Deeper trees are left to nlohmann's parser, which does not recurse.
constexpr int MaxDepth = 128;
// Up to this many digits an integer always fits in 64 bits.
constexpr int SafeDigits = 18;

// A recursive-descent reader over borrowed characters, which must outlive it. Each reading method
// starts at the first character of its piece and on success leaves the cursor just past it. After
// a false result the cursor and the output are half done, so the callers return false at once.
class Reader {
public:
    Reader(const char* begin, const char* finish) : at(begin), end(finish) {}

    bool Document(nlohmann::json& out) {
        SkipSpace();
        if (!Value(out, 0)) {
            return false;
        }
        SkipSpace();
        // Anything left after the value refuses the text: "1 2" reads the 1, then stops at the 2.
        return at == end;
    }

private:
    void SkipSpace() {
        while (at < end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) {
            ++at;
        }
    }

    bool Value(nlohmann::json& out, int depth) {
        if (at >= end) {
            return false;
        }
        switch (*at) {
        case '{':
            // The outermost value has depth 0 and a container reads its children one deeper, so
            // 128 nested containers are read and the 129th is refused, which bounds the recursion.
            return depth < MaxDepth && Object(out, depth + 1);
        case '[':
            return depth < MaxDepth && Array(out, depth + 1);
        case '"': {
            std::string text;
            if (!String(text)) {
                return false;
            }
            out = std::move(text);
            return true;
        }
        case 't':
            return Word("true", nlohmann::json(true), out);
        case 'f':
            return Word("false", nlohmann::json(false), out);
        case 'n':
            return Word("null", nlohmann::json(nullptr), out);
        default:
            // Number also refuses characters that can start no value, such as the ] after the
            // comma in [1,].
            return Number(out);
        }
    }

    bool Object(nlohmann::json& out, int depth) {
        ++at;
        out = nlohmann::json::object();
        SkipSpace();
        if (at < end && *at == '}') {
            ++at;
            return true;
        }
        std::string key;
        while (true) {
            SkipSpace();
            if (at >= end || *at != '"' || !String(key)) {
                return false;
            }
            SkipSpace();
            if (at >= end || *at != ':') {
                return false;
            }
            ++at;
            SkipSpace();
            // A repeated key takes the later value, as nlohmann's parser does.
            if (!Value(out[key], depth)) {
                return false;
            }
            SkipSpace();
            if (at < end && *at == ',') {
                ++at;
                continue;
            }
            if (at < end && *at == '}') {
                ++at;
                return true;
            }
            return false;
        }
    }

    bool Array(nlohmann::json& out, int depth) {
        ++at;
        out = nlohmann::json::array();
        SkipSpace();
        if (at < end && *at == ']') {
            ++at;
            return true;
        }
        while (true) {
            SkipSpace();
            // The null is added first and filled in place, so a finished subtree need not be moved
            // in. The reference from back() stays good because nothing is added to this array
            // until Value returns.
            out.push_back(nlohmann::json());
            if (!Value(out.back(), depth)) {
                return false;
            }
            SkipSpace();
            if (at < end && *at == ',') {
                ++at;
                continue;
            }
            if (at < end && *at == ']') {
                ++at;
                return true;
            }
            return false;
        }
    }

    static bool InRange(const char* c, unsigned lo, unsigned hi) {
        const auto byte = static_cast<unsigned char>(*c);
        return byte >= lo && byte <= hi;
    }

    // At a byte past ASCII: past one well-formed UTF-8 character (no overlong
    // form, no surrogate, nothing past U+10FFFF), as nlohmann accepts them.
    bool Utf8() {
        const auto lead = static_cast<unsigned char>(*at);
        unsigned lo = 0x80;
        unsigned hi = 0xBF;
        int more = 0;
        // Leads 0xC0 and 0xC1 could only begin overlong forms, and 0x80 to 0xBF are continuation
        // bytes, so both fall to the last else.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            // The second byte alone rules out the bad forms: after 0xE0 anything below 0xA0 would
            // have fitted in two bytes, and after 0xED anything above 0x9F would be a surrogate.
            lo = lead == 0xE0 ? 0xA0 : 0x80;
            hi = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            // Likewise below 0x90 after 0xF0 three bytes would do, and above 0x8F after 0xF4 the
            // character lies past U+10FFFF.
            lo = lead == 0xF0 ? 0x90 : 0x80;
            hi = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length test comes first, so no byte past the end is read: 0xE2 with one byte after
        // it needs 2 more, but end - at is only 2, and it is refused.
        if (end - at <= more || !InRange(at + 1, lo, hi)) {
            return false;
        }
        for (int i = 2; i <= more; ++i) {
            if (!InRange(at + i, 0x80, 0xBF)) {
                return false;
            }
        }
        at += more + 1;
        return true;
    }

    // At the opening quote: the string's text, past its closing quote. The
    // one-letter escapes; a \u escape is left to nlohmann.
    bool String(std::string& text) {
        text.clear();
        ++at;
        while (at < end) {
            const char* plain = at;
            while (at < end && *at != '"' && *at != '\\' && static_cast<unsigned char>(*at) >= 0x20) {
                if (static_cast<unsigned char>(*at) < 0x80) {
                    ++at;
                } else if (!Utf8()) {
                    return false;
                }
            }
            text.append(plain, at);
            if (at >= end) {
                return false;
            }
            const char c = *at;
            if (c == '"') {
                ++at;
                return true;
            }
            // Here c is a backslash or a raw control character below 0x20, which JSON forbids
            // inside strings. A backslash at the very end has no letter to read.
            if (c != '\\' || at + 1 >= end) {
                return false;
            }
            switch (at[1]) {
            case '"':
                text += '"';
                break;
            case '\\':
                text += '\\';
                break;
            case '/':
                text += '/';
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            default:
                return false;
            }
            at += 2;
        }
        return false;
    }

    bool Word(const char* word, nlohmann::json value, nlohmann::json& out) {
        // What follows the word is not looked at here; in "truex" the caller meets the x and
        // refuses it.
        for (const char* w = word; *w != '\0'; ++w, ++at) {
            if (at >= end || *at != *w) {
                return false;
            }
        }
        out = std::move(value);
        return true;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // JSON's number grammar; integers as nlohmann keeps them (unsigned when not
    // negative, signed when negative), the rest as the nearest double.
    bool Number(nlohmann::json& out) {
        const char* start = at;
        const bool negative = *at == '-';
        if (negative) {
            ++at;
        }
        if (at >= end || !IsDigit(*at)) {
            return false;
        }
        const char* digits = at;
        // A leading zero stands alone: "01" ends the number after the 0, and the caller then fails
        // on the 1.
        if (*at == '0') {
            ++at;
        } else {
            while (at < end && IsDigit(*at)) {
                ++at;
            }
        }
        const char* digitsEnd = at;
        bool whole = true;
        if (at < end && *at == '.') {
            whole = false;
            ++at;
            if (at >= end || !IsDigit(*at)) {
                return false;
            }
            while (at < end && IsDigit(*at)) {
                ++at;
            }
        }
        if (at < end && (*at == 'e' || *at == 'E')) {
            whole = false;
            ++at;
            if (at < end && (*at == '+' || *at == '-')) {
                ++at;
            }
            if (at >= end || !IsDigit(*at)) {
                return false;
            }
            while (at < end && IsDigit(*at)) {
                ++at;
            }
        }
        if (whole) {
            // The minus is not counted. Eighteen nines lie below 2^63, so neither the sum nor its
            // negation below can overflow.
            if (digitsEnd - digits > SafeDigits) {
                return false;
            }
            std::uint64_t value = 0;
            for (const char* d = digits; d < digitsEnd; ++d) {
                value = value * 10u + static_cast<std::uint64_t>(*d - '0');
            }
            if (negative) {
                out = -static_cast<std::int64_t>(value);
            } else {
                out = value;
            }
            return true;
        }
        double value = 0.0;
        // from_chars ignores the process's locale, so the decimal sign is always a dot. A value
        // out of a double's range, such as 1e999, gives an error and is left to nlohmann.
        const auto [stop, fault] = std::from_chars(start, at, value, std::chars_format::general);
        if (fault != std::errc() || stop != at) {
            return false;
        }
        out = value;
        return true;
    }

    const char* at;
    const char* end;
};

} // namespace

namespace JsonText {

bool ReadPlain(const std::string& text, nlohmann::json& out) {
    Reader reader(text.data(), text.data() + text.size());
    return reader.Document(out);
}

nlohmann::json Parse(const std::string& text) {
    nlohmann::json tree;
    if (ReadPlain(text, tree)) {
        return tree;
    }
    return nlohmann::json::parse(text, nullptr, false);
}

} // namespace JsonText
