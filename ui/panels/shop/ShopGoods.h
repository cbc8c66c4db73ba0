#pragma once
// What the shop page offers: every soldier skin, tank skin and head the player
// does not own yet and that can be had, for gold or by watching a rewarded
// advertisement, in the tables' order (soldiers, tanks, heads).

#include <string>
#include <vector>

class HeadConfig;
class PlayerConfigure;

namespace ShopGoods {

constexpr int LockedByGold = 1;
constexpr int LockedByAd = 2;

struct Good {
    // The combined skin id (kind x 1000 + number), or 0 for a head.
    int skin = 0;
    // The head id, or 0 for a skin.
    int head = 0;
    int lockType = 0;
    // The gold price when lockType is LockedByGold.
    int price = 0;
    // The table's record, valid while the tables stay as they are: for showing
    // the good at once, never kept.
    const PlayerConfigure* skinRecord = nullptr;
    const HeadConfig* headRecord = nullptr;

    bool IsSkin() const { return skin != 0; }
    // "Skin1002", "Head3": the name its card carries, so a script can find it.
    std::string Key() const;
    bool operator==(const Good& other) const { return skin == other.skin && head == other.head; }
};

// Everything for sale now. An item of a lock type the game does not know
// cannot be had, so it is left out, as the tables leave out a missing table.
std::vector<Good> OnSale();

} // namespace ShopGoods
