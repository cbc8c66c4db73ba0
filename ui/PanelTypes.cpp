/*
 * Converts the panel enumerations to and from text through name tables. The parsers first try the
 * text as a number and accept it only if it belongs to a known value; otherwise they look it up as
 * a name. They report failure by returning false, while the name functions fall back to a fixed
 * word or to the number.
 */
#include "ui/PanelTypes.h"

#include <charconv>

#include "engine/EnumNames.h"

namespace {

constexpr EnumNames<PanelBtnType, 18> BtnNames{{
    {"None", PanelBtnType::None},
    {"LoadingPanel", PanelBtnType::LoadingPanel},
    {"CelebratePanel", PanelBtnType::CelebratePanel},
    {"SongPanel_GoldBtn", PanelBtnType::SongPanel_GoldBtn},
    {"GamePanel", PanelBtnType::GamePanel},
    {"SettingPanel", PanelBtnType::SettingPanel},
    {"TipPanel", PanelBtnType::TipPanel},
    {"DiePanel", PanelBtnType::DiePanel},
    {"ShopPanel", PanelBtnType::ShopPanel},
    {"SignPanel", PanelBtnType::SignPanel},
    {"RatePanel", PanelBtnType::RatePanel},
    {"BattlePanel", PanelBtnType::BattlePanel},
    {"CharacterPanel", PanelBtnType::CharacterPanel},
    {"LackPanel", PanelBtnType::LackPanel},
    {"EquipPanel", PanelBtnType::EquipPanel},
    {"CommonPanel", PanelBtnType::CommonPanel},
    {"PVPPanel", PanelBtnType::PVPPanel},
    {"PVPSettlementPanel", PanelBtnType::PVPSettlementPanel},
}};

constexpr EnumNames<PanelLayer, 3> LayerNames{{
    {"FirstLayer", PanelLayer::FirstLayer},
    {"SeondLayer", PanelLayer::SeondLayer},
    {"ThirdLayer", PanelLayer::ThirdLayer},
}};

constexpr EnumNames<PanelCloseType, 2> CloseNames{{
    {"Hide", PanelCloseType::Hide},
    {"Destroy", PanelCloseType::Destroy},
}};

// The whole text must be a number that fits an int: "12" passes, while "12a" stops before the end
// and fails, as does an empty text. A leading minus is accepted, a leading plus is not.
bool ParseNumber(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// A value from its name, or from its number when the table names that number.
template <class E, std::size_t N>
bool ParseNameOrNumber(const EnumNames<E, N>& names, const std::string& text, E& out) {
    int number = 0;
    if (!ParseNumber(text, number)) {
        return ValueOf(names, text, out);
    }
    // Text that is a number is never tried as a name. For the layers, "1" matches SeondLayer,
    // while "7" matches no entry and leaves out unchanged.
    for (const auto& [name, value] : names) {
        if (static_cast<int>(value) == number) {
            out = value;
            return true;
        }
    }
    return false;
}

} // namespace

const char* PanelLayerName(PanelLayer layer) { return NameOf(LayerNames, layer, "Unknown"); }

const char* PanelCloseTypeName(PanelCloseType closeType) { return NameOf(CloseNames, closeType, "Unknown"); }

std::string PanelBtnTypeName(PanelBtnType code) {
    // The null fallback tells a missing name from a real one: 201 gives "SongPanel_GoldBtn", while
    // 250 has no entry and gives "250".
    const char* name = NameOf(BtnNames, code, nullptr);
    return name != nullptr ? std::string(name) : std::to_string(static_cast<int>(code));
}

bool ParsePanelTypeText(const std::string& text, PanelType& out) {
    int number = 0;
    if (ParseNumber(text, number)) {
        // The names of PanelType are not in a table here, so a number is checked by asking for its
        // name. This relies on PanelTypeName returning exactly "Unknown" for a value it does not
        // know. The std::string makes this a comparison of characters, not of pointers.
        if (std::string(PanelTypeName(static_cast<PanelType>(number))) == "Unknown") {
            return false;
        }
        out = static_cast<PanelType>(number);
        return true;
    }
    return ParsePanelType(text, out);
}

bool ParsePanelLayer(const std::string& text, PanelLayer& out) { return ParseNameOrNumber(LayerNames, text, out); }

bool ParsePanelCloseType(const std::string& text, PanelCloseType& out) {
    return ParseNameOrNumber(CloseNames, text, out);
}
