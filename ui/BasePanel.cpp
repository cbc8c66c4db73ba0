/*
 * Carries a view from its template to its removal. InitPanel copies the row, creates the root
 * under its layer and runs the subclass hooks; after that the view can be opened and closed
 * repeatedly until Dispose drops its subscriptions and root. A null panelObj means there is no
 * root, and the open, hide and dispose paths allow for that.
 */
#include "ui/BasePanel.h"

#include "core/Common.h"
#include "core/GameTools.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "ui/EventCallBack.h"
#include "ui/UIPanelManager.h"

bool BasePanel::InitPanel(const PanelConfig& config) {
    panelLayer = config.panelLayer;
    panelType = config.panelType;
    panelCloseType = config.panelCloseType;
    // Needs panelLayer from above and reports failure only by leaving panelObj null.
    SetPanelLayer(config.panelPath);
    if (panelObj == nullptr) {
        Log::Error(std::string("the panel is null") + PanelTypeName(panelType));
        return false;
    }
    panelTrans = dynamic_cast<RectTransform*>(panelObj->transform());
    panelContainer = panelObj->GetComponent<PanelContainer>();
    if (panelContainer != nullptr) {
        // The names must be packed before the hooks run, because OnAwaken looks up its widgets
        // through the container.
        panelContainer->PackDic();
    }
    OnAwaken();
    Init();
    return true;
}

void BasePanel::SetPanelLayer(const std::string& panelPath) {
    GameObject* parent = nullptr;
    switch (panelLayer) {
    case PanelLayer::FirstLayer:
        parent = Common::FirstLayerObj();
        break;
    case PanelLayer::SeondLayer:
        parent = Common::SecondLayerObj();
        break;
    case PanelLayer::ThirdLayer:
        parent = Common::ThirdLayerObj();
        break;
    default:
        return;
    }
    if (parent == nullptr) {
        Log::Error(std::string("the panel layer is missing from the scene: ") + PanelLayerName(panelLayer));
        return;
    }
    panelObj = GameTools::ResourceLoadPanel(panelPath, parent);
}

void BasePanel::OnOpenPanel() {
    if (panelObj == nullptr) {
        return;
    }
    panelObj->SetActive(true);
    panelObj->transform()->SetLocalPosition(glm::vec3(0.0f));
    panelObj->transform()->SetAsLastSibling();
    RefreshLanguage();
    RefreshPanel();
}

void BasePanel::RefreshLanguage() {
    if (panelObj == nullptr) {
        return;
    }
    for (const Text* text : panelObj->GetComponentsInChildren<Text>(true)) {
        text->RefreshLanguage();
    }
}

void BasePanel::ClosePanel() {
    switch (panelCloseType) {
    case PanelCloseType::Destroy:
        // A controller owns this view, so destruction goes through the manager instead of calling
        // Dispose here.
        UIPanelManager::Instance()->DestroyPanel(panelType);
        break;
    case PanelCloseType::Hide:
        if (panelObj != nullptr) {
            panelObj->SetActive(false);
            // OnOpenPanel moves the root back to zero.
            panelObj->transform()->SetLocalPosition(Common::HidePos);
        }
        break;
    default:
        break;
    }
}

void BasePanel::Dispose() {
    // A destroyed screen hears no more messages.
    for (auto it = subscriptions.rbegin(); it != subscriptions.rend(); ++it) {
        (*it)();
    }
    subscriptions.clear();
    if (panelObj != nullptr) {
        // Hidden at once, since the root itself lives on for DestroyDelay seconds.
        panelObj->SetActive(false);
        World::Current().Destroy(panelObj, DestroyDelay);
    }
    // Cleared so that IsOpen turns false immediately and a second Dispose finds nothing to
    // destroy.
    panelObj = nullptr;
    panelTrans = nullptr;
    panelContainer = nullptr;
}

void BasePanel::SendBtnClickMessage(PanelBtnType code) { EventCallBack::Instance()->OnHandleBtnClick(code); }

bool BasePanel::IsOpen() const { return panelObj != nullptr && panelObj->activeSelf(); }
