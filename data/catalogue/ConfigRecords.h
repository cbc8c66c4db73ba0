#pragma once
// The records of the six static tables (skins, scenes, heads, opponent names and
// flags). Each type declares its fields once, in Describe(); that order is the
// order of the fields in the table files and in the sheets.

#include <cstdint>
#include <string>

#include "data/tables/RecordInfo.h"

// Base of every table record.
class BaseConfigure {
public:
    virtual ~BaseConfigure() = default;
};

// One soldier skin.
class PlayerConfigure : public BaseConfigure {
public:
    std::int32_t id = 0;
    std::string name;
    std::string icon;
    std::string prefab;
    std::int32_t lockType = 0;
    std::int32_t lockValue = 0;
    std::int32_t propertyType = 0;
    std::int32_t propertyValue = 0;

    static const RecordInfo<PlayerConfigure>& Describe();
};

// One tank skin: the soldier skin's fields, from its own sheet.
class TankConfigure : public PlayerConfigure {
public:
    static const RecordInfo<TankConfigure>& Describe();
};

// One level scenery.
class SceneConfig : public BaseConfigure {
public:
    std::int32_t id = 0;
    std::string prefabPath;
    std::string sceneIcon;

    static const RecordInfo<SceneConfig>& Describe();
};

// One avatar head.
class HeadConfig : public BaseConfigure {
public:
    std::int32_t id = 0;
    std::int32_t lockType = 0;
    std::int32_t lockValue = 0;
    std::string icon;

    static const RecordInfo<HeadConfig>& Describe();
};

// One opponent display name.
class RandomName : public BaseConfigure {
public:
    std::int32_t id = 0;
    std::string name;

    static const RecordInfo<RandomName>& Describe();
};

// One opponent flag: name is the flag's sprite name.
class FlagName : public RandomName {
public:
    static const RecordInfo<FlagName>& Describe();
};
