/*
 * Runs the life of a screen's controller: it claims a button-code group, creates and opens the
 * view named after the panel type, and gives both back on disposal. RegisterLogicModle has to come
 * first, since it sets the btnType under which the handler is filed and later removed. Refresh,
 * open and close pass to the view and do nothing while there is none.
 */
#include "ui/BaseLogic.h"

#include "engine/TypeRegistry.h"
#include "ui/EventCallBack.h"

void BaseLogic::RegisterLogicModle() {
    SetLogicBtnType();
    // The handler captures this controller, so Dispose must run before the object is destroyed;
    // the destructor does not unregister it.
    EventCallBack::Instance()->RegisterEventCallBack(btnType, [this](PanelBtnType code) { OnHandleCallBack(code); });
    OnAwaken();
}

bool BaseLogic::InitPanel(const PanelConfig& config) {
    panelLayer = config.panelLayer;
    const char* viewName = PanelTypeName(config.panelType);
    uiPanel = TypeRegistry<BasePanel>::Create(viewName);
    if (!uiPanel) {
        Log::Error(std::string("the panelType is null or the panelType is subClass of BasePanel") + viewName);
        return false;
    }
    if (!uiPanel->InitPanel(config)) {
        // The failed view stays in uiPanel until Dispose releases it.
        return false;
    }
    RegisterPanel();
    OpenPanel();
    return true;
}

void BaseLogic::ForeceRefresh() {
    if (uiPanel) {
        uiPanel->ForceRefresh();
    }
}

void BaseLogic::OpenPanel() {
    if (uiPanel) {
        uiPanel->OnOpenPanel();
    }
}

void BaseLogic::ClosePanel() {
    if (uiPanel) {
        uiPanel->ClosePanel();
    }
}

void BaseLogic::Dispose() {
    EventCallBack::Instance()->RemoveEventCallBack(btnType);
    if (uiPanel) {
        uiPanel->Dispose();
    }
    uiPanel.reset();
}

// Has to run before any controller is created by class name.
void RegisterPanelLogics() {
    TypeRegistry<BaseLogic>::Register<LoadingLogic>();
    TypeRegistry<BaseLogic>::Register<CelebrateLogic>();
    TypeRegistry<BaseLogic>::Register<GameLogic>();
    TypeRegistry<BaseLogic>::Register<SettingLogic>();
    TypeRegistry<BaseLogic>::Register<TipLogic>();
    TypeRegistry<BaseLogic>::Register<RateLogic>();
    TypeRegistry<BaseLogic>::Register<SignLogic>();
    TypeRegistry<BaseLogic>::Register<ShopLogic>();
    TypeRegistry<BaseLogic>::Register<BattleLogic>();
    TypeRegistry<BaseLogic>::Register<CharacterLogic>();
    TypeRegistry<BaseLogic>::Register<LackLogic>();
    TypeRegistry<BaseLogic>::Register<EquipLogic>();
    TypeRegistry<BaseLogic>::Register<CommonLogic>();
    TypeRegistry<BaseLogic>::Register<PVPLogic>();
    TypeRegistry<BaseLogic>::Register<PVPSettlementLogic>();
}
