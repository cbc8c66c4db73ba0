#pragma once
// Opens, closes and destroys the screens by panel type. A panel is created on
// its first open from the panel table's row (controller by class name, view by
// the type's name, root object from the template) and then only shown and
// hidden, unless its row says closing destroys it.

#include <map>
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "ui/BaseLogic.h"

class UIPanelManager : public Singleton<UIPanelManager> {
    friend class Singleton<UIPanelManager>;

public:
    void Init() override;
    // Drops the table and destroys every panel.
    void Dispose() override;

    // Opening and closing a screen holds the UI's presses for ScreenChangeHold
    // seconds, so a press meant for the screen that went never lands on the one
    // that came (a tip line over the screen changes nothing and holds none).
    // A panel that cannot open (no table row, no logic, a template that cannot be
    // built) is a content fault, said with its file and why: without the loading,
    // common or home screen the run ends with exit code 2; without the level
    // result the game goes home (the result was saved before it opens).
    void OpenPanel(PanelType panelType);
    void ClosePanel(PanelType panelType);
    static constexpr float ScreenChangeHold = 0.3f;
    void DestroyPanel(PanelType panelType);
    void RefreshLanguage();

    // The controller of an existing panel (open or hidden), or nothing.
    BaseLogic* GetLogic(PanelType panelType) const;
    // The view of an existing panel, or nothing.
    BasePanel* GetPanel(PanelType panelType) const;
    template <class T>
    T* GetPanel(PanelType panelType) const {
        return dynamic_cast<T*>(GetPanel(panelType));
    }
    bool IsOpen(PanelType panelType) const;
    // The open panels, the one drawn on top first: the higher layer, then the
    // later sibling within a layer.
    std::vector<BasePanel*> OpenPanelsTopmostFirst() const;

private:
    void CannotOpen(PanelType panelType, const std::string& why);

public:

private:
    UIPanelManager() = default;

    std::map<PanelType, std::unique_ptr<BaseLogic>> panelDic;
    PanelConfigScriptObject* panelConfigScript = nullptr;
};

// Makes the panel manager the opener behind the battle's panel port.
void InstallPanelService();

// Registers the framework's component and the screens' controllers by name.
void RegisterPanelFramework();
