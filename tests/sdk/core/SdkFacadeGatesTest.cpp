// The game-side facade, the stored-key table and the run-time gates.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "framework/Storage.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/VantrelSDK.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using vantrel::LOCALKEY;
using vantrel::SDKManager;
using vantrel::VantrelSDK;
using Json = nlohmann::ordered_json;
using StorageMgr::Storage;

// Stored values, the SDK root and the run-time state outlive a single test, so all three are
// cleared on both sides of it. The clock override is lifted too, or later tests would keep running
// at a fixed date.
class SdkFacadeGatesTest : public sdk_test::SdkCoreFixture {
  protected:
    void SetUp() override {
        SdkCoreFixture::SetUp();
        Storage::removeAll();
        VantrelSDK::_resetForTests();
        vantrel::RuntimeData::_resetState();
    }
    void TearDown() override {
        VantrelSDK::_resetForTests();
        vantrel::RuntimeData::_resetState();
        engine::Device::SetClockOverride(std::nullopt);
        Storage::removeAll();
        SdkCoreFixture::TearDown();
    }
};

TEST_F(SdkFacadeGatesTest, LocalKeyTableNamesValuesAndStores) {
    // The size is pinned, so adding or removing a key means changing this number as well.
    EXPECT_EQ(LOCALKEY::Table.size(), 59u);
    // These four are the only names whose stored key gets the "VT_" prefix; a new prefixed key has
    // to be listed here.
    const std::vector<std::string> prefixed = {"CONFIG_CACEH", "USER_INFO", "NEW_USER",
                                               "RED_BALANCE"};
    for (const auto& e : LOCALKEY::Table) {
        const bool isPrefixed =
            std::find(prefixed.begin(), prefixed.end(), std::string(e.name)) != prefixed.end();
        EXPECT_EQ(e.value, isPrefixed ? "VT_" + std::string(e.name) : std::string(e.name));
        // Comparing addresses demands that Find answer the table's own entry. It also rules out
        // two entries with the same value, since the later one would then find the earlier. The
        // loop variable must stay a reference for this to work.
        EXPECT_EQ(LOCALKEY::Find(e.value), &e);
    }
    EXPECT_EQ(LOCALKEY::Find("VT_NEW_USER")->kind, LOCALKEY::Kind::Int);
    EXPECT_EQ(LOCALKEY::Find("IS_HOURLY_TX")->store, LOCALKEY::Store::Day);
    EXPECT_EQ(LOCALKEY::Find("VT_CONFIG_CACEH")->kind, LOCALKEY::Kind::Object);
    EXPECT_EQ(LOCALKEY::Find("TX_FAIL_COUNT")->store, LOCALKEY::Store::Unused);
    // The lookup goes by stored key, not by name: "VT_NEW_USER" is found above, the bare name is
    // not.
    EXPECT_EQ(LOCALKEY::Find("NEW_USER"), nullptr);
}

// Entry and "today" as local calendar dates (noon, so no zone moves the date).
TEST_F(SdkFacadeGatesTest, SurpriseBoxComparesCalendarDates) {
    struct Case {
        int entryDay;  // days after 2024-01-30
        int today;
        bool open;
    };
    const std::int64_t jan30Noon = 1706616000;  // 2024-01-30 12:00 UTC
    // The gate is open on the entry date and the one after it. Entry day 1 is 31 January: today 2
    // is 1 February and open, today 3 is 2 February and closed.
    const Case cases[] = {{0, 0, true},
                          {0, 1, true},
                          {0, 2, false},
                          {1, 3, false},
                          // 31st then 1st of the next month: consecutive dates.
                          {1, 2, true},
                          // Same day number a month later no longer counts.
                          {0, 30, false}};
    for (const Case& c : cases) {
        Storage::setInt(LOCALKEY::SURPRISE_BOX_ENTER_TIME,
                        static_cast<int>(jan30Noon + c.entryDay * 86400));
        // The stamp is kept in seconds, while the clock override takes milliseconds, hence the
        // factor 1000.
        engine::Device::SetClockOverride((jan30Noon + c.today * 86400) * 1000);
        EXPECT_EQ(vantrel::RuntimeData::IsSurpriseBoxCanEnter(), c.open)
            << c.entryDay << " " << c.today;
        // A refusal also deletes the stamp, and an admission keeps it. Each row therefore writes
        // its own stamp before asking.
        EXPECT_EQ(Storage::getInt(LOCALKEY::SURPRISE_BOX_ENTER_TIME, 0) != 0, c.open);
    }
    Storage::removeStorage(LOCALKEY::SURPRISE_BOX_ENTER_TIME);
    EXPECT_FALSE(vantrel::RuntimeData::IsSurpriseBoxCanEnter());
}

TEST_F(SdkFacadeGatesTest, SimpleGates) {
    EXPECT_TRUE(vantrel::RuntimeData::IsSurpriseRedBagTimeOut());  // no stamp
    Storage::setInt(LOCALKEY::NEW_USER, vantrel::DataTimeHelper::getTimestamp());
    EXPECT_FALSE(vantrel::RuntimeData::IsSurpriseRedBagTimeOut());

    // With the threshold at 0, a missing ECPM_MAX answers false and a stored 5 answers true.
    UseConfig({{"LowEcpmValue", 0}});
    EXPECT_FALSE(vantrel::RuntimeData::IsLowEcpmUser());
    Storage::setInt(LOCALKEY::ECPM_MAX, 5);
    EXPECT_TRUE(vantrel::RuntimeData::IsLowEcpmUser());
}

TEST_F(SdkFacadeGatesTest, ApprenticeCountAlwaysSignals) {
    int signals = 0;
    vantrel::EventMgr::ins().register_(
        vantrel::EVENT_KEY::CHILD_COUNT_CHANGED,
        vantrel::EventHandler([&](const vantrel::EventParam*) { ++signals; }));
    vantrel::RuntimeData::set_ApprenticeCount(3);
    // The same value again must signal again; a check for "unchanged" in the setter would leave
    // the count at 1.
    vantrel::RuntimeData::set_ApprenticeCount(3);
    EXPECT_EQ(signals, 2);
    // The handler refers to the local counter, so it must not stay registered after the test
    // returns.
    vantrel::EventMgr::ins().destory();
}

TEST_F(SdkFacadeGatesTest, RewardVideoSucceedsAtOnceWithoutCash) {
    UseConfig({{"IsOpenRedBag", 0}});
    int adCalls = 0;
    VantrelSDK::Services s;
    // The fake ad always reports failure. A true result can then only come from the facade itself,
    // and a false one shows that the ad's answer was passed through.
    s.showRewardVideo = [&](int, int, std::function<void(bool)> cb) {
        ++adCalls;
        cb(false);
    };
    VantrelSDK::SetServices(s);
    std::optional<bool> result;
    SDKManager::ShowRewardVideo(1, 10020, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, std::optional<bool>(true));
    EXPECT_EQ(adCalls, 0);

    UseConfig({{"IsOpenRedBag", 1}, {"isScoreModel", 0}});
    SDKManager::ShowRewardVideo(1, 10020, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_EQ(adCalls, 1);
}

TEST_F(SdkFacadeGatesTest, UpdateBalanceRefusesANegativeBalance) {
    int balance = 99;
    VantrelSDK::Services s;
    s.redBagBalance = [&] { return balance; };
    s.redBagAddBalance = [&](int amount) {
        balance += amount;
        return amount;
    };
    VantrelSDK::SetServices(s);
    // One unit of the argument is 100 of the stored balance. From 99 the result would be -1, so
    // the call is refused and the balance stays untouched; from 100 it is exactly 0, which is
    // allowed.
    EXPECT_FALSE(SDKManager::UpdateBalance(-1));
    EXPECT_EQ(balance, 99);
    balance = 100;
    EXPECT_TRUE(SDKManager::UpdateBalance(-1));
    EXPECT_EQ(balance, 0);
}

TEST_F(SdkFacadeGatesTest, FlyRedBagCoolDown) {
    UseConfig({{"IsOpenRedBag", 1}, {"CreateFlyRedBagTimer", 2}});
    auto* data = vantrel::SDKData::Instance();
    // A true answer is not a plain query: it also starts the cool-down, which is why the same call
    // right after it answers false.
    EXPECT_TRUE(data->IsShowFlyRedBag());
    EXPECT_FALSE(data->IsShowFlyRedBag());
    // Time advances 60 frames a second, so 2 s are 120 frames. The test looks at 119 and 121 and
    // leaves out the boundary frame itself.
    Step(119);  // one frame short of the configured 2 s
    EXPECT_FALSE(data->IsShowFlyRedBag()) << "still cooling down";
    Step(2);  // one frame past it
    EXPECT_TRUE(data->IsShowFlyRedBag());
    // The false answers above left the end where it was; this true one starts the next 2 s.
    Step(119);
    EXPECT_FALSE(data->IsShowFlyRedBag());
    Step(2);
    EXPECT_TRUE(data->IsShowFlyRedBag());

    UseConfig({{"IsOpenRedBag", 0}});
    // 150 frames are longer than the cool-down started by the last true answer, so the false below
    // is due to the cash switch alone.
    Step(150);
    EXPECT_FALSE(data->IsShowFlyRedBag());
}

TEST_F(SdkFacadeGatesTest, IconTextsAndAddresses) {
    EXPECT_FALSE(SDKManager::GetTextByType(vantrel::EIConType::Miaosha));
    EXPECT_FALSE(SDKManager::GetUrlByType(vantrel::EIConType::Qiandao));
    const auto url = SDKManager::GetUrlByType(vantrel::EIConType::Piaofu);
    // Types without an address answer an empty optional, so this must hold before the value is
    // read.
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->ends_with("piaofuhongbao.png"));
}

}  // namespace
