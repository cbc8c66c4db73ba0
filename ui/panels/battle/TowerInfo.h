#pragma once
// One floating label over a tower: its troop count ("Max" when full), which
// pulses at every change, and a dot for each road the tower may lay, lit for
// the roads it has; in the colour-blind mode the team's emblem beside the
// count. The label owns its object under the HUD's "Towers" container.

#include <vector>

#include "battle/TowerData.h"

class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;

class TowerInfo {
public:
    static constexpr const char* TemplatePath = "Panel/TowerInfo";
    static constexpr float PulseScale = 1.5f;

    // Creates the label under the container and shows the data.
    TowerInfo(const TowerData& towerData, Transform* parent);

    void UpdateTower(const TowerData& towerData);
    // The tower's colour: its emblem shows beside the count in the colour-blind mode.
    void SetTeam(int colour);
    Image* EmblemImage() const { return emblemImage; }
    // Puts the label over its tower again (the camera moved).
    void Replace() { PlaceOverTower(lastData); }
    const TowerData& Data() const { return lastData; }

    int TowerInstanceID() const { return towerInstanceId; }
    GameObject* Object() const;
    Text* BloodText() const { return towerBloodText; }
    const std::vector<Image*>& Points() const { return pointArr; }

    // Where a point of a tower that may lay `limit` roads sits, below the
    // label's anchor.
    static float PointX(int index, int limit);
    static constexpr float PointY = -40.0f;
    // The emblem's gap to the count and its height on the label.
    static constexpr float EmblemGap = 4.0f;
    static constexpr float EmblemY = 2.0f;

private:
    void SetPointState(int length, int limit);
    void PlaceOverTower(const TowerData& towerData);
    void PlaceEmblem();

    Transform* infoTrans = nullptr;
    int towerInstanceId = 0;
    TowerData lastData;
    Text* towerBloodText = nullptr;
    Transform* towerBloodTrans = nullptr;
    std::vector<Image*> pointArr;
    Image* emblemImage = nullptr;
    int team = -1;
    float scaleTime = 0.1f;
};
