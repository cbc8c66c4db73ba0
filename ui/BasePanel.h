#pragma once
// The view of a screen: creates the screen's object tree from its template
// under its layer, finds its widgets by name, wires their events, listens to
// bus messages and shows data. Views are found by the name of their panel type.

#include <functional>
#include <string>
#include <vector>

#include "core/MessageManager.h"
#include "ui/PanelConfigScriptObject.h"
#include "ui/PanelContainer.h"

class GameObject;
class RectTransform;

class BasePanel {
public:
    virtual ~BasePanel() = default;
    BasePanel() = default;
    BasePanel(const BasePanel&) = delete;
    BasePanel& operator=(const BasePanel&) = delete;

    // Once, right after the root object exists: find widgets, add listeners.
    virtual void OnAwaken() {}
    // Once, right after OnAwaken: dictionaries, endless attention tweens.
    virtual void Init() {}
    virtual void ForceRefresh() { RefreshLanguage(); }
    // Puts every text of the panel into the player's language, the hidden ones
    // too. Views that compose texts of their own redo them after calling this.
    virtual void RefreshLanguage();
    // At every open: shows the root above its layer's other panels, then
    // refreshes texts and data. Views call this first.
    virtual void OnOpenPanel();
    virtual void RefreshPanel() {}
    // Hides or destroys the panel by its close type. Views clean up first.
    virtual void ClosePanel();
    // Releases the root object (destroyed 0.2 s later) and every bus subscription.
    virtual void Dispose();

    // Copies the row, creates the root and runs OnAwaken and Init. False, with
    // an error line, when no root object could be made.
    bool InitPanel(const PanelConfig& config);
    // Creates the root object under the layer's object from the template.
    void SetPanelLayer(const std::string& panelPath);
    void SendBtnClickMessage(PanelBtnType code);

    // Subscribes to a bus message for as long as this view exists: the
    // subscription is removed when the view is disposed.
    template <class... A>
    void Listen(const std::string& messageName, const Delegate<A...>& callBack) {
        MessageManager::AddListener<A...>(messageName, callBack);
        subscriptions.push_back([messageName, callBack] { MessageManager::RemoveListener<A...>(messageName, callBack); });
    }

    // The named widget of the template's list as a T, or nothing (logged).
    template <class T>
    T* Get(const std::string& itemName) const {
        if (panelContainer == nullptr) {
            Log::Error("the obj is not in dic ->" + itemName);
            return nullptr;
        }
        return panelContainer->template Get<T>(itemName);
    }

    bool IsOpen() const;
    static constexpr float DestroyDelay = 0.2f;

    PanelType panelType = PanelType::None;
    PanelLayer panelLayer = PanelLayer::FirstLayer;
    PanelCloseType panelCloseType = PanelCloseType::Hide;
    GameObject* panelObj = nullptr;
    RectTransform* panelTrans = nullptr;
    PanelContainer* panelContainer = nullptr;

private:
    std::vector<std::function<void()>> subscriptions;
};
