#include "ui/BackKey.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Selectable.h"
#include "ui/UIPanelManager.h"

namespace {

// The widget that leaves the panel, when the panel has one and it is shown.
Button* WayBack(const BasePanel& panel) {
    if (panel.panelContainer == nullptr) {
        return nullptr;
    }
    for (const char* name : {"CloseBtn", "BackBtn"}) {
        if (!panel.panelContainer->Has(name)) {
            continue;
        }
        Object* item = panel.panelContainer->RawItem(name);
        auto* button = dynamic_cast<Button*>(item);
        if (button == nullptr) {
            if (auto* object = dynamic_cast<GameObject*>(item)) {
                button = object->GetComponent<Button>();
            }
        }
        if (button != nullptr && button->gameObject()->activeInHierarchy()) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

bool BackKey::Press() {
    UIPanelManager* panels = UIPanelManager::Instance();
    for (BasePanel* panel : panels->OpenPanelsTopmostFirst()) {
        if (panel->panelType == PanelType::TipPanel) {
            panels->ClosePanel(PanelType::TipPanel);
            return true;
        }
        // The bar of gold and level over the home screen is part of the screen below.
        if (panel->panelType == PanelType::CommonPanel) {
            continue;
        }
        if (Button* button = WayBack(*panel)) {
            button->Press();
            return true;
        }
        return false;
    }
    return false;
}
