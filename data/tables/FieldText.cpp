/*
 * Reads numbers and booleans out of table cells and writes reals back as text. Integers and reals
 * share one path: NumberBody trims the cell and drops a leading plus, from_chars converts, and the
 * result counts only when nothing is left over. The parsers assign their output on success alone,
 * so a failed parse leaves the caller's value as it was.
 */
#include "data/tables/FieldText.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The trimmed text without a leading "+" (from_chars takes only "-"); false
// when nothing is left or the sign is doubled.
bool NumberBody(std::string_view text, std::string_view& digits) {
    digits = FieldText::Trim(text);
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        // With the plus gone, from_chars would read "+-5" as -5. "++5" needs no test here, since
        // from_chars refuses the second plus.
        if (!digits.empty() && digits.front() == '-') {
            return false;
        }
    }
    return !digits.empty();
}

// Integers: optional sign, decimal digits, nothing else.
template <class I>
bool ParseInteger(std::string_view text, I& value) {
    std::string_view digits;
    if (!NumberBody(text, digits)) {
        return false;
    }
    I parsed{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // The end test refuses "12a" and "1.5", where from_chars stops early without an error. The
    // type sets the range: for a byte, "300" is an error and so is "-1", as unsigned types take no
    // minus.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return false;
    }
    value = parsed;
    return true;
}

template <class F>
bool ParseReal(std::string_view text, F& value) {
    std::string_view digits;
    if (!NumberBody(text, digits)) {
        return false;
    }
    F parsed{};
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), parsed, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", so isfinite keeps them out; "1e3" passes as 1000.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

template <class F>
std::string FormatReal(F value) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same value:
    // 0.1f gives "0.1".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (error != std::errc()) {
        return "0";
    }
    return std::string(buffer, end);
}

} // namespace

std::string_view FieldText::Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhite(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool FieldText::ParseInt(std::string_view text, std::int32_t& value) { return ParseInteger(text, value); }
bool FieldText::ParseShort(std::string_view text, std::int16_t& value) { return ParseInteger(text, value); }
bool FieldText::ParseLong(std::string_view text, std::int64_t& value) { return ParseInteger(text, value); }
bool FieldText::ParseByte(std::string_view text, std::uint8_t& value) { return ParseInteger(text, value); }
bool FieldText::ParseFloat(std::string_view text, float& value) { return ParseReal(text, value); }
bool FieldText::ParseDouble(std::string_view text, double& value) { return ParseReal(text, value); }

bool FieldText::ParseBool(std::string_view text, bool& value) {
    const std::string_view word = Trim(text);
    std::string lower;
    for (const char c : word) {
        // tolower is undefined for a negative char, hence the cast.
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lower == "true" || lower == "1") {
        value = true;
        return true;
    }
    if (lower == "false" || lower == "0") {
        value = false;
        return true;
    }
    return false;
}

std::string FieldText::FormatFloat(float value) { return FormatReal(value); }
std::string FieldText::FormatDouble(double value) { return FormatReal(value); }
