#pragma once
// The controller of a screen: owns the view, registers its panel's button-code
// group, and is what the panel manager keeps. Controllers are found by the
// class name the panel table gives.

#include <memory>

#include "ui/BasePanel.h"

class BaseLogic {
public:
    BaseLogic() = default;
    virtual ~BaseLogic() = default;
    BaseLogic(const BaseLogic&) = delete;
    BaseLogic& operator=(const BaseLogic&) = delete;

    virtual void RegisterPanel() {}
    virtual void SetLogicBtnType() = 0;
    virtual void OnHandleCallBack(PanelBtnType code) = 0;
    virtual void OnAwaken() {}
    virtual void ForeceRefresh();
    virtual void OpenPanel();
    virtual void ClosePanel();
    // Removes the code registration and releases the view.
    virtual void Dispose();

    // Sets the code and registers it, then runs OnAwaken. The manager calls it
    // right after construction.
    void RegisterLogicModle();
    // Creates the view of the row's type and opens it. False when the open is
    // abandoned (no view class, no root object); the caller then disposes.
    bool InitPanel(const PanelConfig& config);

    BasePanel* View() const { return uiPanel.get(); }

    std::unique_ptr<BasePanel> uiPanel;
    PanelLayer panelLayer = PanelLayer::FirstLayer;
    PanelBtnType btnType = PanelBtnType::None;
};

// The controllers of the game's screens: each registers its panel's group code
// and leaves its widgets' events to its view.
template <PanelBtnType Code>
class GroupLogic : public BaseLogic {
public:
    void SetLogicBtnType() override { btnType = Code; }
    void OnHandleCallBack(PanelBtnType) override {}
};

class LoadingLogic : public GroupLogic<PanelBtnType::LoadingPanel> { public: static constexpr const char* Name = "LoadingLogic"; };
class CelebrateLogic : public GroupLogic<PanelBtnType::CelebratePanel> { public: static constexpr const char* Name = "CelebrateLogic"; };
class GameLogic : public GroupLogic<PanelBtnType::GamePanel> { public: static constexpr const char* Name = "GameLogic"; };
class SettingLogic : public GroupLogic<PanelBtnType::SettingPanel> { public: static constexpr const char* Name = "SettingLogic"; };
class TipLogic : public GroupLogic<PanelBtnType::TipPanel> { public: static constexpr const char* Name = "TipLogic"; };
class RateLogic : public GroupLogic<PanelBtnType::RatePanel> { public: static constexpr const char* Name = "RateLogic"; };
class SignLogic : public GroupLogic<PanelBtnType::SignPanel> { public: static constexpr const char* Name = "SignLogic"; };
class ShopLogic : public GroupLogic<PanelBtnType::ShopPanel> { public: static constexpr const char* Name = "ShopLogic"; };
class BattleLogic : public GroupLogic<PanelBtnType::BattlePanel> { public: static constexpr const char* Name = "BattleLogic"; };
class CharacterLogic : public GroupLogic<PanelBtnType::CharacterPanel> { public: static constexpr const char* Name = "CharacterLogic"; };
class LackLogic : public GroupLogic<PanelBtnType::LackPanel> { public: static constexpr const char* Name = "LackLogic"; };
class EquipLogic : public GroupLogic<PanelBtnType::EquipPanel> { public: static constexpr const char* Name = "EquipLogic"; };
class CommonLogic : public GroupLogic<PanelBtnType::CommonPanel> { public: static constexpr const char* Name = "CommonLogic"; };
class PVPLogic : public GroupLogic<PanelBtnType::PVPPanel> { public: static constexpr const char* Name = "PVPLogic"; };
class PVPSettlementLogic : public GroupLogic<PanelBtnType::PVPSettlementPanel> { public: static constexpr const char* Name = "PVPSettlementLogic"; };

// Registers the screens' controllers by class name.
void RegisterPanelLogics();
