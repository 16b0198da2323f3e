// The anti-addiction watch on the server clock (the guest's limit, the minors' evening hours,
// the quit-only prompt) and the tester switch of development builds.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/crypto/Crypto.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"
#include "tests/sdk/core/SdkStateFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using StorageMgr::Storage;
using vantrel::LOCALKEY;
using vantrel::VantrelSDK;

// Unix seconds of a UTC date and time (the fixture's zone is UTC).
int At(int year, int month, int day, int hour, int minute = 0) {
    return static_cast<int>(sdk_test::UtcMs(year, month, day, hour, minute) / 1000);
}

// June 2024: the 6th is a Thursday.
const int kThursday2030 = At(2024, 6, 6, 20, 30);
const int kSaturday2030 = At(2024, 6, 8, 20, 30);

// The birth year sits at characters 6 to 9, counted from 0: IdCard(2010) gives 110101201001011234.
// The age tests vary that year and leave the rest alone.
std::string IdCard(int birthYear) {
    return "110101" + std::to_string(birthYear) + "01011234";
}

// The stored form of an identity record: a JSON object with the text field idcard, wrapped in
// Base64. Verified writes it under the key rumqo.
std::string Record(const std::string& idCard) {
    return vantrel::CommFun::Base64Encode(Json{{"idcard", idCard}}.dump());
}

// One request to show the prompt. A guest's carries a callback that resumes the watch; a minor's
// callback is empty, so nothing leads on from it.
struct Prompt {
    bool isMinor = false;
    VantrelSDK::Callback cb;
};

// A test fills Storage and the server time, calls _execAntiAddiction, steps engine time and reads
// the outcome from the stored count and prompts_. The first check runs inside _execAntiAddiction
// itself, later ones once per second of stepping.
class AntiAddictionTest : public sdk_test::SdkStateFixture {
  protected:
    void SetUp() override {
        SdkStateFixture::SetUp();
        vantrel::RuntimeData::_resetState();
        NewRun();
        // Red envelopes on: the watch reads the server's clock, not the device's.
        UseWatchConfig(1);
        vantrel::DataTimeHelper::set_ServerTime(kThursday2030);
    }
    void TearDown() override {
        VantrelSDK::_resetForTests();
        vantrel::RuntimeData::_resetState();
        vantrel::UIMgr::Install({});
        SdkStateFixture::TearDown();
    }

    // The 9.9.9 under andHeadVerion comes back in the toast of the tester switch.
    void UseWatchConfig(int isOpenVerify, int isOpenAntiAddiction = 1) {
        UseConfig({{"IsOpenAntiAddiction", isOpenAntiAddiction},
                   {"IsOpenVerify", isOpenVerify},
                   {"IsOpenRedBag", 1},
                   {"andHeadVerion", "9.9.9"}});
    }

    // A new run of the SDK: no watch, the prompt service installed, no prompt seen yet.
    void NewRun() {
        // Storage is left as it is, so a count or record outlives the run. Cases that need an
        // empty store call ClearStore as well.
        VantrelSDK::_resetForTests();
        prompts_.clear();
        VantrelSDK::Services s;
        s.showAntiAddiction = [this](bool isMinor, VantrelSDK::Callback cb) {
            prompts_.push_back({isMinor, std::move(cb)});
        };
        VantrelSDK::SetServices(std::move(s));
    }

    // A player counts as verified with both parts, the flag and a readable record;
    // WhoIsWatchedAsAGuest leaves one out at a time.
    static void Verified(const std::string& idCard) {
        Storage::setBool(LOCALKEY::VERIFIED, true);
        Storage::setString("rumqo", Record(idCard));
    }

    static void ClearStore() {
        engine::Settings::Shared().DeleteAll();
        Storage::_localStorages.clear();
    }
    static int Counted() { return Storage::getInt(LOCALKEY::ADDCTIONTIME, 0); }

    void StepSeconds(double seconds) {
        // The small margin absorbs rounding in the summed frame times, which could otherwise cost
        // an extra frame. Many tests stop half a second past a check, so 3.5 seconds means three
        // counted seconds.
        const double until = engine::Time::timeAsDouble() + seconds;
        while (engine::Time::timeAsDouble() < until - 1e-9) Step();
    }

    std::vector<Prompt> prompts_;
};

// ---------------------------------------------------------------- guests

TEST_F(AntiAddictionTest, GuestAt3598IsBlockedWhenTheStoredCountReaches3600) {
    // The first check looks at 3598 + 1 = 3599, below the limit of 3600. The check after one
    // second stores 3599; the one after two stores 3600 and prompts.
    Storage::setInt(LOCALKEY::ADDCTIONTIME, 3598);
    VantrelSDK::_execAntiAddiction();
    // The first step compares 3599 and stores nothing.
    EXPECT_EQ(Counted(), 3598);
    EXPECT_TRUE(prompts_.empty());

    StepSeconds(1.5);
    EXPECT_EQ(Counted(), 3599);
    EXPECT_TRUE(prompts_.empty());

    StepSeconds(1.0);
    EXPECT_EQ(Counted(), 3600);
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_FALSE(prompts_[0].isMinor);

    // The watch pauses behind the prompt.
    StepSeconds(3.0);
    EXPECT_EQ(Counted(), 3600);
    EXPECT_EQ(prompts_.size(), 1u);
}

// A fresh start compares the stored count plus one with 3600 and saves nothing: 3598 gives 3599
// and passes, 3599 gives 3600 and blocks. The largest int is there because adding one must not
// wrap to a negative number, which would look far below the limit.
TEST_F(AntiAddictionTest, FreshStartBlocksAtOnceOnlyFrom3599CountedSeconds) {
    struct Case {
        int stored;
        bool blockedAtOnce;
    };
    for (const Case c : {Case{0, false}, Case{3598, false}, Case{3599, true}, Case{5000, true},
                         Case{std::numeric_limits<std::int32_t>::max(), true}}) {
        SCOPED_TRACE(c.stored);
        NewRun();
        Storage::setInt(LOCALKEY::ADDCTIONTIME, c.stored);
        VantrelSDK::_execAntiAddiction();
        EXPECT_EQ(prompts_.size(), c.blockedAtOnce ? 1u : 0u);
        EXPECT_EQ(Counted(), c.stored);
    }
}

// The check at the start of a run saves nothing, so the second run adds two seconds and ends at 3
// + 2 = 5. The first run's spare half second is not carried over.
TEST_F(AntiAddictionTest, GuestSecondsAreCountedAndKeptAcrossRuns) {
    VantrelSDK::_execAntiAddiction();
    StepSeconds(3.5);
    EXPECT_EQ(Counted(), 3);

    // A new run goes on from the stored count.
    NewRun();
    VantrelSDK::_execAntiAddiction();
    StepSeconds(2.5);
    EXPECT_EQ(Counted(), 5);
}

// A stored count of 2 after 2.5 seconds marks a guest. The record in the second case is an
// adult's, which would end the watch if the flag were set.
TEST_F(AntiAddictionTest, WhoIsWatchedAsAGuest) {
    struct Case {
        const char* name;
        int isOpenVerify;
        bool verifiedFlag;
        std::optional<std::string> record;
    };
    const Case cases[] = {
        {"no check passed, no record", 1, false, std::nullopt},
        {"record but the flag is not set", 1, false, Record(IdCard(1980))},
        // After the tester switch: verified without an identity record.
        {"verified without a record", 1, true, std::nullopt},
        {"verification switched off, no record", 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        ClearStore();
        UseWatchConfig(c.isOpenVerify);
        if (c.verifiedFlag) Storage::setBool(LOCALKEY::VERIFIED, true);
        if (c.record) Storage::setString("rumqo", *c.record);
        VantrelSDK::_execAntiAddiction();
        StepSeconds(2.5);
        EXPECT_EQ(Counted(), 2);
    }
}

// The callback checks again with the identity read anew: born 2010 means 14 in 2024, and Thursday
// is outside the minors' evenings, so the second prompt comes before any frame is stepped. The
// guest count stays, since verified players are not counted.
TEST_F(AntiAddictionTest, GuestPassingTheIdentityCheckResumesAsVerified) {
    Storage::setInt(LOCALKEY::ADDCTIONTIME, 3599);
    VantrelSDK::_execAntiAddiction();
    ASSERT_EQ(prompts_.size(), 1u);
    ASSERT_TRUE(prompts_[0].cb);

    // The identity-check flow stores the record of a minor, then the prompt runs its callback.
    Verified(IdCard(2010));
    prompts_[0].cb();
    ASSERT_EQ(prompts_.size(), 2u);
    EXPECT_TRUE(prompts_[1].isMinor);
    EXPECT_FALSE(prompts_[1].cb);
    EXPECT_EQ(Counted(), 3599);
}

// The flag is set in each case, so the record alone decides. The records fail at Base64, at JSON,
// then at the idcard field, which is refused when missing and also when it is a number instead of
// text.
TEST_F(AntiAddictionTest, DamagedIdentityRecordIsLoggedAndWatchedAsAGuest) {
    const std::string notJson = vantrel::CommFun::Base64Encode("idcard=1101012010");
    const std::string noIdCard = vantrel::CommFun::Base64Encode(R"({"name":"x"})");
    const std::string numberId = vantrel::CommFun::Base64Encode(R"({"idcard":110101})");
    struct Case {
        std::string record;
        const char* log;
    };
    const Case cases[] = {
        {"%%% not base64 %%%", "not Base64"},
        {notJson, "not a JSON object"},
        {noIdCard, "no idcard text"},
        {numberId, "no idcard text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        NewRun();
        ClearStore();
        Storage::setBool(LOCALKEY::VERIFIED, true);
        Storage::setString("rumqo", c.record);
        VantrelSDK::_execAntiAddiction();
        EXPECT_TRUE(Logged(c.log));
        StepSeconds(1.5);
        EXPECT_EQ(Counted(), 1);
    }
}

// ---------------------------------------------------------------- verified players

TEST_F(AntiAddictionTest, AdultsAreNotWatchedAndExactlySeventeenYearsIsAMinor) {
    // Age is the server year minus the birth year, and 17 or less is a minor: 2024 - 2006 = 18
    // passes, 2024 - 2007 = 17 does not. The nine characters of 110101200 are too few to hold a
    // whole year, which counts as a minor. Year 0 gives an age of 2024, so an adult.
    struct Case {
        const char* name;
        std::string idCard;
        bool minor;
    };
    // The server year is 2024; Thursday evening is outside the minors' hours.
    const Case cases[] = {
        {"18 years", IdCard(2006), false},
        {"40 years", IdCard(1984), false},
        {"exactly 17 years", IdCard(2007), true},
        {"10 years", IdCard(2014), true},
        {"shorter than 10 characters", "110101200", true},
        {"empty number", "", true},
        // A birth year that is no number reads as year 0.
        {"year not a number", "110101abcd01011234", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        ClearStore();
        Verified(c.idCard);
        VantrelSDK::_execAntiAddiction();
        StepSeconds(2.5);
        ASSERT_EQ(prompts_.size(), c.minor ? 1u : 0u);
        if (c.minor) {
            EXPECT_TRUE(prompts_[0].isMinor);
        }
        // Verified players are never counted.
        EXPECT_EQ(Counted(), 0);
    }
}

// A record written by an earlier version (the gateway's reply, the name, the whole number)
// is cut down to the birth year on the first check; the next run decides the same.
TEST_F(AntiAddictionTest, EarlierFullIdentityRecordIsCutDownToTheBirthYear) {
    const Json old{{"error_code", 0},
                   {"result", {{"isok", true}}},
                   {"realname", "张 三"},
                   {"idcard", IdCard(2014)}};
    Storage::setBool(LOCALKEY::VERIFIED, true);
    Storage::setString("rumqo", vantrel::CommFun::Base64Encode(old.dump()));
    // The store is not cleared between the runs: the second one reads what the first left behind
    // and must again find a ten-year-old.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        NewRun();
        VantrelSDK::_execAntiAddiction();
        StepSeconds(2.5);
        ASSERT_EQ(prompts_.size(), 1u);
        EXPECT_TRUE(prompts_[0].isMinor);
        const std::optional<std::string> text =
            engine::Base64Decode(Storage::getString("rumqo", ""));
        ASSERT_TRUE(text.has_value());
        // The six asterisks keep the year at characters 6 to 9, where the next run looks for it.
        // With exceptions off, parse returns a discarded value for bad text, so the comparison
        // fails without a throw.
        EXPECT_EQ(Json::parse(*text, nullptr, false), Json({{"idcard", "******2014"}}));
    }
}

// The start of the hour is inside and its end outside: 20:00 and 20:59 pass, 19:59 and 21:00
// block. The right hour does not help on Thursday or Monday.
TEST_F(AntiAddictionTest, MinorsPlayOnlyFridayToSundayFromEightToNinePm) {
    struct Case {
        const char* name;
        int serverTime;
        bool blocked;
    };
    const Case cases[] = {
        {"Thursday 20:30", kThursday2030, true},
        {"Friday 20:00", At(2024, 6, 7, 20, 0), false},
        {"Saturday 20:30", kSaturday2030, false},
        {"Sunday 20:59", At(2024, 6, 9, 20, 59), false},
        {"Saturday 19:59", At(2024, 6, 8, 19, 59), true},
        {"Saturday 21:00", At(2024, 6, 8, 21, 0), true},
        {"Monday 20:30", At(2024, 6, 10, 20, 30), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        vantrel::DataTimeHelper::set_ServerTime(c.serverTime);
        Verified(IdCard(2012));
        VantrelSDK::_execAntiAddiction();
        ASSERT_EQ(prompts_.size(), c.blocked ? 1u : 0u);
        if (c.blocked) {
            EXPECT_TRUE(prompts_[0].isMinor);
        }
    }
}

// Moving the clock does not prompt by itself; the next check does, within a second. Three more
// seconds bring no second prompt, because the watch pauses for minors too.
TEST_F(AntiAddictionTest, MinorIsCheckedEachSecondAgainstTheServerClock) {
    vantrel::DataTimeHelper::set_ServerTime(kSaturday2030);
    Verified(IdCard(2012));
    VantrelSDK::_execAntiAddiction();
    StepSeconds(5.5);
    EXPECT_TRUE(prompts_.empty());

    // The next step that sees 21:00 blocks.
    vantrel::DataTimeHelper::set_ServerTime(At(2024, 6, 8, 21, 0));
    StepSeconds(1.0);
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_TRUE(prompts_[0].isMinor);
    StepSeconds(3.0);
    EXPECT_EQ(prompts_.size(), 1u);
    EXPECT_EQ(Counted(), 0);
}

TEST_F(AntiAddictionTest, ServerClockNotTheDeviceClockDecides) {
    // The device says Saturday evening, the server Thursday.
    SetClock(sdk_test::UtcMs(2024, 6, 8, 20, 30));
    vantrel::DataTimeHelper::set_ServerTime(kThursday2030);
    Verified(IdCard(2012));
    VantrelSDK::_execAntiAddiction();
    // By the device clock, Saturday 20:30, this twelve-year-old could play and no prompt would
    // come.
    EXPECT_EQ(prompts_.size(), 1u);
}

// ---------------------------------------------------------------- start of the watch

TEST_F(AntiAddictionTest, SwitchedOffThereIsNoWatch) {
    // A count of 3599 would block at once if the watch ran, so silence shows that it did not
    // start.
    UseWatchConfig(1, 0);
    Storage::setInt(LOCALKEY::ADDCTIONTIME, 3599);
    VantrelSDK::_execAntiAddiction();
    StepSeconds(2.5);
    EXPECT_TRUE(prompts_.empty());
    EXPECT_EQ(Counted(), 3599);
}

// Two watches side by side would each add their seconds and reach 6 here instead of 3.
TEST_F(AntiAddictionTest, SecondStartInTheSameRunDoesNotCountTwice) {
    VantrelSDK::_execAntiAddiction();
    VantrelSDK::_execAntiAddiction();
    StepSeconds(3.5);
    EXPECT_EQ(Counted(), 3);
}

// The empty set of services takes the prompt away. Reaching the limit still pauses the watch, so
// the count stays at 3599.
TEST_F(AntiAddictionTest, WithoutThePromptTheWatchIsLoggedAndStaysPaused) {
    VantrelSDK::SetServices({});
    Storage::setInt(LOCALKEY::ADDCTIONTIME, 3599);
    VantrelSDK::_execAntiAddiction();
    EXPECT_TRUE(Logged("anti-addiction: no prompt available"));
    StepSeconds(2.5);
    EXPECT_EQ(Counted(), 3599);
}

// ---------------------------------------------------------------- tester switch

class TesterSwitchTest : public AntiAddictionTest {
  protected:
    void SetUp() override {
        AntiAddictionTest::SetUp();
        vantrel::UIMgr::Hooks ui;
        ui.showToastTip = [this](std::string_view text, const std::optional<std::string>&,
                                 float duration) {
            toasts_.emplace_back(std::string(text));
            toastSeconds_ = duration;
        };
        vantrel::UIMgr::Install(std::move(ui));
        root_ = VantrelSDK::CreateRoot();
        Step();
    }

    void Tap(int type, int times) {
        for (int i = 0; i < times; ++i) root_->OnForcedUpdateConfig(type);
    }
    static bool Fired() { return Storage::getBool(LOCALKEY::VERIFIED, false); }

    VantrelSDK* root_ = nullptr;
    std::vector<std::string> toasts_;
    float toastSeconds_ = 0;
};

// Arming sets the count back to 0, so the six arming taps do not help towards the eleven that
// fire. Firing disarms and clears the count again.
TEST_F(TesterSwitchTest, SixTapsArmElevenFireInDevelopmentBuilds) {
    if (!VantrelSDK::kHasTesterSwitch) GTEST_SKIP() << "release build: no tester switch";
    Tap(0, 5);
    EXPECT_FALSE(root_->prefabOpe);
    Tap(0, 1);
    EXPECT_TRUE(root_->prefabOpe);
    EXPECT_EQ(root_->_eggsCount, 0);

    Tap(1, 10);
    EXPECT_FALSE(Fired());
    Tap(1, 1);
    EXPECT_TRUE(Fired());
    ASSERT_EQ(toasts_.size(), 1u);
    EXPECT_EQ(toasts_[0], "开开了!!!9.9.9");
    EXPECT_FLOAT_EQ(toastSeconds_, 1.f);
    // Only the request already sent carries the forced version.
    EXPECT_EQ(Storage::getString("ForcedVersion", ""), "");
    EXPECT_FALSE(root_->prefabOpe);
    EXPECT_EQ(root_->_eggsCount, 0);
}

// Looks at 29 and at 30.5 seconds, one on each side of the limit. Twenty taps would be more than
// enough to fire a switch that was still armed.
TEST_F(TesterSwitchTest, ArmedSwitchDisarmsAfterThirtySeconds) {
    if (!VantrelSDK::kHasTesterSwitch) GTEST_SKIP() << "release build: no tester switch";
    Tap(0, 6);
    StepSeconds(29.0);
    EXPECT_TRUE(root_->prefabOpe);
    StepSeconds(1.5);
    EXPECT_FALSE(root_->prefabOpe);
    Tap(1, 20);
    EXPECT_FALSE(Fired());
    EXPECT_TRUE(toasts_.empty());
}

// Eleven armed taps on the first control fill the count without firing; the twelfth, on the
// second, fires. The count must therefore be tested as eleven or more, not exactly eleven.
TEST_F(TesterSwitchTest, ArmedTapsOfTheFirstControlCountButOnlyTheSecondFires) {
    if (!VantrelSDK::kHasTesterSwitch) GTEST_SKIP() << "release build: no tester switch";
    Tap(0, 6);
    Tap(0, 11);
    EXPECT_FALSE(Fired());
    Tap(1, 1);
    EXPECT_TRUE(Fired());
}

// Not skipped in release builds, since it holds with and without the switch. Twenty taps exceed
// the firing count, yet do nothing before arming.
TEST_F(TesterSwitchTest, UnarmedAndUnknownTapsDoNothing) {
    Tap(1, 20);
    Tap(2, 20);
    Tap(-1, 20);
    EXPECT_FALSE(root_->prefabOpe);
    EXPECT_FALSE(Fired());
    EXPECT_TRUE(toasts_.empty());
}

// The first arming starts at 0 seconds, the second at 20. At 35 the first timer's end has passed
// while the second runs until 50, so the switch must still be armed.
TEST_F(TesterSwitchTest, RearmingAfterFiringIsNotCutShortByTheFirstTimer) {
    if (!VantrelSDK::kHasTesterSwitch) GTEST_SKIP() << "release build: no tester switch";
    Tap(0, 6);
    Tap(1, 11);
    StepSeconds(20.0);
    Tap(0, 6);
    // The first arming's 30 s end here; the second arming keeps its own.
    StepSeconds(15.0);
    EXPECT_TRUE(root_->prefabOpe);
}

// GTEST_SKIP returns from the test, so without NDEBUG the lines below it do not run. With it, the
// same taps that fire in development builds must leave the flag unset.
TEST_F(TesterSwitchTest, ReleaseBuildsCannotSkipTheIdentityCheck) {
#ifndef NDEBUG
    GTEST_SKIP() << "development build: the release configuration of scripts/test.sh runs this";
#endif
    EXPECT_FALSE(VantrelSDK::kHasTesterSwitch);
    Tap(0, 6);
    Tap(1, 11);
    EXPECT_FALSE(root_->prefabOpe);
    EXPECT_FALSE(Fired());
    EXPECT_FALSE(vantrel::CommFun::IsVerified());
}

}  // namespace
