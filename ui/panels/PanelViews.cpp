/*
 * Enters the game's concrete screens in the TypeRegistry kept for BasePanel, one call for each
 * class. The calls pass no objects and read no state: the class given as template argument is all
 * that tells them apart.
 */
#include "ui/panels/PanelViews.h"

#include "engine/TypeRegistry.h"
#include "ui/panels/battle/BattlePanel.h"
#include "ui/panels/character/CharacterPanel.h"
#include "ui/panels/common/TipPanel.h"
#include "ui/panels/equip/EquipPanel.h"
#include "ui/panels/home/CommonPanel.h"
#include "ui/panels/home/GamePanel.h"
#include "ui/panels/home/LoadingPanel.h"
#include "ui/panels/pvp/PVPPanel.h"
#include "ui/panels/pvp/PVPSettlementPanel.h"
#include "ui/panels/result/CelebratePanel.h"
#include "ui/panels/settings/LackPanel.h"
#include "ui/panels/settings/RatePanel.h"
#include "ui/panels/settings/SettingPanel.h"
#include "ui/panels/shop/ShopPanel.h"
#include "ui/panels/sign/SignPanel.h"

// A new screen needs two changes here: its header among the includes, since the template argument
// must be a complete class to be used as a BasePanel, and its own Register line. Forgetting the
// line still compiles, and the screen is then simply absent from the registry.
void RegisterPanelViews() {
    TypeRegistry<BasePanel>::Register<TipPanel>();
    TypeRegistry<BasePanel>::Register<LoadingPanel>();
    TypeRegistry<BasePanel>::Register<CommonPanel>();
    TypeRegistry<BasePanel>::Register<GamePanel>();
    TypeRegistry<BasePanel>::Register<SettingPanel>();
    TypeRegistry<BasePanel>::Register<RatePanel>();
    TypeRegistry<BasePanel>::Register<LackPanel>();
    TypeRegistry<BasePanel>::Register<BattlePanel>();
    TypeRegistry<BasePanel>::Register<CelebratePanel>();
    TypeRegistry<BasePanel>::Register<EquipPanel>();
    TypeRegistry<BasePanel>::Register<CharacterPanel>();
    TypeRegistry<BasePanel>::Register<PVPPanel>();
    TypeRegistry<BasePanel>::Register<PVPSettlementPanel>();
    TypeRegistry<BasePanel>::Register<SignPanel>();
    TypeRegistry<BasePanel>::Register<ShopPanel>();
}
