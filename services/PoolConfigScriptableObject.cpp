/*
 * Turns the JSON pool table into two row lists and finds the row of a given type. Instance() loads
 * the text asset on first use and passes it to FromText(), which runs the one ReadRows() template
 * over both lists, each with its own type parser. Bad input costs only what it touches: a bad row
 * is dropped, a bad list stays empty, and unreadable text leaves both lists empty.
 */
#include "services/PoolConfigScriptableObject.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/StaticReset.h"

namespace {

// The initialiser runs once, so the reset is registered once. The registered callback calls
// Loaded() again and must therefore not run before the static is built. After a reset the next
// Instance() call reads the asset again, and pointers handed out earlier are dead.
std::unique_ptr<PoolConfigScriptableObject>& Loaded() {
    static std::unique_ptr<PoolConfigScriptableObject> table = [] {
        StaticReset::Register([] { Loaded().reset(); });
        return std::unique_ptr<PoolConfigScriptableObject>();
    }();
    return table;
}

// Types may be written as names or as numbers.
std::string TypeText(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_integer()) {
        return std::to_string(value.get<int>());
    }
    // Any other JSON kind, such as 2.0 or null, becomes empty text, which the type parsers refuse,
    // so the row is skipped.
    return std::string();
}

template <class Row, class Parse>
void ReadRows(const nlohmann::json& data, const char* arrayKey, const char* typeKey, Parse parse,
              std::vector<Row>& rows, const std::string& sourceName) {
    // An absent list is allowed and logs nothing; only a list of the wrong kind is an error.
    if (!data.contains(arrayKey)) {
        return;
    }
    if (!data[arrayKey].is_array()) {
        Log::Error("malformed pool table " + sourceName + ": \"" + arrayKey + "\" must be a list");
        return;
    }
    int index = 0;
    for (const auto& entry : data[arrayKey]) {
        Row row;
        // The order of the tests matters: the key is read only after is_object() and contains()
        // hold, because operator[] on a const JSON value needs an existing key.
        const bool typed = entry.is_object() && entry.contains(typeKey) && parse(TypeText(entry[typeKey]), row);
        const bool pathed = entry.is_object() && entry.contains("prefabPath") && entry["prefabPath"].is_string();
        if (!typed || !pathed) {
            Log::Error("malformed pool table " + sourceName + ": row " + std::to_string(index) + " of " + arrayKey +
                       " is skipped");
        } else {
            row.prefabPath = entry["prefabPath"].get<std::string>();
            rows.push_back(row);
        }
        // Counts skipped rows too, so the logged number is the row's zero-based place in the JSON
        // list.
        ++index;
    }
}

} // namespace

const PoolConfigScriptableObject* PoolConfigScriptableObject::Instance() {
    auto& table = Loaded();
    if (!table) {
        // The empty table is stored before loading, so a missing asset is logged once and not
        // looked for again on every call.
        table = std::make_unique<PoolConfigScriptableObject>();
        const auto asset = Resources::LoadText(AssetPath);
        if (!asset) {
            Log::Error(std::string("the pool table is missing: ") + AssetPath);
        } else {
            *table = FromText(asset->text, AssetPath);
        }
    }
    return table.get();
}

PoolConfigScriptableObject PoolConfigScriptableObject::FromText(const std::string& text, const std::string& sourceName) {
    PoolConfigScriptableObject table;
    // The false turns exceptions off: broken text yields a discarded value, tested next.
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        Log::Error("malformed pool table " + sourceName + ": not a JSON object");
        return table;
    }
    ReadRows(
        data, "configArr", "poolType",
        [](const std::string& typeText, PoolClassConfig& row) { return ParsePoolType(typeText, row.poolType); },
        table.configArr, sourceName);
    ReadRows(
        data, "effectArr", "effectType",
        [](const std::string& typeText, PoolEffectConfig& row) { return ParseEffectPoolType(typeText, row.effectType); },
        table.effectArr, sourceName);
    return table;
}

// With duplicate types the earlier row wins. The pointer leads into configArr and lasts only while
// that vector is unchanged.
const PoolClassConfig* PoolConfigScriptableObject::GetConfigByType(PoolType type) const {
    for (const auto& row : configArr) {
        if (row.poolType == type) {
            return &row;
        }
    }
    return nullptr;
}

const PoolEffectConfig* PoolConfigScriptableObject::GetConfigByType(EffectPoolType type) const {
    for (const auto& row : effectArr) {
        if (row.effectType == type) {
            return &row;
        }
    }
    return nullptr;
}
