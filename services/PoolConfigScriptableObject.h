#pragma once
// The pool table: which template each pool type instantiates. It is the JSON
// asset "Configs/PoolConfig":
//   { "configArr": [ { "poolType": "Solider", "prefabPath": "Prefabs/Soldier_001" }, ... ],
//     "effectArr": [ { "effectType": "UpGradEffect", "prefabPath": "Prefabs/Effect_UpGrad" }, ... ] }
// A type is written by its name or its number. A missing or damaged table is
// logged and reads as empty, so every request then finds no row.

#include <string>
#include <vector>

#include "services/EffectPoolType.h"
#include "services/PoolType.h"

struct PoolClassConfig {
    PoolType poolType = PoolType::None;
    std::string prefabPath;
};

struct PoolEffectConfig {
    EffectPoolType effectType = EffectPoolType::None;
    std::string prefabPath;
};

class PoolConfigScriptableObject {
public:
    static constexpr const char* AssetPath = "Configs/PoolConfig";

    // Loaded on first use and kept.
    static const PoolConfigScriptableObject* Instance();
    // A table from JSON text; sourceName names it in error lines.
    static PoolConfigScriptableObject FromText(const std::string& text, const std::string& sourceName);

    // The first row of the type, or nothing.
    const PoolClassConfig* GetConfigByType(PoolType type) const;
    const PoolEffectConfig* GetConfigByType(EffectPoolType type) const;

    std::vector<PoolClassConfig> configArr;
    std::vector<PoolEffectConfig> effectArr;
};
