/*
 * Builds the shop's list afresh on each call by filtering the configuration tables by lock type
 * and ownership. Both skin tables pass through AddSkins, which tags them with their kind; heads
 * are filtered in OnSale itself. Nothing is cached, so a purchase shows up at the next call.
 */
#include "ui/panels/shop/ShopGoods.h"

#include "data/catalogue/ConfigData.h"
#include "ui/panels/common/Purchase.h"

namespace ShopGoods {

namespace {

bool ForSale(int lockType) { return lockType == LockedByGold || lockType == LockedByAd; }

template <class Records>
void AddSkins(const Records* records, int kind, std::vector<Good>& goods) {
    if (records == nullptr) {
        return; // the table has not arrived: its loader has said so
    }
    for (const auto& record : *records) {
        const int combined = Purchase::Skin::Combined(kind, record.id);
        if (ForSale(record.lockType) && !Purchase::Skin::IsOwned(combined)) {
            // Stores the address of the table's own record, which is why the loop must iterate by
            // reference: a copy would leave the pointer dangling.
            goods.push_back(Good{combined, 0, record.lockType, record.lockValue, &record, nullptr});
        }
    }
}

} // namespace

std::string Good::Key() const { return IsSkin() ? "Skin" + std::to_string(skin) : "Head" + std::to_string(head); }

std::vector<Good> OnSale() {
    std::vector<Good> goods;
    ConfigData* tables = ConfigData::Instance();
    AddSkins(tables->PlayerDataArr(), Purchase::Skin::Soldier, goods);
    AddSkins(tables->TankArr(), Purchase::Skin::Tank, goods);
    // A null head table adds nothing, and the skins already gathered are still returned.
    if (const auto* heads = tables->HeadArr()) {
        for (const auto& record : *heads) {
            if (ForSale(record.lockType) && !Purchase::Head::IsOwned(record.id)) {
                goods.push_back(Good{0, record.id, record.lockType, record.lockValue, nullptr, &record});
            }
        }
    }
    return goods;
}

} // namespace ShopGoods
