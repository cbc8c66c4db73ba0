/*
 * Fills the component registry in one pass, which InstallGameWiring runs before it connects the
 * other seams. Battle, debug and ad components are registered here by type, while the panel types
 * come in through two helpers of the UI layer.
 */
#include "game/GameComponents.h"

#include "ads/AdManager.h"
#include "battle/CheckCollider.h"
#include "battle/DebugSphereCollider.h"
#include "battle/DrawLine.h"
#include "battle/GizmosLine.h"
#include "battle/ItemArrow.h"
#include "battle/ItemConfig.h"
#include "battle/ItemPlayer.h"
#include "battle/ItemRoad.h"
#include "battle/SideScenery.h"
#include "game/Game.h"
#include "core/MonoUpdateManager.h"
#include "engine/ComponentRegistry.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/PanelViews.h"

// A new component that a scene or prefab file names needs a line here, or a place in one of the
// panel helpers.
void RegisterGameComponents() {
    ComponentRegistry::Register<Game>();
    ComponentRegistry::Register<MonoUpdateManager>();
    ComponentRegistry::Register<ItemConfig>();
    ComponentRegistry::Register<ItemRoad>();
    ComponentRegistry::Register<ItemPlayer>();
    ComponentRegistry::Register<ItemArrow>();
    ComponentRegistry::Register<SideScenery>();
    // The debug scene's aids; the probe's name keeps it apart from the engine's SphereCollider.
    ComponentRegistry::Register<DebugScene::CheckCollider>();
    ComponentRegistry::Register<DebugScene::SphereCollider>();
    ComponentRegistry::Register<DebugScene::GizmosLine>();
    ComponentRegistry::Register<DebugScene::DrawLine>();
    RegisterPanelFramework();
    RegisterPanelViews();
    ComponentRegistry::Register<AdManager>();
}
