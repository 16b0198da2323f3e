/*
 * Drives the profile pull and push of UserInfo against a local fake server and checks the store,
 * the in-memory profile, the events and the requests that result. A pull is a GET of "syn". An
 * answer that can be used and has a "Name" restores the profile and is followed by a POST of it;
 * any other outcome asks "recommend_nick" for a name, posts that, and pulls once more when the
 * invitation code is still wanting. The work is asynchronous, so a test sets the server's answers
 * first, starts the call, pumps until a request or event shows up, and settles before it checks
 * exact counts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/Storage.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/SyncData.h"
#include "sdk/core/UserInfo.h"
#include "tests/sdk/core/SyncFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using StorageMgr::Storage;
using vantrel::SyncData;
using vantrel::UserInfo;

// Counts the two events and the step refresh that a pull can cause. The counters run for the whole
// test, so a test that loops over cases has to compare with a count taken before the pull.
class UserInfoSyncTest : public sdk_test::SyncFixture {
  protected:
    void SetUp() override {
        SyncFixture::SetUp();
        stepProgress_ = [this](const vantrel::EventParam*) { ++stepProgressEvents_; };
        vantrel::EventMgr::ins().register_(vantrel::EVENT_KEY::UPDATE_STEP_PROGRESS, stepProgress_,
                                           &stepProgressEvents_);
        userInfo_ = [this](const vantrel::EventParam*) { ++userInfoEvents_; };
        vantrel::EventMgr::ins().register_(vantrel::EVENT_KEY::UPDATE_USERINFO, userInfo_,
                                           &userInfoEvents_);
        // Has to come after SyncFixture::SetUp, which clears this hook. The base TearDown clears
        // it again, so the captured fixture is not called after its test.
        SyncData::InitStepData = [this] { ++stepRefreshes_; };
    }

    // Runs the new user's pull until its end report.
    void RunPull() {
        // Events add up over a test, so waiting for one end event only works for the first pull. A
        // failed ASSERT leaves just this helper; the calling test goes on.
        UserInfo::SyncUserInfo();
        ASSERT_TRUE(PumpUntil([&] { return CountEvents("pb_dl_qd_syn_end") >= 1; }));
    }
    // Runs the pull of a known user: until the profile push that follows it has arrived.
    void RunKnownUserPull(const Json& answer) {
        // Answers are kept by path, not by method, so this one serves both the pull and the push
        // that follows.
        server_->AnswerJson("syn", answer);
        RunPull();
        // The end report does not show that the push has reached the server, so the POST is
        // awaited separately.
        ASSERT_TRUE(PumpUntil([&] { return CountSynPosts() >= 1; }));
        Settle();
    }
    // Pull and push share the path "syn"; only the method tells them apart.
    std::size_t CountSynPosts() const {
        std::size_t n = 0;
        for (const auto& r : server_->Requests("syn"))
            if (r.method == "POST") ++n;
        return n;
    }
    // Parsing with exceptions off turns unreadable text into a discarded value. That equals no
    // expected object, so the comparison fails instead of throwing. The comparison of ordered_json
    // objects also depends on member order, so the expected records fix the order in which members
    // are written.
    static Json StoredRecord() {
        return Json::parse(Storage::getString(UserInfo::USER_INFO, ""), nullptr, false);
    }

    vantrel::EventHandler stepProgress_;
    vantrel::EventHandler userInfo_;
    int stepProgressEvents_ = 0;
    int userInfoEvents_ = 0;
    int stepRefreshes_ = 0;
};

TEST_F(UserInfoSyncTest, KnownUserPullRestoresTheProfile) {
    // "wdb" and "Lv" arrive as text and "regTime" as a number of milliseconds, so the conversions
    // are covered along with the copying.
    const Json answer = {{"result", 0},     {"ic", "IC-9"},   {"VivoId", "open-9"},
                         {"Head", "h.png"}, {"Name", "名字"}, {"wdb", "1.5"},
                         {"pid", "p-1"},    {"Lv", "7"},      {"regTime", 1700000123999}};
    RunKnownUserPull(answer);

    EXPECT_EQ(Storage::getString("IC", ""), "IC-9");
    EXPECT_EQ(Storage::getInt("MAX_LEVEL", -1), 7);
    // Stored in whole seconds: 1700000123999 / 1000 gives 1700000123 and the 999 ms are dropped.
    EXPECT_EQ(Storage::getInt("REMOTE_REG_TIME_MS", -1), 1700000123);
    // The record uses other member names than the answer: VivoId becomes openID, Head becomes
    // userIcon and Name becomes userName. The code, level and registration time are not part of
    // it; they have storage keys of their own.
    EXPECT_EQ(StoredRecord(), (Json{{"openID", "open-9"},
                                    {"userIcon", "h.png"},
                                    {"userName", "名字"},
                                    {"wdb", "1.5"},
                                    {"pid", "p-1"}}));
    UserInfo& user = UserInfo::ins();
    EXPECT_EQ(user.vivoID, "open-9");
    EXPECT_EQ(user.userName, "名字");
    EXPECT_EQ(user.userIcon, "h.png");
    EXPECT_EQ(user.pid(), "p-1");
    EXPECT_FLOAT_EQ(user.wdb(), 1.5f);
    EXPECT_EQ(stepProgressEvents_, 1);
    EXPECT_EQ(userInfoEvents_, 1);
    EXPECT_EQ(stepRefreshes_, 1);

    // The restored profile goes back as a profile push; no nickname is asked.
    const auto push = server_->LastRequest("syn");
    EXPECT_EQ(push.method, "POST");
    EXPECT_EQ(push.Form("Name"), "名字");
    EXPECT_EQ(push.Form("VivoId"), "open-9");
    EXPECT_EQ(push.Form("Head"), "h.png");
    EXPECT_EQ(server_->RequestCount("recommend_nick"), 0u);
    // The full list also shows that a known user's flow stops at the push, without the second pull
    // that an unknown user gets.
    EXPECT_EQ(SyncTraffic(), (std::vector<std::string>{"GET syn", "POST syn"}));

    const std::vector<std::string> expectedEvents = {"pb_dl_qd_syn_start", "pb_dl_qd_syn_rsp",
                                                     "pb_dl_qd_syn_end"};
    EXPECT_EQ(EventNames(), expectedEvents);
    // The event carries the answer's text unchanged. This exact match relies on ordered_json
    // keeping the members in the order given above.
    EXPECT_EQ(LastEventAttribute("pb_dl_qd_syn_rsp", "rsp"), answer.dump());
}

TEST_F(UserInfoSyncTest, StoredInvitationCodeIsKeptAndMissingMembersAreEmpty) {
    // A code and a name are set beforehand so that the test can tell a kept value from a replaced
    // one: the code must survive "OTHER", the name must give way to the empty one.
    Storage::setString("IC", "MINE");
    UserInfo::ins().userName = "before";
    RunKnownUserPull(Json{{"result", 0}, {"ic", "OTHER"}, {"Name", ""}});
    EXPECT_EQ(Storage::getString("IC", ""), "MINE");
    // A present but empty name is a known user with an empty name.
    EXPECT_EQ(UserInfo::ins().userName, "");
    // Members missing from the answer are still written, as empty strings, so the record has all
    // five keys.
    EXPECT_EQ(StoredRecord(),
              (Json{{"openID", ""}, {"userIcon", ""}, {"userName", ""}, {"wdb", ""}, {"pid", ""}}));
    // The default -1 would mean that nothing was stored. A missing level is stored as 1 and a
    // missing registration time as 0.
    EXPECT_EQ(Storage::getInt("MAX_LEVEL", -1), 1);
    EXPECT_EQ(Storage::getInt("REMOTE_REG_TIME_MS", -1), 0);
    EXPECT_EQ(server_->RequestCount("recommend_nick"), 0u);
    // An empty name is left out of the push altogether, from the query and from the form.
    EXPECT_FALSE(server_->LastRequest("syn").HasQuery("Name"));
    EXPECT_EQ(server_->LastRequest("syn").form.count("Name"), 0u);
}

TEST_F(UserInfoSyncTest, LevelAndRegistrationTimeOfTheAnswer) {
    // The members are added to a basic answer; level and regSeconds are the values expected in the
    // store afterwards.
    struct Case {
        const char* name;
        Json members;
        int level;
        int regSeconds;
    };
    const std::vector<Case> cases = {
        {"empty Lv", {{"Lv", ""}}, 1, 0},
        {"no Lv", Json::object(), 1, 0},
        {"null Lv", {{"Lv", nullptr}}, 1, 0},
        {"Lv 7 as number", {{"Lv", 7}}, 7, 0},
        {"Lv as text", {{"Lv", "12"}}, 12, 0},
        {"regTime in ms, rounded down", {{"regTime", 1700000123999}}, 1, 1700000123},
        {"regTime as text", {{"regTime", "1700000000500"}}, 1, 1700000000},
        {"regTime under a second", {{"regTime", 999}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the store keeps the level of the previous case from passing for this one. The 5
        // set next shows that a missing time is really overwritten with 0.
        Storage::removeAll();
        Storage::setInt("REMOTE_REG_TIME_MS", 5);
        // The "Name" keeps each case on the known user's path.
        Json answer = {{"result", 0}, {"Name", "n"}};
        for (const auto& [k, v] : c.members.items()) answer[k] = v;
        // Earlier cases have left events and posts behind, so the waits below look for growth over
        // these counts.
        const int endsBefore = CountEvents("pb_dl_qd_syn_end");
        const std::size_t postsBefore = CountSynPosts();
        server_->AnswerJson("syn", answer);
        UserInfo::SyncUserInfo();
        ASSERT_TRUE(PumpUntil([&] { return CountEvents("pb_dl_qd_syn_end") > endsBefore; }));
        ASSERT_TRUE(PumpUntil([&] { return CountSynPosts() > postsBefore; }));
        Settle();
        EXPECT_EQ(Storage::getInt("MAX_LEVEL", -1), c.level);
        EXPECT_EQ(Storage::getInt("REMOTE_REG_TIME_MS", -1), c.regSeconds);
    }
}

TEST_F(UserInfoSyncTest, BadRegistrationTimeKeepsTheStoredOne) {
    // Unlike a missing "regTime", which stores 0, an unreadable one leaves the 5 alone. The rest
    // of the answer is still applied, as the name shows.
    Storage::setInt("REMOTE_REG_TIME_MS", 5);
    RunKnownUserPull(Json{{"result", 0}, {"Name", "n"}, {"regTime", "soon"}});
    EXPECT_EQ(Storage::getInt("REMOTE_REG_TIME_MS", -1), 5);
    EXPECT_EQ(UserInfo::ins().userName, "n");
    EXPECT_TRUE(Logged("regTime"));
}

// A "Lv" that is not a whole number makes the answer unusable: the pull goes on as for a user
// the server does not know, once.
TEST_F(UserInfoSyncTest, BadLevelTakesTheNicknamePath) {
    // Text without a number, a fraction and an array. Text such as "12" is accepted, see the level
    // table above.
    for (const Json& lv : {Json("seven"), Json(7.5), Json::array({7})}) {
        SCOPED_TRACE(lv.dump());
        // A new server starts with an empty request record, so the request counts below belong to
        // this case alone. It has its own address, so the host must be set again.
        server_ =
            std::make_unique<testing_support::FakeApiServer>(vantrel::VaAppConfig::Ins().SignSalt);
        vantrel::Constants::set_MainHost(server_->BaseUrl());
        Storage::removeAll();
        UserInfo::_reset();
        // The event counts are not tied to the server, so they are compared as differences.
        const int endsBefore = CountEvents("pb_dl_qd_syn_end");
        const int errorsBefore = CountEvents("pb_comm_err");
        const int rspBefore = CountEvents("pb_dl_qd_syn_rsp");
        const int stepEventsBefore = stepProgressEvents_;
        server_->AnswerJson("syn", Json{{"result", 0}, {"ic", "IC-5"}, {"Name", "n"}, {"Lv", lv}});
        server_->AnswerJson("recommend_nick", Json{{"result", 0}, {"nick", "旺财"}});
        UserInfo::SyncUserInfo();
        ASSERT_TRUE(PumpUntil([&] { return CountEvents("pb_dl_qd_syn_end") > endsBefore; }));
        ASSERT_TRUE(PumpUntil([&] { return CountSynPosts() >= 1; }));
        Settle();

        EXPECT_EQ(server_->RequestCount("recommend_nick"), 1u);
        // Nothing of the level was stored, no step event was raised, and the record holds the
        // suggested name instead of the answer's "n".
        EXPECT_EQ(Storage::getInt("MAX_LEVEL", -1), -1);
        EXPECT_EQ(stepProgressEvents_, stepEventsBefore);
        EXPECT_EQ(StoredRecord(), (Json{{"userName", "旺财"}}));
        // The invitation code was taken before the level was read.
        EXPECT_EQ(Storage::getString("IC", ""), "IC-5");
        // One error, one response and one end report: falling back to the nickname neither repeats
        // the pull nor ends it twice.
        EXPECT_EQ(CountEvents("pb_comm_err") - errorsBefore, 1);
        EXPECT_EQ(CountEvents("pb_dl_qd_syn_rsp") - rspBefore, 1);
        EXPECT_EQ(CountEvents("pb_dl_qd_syn_end") - endsBefore, 1);
    }
}

TEST_F(UserInfoSyncTest, UnknownUserGetsASuggestedNameThenTheInvitationCode) {
    // One answer serves the pull, the push and the code pull; it has no "Name".
    server_->AnswerJson("syn", Json{{"result", 0}, {"ic", "IC-NEW"}});
    server_->AnswerJson("recommend_nick", Json{{"result", 0}, {"nick", "旺财"}});
    UserInfo::SyncUserInfo();
    // The code from the second pull is the last effect of the flow, so the wait is on the store
    // and not on the end report.
    ASSERT_TRUE(PumpUntil([] { return Storage::getString("IC", "") == "IC-NEW"; }));
    Settle();

    EXPECT_TRUE(Logged("给他搞个名字!"));
    EXPECT_EQ(UserInfo::ins().userName, "旺财");
    EXPECT_EQ(StoredRecord(), (Json{{"userName", "旺财"}}));
    EXPECT_EQ(SyncTraffic(),
              (std::vector<std::string>{"GET syn", "GET recommend_nick", "POST syn", "GET syn"}));
    // The "syn" requests are the pull at 0, the push at 1 and the code pull at 2.
    EXPECT_EQ(server_->Requests("syn")[1].Form("Name"), "旺财");
    const auto nick = server_->LastRequest("recommend_nick");
    EXPECT_FALSE(nick.HasQuery("verify"));
    // The nickname request is unsigned and "msg_id" is its only parameter.
    EXPECT_EQ(nick.query.size(), 1u);
    EXPECT_FALSE(nick.Query("msg_id").empty());

    const std::vector<std::string> expectedEvents = {"pb_dl_qd_syn_start", "pb_dl_qd_syn_rsp",
                                                     "syn_nickname_rsp", "pb_dl_qd_syn_end"};
    // Two pulls were sent but only one start and one response are listed, so the code pull reports
    // neither.
    EXPECT_EQ(EventNames(), expectedEvents);
    EXPECT_EQ(stepRefreshes_, 0);
    EXPECT_EQ(Storage::getInt("MAX_LEVEL", -1), -1);
}

TEST_F(UserInfoSyncTest, FailedNicknameGivesTheDefaultName) {
    struct Case {
        const char* name;
        // Run inside the loop, because each case replaces server_. The lambdas reach it through
        // the fixture and so set up the server of their own case.
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"HTTP error", [&] { server_->AnswerHttpError("recommend_nick", 500); }},
        {"result not 0",
         [&] {
             server_->AnswerResult("recommend_nick", 1, Json{{"nick", "旺财"}});
         }},
        {"no nick",
         [&] {
             server_->AnswerJson("recommend_nick", Json{{"result", 0}});
         }},
        {"empty nick",
         [&] {
             server_->AnswerJson("recommend_nick", Json{{"result", 0}, {"nick", ""}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_ =
            std::make_unique<testing_support::FakeApiServer>(vantrel::VaAppConfig::Ins().SignSalt);
        vantrel::Constants::set_MainHost(server_->BaseUrl());
        Storage::removeAll();
        UserInfo::_reset();
        // Without "Name" the pull takes the nickname path, and without "ic" the code pull stores
        // nothing.
        server_->AnswerJson("syn", Json{{"result", 0}});
        c.arrange();
        UserInfo::SyncUserInfo();
        // The code pull after the push ends the flow.
        ASSERT_TRUE(PumpUntil([&] { return server_->RequestCount("syn") >= 3; }));
        Settle();
        // The default name goes the same way as a suggested one: into memory, into the record and
        // into the push.
        EXPECT_EQ(UserInfo::ins().userName, "我");
        EXPECT_EQ(StoredRecord(), (Json{{"userName", "我"}}));
        EXPECT_EQ(server_->Requests("syn")[1].Form("Name"), "我");
    }
}

TEST_F(UserInfoSyncTest, FailedPullIsTreatedAsAnUnknownUser) {
    // Applies to every "syn" request of this test, so the pull, the push and the code pull all
    // fail.
    server_->AnswerHttpError("syn", 502);
    server_->AnswerJson("recommend_nick", Json{{"result", 0}, {"nick", "阿黄"}});
    RunPull();
    // The push fails too, and the code pull still follows it.
    ASSERT_TRUE(PumpUntil([&] { return server_->RequestCount("syn") >= 3; }));
    Settle();
    EXPECT_EQ(LastEventAttribute("pb_dl_qd_syn_rsp", "rsp"), "");
    EXPECT_EQ(UserInfo::ins().userName, "阿黄");
    EXPECT_EQ(Storage::getString("IC", ""), "");
    // Still three after settling: none of the failed requests is retried.
    EXPECT_EQ(server_->RequestCount("syn"), 3u);
}

TEST_F(UserInfoSyncTest, SetUserInfoStoresParsesAndPushes) {
    server_->AnswerJson("syn", Json{{"result", 0}, {"echo", 1}});
    const std::string record = R"({"openID":"o-2","unionID":"u-2","userName":"N","userIcon":"i"})";
    // Collects every call, so a callback that ran twice would show in the size.
    std::vector<std::optional<Json>> got;
    UserInfo::ins().setUserInfo(record, true, [&](std::optional<Json> rsp) { got.push_back(rsp); });
    // Checked before any pumping: the text is stored as given, parsed and announced within the
    // call itself. Only the push and its callback come later.
    EXPECT_EQ(Storage::getString(UserInfo::USER_INFO, ""), record);
    EXPECT_TRUE(UserInfo::ins().IsAppleLogin);
    EXPECT_EQ(UserInfo::ins().vivoID, "o-2");
    EXPECT_EQ(userInfoEvents_, 1);

    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    Settle();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0].has_value());
    // The callback receives the server's answer, including members that the profile does not use.
    EXPECT_EQ((*got[0])["echo"], 1);
    const auto push = server_->LastRequest("syn");
    EXPECT_EQ(push.method, "POST");
    EXPECT_EQ(push.Form("VivoId"), "o-2");
    EXPECT_EQ(push.Form("unionID"), "u-2");
    EXPECT_EQ(push.Form("Name"), "N");
    EXPECT_EQ(push.Form("Head"), "i");
}

TEST_F(UserInfoSyncTest, TestIdentityIsPushed) {
    server_->AnswerJson("syn", Json{{"result", 0}});
    UserInfo::ins().setTestUserInfo();
    ASSERT_TRUE(WaitForRequests("syn", 1));
    const auto push = server_->LastRequest("syn");
    // The command travels in the query while the profile members travel in the form.
    EXPECT_EQ(push.Query("cmd"), "push");
    EXPECT_FALSE(push.Form("Name").empty());
    EXPECT_FALSE(push.Form("VivoId").empty());
    EXPECT_FALSE(push.Form("unionID").empty());
    EXPECT_FALSE(push.Form("Head").empty());
    // The test identity's values are not fixed here; they must be non-empty and the pushed name
    // must be the one in memory.
    EXPECT_EQ(push.Form("Name"), UserInfo::ins().userName);
}

}  // namespace
