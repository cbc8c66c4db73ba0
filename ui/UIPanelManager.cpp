/*
 * Keeps one controller per panel type and routes opening, closing and destroying to it. The first
 * open reads the type's table row, creates the controller by name and lets it build the view;
 * later opens reuse the stored controller. A failed open goes to CannotOpen, which chooses between
 * ending the run, going home and leaving the screen alone. Init has to run before the first open,
 * since it supplies the table.
 */
#include "ui/UIPanelManager.h"

#include <algorithm>
#include <utility>

#include "battle/GameCtrl.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/EventSystem.h"

namespace {

void HoldPressesFor(PanelType panelType) {
    // The world is checked before EventSystem::Get is called, so without a current world no
    // presses are held.
    if (panelType != PanelType::TipPanel && World::CurrentOrNull() != nullptr) {
        EventSystem::Get().HoldPresses(UIPanelManager::ScreenChangeHold);
    }
}

} // namespace

void UIPanelManager::Init() {
    panelConfigScript = PanelConfigScriptObject::Instance();
    panelDic.clear();
}

void UIPanelManager::OpenPanel(PanelType panelType) {
    // The hold starts before it is known whether the panel can open, so a failed open holds
    // presses too. ClosePanel holds them only once it has found the panel.
    HoldPressesFor(panelType);
    if (const auto it = panelDic.find(panelType); it != panelDic.end()) {
        it->second->OpenPanel();
        return;
    }
    const PanelConfig* row = panelConfigScript != nullptr ? panelConfigScript->GetPanelConfigByType(panelType) : nullptr;
    if (row == nullptr) {
        Log::Error(std::string("the panel type is not exist") + PanelTypeName(panelType));
        CannotOpen(panelType, std::string("the panel table ") + PanelConfigScriptObject::AssetPath + ".json has no usable row for it");
        return;
    }
    // The row may be replaced while the panel opens; work on a copy.
    const PanelConfig config = *row;
    // The controller stays in this local pointer until InitPanel succeeds, so GetLogic and IsOpen
    // do not see a half-built panel, and each early return destroys it.
    std::unique_ptr<BaseLogic> logic = TypeRegistry<BaseLogic>::Create(config.LogicType);
    if (!logic) {
        Log::Error("the logicType is null or is not the subClass of baselogic");
        CannotOpen(panelType, "its row in " + std::string(PanelConfigScriptObject::AssetPath) + ".json names the logic " +
                                  config.LogicType + ", which does not exist");
        return;
    }
    logic->RegisterLogicModle();
    if (!logic->InitPanel(config)) {
        // A controller that failed to build still gets its Dispose call before the pointer deletes
        // it.
        logic->Dispose();
        CannotOpen(panelType, "its template " + config.panelPath + ".prefab cannot be built (the line above says why)");
        return;
    }
    // A view that opened this same type while it was being created is replaced by this one.
    if (const auto it = panelDic.find(panelType); it != panelDic.end()) {
        it->second->Dispose();
        panelDic.erase(it);
    }
    panelDic.emplace(panelType, std::move(logic));
}

// Expects the reason as a phrase that fits after "cannot be opened: ". Only the screens handled by
// name log it; for the others the caller has already logged a line.
void UIPanelManager::CannotOpen(PanelType panelType, const std::string& why) {
    const std::string name = PanelTypeName(panelType);
    switch (panelType) {
    case PanelType::LoadingPanel:
    case PanelType::CommonPanel:
    case PanelType::GamePanel:
        // Without these there is no way into the game: a content fault, said and ended.
        Log::Error("the screen " + name + " cannot be opened: " + why + "; the game cannot run without it");
        Application::QuitWith(2);
        return;
    case PanelType::CelebratePanel:
        // The result is already saved: home, with the current level waiting. A world
        // without a home screen in its table (tools, tests of the battle) has no home.
        if (panelConfigScript == nullptr ||
            std::none_of(panelConfigScript->panelArr.begin(), panelConfigScript->panelArr.end(),
                         [](const PanelConfig& row) { return row.panelType == PanelType::GamePanel; })) {
            return;
        }
        Log::Error("the screen " + name + " cannot be opened: " + why + "; the game goes home, the result is saved");
        // This cannot loop back here: if either of these two panels fails to open, its own case
        // above asks for the run to end. Both are requested before GameReady is called.
        OpenPanel(PanelType::CommonPanel);
        OpenPanel(PanelType::GamePanel);
        GameCtrl::Instance()->GameReady(-1);
        return;
    default:
        // Any other panel leaves the screen that asked for it as it was; its line is above.
        return;
    }
}

void UIPanelManager::ClosePanel(PanelType panelType) {
    const auto it = panelDic.find(panelType);
    if (it == panelDic.end()) {
        Log::Info(std::string("the Panel type is not in dic") + PanelTypeName(panelType));
        return;
    }
    HoldPressesFor(panelType);
    // Only the controller is asked to close; this method does not erase the entry, so a panel that
    // was merely hidden is found again by OpenPanel.
    it->second->ClosePanel();
}

void UIPanelManager::DestroyPanel(PanelType panelType) {
    const auto it = panelDic.find(panelType);
    if (it == panelDic.end()) {
        Log::Info(std::string("the Panel type is not in dic") + PanelTypeName(panelType));
        return;
    }
    // Out of the map first: the view's cleanup may open or close other panels.
    std::unique_ptr<BaseLogic> logic = std::move(it->second);
    panelDic.erase(it);
    logic->Dispose();
}

void UIPanelManager::RefreshLanguage() {
    // Hidden panels are refreshed as well, so they show the new language when reopened. A refresh
    // must not destroy its own panel, because erasing the current entry would break this loop.
    for (const auto& [type, logic] : panelDic) {
        logic->ForeceRefresh();
    }
}

void UIPanelManager::Dispose() {
    panelConfigScript = nullptr;
    // The panels are moved to a local map, so a cleanup that closes or destroys another panel
    // finds no entry and cannot change the map being walked.
    auto panels = std::move(panelDic);
    panelDic.clear();
    for (auto& [type, logic] : panels) {
        logic->Dispose();
    }
}

BaseLogic* UIPanelManager::GetLogic(PanelType panelType) const {
    const auto it = panelDic.find(panelType);
    return it != panelDic.end() ? it->second.get() : nullptr;
}

BasePanel* UIPanelManager::GetPanel(PanelType panelType) const {
    BaseLogic* logic = GetLogic(panelType);
    return logic != nullptr ? logic->View() : nullptr;
}

std::vector<BasePanel*> UIPanelManager::OpenPanelsTopmostFirst() const {
    std::vector<BasePanel*> open;
    for (const auto& [type, logic] : panelDic) {
        BasePanel* panel = GetPanel(type);
        // panelObj is checked here because rank below reads its transform without a test.
        if (panel != nullptr && panel->IsOpen() && panel->panelObj != nullptr) {
            open.push_back(panel);
        }
    }
    // Pairs compare by layer first and by sibling index only on a tie: (2, 0) ranks above (1, 5),
    // and (1, 5) above (1, 3).
    const auto rank = [](const BasePanel* panel) {
        return std::make_pair(static_cast<int>(panel->panelLayer), panel->panelObj->transform()->GetSiblingIndex());
    };
    std::sort(open.begin(), open.end(), [&](const BasePanel* a, const BasePanel* b) { return rank(a) > rank(b); });
    return open;
}

bool UIPanelManager::IsOpen(PanelType panelType) const {
    BasePanel* panel = GetPanel(panelType);
    return panel != nullptr && panel->IsOpen();
}

namespace {

// Forwards the calls of the PanelService interface to the manager, so code that opens panels
// through PanelOpener needs no UI header.
class UIPanelService : public PanelService {
public:
    void Open(PanelType type) override { UIPanelManager::Instance()->OpenPanel(type); }
    void Close(PanelType type) override { UIPanelManager::Instance()->ClosePanel(type); }
};

} // namespace

void InstallPanelService() { PanelOpener::Install(std::make_unique<UIPanelService>()); }

// Has to run before the first OpenPanel, which finds controllers by the class name in the table
// row.
void RegisterPanelFramework() {
    ComponentRegistry::Register<PanelContainer>();
    RegisterPanelLogics();
}
