#pragma once
// The one shape of a table of enumeration names, and its two lookups:
//
//     constexpr EnumNames<Shape, 2> ShapeNames{{{"Box", Shape::Box}, {"Ball", Shape::Ball}}};
//     NameOf(ShapeNames, Shape::Ball, "Unknown");   // "Ball"
//     ValueOf(ShapeNames, "Box", shape);            // true, shape = Shape::Box

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

template <class E, std::size_t N>
using EnumNames = std::array<std::pair<const char*, E>, N>;

// The name of value in the table, or fallback when the table has none.
template <class E, std::size_t N>
const char* NameOf(const EnumNames<E, N>& names, E value, const char* fallback) {
    for (const auto& [name, entry] : names) {
        if (entry == value) {
            return name;
        }
    }
    return fallback;
}

// The value named text (exactly, case and all); false, out unchanged, when none is.
template <class E, std::size_t N>
bool ValueOf(const EnumNames<E, N>& names, std::string_view text, E& out) {
    for (const auto& [name, entry] : names) {
        if (text == name) {
            out = entry;
            return true;
        }
    }
    return false;
}
