// The shop: catalogue entries to rows and purchases (boosters handed to the game, the price
// taken from the balance, entries that are not sold), the purchase question, the balance
// label, and rows built once.
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Image.h"
#include "sdk/core/Language.h"
#include "sdk/panels/PromptCompt.h"
#include "sdk/panels/ShopComp.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using vantrel::ShopComp;
using vantrel::ShopOffer;

// One booster hand-over as the event carries it. The defaulted comparison lets whole lists of
// grants be checked with EXPECT_EQ, order included.
struct Grant {
    int type;
    int count;
    bool operator==(const Grant&) const = default;
};

// Stands in for the game around the shop. balance_ is the account that the services read and
// change, and grants_ collects what the reward event hands over. A test sets the catalogue and the
// balance, opens the shop, presses a row and then compares both.
class ShopTest : public panels_test::PackagedPanelFixture {
  protected:
    void SetUp() override {
        PackagedPanelFixture::SetUp();
        // The balance as the red-envelope module keeps it: a deduction past 0 is refused.
        vantrel::VantrelSDK::Services services;
        services.redBagBalance = [this] { return balance_; };
        services.redBagAddBalance = [this](int amount) {
            // The return value is the amount really applied, so 0 means nothing was taken. With
            // 249 in the account, a change of -250 would leave -1 and is refused.
            if (amount == 0 || balance_ + amount < 0) return 0;
            balance_ += amount;
            // Sent after the balance has changed, so a listener that asks for the balance gets the
            // new figure.
            vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::UPDATE_RED_BALANCE);
            return amount;
        };
        vantrel::VantrelSDK::SetServices(std::move(services));
        vantrel::EventMgr::ins().register_(
            vantrel::EVENT_KEY::DZP_REWARDS_TO_GAME,
            vantrel::EventHandler([this](const vantrel::EventParam* p) {
                // The cast needs both parameters to hold exactly an int and throws for another
                // type. Grants are kept in the order in which they were sent.
                grants_.push_back({std::any_cast<int>(p->p1), std::any_cast<int>(p->p2)});
            }));
    }
    void TearDown() override {
        // The service functions capture this fixture, so they are replaced before it goes away.
        vantrel::VantrelSDK::SetServices({});
        PackagedPanelFixture::TearDown();
    }

    // Null until the shop has been opened. The row helpers below use the result unchecked, so
    // OpenShop has to come first.
    ShopComp* Shop() const { return mgr().getExistUI<ShopComp>("ShopPanel"); }
    void OpenShop() {
        vantrel::VantrelSDK::OpenShop();
        Settle();
        // A failed assertion here ends only this helper, not the test that called it. The same
        // holds for the assertions in Buy.
        ASSERT_TRUE(Shop());
    }
    // Rows are counted as direct children of the container, so anything else placed there would
    // count as a row.
    int Packages() const { return Shop()->Go_PagContent->childCount(); }
    int Items() const { return Shop()->Go_Content->childCount(); }
    engine::Transform* PackageRow(int i) const { return Shop()->Go_PagContent->GetChild(i); }
    engine::Transform* ItemRow(int i) const { return Shop()->Go_Content->GetChild(i); }
    // The row's buy button, then the question's confirm button.
    void Buy(engine::Transform* row) {
        ASSERT_TRUE(row);
        // Fires the click event directly, because the row is at hand as a pointer while Click
        // takes a path by name.
        row->Find("Btn_Buy")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
        Settle();
        // The buy button alone pays nothing: it opens the question, and the purchase goes on from
        // the confirm button.
        ASSERT_TRUE(mgr().IsOpened("PromptPanel"));
        Click("PromptPanel", "UI/Body/Btn_Confirm");
        Settle();
    }

    int balance_ = 0;
    std::vector<Grant> grants_;
};

TEST_F(ShopTest, EachCatalogueEntryIsSoldAsItSaysOrNotAtAll) {
    // One purchase from a given catalogue. The row counts are checked before buying, and the toast
    // tells a completed sale from a refused one.
    struct Case {
        const char* name;
        std::string shopPag;
        std::string shopcfg;
        int packages;  // rows built
        int items;
        bool buyPackage;  // else the first item
        int balance;
        std::vector<Grant> grants;
        int balanceAfter;
        std::string toast;
    };
    const std::string done = vantrel::Language::G_TIPS_17();
    // The refusal text passes through ConverMinganStr and the success text does not, so the two
    // expected strings are built differently.
    const std::string tooLow = vantrel::CommFun::ConverMinganStr(vantrel::Language::G_TIPS_16());
    // A package is pairs of type and count followed by a price, an item is type, count and price,
    // and entries are split by semicolons. "10,1,11,2,300" therefore hands over {10, 1} and {11,
    // 2} for 300, leaving 700 of 1000. Type 100 hands over no booster. A balance equal to the
    // price is enough; one fen less is refused and nothing moves.
    const std::vector<Case> cases = {
        {"package of two", "10,1,11,2,300", "", 1, 0, true, 1000, {{10, 1}, {11, 2}}, 700, done},
        {"ad removal", "", "100,1,500", 0, 1, false, 900, {}, 400, done},
        {"balance equal to the price", "", "12,2,250", 0, 1, false, 250, {{12, 2}}, 0, done},
        {"balance below the price", "", "13,1,250", 0, 1, false, 249, {}, 249, tooLow},
        {"many packages and items",
         "10,1,300;12,5,13,2,900",
         "11,3,120;100,1,500;13,1,80",
         2,
         3,
         true,
         500,
         {{10, 1}},
         200,
         done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A panel builds its rows only at its first opening. Each case therefore resets the
        // manager, replaces the root object and reloads, or it would see the rows of the case
        // before.
        mgr()._reset();
        engine::Object::DestroyImmediate(root_);
        root_ = engine::GameObject::Create("VantrelSDK", nullptr, true);
        Reload();
        // The catalogue must be set before the shop opens, since that is when the rows are made.
        UseConfig({{"shopPag", c.shopPag}, {"shopcfg", c.shopcfg}});
        balance_ = c.balance;
        grants_.clear();
        OpenShop();
        ASSERT_EQ(Packages(), c.packages);
        ASSERT_EQ(Items(), c.items);
        // Only the first row of the chosen kind is bought. In the last case that is the package
        // for 300, so 500 becomes 200 and the other four rows stay unsold.
        Buy(c.buyPackage ? PackageRow(0) : ItemRow(0));
        EXPECT_EQ(grants_, c.grants);
        EXPECT_EQ(balance_, c.balanceAfter);
        EXPECT_EQ(TextAt("ToastTip/Lb_Tips"), c.toast);
        // The question closes after a refusal just as it does after a sale.
        EXPECT_FALSE(mgr().IsOpened("PromptPanel"));
    }
}

TEST_F(ShopTest, EntriesThatCannotBeSoldGetNoRowAndALogLine) {
    struct Case {
        const char* name;
        std::string shopPag;
        std::string shopcfg;
        const char* logged;
    };
    // Each case holds a single entry, so no rows at all means that entry was dropped.
    // "10,1,11,300" fails in both lists for different reasons: as an item it has four fields, as a
    // package the 11 has no count before the price. Type 100 is sold as an item but is unknown
    // inside a package.
    const std::vector<Case> cases = {
        {"item price 0", "", "10,1,0", "price is not a whole number of fen above 0"},
        {"item price negative", "", "11,1,-300", "price is not a whole number of fen above 0"},
        {"item price not a number", "", "11,1,abc", "price is not a whole number of fen above 0"},
        {"item price with a fraction", "", "11,1,2.5",
         "price is not a whole number of fen above 0"},
        {"item count not a number", "", "12,many,300", "count is not a whole number above 0"},
        {"item unknown type", "", "14,1,300", "unknown prop type"},
        {"item with a field too many", "", "10,1,11,300", "an item is a type, a count and a price"},
        {"package stray field", "10,1,11,300", "", "a stray field"},
        {"package only a price", "300", "", "a package needs at least one type"},
        {"package price 0", "10,1,0", "", "price is not a whole number of fen above 0"},
        {"package ad removal", "100,1,300", "", "unknown booster type"},
        {"package count 0", "10,0,300", "", "count is not a whole number above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr()._reset();
        engine::Object::DestroyImmediate(root_);
        root_ = engine::GameObject::Create("VantrelSDK", nullptr, true);
        Reload();
        // Cleared after the reload and before the catalogue is set, so the expected line must come
        // from this case.
        ClearLog();
        UseConfig({{"shopPag", c.shopPag}, {"shopcfg", c.shopcfg}});
        OpenShop();
        // Neither count can be negative, so a sum of 0 means both lists are empty.
        EXPECT_EQ(Packages() + Items(), 0);
        EXPECT_TRUE(Logged(c.logged));
    }
    // The offers as the rows read them.
    std::string why;
    // Takes fields that are already split. The last one is the price and the ones before it are
    // read in pairs, so the second grant is type 11 with count 2.
    const auto package = ShopOffer::Package({"10", "1", "11", "2", "300"}, &why);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->price, 300);
    ASSERT_EQ(package->grants.size(), 2u);
    EXPECT_EQ(package->grants[1].type, 11);
    EXPECT_EQ(package->grants[1].count, 2);
    // Type 100 sets a flag and leaves the grants empty, which is why buying it above is expected
    // to send no reward event.
    const auto noAd = ShopOffer::Item({"100", "1", "500"}, &why);
    ASSERT_TRUE(noAd);
    EXPECT_TRUE(noAd->removeAd);
    EXPECT_TRUE(noAd->grants.empty());
}

TEST_F(ShopTest, ThePurchaseQuestionNamesThePriceAndItsCornerLeavesWithoutBuying) {
    // Amounts are kept in fen and shown in yuan with two decimals: the price 150 reads "1.50" and
    // the balance 1000 reads "10.00".
    UseConfig({{"shopcfg", "10,2,150"}});
    balance_ = 1000;
    OpenShop();
    EXPECT_EQ(TextAt("ShopPanel/UI/Body/BalanceBar/Lb_Balance"), "10.00");
    ItemRow(0)->Find("Btn_Buy")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    Settle();
    auto* prompt = mgr().getExistUI<vantrel::PromptCompt>("PromptPanel");
    ASSERT_TRUE(prompt);
    std::string question = vantrel::Language::G_TIPS_15();
    // Swaps the two characters of the placeholder for the price before the conversion, so the
    // expected text is converted as a whole. A text without "%s" would make replace throw.
    question.replace(question.find("%s"), 2, "1.50");
    EXPECT_EQ(prompt->Lb_Content->text(), vantrel::CommFun::ConverMinganStr(question));
    EXPECT_EQ(prompt->Lb_Confirm->text(), vantrel::Language::G_Prompt_Tips2());
    EXPECT_EQ(prompt->Lb_Close->text(), vantrel::Language::G_Prompt_Tips3());
    // The ordinary close button is hidden for this question, which leaves the corner icon as the
    // way out that the test takes.
    EXPECT_FALSE(Shown("PromptPanel/UI/Body/Btn_Close"));
    EXPECT_TRUE(Shown("PromptPanel/UI/Body/Btn_CloseIcon"));
    Click("PromptPanel", "UI/Body/Btn_CloseIcon");
    Settle();
    EXPECT_EQ(balance_, 1000);
    EXPECT_TRUE(grants_.empty());
    EXPECT_EQ(TextAt("ShopPanel/UI/Body/BalanceBar/Lb_Balance"), "10.00");
}

TEST_F(ShopTest, APressedTwiceConfirmPaysOnceAndTheBalanceLabelFollows) {
    UseConfig({{"shopcfg", "13,1,205"}});
    balance_ = 1000;
    OpenShop();
    ItemRow(0)->Find("Btn_Buy")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    Settle();
    Click("PromptPanel", "UI/Body/Btn_Confirm");
    // The second press comes before any settling, while the first is still being dealt with. One
    // deduction turns 1000 into 795; a second would give 590 and a second grant.
    Click("PromptPanel", "UI/Body/Btn_Confirm");
    Settle();
    EXPECT_EQ(balance_, 795);
    EXPECT_EQ(grants_, (std::vector<Grant>{{13, 1}}));
    EXPECT_EQ(TextAt("ShopPanel/UI/Body/BalanceBar/Lb_Balance"), "7.95");
    EXPECT_EQ(TextAt("ShopPanel/UI/Body/Scroll/Content/Go_Content/ShopItem/Btn_Buy/Lb_Price"),
              "2.05");
}

TEST_F(ShopTest, ABalanceThatRefusesTheDeductionHandsNothingOver) {
    UseConfig({{"shopcfg", "10,1,100"}});
    balance_ = 500;
    vantrel::VantrelSDK::Services services;
    // The balance still reads 500, enough for the price of 100, so the purchase gets as far as the
    // deduction. Only that step answers 0, and the boosters must depend on its answer.
    services.redBagBalance = [this] { return balance_; };
    services.redBagAddBalance = [](int) { return 0; };
    vantrel::VantrelSDK::SetServices(std::move(services));
    OpenShop();
    Buy(ItemRow(0));
    EXPECT_TRUE(grants_.empty());
    EXPECT_TRUE(Logged("nothing was handed over"));
}

TEST_F(ShopTest, ASecondOpeningShowsTheRowsOfTheFirst) {
    UseConfig({{"shopPag", "10,1,11,2,300"}, {"shopcfg", "11,3,120;12,1,90"}});
    OpenShop();
    EXPECT_TRUE(Shop()->IsInit());
    ASSERT_EQ(Packages(), 1);
    ASSERT_EQ(Items(), 2);
    // Two booster entries in the package row, with their counts.
    engine::Transform* entries = PackageRow(0)->Find("Go_Content");
    // Taken from the first package row and kept for the end of the test, where it shows whether a
    // reopening changed that row.
    ASSERT_EQ(entries->childCount(), 2);
    EXPECT_EQ(
        entries->GetChild(1)->Find("Count")->gameObject()->GetComponent<engine::Text>()->text(),
        "+2");
    Shop()->hide(false);
    Settle();
    // The new catalogue has two packages and one item, the reverse of the first. The counts must
    // stay at one and two, so a changed catalogue does not reach a panel that is already built.
    UseConfig({{"shopPag", "10,1,300;11,1,300"}, {"shopcfg", "11,3,120"}});
    OpenShop();
    EXPECT_EQ(Packages(), 1);
    EXPECT_EQ(Items(), 2);
    // Filling the row again would have added two more entries to the same container.
    EXPECT_EQ(entries->childCount(), 2);
}

TEST_F(ShopTest, NoCatalogueMeansNoRows) {
    // No catalogue keys are set at all. The panel still counts as initialised, so that state does
    // not depend on having built a row.
    OpenShop();
    EXPECT_EQ(Packages(), 0);
    EXPECT_EQ(Items(), 0);
    EXPECT_TRUE(Shop()->IsInit());
}

}  // namespace
