/*
 * Turns the JSON panel table into PanelConfig rows and answers lookups by panel type. Init fetches
 * the text and passes it to LoadFromText, which clears the old table, checks each row with ReadRow
 * and then builds the map that lookups use. A faulty row costs only itself, while a faulty
 * document leaves the table empty.
 */
#include "ui/PanelConfigScriptObject.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

// An enumeration field given as a name or a number.
std::string EnumText(const nlohmann::json& value) {
    // Both spellings become text, so the parsers have one input form: "Hide" stays as it is and 0
    // becomes "0". Any other JSON kind gives an empty text.
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_integer()) {
        return std::to_string(value.get<int>());
    }
    return {};
}

// Fills out field by field, so after a false return it may be half filled and must be dropped. A
// fault goes with false; a notice goes with true, for a row that is usable after a correction.
bool ReadRow(const nlohmann::json& row, PanelConfig& out, std::string& fault, std::string& notice) {
    if (!row.is_object()) {
        fault = "the row is not an object";
        return false;
    }
    const auto field = [&](const char* key) -> const nlohmann::json* {
        const auto it = row.find(key);
        return it != row.end() ? &*it : nullptr;
    };
    const nlohmann::json* type = field("panelType");
    if (type == nullptr || !ParsePanelTypeText(EnumText(*type), out.panelType)) {
        fault = "panelType";
        return false;
    }
    const nlohmann::json* layer = field("panelLayer");
    // A missing layer keeps the default FirstLayer. The number 7 fails the parser but is stored as
    // layer 7, while an unknown name rejects the row.
    if (layer != nullptr && !ParsePanelLayer(EnumText(*layer), out.panelLayer)) {
        // An unknown layer is kept as its number: opening such a panel fails with its own line.
        if (!layer->is_number_integer()) {
            fault = "panelLayer";
            return false;
        }
        out.panelLayer = static_cast<PanelLayer>(layer->get<int>());
    }
    const nlohmann::json* closeType = field("panelCloseType");
    if (closeType != nullptr && !ParsePanelCloseType(EnumText(*closeType), out.panelCloseType)) {
        if (!closeType->is_number_integer()) {
            fault = "panelCloseType";
            return false;
        }
        // A number of no close type would leave the panel open for good: it hides.
        out.panelCloseType = PanelCloseType::Hide;
        notice = "panelCloseType " + closeType->dump() + " is outside 0 (Hide) to 1 (Destroy); Hide is used";
    }
    const nlohmann::json* logic = field("LogicType");
    const nlohmann::json* path = field("panelPath");
    if (logic == nullptr || !logic->is_string()) {
        fault = "LogicType";
        return false;
    }
    if (path == nullptr || !path->is_string()) {
        fault = "panelPath";
        return false;
    }
    out.LogicType = logic->get<std::string>();
    out.panelPath = path->get<std::string>();
    return true;
}

} // namespace

void PanelConfigScriptObject::Init() {
    const auto asset = Resources::LoadText(AssetPath);
    if (!asset) {
        Log::Error(std::string("the panel table is missing, no panel can be opened: ") + AssetPath);
        return;
    }
    LoadFromText(asset->text, AssetPath);
}

void PanelConfigScriptObject::LoadFromText(const std::string& text, const std::string& sourceName) {
    panelArr.clear();
    panelDic.clear();
    // The false argument turns exceptions off: bad text gives a discarded value, which the next
    // check catches.
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded() || !data.is_object() || !data.contains("panelArr") || !data["panelArr"].is_array()) {
        Log::Error("the panel table is malformed, it is left empty: " + sourceName);
        return;
    }
    int index = 0;
    for (const nlohmann::json& row : data["panelArr"]) {
        PanelConfig config;
        std::string fault;
        std::string notice;
        if (ReadRow(row, config, fault, notice)) {
            panelArr.push_back(config);
            if (!notice.empty()) {
                Log::Error("the panel table row " + std::to_string(index) + " of " + sourceName + ": " + notice);
            }
        } else {
            Log::Error("the panel table row is skipped: " + sourceName + ": row " + std::to_string(index) + ": " + fault);
        }
        // Counts skipped rows too, so a logged number is the row's place in the JSON array,
        // starting at 0.
        ++index;
    }
    BuildDic();
}

// Only adds and overwrites, so LoadFromText has to empty panelDic first. With two rows of one
// type, panelArr keeps both and the map holds the later one.
void PanelConfigScriptObject::BuildDic() {
    // A later row of the same type replaces an earlier one.
    for (const PanelConfig& row : panelArr) {
        panelDic[row.panelType] = row;
    }
}

// The pointer leads into panelDic and dies when LoadFromText clears the map, so copy the row if a
// reload can happen while it is in use.
const PanelConfig* PanelConfigScriptObject::GetPanelConfigByType(PanelType type) const {
    const auto it = panelDic.find(type);
    if (it == panelDic.end()) {
        Log::Error(std::string("the config is not in dic") + PanelTypeName(type));
        return nullptr;
    }
    return &it->second;
}
