/*
 * Works out what each slot of the sign-in week pays. SlotOf turns a claim count into a slot and
 * RewardOf turns the slot into a reward, trying Prize for the last slot and falling back to
 * GoldReward. Nothing is cached: the prize is searched anew on each call against what the player
 * owns at that moment.
 */
#include "ui/panels/sign/SignTrack.h"

#include <climits>

#include "data/catalogue/ConfigData.h"
#include "data/save/UserDataManager.h"
#include "engine/Language.h"

namespace SignTrack {

namespace {

constexpr int PrizeSlot = Days - 1;
constexpr int LockedByGold = 1;

Reward GoldReward(int slot) {
    Reward reward;
    // The index is not checked, so slot must lie between 0 and Days - 1. Atlas and sprite keep the
    // coin defaults of Reward.
    reward.gold = DayGold[static_cast<size_t>(slot)];
    reward.label = "+" + std::to_string(reward.gold);
    return reward;
}

// The cheapest item still for sale for gold: soldiers, then tanks, then heads, by id
// at equal prices. Items unlocked by an advertisement stay the ad's to give.
Reward Prize() {
    Reward best;
    int bestPrice = INT_MAX;
    UserDataManager* user = UserDataManager::Instance();
    ConfigData* tables = ConfigData::Instance();
    const auto consider = [&](int price, const Reward& candidate) {
        // The strict comparison keeps the first candidate among equal prices, so the order of the
        // calls and of the table rows decides ties. A price of 0 or less is never chosen.
        if (price > 0 && price < bestPrice) {
            bestPrice = price;
            best = candidate;
        }
    };
    const auto skins = [&](const auto* table, int kind, const char* kindName) {
        if (table == nullptr) {
            return;
        }
        for (const auto& skin : *table) {
            // Row 5 of kind 2 becomes 2005, the form in which ownership is asked and the reward is
            // stored.
            const int combined = kind * 1000 + skin.id;
            if (skin.lockType != LockedByGold || user->IsExistSolider(combined)) {
                continue;
            }
            Reward candidate;
            candidate.skinId = combined;
            candidate.atlas = "Player";
            candidate.sprite = skin.icon;
            candidate.label = skin.name.empty() ? std::string(kindName) : skin.name;
            consider(skin.lockValue, candidate);
        }
    };
    skins(tables->PlayerDataArr(), 1, Translatable("Soldier"));
    skins(tables->TankArr(), 2, Translatable("Tank"));
    if (const auto* heads = tables->HeadArr()) {
        for (const HeadConfig& head : *heads) {
            if (head.lockType != LockedByGold || user->IsExistHead(head.id)) {
                continue;
            }
            Reward candidate;
            candidate.headId = head.id;
            candidate.atlas = "Head";
            candidate.sprite = head.icon;
            candidate.label = Translatable("New head");
            consider(head.lockValue, candidate);
        }
    }
    // With nothing left to buy, best still has both ids at 0, which RewardOf recognises through
    // IsItem.
    return best;
}

} // namespace

// 6 claims give slot 6, 7 give slot 0 again and 8 give slot 1.
int SlotOf(int claimsMade) { return claimsMade <= 0 ? 0 : claimsMade % Days; }

Reward RewardOf(int slot) {
    if (slot == PrizeSlot) {
        const Reward prize = Prize();
        if (prize.IsItem()) {
            return prize;
        }
    }
    return GoldReward(slot);
}

} // namespace SignTrack
