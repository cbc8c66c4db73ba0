#pragma once
// The screens the battle opens and closes. The panel framework installs itself
// here as the opener; until one is installed, opening and closing do nothing, so
// the battle runs the same with or without screens (headless runs, tests).

#include <functional>
#include <memory>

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

const char* PanelTypeName(PanelType type);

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
