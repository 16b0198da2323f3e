// The red-envelope balance: parsing of its settings, the banded draws, credits, draws and resets
// with their storage, announcement and "syn" push, refusals, and the balance across a restart.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/store/Settings.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/rewards/RedBag.h"
#include "tests/sdk/rewards/RewardsFixture.h"
#include "tests/support/TestFolder.h"

namespace {

using rewards_test::RewardsFixture;
using StorageMgr::Storage;
using vantrel::LOCALKEY;
using vantrel::RedBag;
using vantrel::VantrelSDK;

using RedBagTest = RewardsFixture;

TEST_F(RedBagTest, ParsesTheSettingsText) {
    // The numbers follow the order of the text: target, initial, speed-up, critical and seconds,
    // then any number of bands written as key, minimum, maximum.
    struct Case {
        const char* name;
        std::optional<std::string> text;
        bool ready;
        int target, initial, speedUp, critical, seconds;
        std::map<int, std::pair<int, int>> pool;
    };
    // Fewer than five fields give no settings at all, while a malformed band is dropped alone. In
    // "x;2.5;;4;5;a,1,2" the texts x, 2.5 and the empty field read 0, and so does the band key a,
    // which gives the band 0 -> [1,2].
    const std::vector<Case> cases = {
        {"absent", std::nullopt, false, 0, 0, 0, 0, 0, {}},
        {"four fields", "1;2;3;4", false, 0, 0, 0, 0, 0, {}},
        {"five fields, no band", "1000;88;20;600;3600", true, 1000, 88, 20, 600, 3600, {}},
        {"bands",
         "1000;88;20;600;3600;50,5,10;300,2,5",
         true,
         1000,
         88,
         20,
         600,
         3600,
         {{50, {5, 10}}, {300, {2, 5}}}},
        {"two and four parts skipped",
         "1;2;3;4;5;50,5;60,1,2,3;70,1,2",
         true,
         1,
         2,
         3,
         4,
         5,
         {{70, {1, 2}}}},
        {"first band of a key wins",
         "1;2;3;4;5;50,5,10;50,1,1",
         true,
         1,
         2,
         3,
         4,
         5,
         {{50, {5, 10}}}},
        {"not numbers read 0", "x;2.5;;4;5;a,1,2", true, 0, 0, 0, 4, 5, {{0, {1, 2}}}},
        {"a band with a negative amount skipped",
         "1;2;3;4;5;50,-500,-100;300,-5,5;800,1,2",
         true,
         1,
         2,
         3,
         4,
         5,
         {{800, {1, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same module parses every row, so each call has to replace the settings and bands of
        // the row before. The whole pool is compared below, which would show a leftover band.
        Bag().init(c.text);
        const RedBag::BaseConfig* config = Bag().Config();
        ASSERT_EQ(config != nullptr, c.ready);
        // Rows that are not ready have no record to compare; their zeros are only placeholders.
        if (!config) continue;
        EXPECT_EQ(config->TargetAmount, c.target);
        EXPECT_EQ(config->InitialAmount, c.initial);
        EXPECT_EQ(config->SelfSpeedUpAmount, c.speedUp);
        EXPECT_EQ(config->CriticalAmount, c.critical);
        EXPECT_EQ(config->ActivitySecond, c.seconds);
        EXPECT_EQ(config->ProbabilityPool, c.pool);
    }
}

// Served bands that would draw a negative reward never lower the balance.
TEST_F(RedBagTest, NegativeServedBandsNeverDeduct) {
    Bag().init(std::string("1000;0;0;900;3600;50,-500,-100"));
    // 40 lies below the band's key of 50, so the draws would come from that band if it had been
    // kept. It is dropped while parsing, the pool is empty and each draw gives 0.
    ASSERT_EQ(Bag().AddBalance(40), 40);
    for (int i = 0; i < 20; ++i) {
        EXPECT_GE(Bag().getAmount(), 0);
        EXPECT_GE(Bag().AddRandomBalance(), 0);
    }
    EXPECT_EQ(Bag().Balance(), 40);
}

TEST_F(RedBagTest, DrawsFromTheBandOfTheBalance) {
    struct Case {
        int balance;
        int min, max;
    };
    // Bands 50 -> [5,10], 300 -> [2,5], 800 -> [1,2]: a key equal to the balance is not above
    // it, and the last band also serves every balance past its key.
    const std::vector<Case> cases = {{0, 5, 10},  {49, 5, 10}, {50, 2, 5},  {299, 2, 5},
                                     {300, 1, 2}, {799, 1, 2}, {800, 1, 2}, {5000, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        // The balance is written to storage first and the module dropped afterwards, so that the
        // new module starts from this value without a credit being made.
        Storage::setInt(LOCALKEY::RED_BALANCE, c.balance);
        RedBag::_reset();
        Bag().init(kBands);
        std::set<int> seen;
        // Drawing an amount does not credit it, so the balance and its band stay put for all 300
        // draws. With even draws over the six values of [5,10], the chance of missing a given one
        // is (5/6)^300, far too small to make the test unsteady.
        for (int i = 0; i < 300; ++i) seen.insert(Bag().getAmount());
        // Every value of the band comes up, and nothing outside it.
        std::set<int> band;
        for (int v = c.min; v <= c.max; ++v) band.insert(v);
        EXPECT_EQ(seen, band);
    }
}

TEST_F(RedBagTest, TheSameSeedDrawsTheSameAmounts) {
    Bag().init(kBands);
    std::vector<int> first, second;
    // Seeding again restarts the shared generator. The balance does not move between the two runs,
    // so both also draw from the same band.
    vantrel::Tools::r().Seed(7);
    for (int i = 0; i < 20; ++i) first.push_back(Bag().getAmount());
    vantrel::Tools::r().Seed(7);
    for (int i = 0; i < 20; ++i) second.push_back(Bag().getAmount());
    EXPECT_EQ(first, second);
}

TEST_F(RedBagTest, CreditStoresAnnouncesAndPushes) {
    Bag().init(kBands);
    CountAnnouncements();
    EXPECT_EQ(Bag().AddBalance(120), 120);
    EXPECT_EQ(Bag().AddBalance(999999), 999999);  // a real credit, not a reset
    // A deduction goes through the same call as a credit and returns the negative amount it
    // applied.
    EXPECT_EQ(Bag().AddBalance(-19), -19);
    EXPECT_EQ(Bag().Balance(), 120 + 999999 - 19);
    EXPECT_EQ(Storage::getInt(LOCALKEY::RED_BALANCE, 0), 120 + 999999 - 19);
    EXPECT_EQ(announced_, 3);
    // Each push carries the balance reached, not the amount added: 120, then 120 + 999999 =
    // 1000119, then 1000119 - 19 = 1000100.
    EXPECT_EQ(PushedBalances(3), (std::vector<std::string>{"1000100", "1000119", "120"}));
    // The push carries the balance and nothing else in its body.
    const auto push = server_->LastRequest("syn");
    EXPECT_EQ(push.method, "POST");
    EXPECT_TRUE(push.verifyOk);
    EXPECT_EQ(push.form.size(), 1u);
    EXPECT_EQ(push.Query("cmd"), "push");
}

TEST_F(RedBagTest, ZeroCreditsNothing) {
    Bag().init(kBands);
    CountAnnouncements();
    EXPECT_EQ(Bag().AddBalance(0), 0);
    EXPECT_EQ(Bag().Balance(), 0);
    EXPECT_EQ(announced_, 0);
    // The default of -7 comes back only when nothing was stored, which tells an untouched key from
    // a written 0.
    EXPECT_EQ(Storage::getInt(LOCALKEY::RED_BALANCE, -7), -7);
    // Pushes do not arrive within the call, so time has to pass before their absence means
    // anything.
    Settle();
    EXPECT_EQ(server_->RequestCount("syn"), 0u);
}

TEST_F(RedBagTest, RandomCreditAndReset) {
    Bag().init(kBands);
    CountAnnouncements();
    // An empty balance falls in the first band, [5,10], which sets the limits below.
    const int drawn = Bag().AddRandomBalance();
    EXPECT_GE(drawn, 5);
    EXPECT_LE(drawn, 10);
    EXPECT_EQ(Bag().Balance(), drawn);
    EXPECT_TRUE(Bag().ResetBalance());
    EXPECT_EQ(Bag().Balance(), 0);
    // With a default of -1, reading 0 shows that the reset wrote a zero and did not just remove
    // the key.
    EXPECT_EQ(Storage::getInt(LOCALKEY::RED_BALANCE, -1), 0);
    EXPECT_EQ(announced_, 2);
    EXPECT_EQ(PushedBalances(2), (std::vector<std::string>{"0", std::to_string(drawn)}));

    // An empty pool draws nothing, and then nothing changes.
    Bag().init("1000;88;20;600;3600");
    EXPECT_EQ(Bag().AddRandomBalance(), 0);
    // Still the two announcements of the credit and the reset: a draw of 0 is as silent as a
    // credit of 0.
    EXPECT_EQ(announced_, 2);
}

TEST_F(RedBagTest, NothingChangesBeforeTheSettingsAreParsed) {
    // The stored 40 is loaded even though the four-field text is refused, so reading the balance
    // does not depend on the settings. Changing it does.
    Storage::setInt(LOCALKEY::RED_BALANCE, 40);
    RedBag::_reset();
    Bag().init("1;2;3;4");
    CountAnnouncements();
    EXPECT_EQ(Bag().AddBalance(30), 0);
    EXPECT_EQ(Bag().AddRandomBalance(), 0);
    EXPECT_FALSE(Bag().ResetBalance());
    EXPECT_EQ(Bag().getAmount(), 0);
    EXPECT_EQ(Bag().Config(), nullptr);
    EXPECT_EQ(Bag().Balance(), 40);
    EXPECT_EQ(Storage::getInt(LOCALKEY::RED_BALANCE, 0), 40);
    EXPECT_EQ(announced_, 0);
    // Amounts of an unparsed record are 0, so every balance counts as full and critical.
    EXPECT_TRUE(Bag().IsFull());
    EXPECT_TRUE(Bag().IsCritical());
    Settle();
    EXPECT_EQ(server_->RequestCount("syn"), 0u);
}

TEST_F(RedBagTest, AnAbsentTextIsReadFromTheConfigurationWhenItComes) {
    Bag().init(std::nullopt);
    // The refused credit is not kept for later: once the configuration arrives, the balance
    // receives only the second 10. No further init is needed, because the module looks for its
    // text again at the next call.
    EXPECT_EQ(Bag().AddBalance(10), 0);
    UseConfig(Json{{"RedbagConfig", kBands}});
    EXPECT_EQ(Bag().AddBalance(10), 10);
    ASSERT_NE(Bag().Config(), nullptr);
    EXPECT_EQ(Bag().Config()->TargetAmount, 1000);
}

TEST_F(RedBagTest, RefusesADeductionBelowZeroAndAnOverflow) {
    Bag().init(kBands);
    ASSERT_EQ(Bag().AddBalance(30), 30);
    // A deduction is applied in full or not at all. 30 - 31 would give -1, so the call returns 0
    // and the balance stays at 30 instead of being cut to 0; taking exactly 30 is allowed.
    EXPECT_EQ(Bag().AddBalance(-31), 0);
    EXPECT_EQ(Bag().Balance(), 30);
    EXPECT_EQ(Bag().AddBalance(-30), -30);
    EXPECT_EQ(Bag().Balance(), 0);

    // The largest int is still a valid balance, reached here from 0. One more would overflow and
    // is refused.
    ASSERT_EQ(Bag().AddBalance(INT_MAX), INT_MAX);
    EXPECT_EQ(Bag().AddBalance(1), 0);
    EXPECT_EQ(Bag().Balance(), INT_MAX);
    // INT_MAX + INT_MIN is -1, so this is refused as a deduction below zero. INT_MIN also has no
    // positive counterpart in an int, which matters to a check that negates the amount.
    EXPECT_EQ(Bag().AddBalance(INT_MIN), 0);
    EXPECT_EQ(Bag().Balance(), INT_MAX);
}

TEST_F(RedBagTest, FullAndCriticalCompareWithTheAmounts) {
    Bag().init(kBands);  // target 1000, critical 600
    // Both limits are inclusive: 599 is below the critical 600, 600 reaches it, and 1000 reaches
    // the target.
    ASSERT_EQ(Bag().AddBalance(599), 599);
    EXPECT_FALSE(Bag().IsCritical());
    EXPECT_FALSE(Bag().IsFull());
    ASSERT_EQ(Bag().AddBalance(1), 1);
    EXPECT_TRUE(Bag().IsCritical());
    EXPECT_FALSE(Bag().IsFull());
    ASSERT_EQ(Bag().AddBalance(400), 400);
    EXPECT_TRUE(Bag().IsFull());
}

TEST_F(RedBagTest, TheBalanceIsOnDiskAtOnceAndSurvivesARestart) {
    engine_test::TestFolder folder;
    const std::string file = folder / "settings.db";
    // From here on the shared settings live in a real file. This comes before the credit, so that
    // the credit is written there.
    engine::Settings::OpenShared(file);
    Bag().init(kBands);
    ASSERT_EQ(Bag().AddBalance(321), 321);

    // Another reader of the file sees the credit without any further save.
    engine::Settings reader;
    ASSERT_TRUE(reader.Open(file));
    EXPECT_EQ(reader.GetInt(std::string(LOCALKEY::RED_BALANCE), -1), 321);
    reader.Close();

    // A restart: the store reopened from the file, a new module.
    engine::Settings::CloseShared();
    // The cached stores are dropped along with the module, so the 321 read below has to come from
    // the file and not from memory.
    Storage::_localStorages.clear();
    engine::Settings::OpenShared(file);
    RedBag::_reset();
    EXPECT_EQ(Bag().Balance(), 321);
    // Closed before the test ends, because the folder holding the file is destroyed when it goes
    // out of scope.
    engine::Settings::CloseShared();
}

TEST_F(RedBagTest, TheSdkRootReachesTheModuleThroughItsHooks) {
    std::vector<std::string> others;
    VantrelSDK::Services services;
    // This handler is set before Install, which has to wrap it: the module answers to its own name
    // and passes other names on. That is why only "Lottery" ends up in the list.
    services.createModule = [&](std::string_view m) { others.emplace_back(m); };
    VantrelSDK::SetServices(services);
    RedBag::Install();

    // Stored before the module is created, since creation is what picks up the 77.
    Storage::setInt(LOCALKEY::RED_BALANCE, 77);
    VantrelSDK::services().createModule("RedBag");  // the start-up reads the stored balance
    VantrelSDK::services().createModule("Lottery");
    EXPECT_EQ(others, (std::vector<std::string>{"Lottery"}));
    EXPECT_EQ(VantrelSDK::services().redBagBalance(), 77);

    VantrelSDK::services().redBagInit(kBands);
    // The initial amount is only reported, not credited: the balance goes from 77 to 80 through
    // the 3 added below.
    EXPECT_EQ(VantrelSDK::services().redBagInitialAmount(), 88);
    EXPECT_EQ(VantrelSDK::services().redBagTargetAmount(), 1000);
    EXPECT_EQ(VantrelSDK::services().redBagAddBalance(3), 3);
    EXPECT_EQ(vantrel::SDKManager::GetBalance(), 80);
    // UpdateBalance takes yuan while the balance is in fen. -1 asks for 100 fen out of 80 and is
    // refused; 2 adds 200 and gives 280.
    EXPECT_FALSE(vantrel::SDKManager::UpdateBalance(-1));  // 100 fen more than there is
    EXPECT_TRUE(vantrel::SDKManager::UpdateBalance(2));
    EXPECT_EQ(Bag().Balance(), 280);
    EXPECT_TRUE(VantrelSDK::services().redBagReset());
    EXPECT_EQ(Bag().Balance(), 0);
    EXPECT_EQ(vantrel::SyncMakeUrl::Balance(), 0);

    // An empty text from the configuration counts as none: read from it at the next check.
    VantrelSDK::services().redBagInit("");
    // The settings parsed earlier are gone too: an empty text replaces them instead of leaving
    // them in force.
    EXPECT_EQ(Bag().Config(), nullptr);
}

}  // namespace
