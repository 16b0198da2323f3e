/*
 * Runs the sync and ladder calls against the fake server and checks both ends: the request that
 * arrived, and what the callback, the storage and the log hold afterwards. SyncMakeUrl builds the
 * address and body, and SyncData sends them and filters the answer, so a callback gets a usable
 * reply or nothing. Ladder answers go into a StepStateData, which also writes to Storage. Calls
 * finish later, so a test sets the answer, sends, pumps until something visible happens and
 * settles before it counts. Storage, UserInfo and the hooks are shared by the whole process, so
 * table tests reset what they touch between cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/Numbers.h"
#include "framework/Storage.h"
#include "sdk/core/CommHttpCom.h"
#include "sdk/core/StepStateData.h"
#include "sdk/core/SyncData.h"
#include "sdk/core/SyncMakeUrl.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "tests/sdk/core/SyncFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using StorageMgr::Storage;
using vantrel::CommHttpCom;
using vantrel::ParamMap;
using vantrel::StepStateData;
using vantrel::SyncData;
using vantrel::SyncMakeUrl;
using vantrel::UserInfo;

// Every answer a sync callback received.
struct Answers {
    // A failed call adds an empty entry, so the size counts callbacks and not successes.
    std::vector<std::optional<Json>> got;
    // The returned function points back at this object, which must stay in place until the last
    // answer has arrived.
    SyncData::Callback Callback() {
        return [this](std::optional<Json> rsp) { got.push_back(std::move(rsp)); };
    }
};

class SyncDataTest : public sdk_test::SyncFixture {
  protected:
    // Sets the identity in memory only. The name is not ASCII, so tests that send it also cover
    // the encoding of form fields.
    void UseIdentity() {
        UserInfo& user = UserInfo::ins();
        user.vivoID = "open-1";
        user.unionID = "union-1";
        user.userName = "小狗";
        user.userIcon = "https://img.example.test/a.png";
    }
    // Stops at n answers or more. A test that means exactly n has to settle and compare the size
    // itself.
    bool WaitFor(const Answers& answers, std::size_t n = 1) {
        return PumpUntil([&] { return answers.got.size() >= n; });
    }
};

// ---------------------------------------------------------------- requests as sent

TEST_F(SyncDataTest, PullSendsTheSignedSyncSet) {
    // Has to be set before the pull, because the address carries it as "version".
    vantrel::VantrelSDK::GameVersion = "2.3.4";
    server_->AnswerJson("syn", Json{{"result", 0}, {"Name", "n"}});
    Answers answers;
    SyncData::get(answers.Callback());
    ASSERT_TRUE(WaitFor(answers));
    ASSERT_TRUE(answers.got[0].has_value());
    EXPECT_EQ((*answers.got[0])["Name"], "n");

    const auto r = server_->LastRequest("syn");
    EXPECT_EQ(r.method, "GET");
    EXPECT_TRUE(r.verifyOk);
    EXPECT_FALSE(r.refused);
    // Presence and value are checked apart, because fids and ranks are sent with empty values and
    // must not pass when they are missing.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"cmd", "pull"},
        {"fields", "ic,bindVivoId,VivoId,regTime,Head,Name,Lv,wdb,pid"},
        {"fill_friends", "1"},
        {"fids", ""},
        {"bind", "1"},
        {"sys_model", "Android"},
        {"version", "2.3.4"},
        {"width", "720"},
        {"height", "1280"},
        {"ranks", ""},
        {"id", UserInfo::ins().userID()},
        {"appid", vantrel::Constants::AppID()},
        // The common set is added too.
        {"platform", "3"},
        {"model", "Android"},
    };
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(r.HasQuery(key));
        EXPECT_EQ(r.Query(key), value);
    }
    // The id differs from request to request, so only its form is checked: a whole number above 0.
    int msgId = 0;
    EXPECT_TRUE(engine::TryParseInt(r.Query("msg_id"), msgId));
    EXPECT_GT(msgId, 0);
    EXPECT_TRUE(Logged("同步回应："));
}

TEST_F(SyncDataTest, BuiltPullKnowsItsMessageId) {
    const SyncMakeUrl::Ret ret = SyncMakeUrl::get("get");
    EXPECT_FALSE(ret.msgId.empty());
    // The "&" after the id makes the match complete; without it, id 12 would also be found in
    // msg_id=123.
    EXPECT_NE(ret.url.find("msg_id=" + ret.msgId + "&"), std::string::npos) << ret.url;
    // Searching backwards from position 0 can only match at the start, so this means "begins
    // with".
    EXPECT_EQ(ret.url.rfind(server_->BaseUrl() + "/syn?", 0), 0u) << ret.url;
    EXPECT_NE(ret.url.find("&verify="), std::string::npos);
    // The second signature needs the configuration.
    EXPECT_TRUE(ret.sb.empty());
    UseConfig({{"sb", "salt"}});
    EXPECT_FALSE(SyncMakeUrl::get("get").sb.empty());
    // Only the exact word "get" makes a pull. The comparison is case-sensitive, so "GET" counts as
    // a push like any other word.
    EXPECT_EQ(SyncMakeUrl::makeParam("get")["cmd"], "pull");
    EXPECT_EQ(SyncMakeUrl::makeParam("post")["cmd"], "push");
    EXPECT_EQ(SyncMakeUrl::makeParam("GET")["cmd"], "push");
}

// Type 0 sends the profile, type 1 the level and any other type the balance alone. The balance is
// in every body. Empty profile fields are left out instead of being sent empty, while ht_uid
// stays.
TEST_F(SyncDataTest, PushBodiesByType) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int type;
        ParamMap body;
    };
    // Read once ahead of the loop, and expected to be the same after each case has cleared the
    // storage and reset the user.
    const std::string htUid = UserInfo::ins().Ht_UID();
    // The level sent is the one after the highest win: a stored 7 gives "8", and a missing or
    // stored 0 gives "1".
    const std::vector<Case> cases = {
        {"profile",
         [&] {
             UseIdentity();
             Storage::setInt("VT_RED_BALANCE", 345);
         },
         0,
         {{"Head", "https://img.example.test/a.png"},
          {"Name", "小狗"},
          {"VivoId", "open-1"},
          {"unionID", "union-1"},
          {"ht_uid", htUid},
          {"balance", "345"}}},
        {"profile without a name or ids",
         [&] {
             UseIdentity();
             UserInfo::ins().userName = "";
             UserInfo::ins().vivoID = "";
             UserInfo::ins().unionID = "";
             UserInfo::ins().userIcon = "";
         },
         0,
         {{"ht_uid", htUid}, {"balance", "0"}}},
        {"level after winning 7",
         [] { Storage::setInt("MAX_LEVEL", 7); },
         1,
         {{"Lv", "8"}, {"balance", "0"}}},
        {"level before any win", [] {}, 1, {{"Lv", "1"}, {"balance", "0"}}},
        {"level stored 0",
         [] { Storage::setInt("MAX_LEVEL", 0); },
         1,
         {{"Lv", "1"}, {"balance", "0"}}},
        {"balance from the red-envelope module",
         [] {
             // The name and the stored balance of 1 are there to be ignored: type 2 sends no
             // profile, and the hook's 2999 goes before the stored value.
             UserInfo::ins().userName = "x";
             Storage::setInt("VT_RED_BALANCE", 1);
             SyncMakeUrl::RedBagBalance = [] { return 2999; };
         },
         2,
         {{"balance", "2999"}}},
        {"any other type is the balance",
         [] { Storage::setInt("MAX_LEVEL", 3); },
         9,
         {{"balance", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorageMgr::Storage::removeAll();
        UserInfo::_reset();
        // The hook is static. Left in place, it would give the last case a balance of 2999 where 0
        // is expected.
        SyncMakeUrl::RedBagBalance = nullptr;
        c.arrange();
        EXPECT_EQ(SyncMakeUrl::makeBody(c.type), c.body);
    }
}

TEST_F(SyncDataTest, PushSendsTheBodyAsSignedFormFields) {
    UseIdentity();
    Storage::setInt("VT_RED_BALANCE", 120);
    server_->AnswerJson("syn", Json{{"result", 0}});
    Answers answers;
    // Type 0 is the profile body, so the form holds the name, the ids and the balance.
    SyncData::post(answers.Callback(), 0);
    ASSERT_TRUE(WaitFor(answers));
    ASSERT_TRUE(answers.got[0].has_value());

    const auto r = server_->LastRequest("syn");
    EXPECT_EQ(r.method, "POST");
    EXPECT_TRUE(r.verifyOk);
    EXPECT_EQ(r.Query("cmd"), "push");
    EXPECT_EQ(r.Form("Name"), "小狗");
    EXPECT_EQ(r.Form("VivoId"), "open-1");
    EXPECT_EQ(r.Form("balance"), "120");
    // The body travels in the form only.
    EXPECT_FALSE(r.HasQuery("Name"));
    EXPECT_FALSE(r.HasQuery("balance"));
}

TEST_F(SyncDataTest, PushWithoutACallbackStillGoes) {
    // Type 2 keeps the body to the balance, so the whole form can be compared below.
    SyncData::post(nullptr, 2);
    // There is no callback to wait for, so the arrival at the server is the sign.
    ASSERT_TRUE(WaitForRequests("syn", 1));
    Settle();
    const auto r = server_->LastRequest("syn");
    EXPECT_EQ(r.form, (testing_support::FakeApiServer::TextMap{{"balance", "0"}}));
}

// ---------------------------------------------------------------- answers

TEST_F(SyncDataTest, AnswerFilter) {
    // Feeds onResp directly, with no request. An answer passes only when there is no transport
    // error and its result reads as 0, as a number or as text. A missing or unreadable result
    // counts as a failure.
    struct Case {
        const char* name;
        std::optional<std::string> err;
        std::optional<Json> rsp;
        bool passes;
        // Null means that no line is looked for, not that the log has to be empty.
        const char* log;
    };
    const std::vector<Case> cases = {
        {"transport error", "HTTP 500", std::nullopt, false, "通信错误：HTTP 500"},
        {"no answer", std::nullopt, std::nullopt, false, nullptr},
        {"result 0", std::nullopt, Json{{"result", 0}, {"ic", "A"}}, true, "同步回应："},
        {"result 0 as text", std::nullopt, Json{{"result", "0"}}, true, "同步回应："},
        {"result 2", std::nullopt, Json{{"result", 2}}, false, "同步失败。"},
        {"no result", std::nullopt, Json{{"ic", "A"}}, false, "同步失败。"},
        {"result not a number", std::nullopt, Json{{"result", "ok"}}, false, "同步失败。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines from the case before would otherwise satisfy the checks.
        ClearLog();
        const std::optional<Json> out = SyncData::onResp(c.err, c.rsp);
        EXPECT_EQ(out.has_value(), c.passes);
        if (c.passes) {
            // The filter hands the reply on unchanged.
            EXPECT_EQ(*out, *c.rsp);
        }
        if (c.log) {
            EXPECT_TRUE(Logged(c.log));
        }
        // A refused reply is logged as well, next to the failure line, so its content can still be
        // seen.
        if (!c.passes && c.rsp) {
            EXPECT_TRUE(Logged("同步回应："));
        }
    }
}

// Whatever goes wrong, the callback is called once with nothing. Pull and push run side by side in
// each case, as both go through the same filter.
TEST_F(SyncDataTest, FailedRequestsGiveNoneOnce) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"HTTP error", [&] { server_->AnswerHttpError("syn", 500); }},
        {"result not 0",
         [&] {
             server_->AnswerResult("syn", 7, Json{{"ic", "X"}});
         }},
        {"not JSON", [&] { server_->AnswerText("syn", "<html>"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        Answers pull;
        Answers push;
        SyncData::get(pull.Callback());
        SyncData::post(push.Callback(), 1);
        ASSERT_TRUE(WaitFor(pull));
        ASSERT_TRUE(WaitFor(push));
        // Gives a second callback time to arrive, so that the sizes below really mean once.
        Settle();
        ASSERT_EQ(pull.got.size(), 1u);
        ASSERT_EQ(push.got.size(), 1u);
        EXPECT_FALSE(pull.got[0].has_value());
        EXPECT_FALSE(push.got[0].has_value());
    }
}

TEST_F(SyncDataTest, HangingServerTimesOutOnceAndStoresNothing) {
    // Values stored beforehand, so that any write by a failed call would show.
    Storage::setString("IC", "OLD-IC");
    Storage::setString(StepStateData::kStepMapKey, "1");
    Storage::setInt(StepStateData::RED_TX_INDEX, 1);
    server_->AnswerNever("syn");
    server_->AnswerNever("step_status");
    // Short enough for every request to time out well inside the waits of 15 below.
    CommHttpCom::ins()->timeout = 1;

    Answers pull;
    SyncData::get(pull.Callback());
    SyncData::requestIC();
    int stepCalls = 0;
    // Starts as an object and not as null, so the null found later must have come from the
    // callback.
    std::shared_ptr<StepStateData> stepGot = std::make_shared<StepStateData>();
    auto stepData = std::make_shared<StepStateData>();
    SyncData::getStepStatus(stepData, [&](std::shared_ptr<StepStateData> d) {
        ++stepCalls;
        stepGot = std::move(d);
    });

    ASSERT_TRUE(PumpUntil([&] { return pull.got.size() == 1 && stepCalls == 1; }, 15));
    // requestIC takes no callback, so its timeout can only be seen as the second error line in the
    // log. The ladder request does not add one of these lines.
    ASSERT_TRUE(PumpUntil([&] { return CountLogged("通信错误：") >= 2; }, 15));
    Settle();
    EXPECT_EQ(pull.got.size(), 1u);
    EXPECT_FALSE(pull.got[0].has_value());
    EXPECT_EQ(stepCalls, 1);
    EXPECT_EQ(stepGot, nullptr);
    // The pull and the invitation-code pull, each told once.
    EXPECT_EQ(CountLogged("通信错误："), 2);
    EXPECT_TRUE(Logged("timed out"));
    EXPECT_EQ(Storage::getString("IC", ""), "OLD-IC");
    EXPECT_EQ(Storage::getString(StepStateData::kStepMapKey, ""), "1");
    EXPECT_EQ(Storage::getInt(StepStateData::RED_TX_INDEX, -1), 1);
    // Still the starting value although 1 is stored: the constructor restores the tiers, not the
    // index.
    EXPECT_EQ(stepData->CurrentIndex, -1);
    EXPECT_EQ(stepData->stepMap, (std::map<std::string, int>{{"1", 1}}));
}

// Only a successful answer with a non-empty ic changes the stored code. In the other cases "OLD"
// stays.
TEST_F(SyncDataTest, InvitationCodePull) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::function<void()> arrange;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"stored when absent", std::nullopt,
         [&] {
             server_->AnswerJson("syn", Json{{"result", 0}, {"ic", "IC-1"}});
         },
         "IC-1"},
        {"overwrites a stored one", "OLD",
         [&] {
             server_->AnswerJson("syn", Json{{"result", 0}, {"ic", "IC-2"}});
         },
         "IC-2"},
        {"empty ic", "OLD",
         [&] {
             server_->AnswerJson("syn", Json{{"result", 0}, {"ic", ""}});
         },
         "OLD"},
        {"no ic", "OLD",
         [&] {
             server_->AnswerJson("syn", Json{{"result", 0}});
         },
         "OLD"},
        {"result not 0", "OLD",
         [&] {
             server_->AnswerResult("syn", 1, Json{{"ic", "IC-3"}});
         },
         "OLD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Storage::removeStorage("IC");
        if (c.stored) Storage::setString("IC", *c.stored);
        c.arrange();
        ClearLog();
        // The server's count runs on through the cases, so each case waits for one more than it
        // found.
        const std::size_t before = server_->RequestCount("syn");
        SyncData::requestIC();
        ASSERT_TRUE(WaitForRequests("syn", before + 1));
        // The request's arrival says nothing about the answer. This line shows that the reply was
        // handled, and ClearLog above makes sure it belongs to this case.
        ASSERT_TRUE(PumpUntil([&] { return Logged("同步回应："); }));
        Settle();
        EXPECT_EQ(server_->LastRequest("syn").Query("cmd"), "pull");
        EXPECT_EQ(Storage::getString("IC", ""), c.expected);
        // The setting is logged only when the code changes: expected "IC-2" over "OLD" gives a
        // line, "OLD" over "OLD" none.
        EXPECT_EQ(Logged("设置Ic:" + c.expected), c.expected != c.stored.value_or(""));
    }
}

// ---------------------------------------------------------------- ladder progress

TEST_F(SyncDataTest, StepStatusAnswerFillsTheStepData) {
    // Gives the request a VivoId to carry, which is checked at the end.
    UseIdentity();
    server_->AnswerJson("step_status", Json{{"result", 0},
                                            {"0", {{"c", 2}, {"t", 1700000100}}},
                                            {"3", {{"c", 1}, {"t", 1700000200}}}});
    auto stepData = std::make_shared<StepStateData>();
    std::vector<std::shared_ptr<StepStateData>> got;
    SyncData::getStepStatus(stepData, [&](std::shared_ptr<StepStateData> d) { got.push_back(d); });
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    Settle();
    ASSERT_EQ(got.size(), 1u);
    // The callback gets the same object that was passed in, filled in place, not a copy.
    EXPECT_EQ(got[0], stepData);
    EXPECT_EQ(stepData->SurpriseCount, 2);
    EXPECT_EQ(stepData->GetSurpriseLastTime, 1700000100);
    EXPECT_EQ(stepData->CurrentIndex, 3);
    EXPECT_EQ(stepData->stepMap, (std::map<std::string, int>{{"0", 2}, {"3", 1}}));
    // The keys are spelled out here, so a change of the constants' text, which would lose stored
    // progress, makes the test fail.
    EXPECT_EQ(Storage::getInt("RED_TX_INDEX", -1), 3);
    // Indexes are appended in the order of the answer when none is stored yet.
    EXPECT_EQ(Storage::getString("stepMap", ""), "0,3");
    EXPECT_TRUE(Logged("[step_state 回应:]"));

    const auto r = server_->LastRequest("step_status");
    EXPECT_EQ(r.method, "GET");
    EXPECT_TRUE(r.verifyOk);
    EXPECT_EQ(r.Query("VivoId"), "open-1");
    EXPECT_EQ(r.Query("id"), UserInfo::ins().userID());
    EXPECT_EQ(r.Query("appid"), vantrel::Constants::AppID());
    EXPECT_FALSE(r.Query("msg_id").empty());
}

// Replies may carry the signing key `sb` and tokens; whatever the sync and step-status
// requests log or report of them, the values never reach a log line or the analytics file.
TEST_F(SyncDataTest, SecretsInRepliesNeverReachALogOrAReport) {
    UseSettings({{"IsDebug", true}});
    UseIdentity();
    // The secrets stand at the top level and inside a nested object, so masking the outer members
    // alone would not be enough.
    const Json secretMembers = {{"sb", "SECRET-sb-1"},
                                {"config", {{"sb", "SECRET-sb-2"}, {"sbsh", 1}}},
                                {"access_token", "SECRET-token-3"}};
    Json sync = {{"result", 0}};
    sync.update(secretMembers);
    server_->AnswerJson("syn", sync);
    // A step that is no object: reported as an answer that could not be read, whole.
    Json step = {{"result", 0}, {"2", "not a step"}};
    step.update(secretMembers);
    server_->AnswerJson("step_status", step);

    // One counter serves the different callbacks: 3 after the first round, 4 after the push that
    // follows.
    int answers = 0;
    SyncData::get([&](std::optional<Json>) { ++answers; });
    SyncData::postStepStatus([&](std::optional<Json>) { ++answers; }, 2);
    SyncData::getStepStatus(std::make_shared<StepStateData>(),
                            [&](std::shared_ptr<StepStateData>) { ++answers; });
    ASSERT_TRUE(PumpUntil([&] { return answers == 3; }));
    // An unreadable page quoting the key, and a failure naming a signed address.
    server_->AnswerText("syn", "<html>{\"sb\": \"SECRET-sb-4\"}");
    SyncData::post([&](std::optional<Json>) { ++answers; }, 1);
    // Reports the failure directly, because here the secrets sit in the text of an address and not
    // in JSON.
    vantrel::CommFun::OnError(CommHttpCom::kErrorCode,
                              "failed: http://host/syn?a=1&sb=SECRET-sb-5&token=SECRET-6");
    ASSERT_TRUE(PumpUntil([&] { return answers == 4; }));
    Settle();

    EXPECT_TRUE(Logged("同步回应："));
    // The masked member proves that the reply was logged with its value replaced, and not simply
    // left out.
    EXPECT_TRUE(Logged("\"sb\":\"***\""));
    EXPECT_GE(CountEvents("pb_dl_http_err"), 2);
    // All six secrets begin with the same text, so one search covers them whichever way they might
    // get out.
    for (const std::string& line : LogLines())
        EXPECT_EQ(line.find("SECRET-"), std::string::npos) << line;
    const std::string reports =
        engine_test::TestFolder::Slurp(data_ / std::string(vantrel::Report::kAnalyticsFile));
    // Shows that the file does hold masked reports. An empty file would pass the next check
    // without proving anything.
    EXPECT_NE(reports.find("***"), std::string::npos);
    EXPECT_EQ(reports.find("SECRET-"), std::string::npos) << reports;
}

// A result other than 0 is an ordinary refusal and is not reported. An answer of the wrong shape
// is reported once as each of the two error events. Both give the callback null.
TEST_F(SyncDataTest, RefusedStepStatusAnswersLeaveTheDataAsRestored) {
    struct Case {
        const char* name;
        Json answer;
        bool reportsError;
    };
    // The log is not cleared between the cases, so the one that expects no error line has to come
    // first.
    const std::vector<Case> cases = {
        {"result not 0", Json{{"result", 3}, {"5", {{"c", 1}, {"t", 1}}}}, false},
        {"a step that is not an object",
         Json{{"result", 0}, {"2", {{"c", 4}, {"t", 9}}}, {"servertime", 1700000000}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Storage::setInt("RED_TX_INDEX", 1);
        server_->AnswerJson("step_status", c.answer);
        // Events pile up over the cases, so the counts are compared as differences.
        const int errorsBefore = CountEvents("pb_comm_err");
        const int httpErrorsBefore = CountEvents("pb_dl_http_err");
        int calls = 0;
        std::shared_ptr<StepStateData> got = std::make_shared<StepStateData>();
        SyncData::getStepStatus(std::make_shared<StepStateData>(),
                                [&](std::shared_ptr<StepStateData> d) {
                                    ++calls;
                                    got = std::move(d);
                                });
        ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
        Settle();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, nullptr);
        // In the second case step "2" is read before the bad member, yet the stored index stays 1,
        // because it is written only after the whole answer was read.
        EXPECT_EQ(Storage::getInt("RED_TX_INDEX", -1), 1);
        EXPECT_EQ(CountEvents("pb_comm_err") - errorsBefore, c.reportsError ? 1 : 0);
        // Reported as an answer the transport could not read.
        EXPECT_EQ(CountEvents("pb_dl_http_err") - httpErrorsBefore, c.reportsError ? 1 : 0);
        EXPECT_EQ(Logged("OnCommError: code = 10006"), c.reportsError);
    }
}

// Each round builds new data from the stored text, as a new start would. Tier "0" is restored at 1
// and set to 2 by the answer, and the text stays "0,3" since both indexes are already in it.
TEST_F(SyncDataTest, RepeatedStepStatusAnswersDoNotGrowTheStoredIndexes) {
    const Json answer = {
        {"result", 0}, {"0", {{"c", 2}, {"t", 1700000100}}}, {"3", {{"c", 1}, {"t", 1700000200}}}};
    server_->AnswerJson("step_status", answer);
    // Start after start, the same progress comes back.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        auto stepData = std::make_shared<StepStateData>();
        std::shared_ptr<StepStateData> got;
        SyncData::getStepStatus(stepData, [&](std::shared_ptr<StepStateData> d) { got = d; });
        ASSERT_TRUE(PumpUntil([&] { return got != nullptr; }));
        EXPECT_EQ(got->stepMap, (std::map<std::string, int>{{"0", 2}, {"3", 1}}));
        EXPECT_EQ(Storage::getString("stepMap", ""), "0,3");
    }
}

TEST_F(SyncDataTest, StepStatusWithoutCallbackStillUpdates) {
    server_->AnswerJson("step_status", Json{{"result", 0}, {"4", {{"c", 1}, {"t", 9}}}});
    auto stepData = std::make_shared<StepStateData>();
    SyncData::getStepStatus(stepData, nullptr);
    // Without a callback the test watches the data object itself, which it keeps alive through its
    // own pointer.
    ASSERT_TRUE(PumpUntil([&] { return stepData->CurrentIndex == 4; }));
    EXPECT_EQ(Storage::getInt("RED_TX_INDEX", -1), 4);
}

// The request has one message id in its form and another in its address. Both come from a rising
// sequence, so their order shows which was drawn first.
TEST_F(SyncDataTest, StepStatusPostCarriesTwoMessageIds) {
    UseIdentity();
    server_->AnswerJson("step_status", Json{{"result", 0}});
    Answers answers;
    SyncData::postStepStatus(answers.Callback(), 4);
    ASSERT_TRUE(WaitFor(answers));
    ASSERT_TRUE(answers.got[0].has_value());

    const auto r = server_->LastRequest("step_status");
    EXPECT_EQ(r.method, "POST");
    EXPECT_TRUE(r.verifyOk);
    EXPECT_EQ(r.Form("step"), "4");
    EXPECT_EQ(r.Form("VivoId"), "open-1");
    EXPECT_EQ(r.Form("id"), UserInfo::ins().userID());
    EXPECT_EQ(r.Form("appid"), vantrel::Constants::AppID());
    int bodyId = 0;
    int queryId = 0;
    ASSERT_TRUE(engine::TryParseInt(r.Form("msg_id"), bodyId));
    ASSERT_TRUE(engine::TryParseInt(r.Query("msg_id"), queryId));
    // The body's id is drawn first.
    EXPECT_LT(bodyId, queryId);
    // The builder does not hand back an id for this request, unlike the pull's.
    EXPECT_TRUE(SyncMakeUrl::postStepState({}).msgId.empty());
}

// Restoring "1,2,2," merges the repeat and ignores the empty end. Adding then counts up for 0 and
// takes any other value as the count, also for a new index: "6" starts at 4.
TEST_F(SyncDataTest, StepDataRestoresAndCountsSteps) {
    Storage::setString("stepMap", "1,2,2,");
    StepStateData restored;
    EXPECT_EQ(restored.CurrentIndex, -1);
    EXPECT_EQ(restored.stepMap, (std::map<std::string, int>{{"1", 1}, {"2", 1}}));

    // Needed for an empty start, since the constructor would restore the old tiers again.
    Storage::removeStorage("stepMap");
    StepStateData fresh;
    EXPECT_TRUE(fresh.stepMap.empty());
    EXPECT_EQ(fresh.AddStep("5", 0), 1);
    EXPECT_EQ(fresh.AddStep("5", 0), 2);
    EXPECT_EQ(fresh.AddStep("6", 4), 4);
    // An index already stored is not stored again.
    EXPECT_EQ(Storage::getString("stepMap", ""), "5,6");
}

// With the InitStepData hook set, a refresh only calls it and sends nothing. Without it, the
// refresh asks the server itself and stores the result.
TEST_F(SyncDataTest, LadderRefreshGoesToTheRootWhenItIsThere) {
    int rootCalls = 0;
    SyncData::InitStepData = [&] { ++rootCalls; };
    SyncData::RefreshStepData();
    EXPECT_EQ(rootCalls, 1);
    // Leaves time for a request sent by mistake to arrive before the count of 0 is checked.
    Settle();
    EXPECT_EQ(server_->RequestCount("step_status"), 0u);

    // Switches to the second path, and also removes a function that refers to a local variable of
    // this test.
    SyncData::InitStepData = nullptr;
    server_->AnswerJson("step_status", Json{{"result", 0}, {"2", {{"c", 1}, {"t", 5}}}});
    SyncData::RefreshStepData();
    // The refresh offers no callback, so the stored index is what shows that the answer was taken
    // in.
    ASSERT_TRUE(PumpUntil([] { return Storage::getInt("RED_TX_INDEX", -1) == 2; }));
    EXPECT_EQ(server_->RequestCount("step_status"), 1u);
}

}  // namespace
