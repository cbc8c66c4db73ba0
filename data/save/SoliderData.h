#pragma once
// One unlocked skin of the player. id is 1000 x type + the skin's index, so soldier
// skins are 1001, 1002, ... and tank skins 2001, 2002, ...

class SoliderData {
public:
    int id = 0;
    int type = 0;
    int lv = 0;
    int propertyType = 0;
    float propertyValue = 0.0f;

    SoliderData() = default;
    SoliderData(int id, int type, int lv, int propertyType, float propertyValue);

    // Overwrites every field but id.
    void UpdateSoliderData(int type, int lv, int propertyType, float propertyValue);

    bool operator==(const SoliderData&) const = default;
};
