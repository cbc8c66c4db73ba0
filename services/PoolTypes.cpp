// Names of the pool enumerations, as the pool table writes them, and the
// fragment effect of each tower colour.

#include <charconv>

#include "engine/EnumNames.h"
#include "services/EffectPoolType.h"
#include "services/PoolType.h"

namespace {

// Parse() accepts a number only if its value is listed here, so a new enumerator needs an entry,
// and a higher count, before the pool table can use it in either form.
constexpr EnumNames<PoolType, 15> PoolNames{{
    {"None", PoolType::None},         {"Solider", PoolType::Solider},   {"Tank", PoolType::Tank},
    {"Road", PoolType::Road},         {"Arrow", PoolType::Arrow},       {"Solider2", PoolType::Solider2},
    {"Solider3", PoolType::Solider3}, {"Solider4", PoolType::Solider4}, {"Solider5", PoolType::Solider5},
    {"Solider6", PoolType::Solider6}, {"Tank2", PoolType::Tank2},       {"Tank3", PoolType::Tank3},
    {"Tank4", PoolType::Tank4},       {"Tank5", PoolType::Tank5},       {"Tank6", PoolType::Tank6},
}};

constexpr EnumNames<EffectPoolType, 8> EffectNames{{
    {"None", EffectPoolType::None},
    {"UpGradEffect", EffectPoolType::UpGradEffect},
    {"SmokeEffect", EffectPoolType::SmokeEffect},
    {"BlueFragmentEffect", EffectPoolType::BlueFragmentEffect},
    {"GreenFragmentEffect", EffectPoolType::GreenFragmentEffect},
    {"GreyFragmentEffect", EffectPoolType::GreyFragmentEffect},
    {"RedFragmentEffect", EffectPoolType::RedFragmentEffect},
    {"YellowFragmentEffect", EffectPoolType::YellowFragmentEffect},
}};

// Tries the text as a name first, then as a number that must belong to a listed entry: "7" gives
// Solider4, while "99" is a valid number but matches nothing and returns false.
template <class E, std::size_t N>
bool Parse(const EnumNames<E, N>& names, const std::string& text, E& out) {
    if (ValueOf(names, text, out)) {
        return true;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be the number: "5x" stops early, and empty text, a leading space, a
    // plus sign or an overflowing value is refused as well.
    if (error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    for (const auto& entry : names) {
        if (static_cast<int>(entry.second) == number) {
            out = entry.second;
            return true;
        }
    }
    return false;
}

} // namespace

const char* PoolTypeName(PoolType type) { return NameOf(PoolNames, type, "Unknown"); }
bool ParsePoolType(const std::string& text, PoolType& out) { return Parse(PoolNames, text, out); }

const char* EffectPoolTypeName(EffectPoolType type) { return NameOf(EffectNames, type, "Unknown"); }
bool ParseEffectPoolType(const std::string& text, EffectPoolType& out) { return Parse(EffectNames, text, out); }

// Adds the code to the value of BlueFragmentEffect, so the five fragment enumerators must stay
// consecutive and in colour-code order. Code 0 gives BlueFragmentEffect; -1 and 5 give None.
EffectPoolType FragmentEffectOf(int colorCode) {
    if (colorCode < 0 || colorCode > 4) {
        return EffectPoolType::None;
    }
    return static_cast<EffectPoolType>(static_cast<int>(EffectPoolType::BlueFragmentEffect) + colorCode);
}
