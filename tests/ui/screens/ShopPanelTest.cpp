// The shop under the navigation bar's shop tab, pressed by widget path: it lists
// exactly what the player does not own, a purchase takes the good out of the
// grid and shows it owned on the equipment and character screens, a shortage
// opens the shortage dialog, an advertisement unlocks only once it was watched,
// and the grid recycles its rows as it scrolls.

#include <algorithm>
#include <string>
#include <vector>

#include "data/save/JsonDataTool.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "ui/ScreensFixture.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/panels/home/CommonPanel.h"
#include "ui/panels/shop/ShopPanel.h"

namespace {

const char* const Content = "ShopPanel/ShopList/Viewport/Content";

class ShopPanelTest : public ScreensTest {
protected:
    // Home at a level with every tab, holding gold, then the shop tab pressed.
    void OpenShop(int gold = 0) {
        Record(21);
        StartAtHome();
        UserDataManager::Instance()->UpdateGold(gold);
        ASSERT_EQ(Run("click CommonPanel/ShopBtn\nwait 0.3\n"), "");
        ASSERT_TRUE(IsOpen(PanelType::ShopPanel));
        ForgetSounds();
    }
    ShopPanel* Shop() { return Panel<ShopPanel>(PanelType::ShopPanel); }

    // The cards the grid shows, row by row from the top of its content.
    static std::vector<std::string> ShownCards() {
        std::vector<std::string> names;
        GameObject* content = UiScript::Resolve(Content);
        if (content == nullptr) {
            return names;
        }
        for (Transform* row : content->transform()->children()) {
            for (Transform* card : row->children()) {
                if (card->gameObject()->activeSelf()) {
                    names.push_back(card->gameObject()->name());
                }
            }
        }
        return names;
    }
    // Every good behind the grid, by its card's name.
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        for (const ShopGoods::Good& good : Shop()->Goods()) {
            names.push_back(good.Key());
        }
        return names;
    }
    // The script path of a card the grid shows now ("" when it shows none of that name).
    static std::string Card(const std::string& key) {
        GameObject* content = UiScript::Resolve(Content);
        if (content == nullptr) {
            return "";
        }
        for (Transform* row : content->transform()->children()) {
            for (Transform* card : row->children()) {
                if (card->gameObject()->activeSelf() && card->gameObject()->name() == key) {
                    return std::string(Content) + "/" + row->gameObject()->name() + "/" + key;
                }
            }
        }
        return "";
    }
    static bool Owns(int combined) { return UserDataManager::Instance()->IsExistSolider(combined); }
    static int SavedGold() { return JsonDataTool::ReadJson<UserData>(UserDataManager::FileName)->totalGold; }

    // Owns the skins and heads given, besides what every new player owns.
    static void Own(const std::vector<int>& skins, const std::vector<int>& heads) {
        UserDataManager* user = UserDataManager::Instance();
        for (const int skin : skins) {
            user->UpdateSoliderData(skin, skin / 1000, 1, 1, 1.0f);
        }
        for (const int head : heads) {
            user->AddHeadIndex(head);
        }
    }
};

std::vector<std::string> Keys(const std::vector<int>& skins, const std::vector<int>& heads) {
    std::vector<std::string> keys;
    for (const int skin : skins) {
        keys.push_back("Skin" + std::to_string(skin));
    }
    for (const int head : heads) {
        keys.push_back("Head" + std::to_string(head));
    }
    return keys;
}

} // namespace

TEST_F(ShopPanelTest, TheShopListsExactlyWhatIsNotOwned) {
    struct Case {
        const char* name;
        std::vector<int> ownedSkins;
        std::vector<int> ownedHeads;
        std::vector<std::string> listed;
    };
    const std::vector<int> allSkins = {1002, 1003, 1004, 1005, 1006, 2002, 2003, 2004, 2005, 2006};
    const std::vector<int> allHeads = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Case cases[] = {
        {"a new player", {}, {},
         Keys({1002, 1003, 1004, 1005, 1006, 2002, 2003, 2004, 2005, 2006}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
        {"some of each kind", {1002, 1005, 2006}, {3, 12},
         Keys({1003, 1004, 1006, 2002, 2003, 2004, 2005}, {2, 4, 5, 6, 7, 8, 9, 10, 11})},
        {"every skin, no head", allSkins, {}, Keys({}, allHeads)},
        {"one head left", allSkins, {2, 3, 4, 5, 6, 7, 8, 9, 10, 12}, Keys({}, {11})},
        {"everything", allSkins, allHeads, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Own(c.ownedSkins, c.ownedHeads);
        OpenShop();
        EXPECT_EQ(Listed(), c.listed);
        // The grid shows them in order from its top, as many as its rows hold.
        const std::vector<std::string> shown = ShownCards();
        ASSERT_LE(shown.size(), c.listed.size());
        EXPECT_EQ(shown, std::vector<std::string>(c.listed.begin(), c.listed.begin() + static_cast<long>(shown.size())));
        EXPECT_EQ(shown.size(), std::min<size_t>(c.listed.size(), static_cast<size_t>(Shop()->RowCount() * 3)));
        EXPECT_EQ(Run(std::string("expect-active ShopPanel/EmptyState ") + (c.listed.empty() ? "true" : "false") + "\n"),
                  "");
    }
}

TEST_F(ShopPanelTest, ACardShowsItsPriceOrItsAdvertisement) {
    OpenShop();
    const std::string ranger = Card("Skin1002");
    const std::string knight = Card("Skin1003");
    const std::string head2 = Card("Head2");
    ASSERT_NE(ranger, "");
    ASSERT_NE(knight, "");
    EXPECT_EQ(Run("expect-text " + ranger + "/Skin/PlayerName Ranger\n"
                  "expect-sprite " + ranger + "/Skin/PlayerIcon Soldier_002\n"
                  "expect-active " + ranger + "/GoldBtn true\n"
                  "expect-text " + ranger + "/GoldBtn/Label 500\n"
                  "expect-active " + ranger + "/ADBtn false\n"
                  "expect-active " + ranger + "/Head false\n"
                  "expect-active " + knight + "/ADBtn true\n"
                  "expect-text " + knight + "/ADBtn/Label Watch ad\n"
                  "expect-active " + knight + "/GoldBtn false\n"),
              "");
    // Heads sit further down: scroll to them and their cards carry their own buttons.
    if (head2.empty()) {
        ASSERT_EQ(Run("drag 360,500 360,900\nwait 1\n"), "");
    }
    const std::string head = Card("Head2");
    ASSERT_NE(head, "");
    EXPECT_EQ(Run("expect-active " + head + "/Skin false\n"
                  "expect-sprite " + head + "/Head/HeadItem Head_002\n"
                  "expect-active " + head + "/Head/GoldBtn true\n"
                  "expect-text " + head + "/Head/GoldBtn/Label 600\n"
                  "expect-active " + head + "/Head/ADBtn false\n"
                  "expect-active " + head + "/GoldBtn false\n"),
              "");
}

TEST_F(ShopPanelTest, AGoldPurchaseLeavesTheShopAndIsOwnedOnTheEquipmentScreen) {
    OpenShop(500);
    // The equipment screen was seen before: its cards must not keep the old state.
    ASSERT_EQ(Run("click CommonPanel/EquipBtn\nwait 0.3\nclick CommonPanel/ShopBtn\nwait 0.3\n"), "");
    ForgetSounds();
    ASSERT_NE(Card("Skin1002"), "");
    EXPECT_EQ(Run("click " + Card("Skin1002") + "/GoldBtn\nwait 0.1\nexpect-text CommonPanel/GoldNum 0\n"), "");
    EXPECT_TRUE(Owns(1002));
    EXPECT_EQ(UserDataManager::Instance()->PlayerID(), 2); // worn at once, as the equipment screen does
    EXPECT_EQ(SavedGold(), 0);
    EXPECT_EQ(Played("UI_Click"), 1);
    EXPECT_EQ(Played("Coin_Change"), 1);
    EXPECT_FALSE(IsOpen(PanelType::LackPanel));
    EXPECT_EQ(Card("Skin1002"), "");
    EXPECT_EQ(Listed().front(), "Skin1003");
    EXPECT_EQ(ShownCards().front(), "Skin1003");

    // The equipment tab closes the shop and shows the skin owned and worn.
    EXPECT_EQ(Run("click CommonPanel/EquipBtn\nwait 0.3\n"
                  "expect-text EquipPanel/SoliderName Ranger\n"
                  "expect-active EquipPanel/EquipImage true\n"
                  "expect-active EquipPanel/GoldBtn false\n"
                  "expect-active EquipPanel/ItemList/SoliderContent/Skin1002/SelectImage true\n"
                  "expect-active EquipPanel/ItemList/SoliderContent/Skin1001/SelectImage false\n"),
              "");
    EXPECT_FALSE(IsOpen(PanelType::ShopPanel));

    // Back in the shop, it stays out.
    EXPECT_EQ(Run("click CommonPanel/ShopBtn\nwait 0.3\n"), "");
    EXPECT_FALSE(IsOpen(PanelType::EquipPanel));
    EXPECT_EQ(Card("Skin1002"), "");
}

TEST_F(ShopPanelTest, AHeadBoughtLeavesTheShopBecomesTheAvatarAndIsOwnedOnTheCharacterScreen) {
    Own({1002, 1003, 1004, 1005, 1006, 2002, 2003, 2004, 2005, 2006}, {});
    OpenShop(600);
    ASSERT_NE(Card("Head2"), "");
    EXPECT_EQ(Run("click " + Card("Head2") + "/Head/GoldBtn\nwait 0.1\n"
                  "expect-text CommonPanel/GoldNum 0\nexpect-sprite CommonPanel/PlayerIcon Head_002\n"),
              "");
    EXPECT_TRUE(UserDataManager::Instance()->IsExistHead(2));
    EXPECT_EQ(UserDataManager::Instance()->HeadID(), 2);
    EXPECT_EQ(Played("UI_Click"), 1);
    EXPECT_EQ(Played("Coin_Change"), 1);
    EXPECT_EQ(Card("Head2"), "");
    EXPECT_EQ(ShownCards().front(), "Head3");

    EXPECT_EQ(Run("click CommonPanel/PlayerBtn\nwait 0.4\n"
                  "expect-active CharacterPanel/Dialog/HeadList/Content/Head2/MaskObj false\n"
                  "expect-active CharacterPanel/Dialog/HeadList/Content/Head2/SelectObj true\n"
                  "expect-sprite CharacterPanel/HeadIcon Head_002\n"),
              "");
}

TEST_F(ShopPanelTest, OneGoldShortOpensTheShortageDialogAndChangesNothing) {
    struct Case {
        const char* key;
        const char* button;
        int gold;
    };
    for (const Case c : {Case{"Skin1002", "/GoldBtn", 499}, Case{"Head2", "/Head/GoldBtn", 599}}) {
        SCOPED_TRACE(c.key);
        Fresh();
        if (std::string(c.key).starts_with("Head")) {
            Own({1002, 1003, 1004, 1005, 1006, 2002, 2003, 2004, 2005, 2006}, {});
        }
        OpenShop(c.gold);
        const std::vector<std::string> before = Listed();
        ASSERT_NE(Card(c.key), "");
        EXPECT_EQ(Run("click " + Card(c.key) + c.button + "\nwait 0.1\nexpect-active LackPanel/ADBtn true\n"), "");
        EXPECT_TRUE(IsOpen(PanelType::LackPanel));
        EXPECT_EQ(UserDataManager::Instance()->TotalGold(), c.gold);
        EXPECT_EQ(Run("wait 0.1\n"), "");
        EXPECT_EQ(Listed(), before); // still for sale, nothing bought
        EXPECT_FALSE(UserDataManager::Instance()->IsExistHead(2));
        EXPECT_EQ(Played("UI_Click"), 1);
        EXPECT_EQ(Played("Coin_Change"), 0);
        EXPECT_NE(Card(c.key), "");
    }
}

TEST_F(ShopPanelTest, AnAdvertisementUnlocksOnlyOnceItRanToItsEnd) {
    std::vector<PanelAds::CallBack> rewards;
    std::vector<PanelAds::CallBack> failures;
    PanelAds::Install(
        [&](PanelAds::CallBack onReward, PanelAds::CallBack onFail) {
            rewards.push_back(onReward);
            failures.push_back(onFail);
        },
        [](bool) {});
    OpenShop();
    ASSERT_NE(Card("Skin1003"), "");
    EXPECT_EQ(Run("click " + Card("Skin1003") + "/ADBtn\nwait 0.1\n"), "");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(Played("UI_Click"), 1);
    // Still playing, or skipped: nothing changes and the knight stays for sale.
    if (failures[0]) {
        failures[0]();
    }
    EXPECT_EQ(Run("wait 0.1\n"), "");
    EXPECT_FALSE(Owns(1003));
    EXPECT_NE(Card("Skin1003"), "");

    rewards[0]();
    rewards[0](); // reported twice: unlocked once
    EXPECT_EQ(Run("wait 0.1\n"), "");
    EXPECT_TRUE(Owns(1003));
    EXPECT_EQ(UserDataManager::Instance()->PlayerID(), 3);
    EXPECT_EQ(Card("Skin1003"), "");
    EXPECT_EQ(UserDataManager::Instance()->TotalGold(), 0);

    // A head's reward that arrives after the shop was left still keeps the head.
    Fresh();
    rewards.clear();
    PanelAds::Install([&](PanelAds::CallBack onReward, PanelAds::CallBack) { rewards.push_back(onReward); },
                      [](bool) {});
    Own({1002, 1003, 1004, 1005, 1006, 2002, 2003, 2004, 2005, 2006}, {});
    OpenShop();
    ASSERT_NE(Card("Head3"), "");
    EXPECT_EQ(Run("click " + Card("Head3") + "/Head/ADBtn\nwait 0.1\nclick CommonPanel/BattleBtn\nwait 0.3\n"), "");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_FALSE(IsOpen(PanelType::ShopPanel));
    rewards[0]();
    EXPECT_TRUE(UserDataManager::Instance()->IsExistHead(3));
    EXPECT_EQ(Run("wait 0.1\nexpect-sprite CommonPanel/PlayerIcon Head_003\nclick CommonPanel/ShopBtn\nwait 0.3\n"), "");
    EXPECT_EQ(Card("Head3"), "");
    EXPECT_EQ(ShownCards().front(), "Head2");
}

TEST_F(ShopPanelTest, TheGridRecyclesItsRowsAsItScrolls) {
    OpenShop();
    const int rows = Shop()->RowCount();
    ASSERT_GT(rows, 0);
    ASSERT_LT(rows * 3, 21) << "the window shows every good: nothing to recycle";
    EXPECT_EQ(Card("Head12"), "");
    // Up to the end of the grid, a drag at a time (the points count from the bottom).
    for (int i = 0; i < 4 && Card("Head12").empty(); ++i) {
        ASSERT_EQ(Run("drag 360,400 360,1150\nwait 1.2\n"), "");
    }
    EXPECT_NE(Card("Head12"), "");
    EXPECT_EQ(Card("Skin1002"), "");
    EXPECT_EQ(Shop()->RowCount(), rows); // the same rows, showing other goods
    const std::vector<std::string> shown = ShownCards();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Head12");

    // A purchase down there keeps the grid where it stands, one good shorter.
    UserDataManager::Instance()->UpdateGold(1200);
    ASSERT_NE(Card("Head7"), "");
    ASSERT_EQ(Run("click " + Card("Head7") + "/Head/GoldBtn\nwait 0.3\n"), "");
    EXPECT_TRUE(UserDataManager::Instance()->IsExistHead(7));
    EXPECT_EQ(Card("Head7"), "");
    EXPECT_NE(Card("Head12"), "");
    EXPECT_EQ(Card("Skin1002"), "");
    EXPECT_EQ(ShownCards().back(), "Head12");

    // Back to the top: the first goods again.
    for (int i = 0; i < 4 && Card("Skin1002").empty(); ++i) {
        ASSERT_EQ(Run("drag 360,1150 360,400\nwait 1.2\n"), "");
    }
    EXPECT_EQ(ShownCards().front(), "Skin1002");
}

TEST_F(ShopPanelTest, TheTabsSwapTheirPagesAsTheEquipmentTabDoes) {
    OpenShop();
    EXPECT_FALSE(IsOpen(PanelType::GamePanel));
    EXPECT_EQ(Run("click CommonPanel/BattleBtn\nwait 0.3\n"), "");
    EXPECT_TRUE(IsOpen(PanelType::GamePanel));
    EXPECT_FALSE(IsOpen(PanelType::ShopPanel));
    EXPECT_EQ(Run("click CommonPanel/EquipBtn\nwait 0.3\nclick CommonPanel/ShopBtn\nwait 0.3\n"), "");
    EXPECT_TRUE(IsOpen(PanelType::ShopPanel));
    EXPECT_FALSE(IsOpen(PanelType::EquipPanel));
    EXPECT_FALSE(IsOpen(PanelType::GamePanel));
    EXPECT_EQ(Played("UI_Click"), 3); // battle, the equipment screen's focus, shop
    EXPECT_EQ(Panel<CommonPanel>(PanelType::CommonPanel)->TabState(), CommonPanel::ShopTab);
}
