/*
 * Moves one cell between its text and a record field whose type is known only through the variant
 * in RecordField. SetField and GetField visit that variant, and the member pointer it holds picks
 * the C++ type; SetValue and Format then handle scalars directly and arrays element by element.
 * The class keeps no state. The error string is written just on failure, so the returned bool is
 * what tells success.
 */
#pragma once
// Table cells as text: parsing a cell into a record field by the field's kind, and
// the reverse for listings. Numbers are read in one fixed format whatever the
// device's locale ("1.5", never "1,5"), with surrounding white space allowed as
// the platform's own number parser allows it. Array cells list their elements
// separated by '|'; an empty array cell is an absent array.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "data/tables/RecordInfo.h"

class FieldText {
public:
    // The result is a view into the caller's characters and lives no longer than they do. A cell
    // of white space alone gives an empty view.
    static std::string_view Trim(std::string_view text);

    static bool ParseInt(std::string_view text, std::int32_t& value);
    static bool ParseShort(std::string_view text, std::int16_t& value);
    static bool ParseLong(std::string_view text, std::int64_t& value);
    static bool ParseByte(std::string_view text, std::uint8_t& value);
    static bool ParseFloat(std::string_view text, float& value);
    static bool ParseDouble(std::string_view text, double& value);
    // "true"/"false" in any case, or 1/0.
    static bool ParseBool(std::string_view text, bool& value);

    static std::string FormatFloat(float value);
    static std::string FormatDouble(double value);

    // Sets the field from the cell. On failure the field keeps its value and error
    // says why. String fields take the cell as it is (callers trim when they want).
    template <class T>
    static bool SetField(const RecordField<T>& field, T& record, std::string_view cell, std::string& error) {
        // The lambda is compiled once for each alternative, and if constexpr removes
        // record.*pointer for monostate, where it would not compile. An Int field thus reaches
        // SetValue with V = std::int32_t.
        return std::visit(
            [&](auto pointer) -> bool {
                if constexpr (std::is_same_v<decltype(pointer), std::monostate>) {
                    error = "the field's kind cannot be filled from text";
                    return false;
                } else {
                    return SetValue(record.*pointer, cell, error);
                }
            },
            field.member);
    }

    template <class T>
    static std::string GetField(const RecordField<T>& field, const T& record) {
        return std::visit(
            [&](auto pointer) -> std::string {
                if constexpr (std::is_same_v<decltype(pointer), std::monostate>) {
                    return "";
                } else {
                    return Format(record.*pointer);
                }
            },
            field.member);
    }

private:
    // A non-const reference binds only to its exact type, so the output argument alone selects the
    // parser, and a type without an overload fails to compile instead of being converted.
    static bool ParseValue(std::string_view text, std::int32_t& value) { return ParseInt(text, value); }
    static bool ParseValue(std::string_view text, std::int16_t& value) { return ParseShort(text, value); }
    static bool ParseValue(std::string_view text, std::int64_t& value) { return ParseLong(text, value); }
    static bool ParseValue(std::string_view text, std::uint8_t& value) { return ParseByte(text, value); }
    static bool ParseValue(std::string_view text, float& value) { return ParseFloat(text, value); }
    static bool ParseValue(std::string_view text, double& value) { return ParseDouble(text, value); }
    static bool ParseValue(std::string_view text, bool& value) { return ParseBool(text, value); }
    static bool ParseValue(std::string_view text, std::string& value) {
        // White space stays, so the string array cell "a | b" gives "a " and " b".
        value = std::string(text);
        return true;
    }

    template <class V>
    static const char* KindText() {
        if constexpr (std::is_same_v<V, std::int32_t>) return "int";
        else if constexpr (std::is_same_v<V, std::int16_t>) return "short";
        else if constexpr (std::is_same_v<V, std::int64_t>) return "long";
        else if constexpr (std::is_same_v<V, std::uint8_t>) return "byte";
        else if constexpr (std::is_same_v<V, float>) return "float";
        else if constexpr (std::is_same_v<V, double>) return "double";
        else if constexpr (std::is_same_v<V, bool>) return "bool";
        else return "string";
    }

    template <class V>
    static bool SetValue(V& value, std::string_view cell, std::string& error) {
        if constexpr (std::is_same_v<V, std::string> || std::is_arithmetic_v<V>) {
            // Parsing into a local keeps the record's value when the text is bad; the array branch
            // does the same with elements.
            V parsed{};
            if (!ParseValue(cell, parsed)) {
                error = std::string("the text is not a valid ") + KindText<V>();
                return false;
            }
            value = parsed;
            return true;
        } else {
            using E = typename V::value_type::value_type;
            // This comes before the split because an empty numeric element would be refused. A
            // string array cell of blanks is therefore absent too, not one blank element.
            if (Trim(cell).empty()) {
                value.reset();
                return true;
            }
            std::vector<E> elements;
            std::string_view rest = cell;
            while (true) {
                const std::size_t bar = rest.find('|');
                E element{};
                // With no bar left, bar is npos and substr takes the whole rest. "1|2" is read as
                // "1", then "2". An int array cell "1|" fails on the empty piece after the bar,
                // while a string array gets an empty last element.
                if (!ParseValue(rest.substr(0, bar), element)) {
                    error = std::string("the text is not a valid ") + KindText<E>() + " array";
                    return false;
                }
                elements.push_back(element);
                if (bar == std::string_view::npos) {
                    break;
                }
                rest = rest.substr(bar + 1);
            }
            value = std::move(elements);
            return true;
        }
    }

    static std::string Format(const std::string& value) { return value; }
    static std::string Format(float value) { return FormatFloat(value); }
    static std::string Format(double value) { return FormatDouble(value); }
    static std::string Format(bool value) { return value ? "true" : "false"; }
    // The overloads above win for their exact types; this template takes the other integers and
    // the arrays. A byte of 65 prints as "65", not as a letter, since to_string works on the
    // promoted value.
    template <class V>
    static std::string Format(const V& value) {
        if constexpr (std::is_integral_v<V>) {
            return std::to_string(value);
        } else {
            std::string text;
            if (value.has_value()) {
                for (std::size_t i = 0; i < value->size(); ++i) {
                    if (i > 0) {
                        text += '|';
                    }
                    // The cast to the element type sends each item to its own overload, so bools
                    // print as true or false.
                    text += Format(static_cast<typename V::value_type::value_type>((*value)[i]));
                }
            }
            return text;
        }
    }
};
