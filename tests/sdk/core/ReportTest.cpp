// The analytics reporter: the event ids, the common pairs in the analytics file, the pause
// list, and the three server reports with their gates against the fake API server.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/REPORT_PB_EVENT.h"
#include "sdk/core/Report.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "tests/sdk/core/ApiFixture.h"

namespace {

using nlohmann::ordered_json;
using StorageMgr::RingStorage;
using StorageMgr::Storage;
using vantrel::AD_TYPE;
using vantrel::REPORT_PB_EVENT;
using vantrel::VantrelSDK;

// Keeps tests apart by resetting the static state the reporter reads: the ring storage, the
// apprentice data and the services are cleared both before and after a test, while IsLoaded is set
// back on the way in.
class ReportTest : public sdk_test::ApiFixture {
  protected:
    void SetUp() override {
        ApiFixture::SetUp();
        RingStorage::_rs.clear();
        VantrelSDK::ApprenticeData.reset();
        VantrelSDK::IsLoaded = false;
        VantrelSDK::SetServices({});
        // All three report paths get a plain success answer by default, so a test sets its own
        // answer just where the content matters, as the piggy bank test does with wdb.
        server_->AnswerJson("event_report", {{"result", 0}});
        server_->AnswerJson("statistics_report", {{"result", 0}});
        server_->AnswerJson("hutui_report", {{"result", 0}});
    }
    void TearDown() override {
        VantrelSDK::ApprenticeData.reset();
        VantrelSDK::SetServices({});
        RingStorage::_rs.clear();
        ApiFixture::TearDown();
    }

    // Looks the reporter up on each call instead of keeping a reference, because TrackingGates
    // replaces the instance through _setReport and a kept reference would still point at the old
    // one.
    vantrel::Report& R() { return *VantrelSDK::Report(); }

    // A configuration whose tracking window is open for game version 1.0.0.
    void OpenTracking(ordered_json extra = ordered_json::object()) {
        // The day limit is tomorrow because the limit itself is already closed: the gate case that
        // sets it to today sends nothing.
        ordered_json config = {{"UDTrackEventVersion", "1.0.0"},
                               {"UDTrackEventCountMax", 100},
                               {"UDTrackEventDayBefor", vantrel::DataTimeHelper::CurrentTime() + 1},
                               {"UserGroupId", 7}};
        // Extra keys are written last and so override the defaults. A null value stays in the
        // configuration as null instead of removing the key, and a null extra has no items and
        // changes nothing.
        for (const auto& [k, v] : extra.items()) config[k] = v;
        UseConfig(config);
    }

    // Frames until the server has seen `count` requests of the path, then a few more so that
    // a request too many would show up.
    std::size_t Seen(std::string_view path, std::size_t count) {
        // The outcome of the wait is ignored on purpose: after a timeout the returned count is too
        // low and the caller's check fails. With a count of 0 the condition holds at once, so
        // Settle alone gives an unwanted request the time to arrive. Counts run on over the whole
        // test, so a second request is awaited as 2.
        PumpUntil([&] { return server_->RequestCount(path) >= count; }, 5);
        Settle();
        return server_->RequestCount(path);
    }
};

TEST_F(ReportTest, EventIdsAreDistinctAndFollowTheirPattern) {
    std::set<std::string_view> seen;
    const std::set<std::string_view> unprefixed = {"syn_nickname_rsp", "rv_ad_load", "rv_ad_loaded",
                                                   "rv_ad_show", "rv_ad_click"};
    for (std::string_view id : REPORT_PB_EVENT::All) {
        // insert reports false in second when the id is already in the set, which names the
        // duplicate in the failure message.
        EXPECT_TRUE(seen.insert(id).second) << "twice: " << id;
        if (!unprefixed.contains(id)) {
            EXPECT_TRUE(id.starts_with("pb_")) << id;
        }
    }
    // Pins the length of the list, so adding or removing an id means changing this number too.
    EXPECT_EQ(seen.size(), 87u);
    EXPECT_EQ(REPORT_PB_EVENT::GAME_START, "pb_dl_qd_enter");
    EXPECT_EQ(REPORT_PB_EVENT::LV_START, "pb_gk_tg_start");
}

TEST_F(ReportTest, EveryEventCarriesTheCommonPairsInTheirOrder) {
    Storage::setInt("MAX_LEVEL", 12);
    // The totals run from 30 down to 25 and the daily counters from 6 down to 1, all different, so
    // two counters swapped in the report would show up.
    Storage::setInt("REQ_AD_CT", 30);
    Storage::setInt("LOADED_AD_CT", 29);
    Storage::setInt("SHOW_AD_CT", 28);
    Storage::setInt("SHOW_REWARDAD_COUNT", 27);
    Storage::setInt("CLOSE_AD_CT", 26);
    Storage::setInt("CLICK_AD_CT", 25);
    Storage::setInt("ECPM", 480);
    Storage::setString("ECPM_LV", "level4");
    // Puts the first day three full days and 100 seconds back. The margin keeps the age above
    // three days and far below four, so Days is expected to be "3".
    Storage::setInt("VT_NEW_USER", vantrel::DataTimeHelper::getTimestamp() - 3 * 86400 - 100);
    RingStorage::day().addInt("VT_DAILY_REQ_AD_CT", 6);
    RingStorage::day().addInt("VT_DAILY_LOADED_AD_CT", 5);
    RingStorage::day().addInt("VT_DAILY_SHOW_AD_CT", 4);
    RingStorage::day().addInt("DAILY_SHOW_REWARDAD_COUNT", 3);
    RingStorage::day().addInt("VT_DAILY_CLOSE_AD_CT", 2);
    RingStorage::day().addInt("VT_DAILY_CLICK_AD_CT", 1);
    UseConfig({{"UserGroupId", 9}});
    VantrelSDK::Services services;
    // Balance joins two amounts with a bar: this service gives the 1234, and the invitBalance of
    // 1.5 appears as 150, a hundred times its value, which makes "1234|150".
    services.redBagBalance = [] { return 1234; };
    VantrelSDK::SetServices(services);
    VantrelSDK::ApprenticeData = ordered_json{{"invitBalance", 1.5}};

    R().SubmitEvent(REPORT_PB_EVENT::LV_START, "CurLv", 12);

    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "pb_gk_tg_start");
    const ordered_json expected = {
        {"CurLv", "12"},        {"UserId", vantrel::UserInfo::ins().userID()},
        {"GroupId", "9"},       {"Balance", "1234|150"},
        {"Days", "3"},          {"Level", "12"},
        {"DailyAd_Req", "6"},   {"DailyAd_Fill", "5"},
        {"DailyAd_Show", "4"},  {"DailyAd_Reward", "3"},
        {"DailyAd_Close", "2"}, {"DailyAd_Click", "1"},
        {"Ad_Req", "30"},       {"Ad_Fill", "29"},
        {"Ad_Show", "28"},      {"Ad_Reward", "27"},
        {"Ad_Close", "26"},     {"Ad_Click", "25"},
        {"Ecpm", "480"},        {"EcpmLv", "level4"}};
    // Converting both sides to nlohmann::json sorts their keys, so this compares content alone.
    // The order is checked below on the raw line.
    EXPECT_EQ(nlohmann::json(events[0]["attributes"]), nlohmann::json(expected));
    // The analytics file keeps the attribute order.
    const std::string line = engine_test::TestFolder::Slurp(
        engine::Paths::DataDir() + "/" + std::string(vantrel::Report::kAnalyticsFile));
    // The file holds one event per line, and the size check above has made sure there is just one.
    // Comparing the dumped texts also fails when two pairs merely change places.
    const ordered_json raw = ordered_json::parse(line.substr(0, line.find('\n')));
    EXPECT_EQ(raw["attributes"].dump(), expected.dump());
}

// Shows the fallback of each common pair when its source is absent: no balance service leaves the
// part before the bar empty, no apprentice data gives 0, and a missing eCPM or level gives -1. The
// attempt still raises _gCount although nothing is sent.
TEST_F(ReportTest, BeforeAnyConfigurationTheGroupIsEmptyAndNothingIsTracked) {
    R().SubmitEvent(REPORT_PB_EVENT::GAME_START);
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["attributes"]["GroupId"], "");
    EXPECT_EQ(events[0]["attributes"]["Balance"], "|0");
    EXPECT_EQ(events[0]["attributes"]["Days"], "0");
    EXPECT_EQ(events[0]["attributes"]["Ecpm"], "-1");
    EXPECT_EQ(events[0]["attributes"]["EcpmLv"], "-1");
    EXPECT_EQ(R()._gCount, 1);
    EXPECT_EQ(Seen("event_report", 0), 0u);
}

// The common set already has a Level, so the caller's pair collides with it. The event is dropped
// from the analytics file, and a SubmitEventError naming the key is logged and tracked in its
// place. The tracking window has to be open, or the gates would hold that error report back as
// well.
TEST_F(ReportTest, ACallerPairUnderACommonKeyLosesTheEvent) {
    OpenTracking();
    R().SubmitEvent(REPORT_PB_EVENT::CLICK_SIGN, "Level", 3);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(Logged("SubmitEventError"));
    ASSERT_EQ(Seen("event_report", 1), 1u);
    const auto request = server_->LastRequest("event_report");
    EXPECT_EQ(request.Query("eventId"), "SubmitEventError");
    EXPECT_NE(request.Query("Msg").find("Level"), std::string::npos);
}

// Reading the list also empties it. After A, B, C and D the first read gives the newest three,
// newest first, and A is lost; a second read gives an empty text until another event comes in.
TEST_F(ReportTest, PausePathHoldsTheThreeNewestKeysAndStartsAFreshList) {
    for (const char* key : {"A", "B", "C", "D"}) R().SubmitEvent(key);
    EXPECT_EQ(R().GetTop3Events(), "D,C,B");
    EXPECT_TRUE(R().ReportCacheList.empty());
    EXPECT_EQ(R().GetTop3Events(), "");
    R().SubmitEvent("E");
    EXPECT_EQ(R().GetTop3Events(), "E");
}

// Follows one event through SubmitEvent to the server. Msg carries the caller's pair and the
// common pairs as key=value text, so TaskID=4 comes from the call and GroupId=7 from the
// configuration of OpenTracking. The counter is 1 because this is the first attempt.
TEST_F(ReportTest, TrackingRequestCarriesTheEventAndItsCounter) {
    OpenTracking();
    VantrelSDK::IsLoaded = true;
    R().SubmitEvent(REPORT_PB_EVENT::CLICK_ROULETTE, "TaskID", 4);
    ASSERT_EQ(Seen("event_report", 1), 1u);
    const auto request = server_->LastRequest("event_report");
    EXPECT_TRUE(request.verifyOk);
    EXPECT_TRUE(request.hadSb);
    EXPECT_EQ(request.Query("eventId"), "pb_gk_zp_icon");
    EXPECT_EQ(request.Query("ID"), vantrel::UserInfo::ins().userID());
    EXPECT_EQ(request.Query("counter"), "1");
    EXPECT_EQ(request.Query("complate"), "1");
    const std::string msg = request.Query("Msg");
    EXPECT_NE(msg.find("TaskID=4"), std::string::npos) << msg;
    EXPECT_NE(msg.find("GroupId=7"), std::string::npos) << msg;
}

// One row of the gate table: config is laid over the open window, attempts is the number of
// SubmitTrack calls, and sent is how many of them must reach the server.
struct GateCase {
    const char* name;
    ordered_json config;
    bool remoteTest;
    int attempts;
    std::size_t sent;
};

TEST_F(ReportTest, TrackingGates) {
    const int today = vantrel::DataTimeHelper::CurrentTime();
    // The version must match exactly, so a trailing blank or a null closes the gate. The count
    // limit is inclusive: with a maximum of 5, attempts 1 to 5 go out and the sixth does not. The
    // day limit is exclusive, so today is already too late.
    const GateCase cases[] = {
        {"open window", {}, false, 2, 2},
        {"version differs by a blank", {{"UDTrackEventVersion", "1.0.0 "}}, false, 2, 0},
        {"no version", {{"UDTrackEventVersion", nullptr}}, false, 2, 0},
        {"fifth sent, sixth not", {{"UDTrackEventCountMax", 5}}, false, 6, 5},
        {"last day is today", {{"UDTrackEventDayBefor", today}}, false, 1, 0},
        {"remote test build", {}, true, 1, 0},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reporter starts its counter at 0. With a shared one, the three earlier cases would
        // have used 6 attempts before the case with a maximum of 5 began, and none of its requests
        // would be sent.
        VantrelSDK::_setReport(std::make_unique<vantrel::Report>());
        UseSettings({{"IsRemoteTestOpt", c.remoteTest}});
        OpenTracking(c.config);
        // The server goes on counting across the cases, so each one is measured from its own
        // starting point.
        const std::size_t before = server_->RequestCount("event_report");
        for (int i = 0; i < c.attempts; ++i) R().SubmitTrack("gate", "m");
        // Blocked attempts are counted too, so this equals the attempts and not the requests sent.
        EXPECT_EQ(R()._gCount, c.attempts);
        EXPECT_EQ(Seen("event_report", before + c.sent) - before, c.sent);
    }
}

// Two attempts fail on the version and still use up the maximum of 2. Once the version fits, the
// third attempt has count 3 and is refused, although no request has gone out before it.
TEST_F(ReportTest, FailedGatesCountAsAttempts) {
    OpenTracking({{"UDTrackEventCountMax", 2}, {"UDTrackEventVersion", "9.9.9"}});
    R().SubmitTrack("x", "");
    R().SubmitTrack("x", "");
    OpenTracking({{"UDTrackEventCountMax", 2}});
    R().SubmitTrack("x", "");
    EXPECT_EQ(R()._gCount, 3);
    EXPECT_EQ(Seen("event_report", 0), 0u);
}

TEST_F(ReportTest, AdStatisticsSendTheirPairsAndTakeThePiggyBankBalance) {
    UseConfig({{"UserGroupId", 3}});
    VantrelSDK::IsNewUser = true;
    // The server gives the balance as text, and the reporter has to turn "12.5" into a number
    // before storing it.
    server_->AnswerJson("statistics_report", {{"result", 0}, {"wdb", "12.5"}});
    int updates = 0;
    vantrel::EventMgr::ins().register_(
        vantrel::EVENT_KEY::UPDATE_CQG,
        vantrel::EventHandler([&](const vantrel::EventParam*) { ++updates; }));

    R().SubmitAD(AD_TYPE::BANNER, REPORT_PB_EVENT::RV_SHOW, 250, "level3");
    ASSERT_EQ(Seen("statistics_report", 1), 1u);
    auto request = server_->LastRequest("statistics_report");
    EXPECT_TRUE(request.verifyOk);
    EXPECT_EQ(request.Query("eventId"), "rv_ad_show");
    EXPECT_EQ(request.Query("adType"), "BANNER");
    EXPECT_EQ(request.Query("os"), "and");
    EXPECT_EQ(request.Query("fist_open"), "1");
    EXPECT_EQ(request.Query("userGroupId"), "3");
    EXPECT_EQ(request.Query("ecpm"), "250");
    EXPECT_EQ(request.Query("EcpmLevel"), "level3");
    // The request is seen by the server before its answer has been handled here, so frames are
    // pumped until the update event arrives; reading the balance earlier could find the old value.
    EXPECT_TRUE(PumpUntil([&] { return updates == 1; }, 5));
    EXPECT_FLOAT_EQ(vantrel::UserInfo::ins().wdb(), 12.5f);

    // No eCPM of its own: the stored ones of the common set; an answer without wdb changes
    // nothing.
    Storage::setInt("ECPM", 77);
    Storage::setString("ECPM_LV", "level1");
    server_->AnswerJson("statistics_report", {{"result", 0}});
    R().SubmitAD(AD_TYPE::VIDEO, REPORT_PB_EVENT::RV_LOAD);
    ASSERT_EQ(Seen("statistics_report", 2), 2u);
    request = server_->LastRequest("statistics_report");
    EXPECT_EQ(request.Query("adType"), "VIDEO");
    EXPECT_EQ(request.Query("ecpm"), "77");
    EXPECT_EQ(request.Query("EcpmLevel"), "level1");
    // Gives a wrong second update the time to arrive before the counter is checked to be still 1.
    Settle();
    EXPECT_EQ(updates, 1);
    EXPECT_FLOAT_EQ(vantrel::UserInfo::ins().wdb(), 12.5f);
}

TEST_F(ReportTest, CrossPromotionReportsNameTheirAction) {
    struct Case {
        int eventId;
        const char* sent;
    };
    // Ids 0 to 2 have a name. The 3 stands for an id without one: its report is still sent, with
    // an empty eventId.
    const Case cases[] = {{0, "hutui_show"}, {1, "hutui_click"}, {2, "hutui_dlc"}, {3, ""}};
    std::size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eventId);
        R().SubmitPushGame(c.eventId, 1, "other.app", c.eventId == 1);
        ASSERT_EQ(Seen("hutui_report", ++n), n);
        const auto request = server_->LastRequest("hutui_report");
        EXPECT_TRUE(request.verifyOk);
        // Checked apart from the value, because for id 3 the parameter must be present and empty,
        // not left out.
        EXPECT_TRUE(request.HasQuery("eventId"));
        EXPECT_EQ(request.Query("eventId"), c.sent);
        EXPECT_EQ(request.Query("targetAppid"), "other.app");
        EXPECT_EQ(request.Query("showType"), "1");
        EXPECT_EQ(request.Query("isDownload"), c.eventId == 1 ? "1" : "0");
    }
}

TEST_F(ReportTest, StatStartAndAttributionKeepTheKeyOutOfLogs) {
    R().initStatSDK();
    EXPECT_TRUE(R().IsStatStarted());
    const std::string& key = vantrel::VaAppConfig::Ins().AndStatKey;
    // An empty key would be found at position 0 of any line, so the search below would say nothing
    // about the key.
    ASSERT_FALSE(key.empty());
    for (const std::string& line : LogLines()) EXPECT_EQ(line.find(key), std::string::npos);
    R().ReportDANAction("START_APP");
    EXPECT_TRUE(Logged("ReportDANAction START_APP"));
    ASSERT_EQ(R().DANActions.size(), 1u);
    EXPECT_EQ(R().DANActions.front(), "START_APP");
}

}  // namespace
