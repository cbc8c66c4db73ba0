/*
 * Applies purchases to the player's record in UserDataManager. PayGold and UnlockByAd only decide
 * whether the callback runs; the callers pass the Skin or Head change to make in it. Skins travel
 * as one combined number that KindOf and NumberOf take apart.
 */
#include "ui/panels/common/Purchase.h"

#include <memory>

#include "data/save/UserDataManager.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelAds.h"

namespace Purchase {

bool PayGold(int price, const CallBack& then) {
    UserDataManager* user = UserDataManager::Instance();
    // A negative price is refused like a short balance, since subtracting it would add gold. A
    // balance equal to the price is enough.
    if (price < 0 || user->TotalGold() < price) {
        UIPanelManager::Instance()->OpenPanel(PanelType::LackPanel);
        return false;
    }
    user->UpdateGold(-price);
    if (then) {
        then();
    }
    return true;
}

void UnlockByAd(CallBack unlock) {
    // One press, one unlock: a reward reported again finds the flag spent.
    auto pending = std::make_shared<bool>(true);
    // The flag is shared, so copies of this callback spend the same one.
    PanelAds::ShowRewardedAd([pending, unlock = std::move(unlock)] {
        if (!*pending) {
            return;
        }
        *pending = false;
        if (unlock) {
            unlock();
        }
    });
}

namespace Skin {

bool IsOwned(int combined) { return UserDataManager::Instance()->GetSoliderDataByID(combined) != nullptr; }

int Equipped(int kind) {
    UserDataManager* user = UserDataManager::Instance();
    return kind == Soldier ? user->PlayerID() : user->TankID();
}

// For 1002 the kind is soldier and the number 2, compared with the current PlayerID.
bool IsEquipped(int combined) { return Equipped(KindOf(combined)) == NumberOf(combined); }

void Equip(int combined) {
    UserDataManager* user = UserDataManager::Instance();
    if (KindOf(combined) == Soldier) {
        user->UpdatePlayerID(NumberOf(combined));
    } else {
        user->UpdateTankID(NumberOf(combined));
    }
}

void Unlock(int combined) {
    UserDataManager::Instance()->UpdateSoliderData(combined, KindOf(combined), 1, 1, 1.0f);
    // The record is written first, so the skin is owned by the time it is equipped.
    Equip(combined);
}

int Level(int combined) {
    const SoliderData* record = UserDataManager::Instance()->GetSoliderDataByID(combined);
    return record != nullptr ? record->lv : 1;
}

} // namespace Skin

namespace Head {

bool IsOwned(int id) { return UserDataManager::Instance()->IsExistHead(id); }

void Unlock(int id) {
    UserDataManager* user = UserDataManager::Instance();
    user->AddHeadIndex(id);
    user->UpdateHeadID(id);
}

} // namespace Head

} // namespace Purchase
