#pragma once
// The panel-type port: the names of the screens and the opener through which the
// battle (and anyone below the panel framework) opens and closes them. The panel
// framework installs itself here as the service; until one is installed,
// opening and closing do nothing, so the battle runs the same with or without
// screens (headless runs, tests).

#include <functional>
#include <memory>
#include <string>

enum class PanelType : int {
    None = 0,
    GamePanel = 1,
    CelebratePanel = 2,
    SettingPanel = 3,
    LoadingPanel = 4,
    TipPanel = 5,
    NovicePanel = 6,
    DiePanel = 7,
    SignPanel = 8,
    ShopPanel = 9,
    RatePanel = 10,
    BattlePanel = 11,
    CharacterPanel = 12,
    LackPanel = 13,
    EquipPanel = 14,
    CommonPanel = 15,
    PVPPanel = 16,
    PVPSettlementPanel = 17,
};

// "LoadingPanel" for PanelType::LoadingPanel; "Unknown" for a value without a name.
const char* PanelTypeName(PanelType type);
// The panel type of a name as PanelTypeName gives it; false (type unchanged) for
// any other text.
bool ParsePanelType(const std::string& name, PanelType& type);

// What opens and closes panels for the battle.
class PanelService {
public:
    virtual ~PanelService() = default;
    virtual void Open(PanelType type) = 0;
    virtual void Close(PanelType type) = 0;
};

class PanelOpener {
public:
    // Takes over panel opening; nothing restores the silent default but a reset.
    static void Install(std::unique_ptr<PanelService> service);
    static bool IsInstalled();
    static void Open(PanelType type);
    static void Close(PanelType type);
};
