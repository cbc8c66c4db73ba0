/*
 * Builds the label over one tower and keeps it in step with the tower's data. The constructor
 * loads the template, looks up its widgets and passes the first data to UpdateTower, which sets
 * the count, the points, the emblem's place and the label's position. The team colour comes
 * separately through SetTeam. Widgets that were not found stay null and are skipped, and the last
 * data is kept so that the label can be placed again without new data.
 */
#include "ui/panels/battle/TowerInfo.h"

#include <string>

#include "core/Common.h"
#include "core/GameTools.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/render/TeamPalette.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

TowerInfo::TowerInfo(const TowerData& towerData, Transform* parent) {
    GameObject* label = GameTools::ResourceLoad(TemplatePath, parent);
    if (label == nullptr) {
        // The loader has named the missing template; the tower goes without a label.
        towerInstanceId = towerData.instanceID;
        return;
    }
    infoTrans = label->transform();
    infoTrans->SetLocalScale(glm::vec3(1.0f));
    infoTrans->SetLocalPosition(glm::vec3(0.0f));
    if (Transform* text = infoTrans->Find("Text")) {
        towerBloodTrans = text;
        towerBloodText = text->gameObject()->GetComponent<Text>();
    }
    if (towerBloodText == nullptr) {
        Log::Error(std::string("the tower label has no troop text: ") + TemplatePath);
    }
    // Only names that begin with "Point" count: "Point2" is taken, "MyPoint" is not. The order in
    // which they are found becomes the index used for lighting and placing them.
    for (Image* image : label->GetComponentsInChildren<Image>(true)) {
        if (image->gameObject()->name().rfind("Point", 0) == 0) {
            pointArr.push_back(image);
        }
    }
    // Hidden until SetTeam shows it, so the first UpdateTower below leaves its place alone.
    if (Transform* emblem = infoTrans->Find("Emblem")) {
        emblemImage = emblem->gameObject()->GetComponent<Image>();
        emblem->gameObject()->SetActive(false);
    }
    UpdateTower(towerData);
}

GameObject* TowerInfo::Object() const { return infoTrans != nullptr ? infoTrans->gameObject() : nullptr; }

void TowerInfo::UpdateTower(const TowerData& towerData) {
    if (towerBloodText != nullptr) {
        // A full tower shows the word and starts no pulse. Below that, each update pulses, even
        // one that brings the same count.
        if (towerData.blood >= Common::MaxBlood) {
            towerBloodText->SetText("Max");
        } else {
            towerBloodText->SetText(std::to_string(towerData.blood));
            // Ends a pulse still running, so that two tweens do not pull at the same scale. The
            // callback copies the transform and the time instead of holding this label.
            Tweens::Kill(towerBloodTrans);
            Transform* pulsing = towerBloodTrans;
            const float back = scaleTime;
            Tweens::DOScale(pulsing, PulseScale, scaleTime)->OnComplete([pulsing, back] {
                Tweens::DOScale(pulsing, 1.0f, back);
            });
        }
    }
    SetPointState(towerData.length, towerData.level);
    // Comes after the text is set, because the emblem's place depends on the width of the new
    // count.
    PlaceEmblem();
    towerInstanceId = towerData.instanceID;
    lastData = towerData;
    PlaceOverTower(towerData);
}

// Spreads the points evenly around the middle: one at 0, two at -15 and 15, three at -30, 0 and
// 30. Any other limit uses the spacing for three.
float TowerInfo::PointX(int index, int limit) {
    switch (limit) {
    case 1:
        return 0.0f;
    case 2:
        return index == 0 ? -15.0f : 15.0f;
    default:
        return -30.0f + 30.0f * static_cast<float>(index);
    }
}

// With length 1 and limit 3 the sprites are Mark_a, Mark_b, Mark_b. When length equals limit all
// points get Mark_a, the disabled ones included.
void TowerInfo::SetPointState(int length, int limit) {
    for (size_t i = 0; i < pointArr.size(); ++i) {
        const int index = static_cast<int>(i);
        Image* point = pointArr[i];
        point->SetEnabled(index < limit);
        point->SetSprite("Game", length == limit || index < length ? "Mark_a" : "Mark_b");
    }
    // Only the points a tower of this level shows move; the others keep their place.
    const int shown = limit == 1 ? 1 : limit == 2 ? 2 : 3;
    for (int i = 0; i < shown && i < static_cast<int>(pointArr.size()); ++i) {
        if (auto* rect = dynamic_cast<RectTransform*>(pointArr[static_cast<size_t>(i)]->transform())) {
            rect->SetAnchoredPosition({PointX(i, limit), PointY});
        }
    }
}

void TowerInfo::SetTeam(int colour) {
    team = colour;
    if (emblemImage == nullptr) {
        return;
    }
    // The range test comes before EmblemName, so -1, the colour of a tower that is gone, just
    // hides the emblem.
    const bool shown = TeamPalette::IsColourBlind() && colour >= 0 && colour < TeamPalette::TeamCount;
    emblemImage->gameObject()->SetActive(shown);
    if (shown) {
        emblemImage->SetSprite("Game", std::string("Emblem_") + TeamPalette::EmblemName(colour));
        // Must follow SetActive, since PlaceEmblem returns early for an inactive emblem.
        PlaceEmblem();
    }
}

// Just left of the count, however wide the number is.
void TowerInfo::PlaceEmblem() {
    if (emblemImage == nullptr || towerBloodText == nullptr || !emblemImage->gameObject()->activeSelf()) {
        return;
    }
    glm::vec2 size(0.0f);
    towerBloodText->PreferredSize(size);
    auto* rect = dynamic_cast<RectTransform*>(emblemImage->transform());
    if (rect != nullptr) {
        // With a count 40 wide and an emblem 20 wide, x is -20 - 4 - 10 = -34.
        rect->SetAnchoredPosition({-size.x * 0.5f - EmblemGap - rect->sizeDelta().x * 0.5f, EmblemY});
    }
}

void TowerInfo::PlaceOverTower(const TowerData& towerData) {
    Camera* game = Common::GameCamera();
    Camera* ui = Common::UICamera();
    if (infoTrans == nullptr || game == nullptr || ui == nullptr) {
        return;
    }
    // The tower and the label are seen by different cameras, so the position goes through screen
    // coordinates. The result holds only for the cameras as they stand now.
    const glm::vec3 screen = game->WorldToScreenPoint(towerData.pos);
    infoTrans->SetPosition(ui->ScreenToWorldPoint(screen));
}
