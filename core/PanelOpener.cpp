#include "core/PanelOpener.h"

#include <iterator>

#include "engine/StaticReset.h"

namespace {

std::unique_ptr<PanelService>& Service() {
    static ResettableValue<std::unique_ptr<PanelService>> service;
    return service.value;
}

} // namespace

const char* PanelTypeName(PanelType type) {
    static const char* const names[] = {"None",          "GamePanel",      "CelebratePanel", "SettingPanel",
                                        "LoadingPanel",  "TipPanel",       "NovicePanel",    "DiePanel",
                                        "SignPanel",     "ShopPanel",      "RatePanel",      "BattlePanel",
                                        "CharacterPanel", "LackPanel",     "EquipPanel",     "CommonPanel",
                                        "PVPPanel",      "PVPSettlementPanel"};
    const int index = static_cast<int>(type);
    return index >= 0 && index < static_cast<int>(std::size(names)) ? names[index] : "Unknown";
}

void PanelOpener::Install(std::unique_ptr<PanelService> service) { Service() = std::move(service); }

bool PanelOpener::IsInstalled() { return Service() != nullptr; }

void PanelOpener::Open(PanelType type) {
    if (Service()) {
        Service()->Open(type);
    }
}

void PanelOpener::Close(PanelType type) {
    if (Service()) {
        Service()->Close(type);
    }
}
