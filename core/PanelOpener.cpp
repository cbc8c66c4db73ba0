/*
 * Forwards panel requests to one replaceable service held in a static, and translates panel types
 * to and from their names through a single table. Open and Close look the service up on each call,
 * so an installation takes effect from the next request on.
 */
#include "core/PanelOpener.h"

#include "engine/EnumNames.h"
#include "engine/StaticReset.h"

namespace {

// A static inside a function is built on first call, so Install does not depend on the
// initialisation order of other source files.
std::unique_ptr<PanelService>& Service() {
    static ResettableValue<std::unique_ptr<PanelService>> service;
    return service.value;
}

// Both directions read this table, so a new panel type needs a row here and a larger count;
// without the row its name comes out as "Unknown" and its text does not parse.
constexpr EnumNames<PanelType, 18> PanelNames{{
    {"None", PanelType::None},
    {"GamePanel", PanelType::GamePanel},
    {"CelebratePanel", PanelType::CelebratePanel},
    {"SettingPanel", PanelType::SettingPanel},
    {"LoadingPanel", PanelType::LoadingPanel},
    {"TipPanel", PanelType::TipPanel},
    {"NovicePanel", PanelType::NovicePanel},
    {"DiePanel", PanelType::DiePanel},
    {"SignPanel", PanelType::SignPanel},
    {"ShopPanel", PanelType::ShopPanel},
    {"RatePanel", PanelType::RatePanel},
    {"BattlePanel", PanelType::BattlePanel},
    {"CharacterPanel", PanelType::CharacterPanel},
    {"LackPanel", PanelType::LackPanel},
    {"EquipPanel", PanelType::EquipPanel},
    {"CommonPanel", PanelType::CommonPanel},
    {"PVPPanel", PanelType::PVPPanel},
    {"PVPSettlementPanel", PanelType::PVPSettlementPanel},
}};

} // namespace

const char* PanelTypeName(PanelType type) { return NameOf(PanelNames, type, "Unknown"); }

bool ParsePanelType(const std::string& name, PanelType& type) { return ValueOf(PanelNames, name, type); }

// Takes ownership; a service installed earlier is destroyed by the assignment.
void PanelOpener::Install(std::unique_ptr<PanelService> service) { Service() = std::move(service); }

bool PanelOpener::IsInstalled() { return Service() != nullptr; }

void PanelOpener::Open(PanelType type) {
    // A request made with no service is dropped, not replayed once one is installed.
    if (Service()) {
        Service()->Open(type);
    }
}

void PanelOpener::Close(PanelType type) {
    if (Service()) {
        Service()->Close(type);
    }
}
