#pragma once
// The rules of everything the player buys: a price paid in gold, or an unlock
// earned by watching a rewarded advertisement, for skins and heads alike (and
// for any later shop page). The screens play their click sound and refresh
// themselves; these rules decide and change the record.
//
// Paying: when the balance is below the price the shortage dialog opens and
// nothing changes; otherwise the price is spent through UpdateGold (the gold
// message, the coin sound, one save) before the item is handed over.
// Advertising: the unlock runs once when the advertisement was watched to the
// end, even if the network reports the reward twice; with none ready the
// advertising layer shows its tip and nothing changes.

#include <functional>

namespace Purchase {

using CallBack = std::function<void()>;

// Spends price gold and runs then, or opens the shortage dialog. True when paid.
bool PayGold(int price, const CallBack& then);
// Plays a rewarded advertisement; unlock runs at most once, after it was watched.
void UnlockByAd(CallBack unlock);

// Skins: a skin is numbered within its kind; the record keys it kind x 1000 + number.
namespace Skin {
constexpr int Soldier = 1;
constexpr int Tank = 2;
constexpr int Combined(int kind, int id) { return kind * 1000 + id; }
// 1000 to 1999 is a soldier, anything else a tank.
constexpr int KindOf(int combined) { return combined >= 1000 && combined < 2000 ? Soldier : Tank; }
constexpr int NumberOf(int combined) { return combined % 1000; }

bool IsOwned(int combined);
// The equipped number of the kind: what the roads of the next battle emit.
int Equipped(int kind);
bool IsEquipped(int combined);
void Equip(int combined);
// Makes the skin owned (level 1) and equips it.
void Unlock(int combined);
// The level of the owned skin's record, or 1 when it is not owned.
int Level(int combined);
} // namespace Skin

namespace Head {
bool IsOwned(int id);
// Adds the head to the owned list (once) and makes it the current head.
void Unlock(int id);
} // namespace Head

} // namespace Purchase
