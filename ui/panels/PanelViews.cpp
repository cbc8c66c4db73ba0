#include "ui/panels/PanelViews.h"

#include "engine/TypeRegistry.h"
#include "ui/panels/battle/BattlePanel.h"
#include "ui/panels/common/TipPanel.h"
#include "ui/panels/result/CelebratePanel.h"

void RegisterPanelViews() {
    TypeRegistry<BasePanel>::Register<TipPanel>();
    TypeRegistry<BasePanel>::Register<BattlePanel>();
    TypeRegistry<BasePanel>::Register<CelebratePanel>();
}
