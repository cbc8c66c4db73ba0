/*
 * Describes how each record type maps to its sheet: type name, sheet and workbook, then the fields
 * in order. ConfigManager takes the table's file name from the sheet name, and the CSV readers
 * match cells to fields by position. Each description is built on the first call and shared by
 * reference afterwards.
 */
#include "data/catalogue/ConfigRecords.h"

namespace {
const char* const WorkBook = "Config.xlsx";
}

const RecordInfo<PlayerConfigure>& PlayerConfigure::Describe() {
    // The sheet name goes into the file path as spelled, here "Configs/solider.bytes", so it can
    // change only together with the file.
    static const RecordInfo<PlayerConfigure> info("PlayerConfigure", {"solider", WorkBook},
        {
            Field("id", &PlayerConfigure::id, PrimeKeyAttribute{}),
            Field("name", &PlayerConfigure::name),
            Field("icon", &PlayerConfigure::icon),
            Field("prefab", &PlayerConfigure::prefab),
            Field("lockType", &PlayerConfigure::lockType),
            Field("lockValue", &PlayerConfigure::lockValue),
            Field("propertyType", &PlayerConfigure::propertyType),
            Field("propertyValue", &PlayerConfigure::propertyValue),
        });
    return info;
}

const RecordInfo<TankConfigure>& TankConfigure::Describe() {
    // Calling PlayerConfigure::Describe() here makes sure the soldier description is built first.
    // The tank adds no fields of its own, only another type name and sheet.
    static const RecordInfo<TankConfigure> info =
        RecordInfo<TankConfigure>::Derived(PlayerConfigure::Describe(), "TankConfigure", {"tank", WorkBook});
    return info;
}

const RecordInfo<SceneConfig>& SceneConfig::Describe() {
    static const RecordInfo<SceneConfig> info("SceneConfig", {"scene", WorkBook},
        {
            Field("id", &SceneConfig::id, PrimeKeyAttribute{}),
            Field("prefabPath", &SceneConfig::prefabPath),
            Field("sceneIcon", &SceneConfig::sceneIcon),
        });
    return info;
}

const RecordInfo<HeadConfig>& HeadConfig::Describe() {
    // The order differs from the skins: icon comes last, so a CSV row's fourth cell fills icon
    // here but prefab in PlayerConfigure. Moving a line changes which cell fills which field.
    static const RecordInfo<HeadConfig> info("HeadConfig", {"headicon", WorkBook},
        {
            Field("id", &HeadConfig::id, PrimeKeyAttribute{}),
            Field("lockType", &HeadConfig::lockType),
            Field("lockValue", &HeadConfig::lockValue),
            Field("icon", &HeadConfig::icon),
        });
    return info;
}

const RecordInfo<RandomName>& RandomName::Describe() {
    static const RecordInfo<RandomName> info("RandomName", {"matename", WorkBook},
        {
            Field("id", &RandomName::id, PrimeKeyAttribute{}),
            Field("name", &RandomName::name),
        });
    return info;
}

const RecordInfo<FlagName>& FlagName::Describe() {
    // Reuses the id and name fields of RandomName, so a change to that layout has to suit the flag
    // sheet too.
    static const RecordInfo<FlagName> info =
        RecordInfo<FlagName>::Derived(RandomName::Describe(), "FlagName", {"flag", WorkBook});
    return info;
}
