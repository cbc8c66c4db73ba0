#pragma once
// The matchmaking screen of a PVP match. It lists the player and the one to
// three opponents the battle manager will play, with names and flags drawn
// from the catalogue, and stages a four-second search: the wait mark turns,
// after two seconds the opponents' names and flags appear, the list goes and
// the battle banner drops in, and at four seconds the battle starts. Every
// opening starts the search again; the search of an earlier opening is dropped,
// so one opening starts one battle.

#include <string>
#include <vector>

#include "engine/tween/Sequence.h"
#include "ui/BasePanel.h"

class FlagName;
class GameObject;
class Image;
class RandomName;
class RectTransform;
class Text;
class Transform;

// One entry of the search list: a name and a flag.
class MateItem {
public:
    explicit MateItem(Transform* trans);

    void SetItemState(bool state);
    // The name and the flag together.
    void SetMateDataState(bool state);
    // The player's own entry: the stored name and no flag.
    void UpdateMateItem();
    void UpdateMateItem(const RandomName& name, const FlagName& flag);

    GameObject* itemObj = nullptr;
    Transform* itemTrans = nullptr;
    Text* nameText = nullptr;
    Image* flagImage = nullptr;
};

class PVPPanel : public BasePanel {
public:
    static constexpr const char* Name = "PVPPanel";
    // The list's size in its own units: one opponent, and each more.
    static constexpr float ListWidth = 891.0f;
    static constexpr float ListHeight = 1060.0f;
    static constexpr float ListStep = 200.0f;
    // The search's timeline, in seconds from the opening.
    static constexpr float RevealTime = 2.0f;
    static constexpr float ListGoneTime = 2.5f;
    static constexpr float BannerDropTime = 0.5f;
    static constexpr float BattleTime = 4.0f;
    // The wait mark turns clockwise at this many degrees a second.
    static constexpr float WaitSpin = 30.0f;

    static float ListHeightFor(int opponents) { return ListHeight + ListStep * static_cast<float>(opponents - 1); }

    void OnAwaken() override;
    void Init() override;
    void OnOpenPanel() override;
    void ClosePanel() override;
    void Dispose() override;

    void OnHandleMateNum(int num);
    void ResetBattle();
    void ShowItemData();

    int PlayerNum() const { return playerNum; }
    const std::vector<MateItem>& Items() const { return itemArr; }

private:
    void StartBattle();
    void StopSequence();

    RectTransform* battleTrans = nullptr;
    GameObject* searchObj = nullptr;
    RectTransform* searchTrans = nullptr;
    RectTransform* waitTrans = nullptr;
    std::vector<MateItem> itemArr;
    int playerNum = -1;
    SequencePtr battleSequence;
};
