#include "ui/PanelTypes.h"

#include <charconv>
#include <iterator>
#include <utility>

namespace {

constexpr std::pair<PanelBtnType, const char*> BtnNames[] = {
    {PanelBtnType::None, "None"},
    {PanelBtnType::LoadingPanel, "LoadingPanel"},
    {PanelBtnType::CelebratePanel, "CelebratePanel"},
    {PanelBtnType::SongPanel_GoldBtn, "SongPanel_GoldBtn"},
    {PanelBtnType::GamePanel, "GamePanel"},
    {PanelBtnType::SettingPanel, "SettingPanel"},
    {PanelBtnType::TipPanel, "TipPanel"},
    {PanelBtnType::DiePanel, "DiePanel"},
    {PanelBtnType::ShopPanel, "ShopPanel"},
    {PanelBtnType::SignPanel, "SignPanel"},
    {PanelBtnType::RatePanel, "RatePanel"},
    {PanelBtnType::BattlePanel, "BattlePanel"},
    {PanelBtnType::CharacterPanel, "CharacterPanel"},
    {PanelBtnType::LackPanel, "LackPanel"},
    {PanelBtnType::EquipPanel, "EquipPanel"},
    {PanelBtnType::CommonPanel, "CommonPanel"},
    {PanelBtnType::PVPPanel, "PVPPanel"},
    {PanelBtnType::PVPSettlementPanel, "PVPSettlementPanel"},
};

constexpr const char* LayerNames[] = {"FirstLayer", "SeondLayer", "ThirdLayer"};
constexpr const char* CloseNames[] = {"Hide", "Destroy"};

bool ParseNumber(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// A value of a dense enumeration from its name or number, within [0, count).
template <class E>
bool ParseDense(const std::string& text, const char* (*name)(E), int count, E& out) {
    int number = 0;
    if (ParseNumber(text, number)) {
        if (number < 0 || number >= count) {
            return false;
        }
        out = static_cast<E>(number);
        return true;
    }
    for (int i = 0; i < count; ++i) {
        if (text == name(static_cast<E>(i))) {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

} // namespace

const char* PanelLayerName(PanelLayer layer) {
    const int index = static_cast<int>(layer);
    return index >= 0 && index < static_cast<int>(std::size(LayerNames)) ? LayerNames[index] : "Unknown";
}

const char* PanelCloseTypeName(PanelCloseType closeType) {
    const int index = static_cast<int>(closeType);
    return index >= 0 && index < static_cast<int>(std::size(CloseNames)) ? CloseNames[index] : "Unknown";
}

std::string PanelBtnTypeName(PanelBtnType code) {
    for (const auto& [value, name] : BtnNames) {
        if (value == code) {
            return name;
        }
    }
    return std::to_string(static_cast<int>(code));
}

bool ParsePanelType(const std::string& text, PanelType& out) {
    constexpr int Count = static_cast<int>(PanelType::PVPSettlementPanel) + 1;
    return ParseDense<PanelType>(text, PanelTypeName, Count, out);
}

bool ParsePanelLayer(const std::string& text, PanelLayer& out) {
    return ParseDense<PanelLayer>(text, PanelLayerName, static_cast<int>(std::size(LayerNames)), out);
}

bool ParsePanelCloseType(const std::string& text, PanelCloseType& out) {
    return ParseDense<PanelCloseType>(text, PanelCloseTypeName, static_cast<int>(std::size(CloseNames)), out);
}
