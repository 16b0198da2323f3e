/*
 * Checks the rules by which CommFun admits, refuses or counts something: age, days since
 * registration, withdrawals, game version, ad limits and eCPM levels. The fixture swaps the
 * dialogs, the withdrawal service and the version source for lambdas that record into its members
 * or read from them. For the rules that only compute, a test sets the remote configuration, the
 * stored counters or the server clock and compares the result. GiveOutTX also keeps state between
 * calls: its isTxing guard is raised when the service is called and falls with the answer or after
 * a timeout.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/Language.h"
#include "sdk/core/VaAppConfig.h"
#include "tests/sdk/core/SdkStateFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using StorageMgr::RingStorage;
using StorageMgr::Storage;
using vantrel::CommFun;
using vantrel::TXResp;

class CommFunGatesTest : public sdk_test::SdkStateFixture {
  protected:
    void SetUp() override {
        SdkStateFixture::SetUp();
        CommFun::GateServices services;
        services.showToastTip = [this](std::string_view text, float duration) {
            toasts.emplace_back(text);
            toastDurations.push_back(duration);
        };
        services.showTXFail = [this](std::string_view panel) { failDialogs.emplace_back(panel); };
        services.showForceUpdateView = [this] { ++forceUpdates; };
        services.showUpdateView = [this] { ++updates; };
        // This and gameVersion below read the fixture's member at the time of the call, so a test
        // can change the value between checks without installing the services again.
        services.rewardVideoId = [this] { return videoId; };
        services.withTX = [this](std::string_view actId, std::string_view rewardId,
                                 std::string_view amount, std::string_view token,
                                 std::function<void(const TXResp&)> handler) {
            // The arguments are views that may end with the call, so they are copied into strings.
            withdrawals.push_back({std::string(actId), std::string(rewardId), std::string(amount),
                                   std::string(token)});
            // The answer is held back until the test calls it, which makes the time between
            // request and answer visible. Only the newest handler is kept.
            pending = std::move(handler);
        };
        services.gameVersion = [this] { return gameVersion; };
        CommFun::SetGateServices(std::move(services));
    }

    // A text-table entry stored scrambled, as the packaged table holds it.
    static void TableEntry(const std::string& key, const std::string& text) {
        // The text is encoded with the same key that the table is read with, so a lookup gives
        // back the plain text. The braces build an object with a single entry.
        vantrel::Language::Apply(
            Json{{key, CommFun::EncodeStr(text, vantrel::VaAppConfig::Ins().LanguageKey)}});
    }

    CommFun::TXCallback Recorder() {
        // An empty optional stands for success and a text for the failure, so both are kept as
        // they came.
        return [this](const std::optional<std::string>& text) { results.push_back(text); };
    }

    // Values of one report id in the analytics file, in order.
    std::vector<std::string> Rst(const std::string& id) const {
        // An event without the value is listed as "?" instead of being left out, so that it can't
        // go unnoticed in a comparison.
        std::vector<std::string> values;
        for (const auto& e : Events())
            if (e.value("event", "") == id) values.push_back(e["attributes"].value("Rst", "?"));
        return values;
    }

    std::vector<std::string> toasts;
    std::vector<float> toastDurations;
    std::vector<std::string> failDialogs;
    int forceUpdates = 0;
    int updates = 0;
    std::string videoId;
    std::string gameVersion = "1.0.5";
    std::vector<std::vector<std::string>> withdrawals;
    std::function<void(const TXResp&)> pending;
    std::vector<std::optional<std::string>> results;
};

// The birth year is the four characters from index 6. For 110101200612311234 that is 2006, and
// 2024 - 2006 = 18 passes, as month and day aren't looked at.
TEST_F(CommFunGatesTest, IsAdultCountsOnlyYearsOnTheServerDate) {
    struct Case {
        const char* idCard;
        int serverYear;
        bool adult;
    };
    // A text too short to hold the year is refused. One whose year reads as 0 passes, since 2024 -
    // 0 is far above 18.
    const Case cases[] = {
        {"110101200612311234", 2024, true},   // 18 by years, though born in December
        {"110101200601011234", 2023, false},  // 17
        {"1101012006", 2024, true},           // ten characters are enough
        {"110101200", 2024, false},           // nine are not
        {"", 2024, false},
        {"110101abcd011234", 2024, true},  // a year that is not a number reads as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idCard);
        // The date is in March, so a rule that minded the month would fail the first row.
        SetClock(sdk_test::UtcMs(c.serverYear, 3, 1, 12));
        EXPECT_EQ(CommFun::IsAdult(c.idCard), c.adult);
    }
}

TEST_F(CommFunGatesTest, DaysFromRegistrationRoundHalvesToEven) {
    struct Case {
        const char* what;
        std::optional<int> regHoursAgo;
        std::optional<int> firstStartHoursAgo;
        int days;
    };
    // The hours are divided by 24, rounded to the nearest even number at a half, and raised to at
    // least 1. So 12 h gives 0.5, which rounds to 0 and becomes 1, and a registration two days
    // ahead gives -2 and also becomes 1.
    const Case cases[] = {
        {"no times stored", std::nullopt, std::nullopt, 1},
        {"36 h: 1.5 rounds to 2", 36, std::nullopt, 2},
        {"12 h", 12, std::nullopt, 1},
        {"60 h: 2.5 rounds to 2", 60, std::nullopt, 2},
        {"84 h: 3.5 rounds to 4", 84, std::nullopt, 4},
        {"first start when no registration", std::nullopt, 84, 4},
        {"registration wins", 36, 84, 2},
        {"registration in the future", -48, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A registration time left from the previous case would win over the first start tested in
        // the next.
        Storage::removeAll();
        const int now = static_cast<int>(NowSeconds());
        // The stored value is in seconds, whatever the key's ending suggests.
        if (c.regHoursAgo) Storage::setInt("REMOTE_REG_TIME_MS", now - *c.regHoursAgo * 3600);
        if (c.firstStartHoursAgo)
            Storage::setInt("VT_NEW_USER", now - *c.firstStartHoursAgo * 3600);
        EXPECT_EQ(CommFun::GetDaysFromRegTime(), c.days);
    }
}

TEST_F(CommFunGatesTest, VerifiedAndShowGatesFollowTheSwitches) {
    struct Case {
        const char* what;
        Json config;
        bool stored;
        bool verified;
    };
    // The stored flag counts only when verification is switched on. With no configuration or with
    // the switch at 0, an unverified player passes as verified.
    const Case cases[] = {
        {"no configuration", nullptr, false, true},
        {"verification off", {{"IsOpenVerify", 0}}, false, true},
        {"on, not verified", {{"IsOpenVerify", 1}}, false, false},
        {"on, verified", {{"IsOpenVerify", 1}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.config.is_null()) {
            vantrel::VantrelSDK::_setConfig(nullptr);
        } else {
            UseConfig(c.config);
        }
        CommFun::set_IsVerified(c.stored);
        // The default is the opposite of the expected value, so the check passes only if the
        // setter really wrote the key.
        EXPECT_EQ(Storage::getBool("VERIFIED", !c.stored), c.stored);
        EXPECT_EQ(CommFun::IsVerified(), c.verified);
    }

    UseSettings({{"ScorePanelNames", {"SignPanel"}}});
    struct ShowCase {
        const char* what;
        Json config;
        const char* name;
        bool shows;
    };
    // Cash mode shows every name tried here and wins if both modes are on, as the second row
    // shows. Review mode alone shows just the names in the settings list, and with neither mode
    // even a listed name stays hidden.
    const ShowCase shows[] = {
        {"cash mode, listed", {{"IsOpenRedBag", 1}}, "SignPanel", true},
        {"cash mode, hidden in review",
         {{"IsOpenRedBag", 1}, {"isScoreModel", 1}},
         "WheelBtn",
         true},
        {"review mode, listed", {{"isScoreModel", 1}}, "SignPanel", true},
        {"review mode, not listed", {{"isScoreModel", 1}}, "WheelBtn", false},
        {"neither mode", Json::object(), "SignPanel", false},
    };
    for (const ShowCase& c : shows) {
        SCOPED_TRACE(c.what);
        UseConfig(c.config);
        EXPECT_EQ(CommFun::IsCanShow(c.name), c.shows);
    }
}

TEST_F(CommFunGatesTest, InvitationUrlCarriesTheCodeOutsideReviewMode) {
    UseSettings({{"InvitationUrl", "https://inv.example/?ic="}});
    // The player's own invitation code, which is appended to the address from the settings.
    Storage::setString("IC", "K7Q2");
    UseConfig({{"IsOpenRedBag", 1}});
    EXPECT_EQ(CommFun::InvitationUrl(), "https://inv.example/?ic=K7Q2");
    // Review mode takes the address from the remote configuration instead and adds no code to it.
    UseConfig({{"isScoreModel", 1}, {"DownLoadJumpUrl", "https://dl.example/"}});
    EXPECT_EQ(CommFun::InvitationUrl(), "https://dl.example/");
}

TEST_F(CommFunGatesTest, StepTaskProgressReadsItsCounter) {
    RingStorage::day().setInt("DAILY_SHOW_REWARDAD_COUNT", 7);
    Storage::setInt("BALANCE_SGIN_CT", 3);
    Storage::setInt("MAX_LEVEL", 42);
    // Type 0 reads the day's ring storage, while 1 and 2 read plain Storage. A type without a
    // counter, above or below the range, gives 0.
    const std::pair<int, int> cases[] = {{0, 7}, {1, 3}, {2, 42}, {3, 0}, {-1, 0}};
    for (const auto& [type, progress] : cases) {
        SCOPED_TRACE(type);
        EXPECT_EQ(CommFun::GetStepTaskProgByType(type), progress);
    }
    // Yesterday's shows do not count today.
    SetClock(sdk_test::UtcMs(2024, 6, 2, 9));
    // The day storage starts empty on a new server date, so the 7 set above is gone without being
    // reset.
    EXPECT_EQ(CommFun::GetStepTaskProgByType(0), 0);
}

// Each counted call moves one entry on in the list: the first three give tips one to three, and
// the fourth stays on the third.
TEST_F(CommFunGatesTest, FailureTipsEscalateThroughTheDayAndRepeatTheLast) {
    UseConfig({{"TxFailTips", {"tip one", "tip two", "tip three"}}});
    const char* expected[] = {"tip one", "tip two", "tip three", "tip three"};
    for (const char* tip : expected) EXPECT_EQ(CommFun::GetTXFailTips("SignPanel"), tip);
    // The counter goes on past the end of the list. Only the index into the list is held at the
    // last entry.
    EXPECT_EQ(Today("TX_FAIL_COUNT_SignPanel"), 4);
    // Without counting, the same tip again; another panel counts on its own.
    EXPECT_EQ(CommFun::GetTXFailTips("SignPanel", false), "tip three");
    EXPECT_EQ(Today("TX_FAIL_COUNT_SignPanel"), 4);
    // The panel's name is part of the counter's key, so the four failures above don't affect this
    // one.
    EXPECT_EQ(CommFun::GetTXFailTips("SurpriseBoxPanel"), "tip one");
    // A new day starts again at the first tip.
    SetClock(sdk_test::UtcMs(2024, 6, 2, 0, 1));
    EXPECT_EQ(CommFun::GetTXFailTips("SignPanel"), "tip one");
}

TEST_F(CommFunGatesTest, TheWheelTipComesFromTheTextTableUncounted) {
    TableEntry("TX_FAIL", "转盘提现失败");
    UseConfig({{"TxFailTips", {"tip one"}}});
    for (int n = 0; n < 3; ++n) EXPECT_EQ(CommFun::GetTXFailTips("RoulettePanel"), "转盘提现失败");
    EXPECT_EQ(Today("TX_FAIL_COUNT_RoulettePanel"), 0);
    // Not even a zero is written: the roulette panel is answered before the counter is touched.
    EXPECT_EQ(RingStorage::day().getStorageData()->at("d").size(), 0u);
}

TEST_F(CommFunGatesTest, BuiltInTipsServeReviewModeAndAMissingList) {
    TableEntry("TX_FAIL_NEWTIPS_0", "built-in one");
    TableEntry("TX_FAIL_NEWTIPS_1", "built-in two");
    // Three ways to reach the built-in texts: no list, an empty list, and review mode, which
    // passes over a list that is there.
    const Json configs[] = {
        Json::object(),
        {{"TxFailTips", Json::array()}},
        {{"isScoreModel", 1}, {"TxFailTips", {"remote one", "remote two"}}},
    };
    for (const Json& config : configs) {
        SCOPED_TRACE(config.dump());
        Storage::removeAll();
        // The day counters have to go as well as Storage, or the second configuration would begin
        // at the second tip.
        StorageMgr::RingStorage::_rs.clear();
        UseConfig(config);
        EXPECT_EQ(CommFun::GetTXFailTips("SignPanel"), "built-in one");
        EXPECT_EQ(CommFun::GetTXFailTips("SignPanel"), "built-in two");
        EXPECT_EQ(CommFun::GetTXFailTips("SignPanel"), "built-in two");
    }
}

// Follows one chain of withdrawals, as the guard carries over from call to call. The first
// argument picks the report id and the panel: 0 is the roulette, 1 the surprise box. Reported
// values are 4 for a missing token, 5 for a failed withdrawal and 0 for a success.
TEST_F(CommFunGatesTest, GiveOutTXReportsEveryOutcomeAndRunsOneAtATime) {
    TableEntry("TIPS_12", "提现进行中");

    // No token: refused at once.
    CommFun::GiveOutTX(0, "", "act", "award", "0.3", Recorder());
    CommFun::GiveOutTX(1, "", "act", "award", "0.3", Recorder());
    EXPECT_EQ(Rst("pb_zp_rec_res"), std::vector<std::string>{"4"});
    EXPECT_EQ(Rst("pb_sprs_rec_res"), std::vector<std::string>{"4"});
    EXPECT_EQ(failDialogs, (std::vector<std::string>{"RoulettePanel", "SurpriseBoxPanel"}));
    // The caller gets the refusal as the text "4", the same value that is reported.
    EXPECT_EQ(results, (std::vector<std::optional<std::string>>{"4", "4"}));
    EXPECT_TRUE(withdrawals.empty());
    // The refusal comes before the guard is raised. Otherwise a missing token would block the
    // next, valid withdrawal.
    EXPECT_FALSE(CommFun::isTxing);

    // A withdrawal in flight refuses a second one with a toast only.
    results.clear();
    failDialogs.clear();
    CommFun::GiveOutTX(0, "tok", "act", "award", "0.3", Recorder());
    ASSERT_EQ(withdrawals.size(), 1u);
    EXPECT_EQ(withdrawals[0], (std::vector<std::string>{"act", "award", "0.3", "tok"}));
    EXPECT_TRUE(CommFun::isTxing);
    CommFun::GiveOutTX(1, "tok2", "act", "award", "1", Recorder());
    EXPECT_EQ(toasts, std::vector<std::string>{"提现进行中"});
    EXPECT_EQ(toastDurations, std::vector<float>{1.f});
    // The second caller still hears back, so it isn't left waiting, but there is no dialog, no
    // report and no request to the service.
    EXPECT_EQ(results, (std::vector<std::optional<std::string>>{"4"}));
    EXPECT_EQ(withdrawals.size(), 1u);
    EXPECT_EQ(Rst("pb_sprs_rec_res").size(), 1u);

    // The answer of the first: a failure.
    pending(TXResp{std::string("余额不足"), "tok"});
    // The guard falls on a failed answer just as on a good one, so that the player can try again.
    EXPECT_FALSE(CommFun::isTxing);
    EXPECT_EQ(Rst("pb_zp_rec_res"), (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(failDialogs, std::vector<std::string>{"RoulettePanel"});
    // The service's own message is passed to the caller unchanged, while the report carries only
    // the code.
    EXPECT_EQ(results.back(), std::optional<std::string>("余额不足"));

    // Then a success of the surprise box.
    CommFun::GiveOutTX(1, "tok3", "act", "award", "2", Recorder());
    pending(TXResp{std::nullopt, "tok3"});
    EXPECT_EQ(Rst("pb_sprs_rec_res"), (std::vector<std::string>{"4", "0"}));
    EXPECT_EQ(results.back(), std::nullopt);
    // Still the one dialog from the failure before: a success adds none.
    EXPECT_EQ(failDialogs.size(), 1u);
    EXPECT_FALSE(CommFun::isTxing);
}

TEST_F(CommFunGatesTest, AnUnansweredWithdrawalReleasesItsGuardAfterTheTimeOut) {
    // Shortened so that the timeout passes within about 60 frames.
    CommFun::TxGuardSeconds = 1.f;
    CommFun::GiveOutTX(0, "tok", "act", "award", "0.3", Recorder());
    // Moved out because the next withdrawal overwrites the kept handler, and the late answer is
    // needed further down.
    auto first = std::move(pending);
    Step(30);
    EXPECT_TRUE(CommFun::isTxing);
    // Together 70 frames, about 1.17 s, so the one-second guard has run out without an answer.
    Step(40);
    EXPECT_FALSE(CommFun::isTxing);
    CommFun::GiveOutTX(1, "tok2", "act", "award", "1", Recorder());
    EXPECT_EQ(withdrawals.size(), 2u) << "a later withdrawal is no longer refused";
    first(TXResp{std::nullopt, "tok"});  // the late first answer
    // The first answer arrives while the second withdrawal is in flight. Each answer may lower
    // only the guard of its own request, or a third withdrawal could start beside the second.
    EXPECT_TRUE(CommFun::isTxing) << "it must not release the second withdrawal's guard";
    pending(TXResp{std::nullopt, "tok2"});
    EXPECT_FALSE(CommFun::isTxing);
    // The guard time is static and has to be put back for later tests.
    CommFun::TxGuardSeconds = 30.f;
}

TEST_F(CommFunGatesTest, GiveOutTXWithoutTheWithdrawalServiceFailsAtOnce) {
    // Empty services leave the withdrawal function unset, although a token is present. This counts
    // as a failed withdrawal, code 5, and not as a missing token.
    CommFun::SetGateServices({});
    CommFun::GiveOutTX(0, "tok", "act", "award", "0.3", Recorder());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].has_value());
    EXPECT_FALSE(CommFun::isTxing);
    EXPECT_EQ(Rst("pb_zp_rec_res"), std::vector<std::string>{"5"});
}

TEST_F(CommFunGatesTest, TheVersionGateComparesDotFreeIntegers) {
    struct Case {
        const char* game;
        const char* refused;
        const char* warning;
        bool passes;
        int forced;
        int optional;
    };
    // The dots are dropped and the rest is read as a number: 1.0.5 is 105. It is refused at or
    // below the first limit and warned at or below the second, so against 1.0.4 and 1.0.6 it
    // passes with a warning. An empty limit is skipped.
    const Case cases[] = {
        {"1.0.5", "1.0.5", "", false, 1, 0},  // equal is refused
        {"1.0.5", "", "1.0.5", true, 0, 1},
        {"1.0.5", "1.0.4", "1.0.4", true, 0, 0},
        {"1.0.5", "1.0.4", "1.0.6", true, 0, 1},
        {"1.3.0", "1.2.10", "", false, 1, 0},  // 1210 ranks above 130
        {"1.0.5", "", "", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " refused " + c.refused + " warning " + c.warning);
        gameVersion = c.game;
        // Both counters are per case, since the rows expect exactly one dialog or none.
        forceUpdates = updates = 0;
        UseConfig({{"LowVersionRefused", c.refused}, {"LowVersionWarning", c.warning}});
        EXPECT_EQ(CommFun::CheckLowVersion(), c.passes);
        EXPECT_EQ(forceUpdates, c.forced);
        EXPECT_EQ(updates, c.optional);
    }
}

TEST_F(CommFunGatesTest, AdOriginNamesMapToAggregationCodes) {
    // Some names are recognised with a suffix attached, but dan and meshad only as the whole name.
    // What isn't recognised comes back unchanged, the empty text included.
    const std::pair<std::string, std::string> cases[] = {
        {"星聚联盟_video", "1"},
        {"meshad", "1"},
        {"直投汇", "2"},
        {"直投汇_banner", "2"},
        {"dan", "2"},
        {"dan_x", "dan_x"},
        {"短视联盟_feed", "3"},
        {"meshad_x", "meshad_x"},
        {"other", "other"},
        {"", ""},
    };
    for (const auto& [name, code] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CommFun::GetAdOrigin(name), code);
    }
}

TEST_F(CommFunGatesTest, EcpmAndItsLevels) {
    struct IdCase {
        std::string id;
        const char* ecpmLv;
        int ecpm;
    };
    // The length of the video id decides the source: from 16 characters the passed eCPM of 250 is
    // used, and the shorter ids here take the number in the level text, where a text that isn't a
    // number counts as 0.
    const IdCase ids[] = {
        {"1234567890123456", "7", 250},  // 16 characters: the ad's own eCPM
        {"123456789012345", "7", 7},
        {"", "abc", 0},
    };
    for (const IdCase& c : ids) {
        SCOPED_TRACE(c.id);
        videoId = c.id;
        EXPECT_EQ(CommFun::GetEcpm(250, c.ecpmLv), c.ecpm);
    }

    struct LvCase {
        Json config;
        int ecpm;
        const char* text;
        const char* number;
    };
    // ecpmPro is a percentage applied to the eCPM first, and the map lists the lower bounds of the
    // bands from high to low.
    const Json bands = {{"ecpmPro", 80}, {"ecpmLvMap", "500,300,100"}};
    // The first bound that the scaled value reaches gives the level, counting from 1: 400 * 80 /
    // 100 = 320 misses 500 but reaches 300, so level 2. "level-1" means below every band, while a
    // bare "-1" means that there was no usable eCPM or map.
    const LvCase levels[] = {
        {bands, 400, "level2", "2"},    // 320 >= 300
        {bands, 100, "level-1", "-1"},  // 80 is below every band
        {bands, 700, "level1", "1"},
        {bands, 125, "level3", "3"},  // exactly 100
        {bands, -1, "-1", "-1"},
        {{{"ecpmPro", 80}}, 400, "-1", "-1"},                             // no map
        {{{"ecpmPro", 100}, {"ecpmLvMap", "x,300"}}, 10, "level1", "1"},  // "x" reads as 0
    };
    for (const LvCase& c : levels) {
        SCOPED_TRACE(c.config.dump() + " ecpm " + std::to_string(c.ecpm));
        UseConfig(c.config);
        EXPECT_EQ(CommFun::GetEcpmLv(c.ecpm), c.text);
        // With false the word "level" is left off and only the number remains. The bare "-1" is
        // the same in both forms.
        EXPECT_EQ(CommFun::GetEcpmLv(c.ecpm, false), c.number);
    }
}

TEST_F(CommFunGatesTest, DailyVideoLimits) {
    struct ShowCase {
        Json config;
        int shown;
        bool limited;
    };
    // A limit of 0, a missing one and one that isn't a number all mean no limit. Otherwise it
    // takes hold when the count reaches it: with 5, four shows are allowed and the fifth closes
    // the gate.
    const ShowCase shows[] = {
        {{{"DailyVideoLimit", 0}}, 0, false},
        {{{"DailyVideoLimit", 0}}, 1, false},
        {Json::object(), 40, false},
        {{{"DailyVideoLimit", "many"}}, 40, false},
        {{{"DailyVideoLimit", 5}}, 4, false},
        {{{"DailyVideoLimit", 5}}, 5, true},
        {{{"DailyVideoLimit", 5}}, 6, true},
    };
    for (const ShowCase& c : shows) {
        SCOPED_TRACE(c.config.dump() + " shown " + std::to_string(c.shown));
        UseConfig(c.config);
        RingStorage::day().setInt("VT_DAILY_SHOW_AD_CT", c.shown);
        EXPECT_EQ(CommFun::IsVideoLimit(), c.limited);
    }

    struct ClickCase {
        Json pair;
        int clicks;
        int shows;
        bool limited;
    };
    // The pair is L1 and L2. The limit holds at L2 clicks or more, or when the clicks exceed both
    // L1 and twice the shows. With 6 clicks, 2 shows give 6 > 4 and limit, while 3 shows give 6 >
    // 6 and don't. Both numbers must be above 0 for the rule to apply.
    const ClickCase clicks[] = {
        {{5, 20}, 20, 100, true},                       // the day's cap, whatever the shows
        {{5, 20}, 6, 2, true},                          // 6 > 5 and 6 > 4
        {{5, 20}, 6, 3, false},                         // 6 is not above 6
        {{5, 20}, 5, 0, false},                         // not above L1
        {{0, 20}, 30, 0, false},                        // L1 0 switches it off
        {{5, 0}, 30, 0, false},   {{5}, 30, 0, false},  // no L2
        {nullptr, 30, 0, false},                        // no pair
        {"[5,20]", 20, 0, false},                       // a text is not a pair: off (reported)
    };
    for (const ClickCase& c : clicks) {
        SCOPED_TRACE(c.pair.dump() + " clicks " + std::to_string(c.clicks) + " shows " +
                     std::to_string(c.shows));
        // A null pair stands for a configuration without the key, not for a key holding null.
        UseConfig(c.pair.is_null() ? Json::object() : Json{{"DailyVideoClickLimit", c.pair}});
        RingStorage::day().setInt("VT_DAILY_CLICK_AD_CT", c.clicks);
        RingStorage::day().setInt("VT_DAILY_SHOW_AD_CT", c.shows);
        EXPECT_EQ(CommFun::IsVideoClickLimit(), c.limited);
    }
    UseConfig({{"DailyVideoClickLimit", {5, 20}}});
    RingStorage::day().setInt("VT_DAILY_CLICK_AD_CT", 6);
    RingStorage::day().setInt("VT_DAILY_SHOW_AD_CT", 2);
    // The cases above have logged lines of their own, so the log is emptied to tie the next match
    // to this one call.
    ClearLog();
    EXPECT_TRUE(CommFun::IsVideoClickLimit());
    EXPECT_TRUE(Logged("L1:5,L2:20,cc:6,cs:2,rst:True"));
    // The line shows the rule's outcome even when the limit is switched off.
    UseConfig({{"DailyVideoClickLimit", {0, 20}}});
    // The shows stay at 2 from above. 30 clicks reach L2, so the logged rule says True, while the
    // returned value is false because L1 is 0.
    RingStorage::day().setInt("VT_DAILY_CLICK_AD_CT", 30);
    EXPECT_FALSE(CommFun::IsVideoClickLimit());
    EXPECT_TRUE(Logged("L1:0,L2:20,cc:30,cs:2,rst:True"));
}

}  // namespace
