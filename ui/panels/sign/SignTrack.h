#pragma once
// The daily sign-in's week of rewards. The track counts claims, not calendar days: the
// n-th claim ever takes slot n mod 7, so a skipped day restarts nothing and the eighth
// claim starts the week again. Days one to six pay growing gold; day seven gives the
// cheapest skin or head still to buy, or a purse of gold once the player owns them all.

#include <array>
#include <string>

namespace SignTrack {

constexpr int Days = 7;
// Gold of days one to seven; day seven's gold is paid only when no prize is left. A week
// (1350 gold and a prize worth 500 to 4000) buys about one mid-priced skin.
constexpr std::array<int, Days> DayGold{100, 150, 200, 250, 300, 350, 500};

struct Reward {
    int gold = 0;
    int skinId = 0; // combined id (kind x 1000 + number), 0 for none
    int headId = 0; // 0 for none
    std::string atlas = "Game";
    std::string sprite = "Icon_Coin";
    std::string label; // "+150", or the prize's name
    bool IsItem() const { return skinId > 0 || headId > 0; }
};

// The slot (0 to 6) of the next claim after this many claims.
int SlotOf(int claimsMade);
// What the slot gives the player as the record stands now.
Reward RewardOf(int slot);

} // namespace SignTrack
