#pragma once
// The enumerations of the panel framework besides the panel type itself: the
// layer a panel lives under, what closing does, and the button codes, whose
// group of one hundred names the panel that owns them.

#include <string>

#include "core/PanelOpener.h"

enum class PanelLayer : int { FirstLayer = 0, SeondLayer = 1, ThirdLayer = 2 };

enum class PanelCloseType : int { Hide = 0, Destroy = 1 };

enum class PanelBtnType : int {
    None = 0,
    LoadingPanel = 100,
    CelebratePanel = 200,
    SongPanel_GoldBtn = 201,
    GamePanel = 300,
    SettingPanel = 400,
    TipPanel = 500,
    DiePanel = 600,
    ShopPanel = 700,
    SignPanel = 800,
    RatePanel = 900,
    BattlePanel = 1000,
    CharacterPanel = 1100,
    LackPanel = 1200,
    EquipPanel = 1300,
    CommonPanel = 1400,
    PVPPanel = 1500,
    PVPSettlementPanel = 1600,
};

const char* PanelLayerName(PanelLayer layer);
const char* PanelCloseTypeName(PanelCloseType closeType);
// The code's name; a code between the named ones is written as its number.
std::string PanelBtnTypeName(PanelBtnType code);

// Reads an enumeration value from its name or its number; false when neither fits.
bool ParsePanelTypeText(const std::string& text, PanelType& out);
bool ParsePanelLayer(const std::string& text, PanelLayer& out);
bool ParsePanelCloseType(const std::string& text, PanelCloseType& out);
