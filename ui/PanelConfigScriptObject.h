#pragma once
// The panel table: for each panel type the layer it lives under, what closing
// does, its controller's class name and its template's resource path. Loaded
// once from the resource "Configs/PanelConfig":
//   { "panelArr": [ { "panelType": "GamePanel", "panelLayer": "FirstLayer",
//                     "panelCloseType": "Hide", "LogicType": "GameLogic",
//                     "panelPath": "UI/GamePanel" } ] }
// Enumerations may be written as names or numbers.

#include <map>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "ui/PanelTypes.h"

struct PanelConfig {
    PanelType panelType = PanelType::None;
    PanelLayer panelLayer = PanelLayer::FirstLayer;
    PanelCloseType panelCloseType = PanelCloseType::Hide;
    std::string LogicType;
    std::string panelPath;
};

class PanelConfigScriptObject : public Singleton<PanelConfigScriptObject> {
    friend class Singleton<PanelConfigScriptObject>;

public:
    static constexpr const char* AssetPath = "Configs/PanelConfig";

    void Init() override;
    void Dispose() override {}

    // The row of the type, or nothing with an error line.
    const PanelConfig* GetPanelConfigByType(PanelType type) const;

    // Replaces the table with the rows of a JSON text; faulty rows are skipped
    // with a line naming the source and the row.
    void LoadFromText(const std::string& text, const std::string& sourceName);

    std::vector<PanelConfig> panelArr;

private:
    PanelConfigScriptObject() = default;
    void BuildDic();

    std::map<PanelType, PanelConfig> panelDic;
};
