/*
 * Tests the HTTP transport from signed address to callback, against a fake server that checks
 * signatures. A test arranges the answer, sends through the shared transport or feeds a reply
 * straight to onRsp, and collects what the callback received in a Calls object. Finish waits for
 * the first callback and then runs on, so the size checks that follow prove that each request
 * completes exactly once. Several tests also watch the SAFE_CTRL event, the log and the analytics
 * events, since a reply can carry a remote command and an unreadable one is reported.
 */
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/CommHttpCom.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/ParamMaker.h"
#include "tests/sdk/core/ApiFixture.h"

namespace {

using vantrel::CommFun;
using vantrel::CommHttpCom;
using vantrel::ParamMaker;
using vantrel::ParamMap;
using Json = CommHttpCom::Json;
using testing_support::FakeApiServer;

// Everything one request's callback received.
struct Calls {
    // One run of the callback. A failure fills err, a good reply fills rsp, and a reply that
    // brought neither leaves both empty.
    struct Call {
        std::optional<std::string> err;
        std::optional<Json> rsp;
    };
    std::vector<Call> calls;
    // Optional list shared with the SAFE_CTRL listener, to see which of the two ran first. Null
    // means the order is not recorded.
    std::vector<std::string>* order = nullptr;

    // The returned function keeps a pointer to this object, so the Calls must outlive the request
    // and must not be moved or copied away meanwhile. Tests keep it local and call Finish before
    // it goes out of scope.
    CommHttpCom::Callback Callback() {
        return [this](std::optional<std::string> err, std::optional<Json> rsp) {
            if (order) order->push_back("callback");
            calls.push_back({std::move(err), std::move(rsp)});
        };
    }
    bool Done() const { return !calls.empty(); }
};

class CommHttpComTest : public sdk_test::ApiFixture {
  protected:
    // A signed GET of the path, as the request builders send it.
    std::string SignedUrl(const std::string& path, ParamMap param = {}) {
        // GetHost already ends in the question mark, so the signed query is simply appended. The
        // map is a copy, so nothing that make does to it reaches the caller.
        return CommFun::GetHost(path) + ParamMaker::make(param).urlParam;
    }
    // Runs one request to completion (or the wall-clock bound) and a few frames more.
    void Finish(const Calls& calls, double seconds = 10) {
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // assert the number of calls again before they index into them.
        ASSERT_TRUE(PumpUntil([&] { return calls.Done(); }, seconds));
        Settle();
    }
    // Listens to SAFE_CTRL, recording the command and the moment.
    void ListenSafeCtrl() {
        // The command travels as a std::any and must hold exactly a Json; with another type the
        // cast throws inside the listener.
        handler_ = [this](const vantrel::EventParam* p) {
            order_.push_back("SAFE_CTRL");
            ASSERT_NE(p, nullptr);
            commands_.push_back(std::any_cast<Json>(p->p1));
        };
        vantrel::EventMgr::ins().register_(vantrel::EVENT_KEY::SAFE_CTRL, handler_, &order_);
    }

    vantrel::EventHandler handler_;
    // Written by both the listener and the callback, once a test points Calls::order at it.
    std::vector<std::string> order_;
    std::vector<Json> commands_;
};

// The result is base address, slash, path and question mark, so callers can append a query
// directly. An address set at run time wins over the build setting.
TEST_F(CommHttpComTest, HostJoinsBaseAddressPathAndQueryMark) {
    EXPECT_EQ(CommFun::GetHost("regist"), server_->BaseUrl() + "/regist?");
    vantrel::Constants::set_MainHost("https://api.example.test");
    EXPECT_EQ(CommFun::GetHost("syn"), "https://api.example.test/syn?");
    // An empty address falls back to the build setting.
    vantrel::Constants::set_MainHost("");
    UseSettings({{"MainHost", "https://build.example.test"}});
    EXPECT_EQ(CommFun::GetHost("syn"), "https://build.example.test/syn?");
}

// Covers the whole good path: the signature is accepted, the reply is parsed, and the callback
// gets the object with no error.
TEST_F(CommHttpComTest, SignedGetReachesTheServerAndReturnsTheObject) {
    server_->AnswerJson("syn", Json{{"result", 0}, {"data", {{"lv", 3}}}});
    Calls calls;
    CommHttpCom::ins()->get(SignedUrl("syn", {{"type", "1"}}), calls.Callback());
    EXPECT_FALSE(calls.Done());  // never inside get
    Finish(calls);

    ASSERT_EQ(calls.calls.size(), 1u);
    EXPECT_FALSE(calls.calls[0].err);
    ASSERT_TRUE(calls.calls[0].rsp);
    EXPECT_EQ((*calls.calls[0].rsp)["data"]["lv"], 3);
    const FakeApiServer::Request seen = server_->LastRequest("syn");
    EXPECT_TRUE(seen.verifyOk);
    EXPECT_FALSE(seen.refused);
    EXPECT_EQ(seen.Query("type"), "1");
    // The test passed only type, so this pair shows that make adds general parameters of its own.
    EXPECT_EQ(seen.Query("os"), "and");
}

TEST_F(CommHttpComTest, SignedPostSendsTheBodyAsFormFields) {
    server_->AnswerJson("syn", Json{{"result", 0}});
    ParamMap param = {{"type", "0"}};
    // The space, the ampersand and the Chinese text need form encoding; a bare ampersand would
    // split the field in two.
    const ParamMap body = {{"nick", "小 狗&"}, {"level", "12"}};
    // The body goes to make for signing and to post for sending. Both must get the same values, or
    // the server's check of the signature fails.
    const std::string url = CommFun::GetHost("syn") + ParamMaker::make(param, body).urlParam;
    Calls calls;
    CommHttpCom::ins()->post(url, body, calls.Callback());
    Finish(calls);

    ASSERT_EQ(calls.calls.size(), 1u);
    EXPECT_TRUE(calls.calls[0].rsp);
    const FakeApiServer::Request seen = server_->LastRequest("syn");
    EXPECT_EQ(seen.method, "POST");
    EXPECT_TRUE(seen.verifyOk);
    EXPECT_EQ(seen.Form("nick"), "小 狗&");
    EXPECT_EQ(seen.Form("level"), "12");
    EXPECT_FALSE(seen.HasQuery("nick"));  // the body is signed but not in the query
}

// Each address differs from a correctly signed one in a single respect, and each must come back as
// HTTP 403 with no object.
TEST_F(CommHttpComTest, ServerRefusesATamperedOrUnsignedRequest) {
    server_->AnswerJson("syn", Json{{"result", 0}});
    struct Case {
        const char* name;
        std::string url;
    };
    ParamMap param = {{"type", "1"}};
    const std::string signedQuery = ParamMaker::make(param).urlParam;
    std::string changed = signedQuery;
    // Swaps a value but keeps the signature made for the old one. The search has to succeed, since
    // replace throws when given npos as its position.
    changed.replace(changed.find("type=1"), 6, "type=2");
    const std::vector<Case> cases = {
        {"changed value", CommFun::GetHost("syn") + changed},
        {"added pair", CommFun::GetHost("syn") + signedQuery + "&extra=1"},
        {"no signature", CommFun::GetHost("syn") + ParamMaker::makeUrlParamString(param)},
    };
    for (const Case& c : cases) {
        Calls calls;
        CommHttpCom::ins()->get(c.url, calls.Callback());
        Finish(calls);
        ASSERT_EQ(calls.calls.size(), 1u) << c.name;
        EXPECT_EQ(calls.calls[0].err, "HTTP 403") << c.name;
        EXPECT_FALSE(calls.calls[0].rsp) << c.name;
        EXPECT_TRUE(server_->LastRequest("syn").refused) << c.name;
    }
}

TEST_F(CommHttpComTest, SecondSignatureIsCheckedWhereSent) {
    // Client and server must hold the same secret before the request is built, because make
    // computes ret.sb from the configuration of that moment.
    UseConfig({{"sb", "secret"}});
    server_->SetConfigSb("secret");
    server_->AnswerJson("withdraw", Json{{"result", 0}});
    ParamMap param = {{"amount", "30"}};
    const vantrel::ParamMakerRet ret = ParamMaker::make(param);
    ASSERT_FALSE(ret.sb.empty());

    Calls good;
    // Here the second signature travels as a header next to the normal signed query.
    CommHttpCom::ins()->get(CommFun::GetHost("withdraw") + ret.urlParam, good.Callback(),
                            {{"sb", ret.sb}});
    Finish(good);
    ASSERT_EQ(good.calls.size(), 1u);
    EXPECT_TRUE(good.calls[0].rsp);
    EXPECT_TRUE(server_->LastRequest("withdraw").sbOk);
    EXPECT_EQ(server_->LastRequest("withdraw").Header("sb"), ret.sb);

    // The query form of makeUrlParamStrWithSB.
    ParamMap general;
    // Fills the map with the general parameters first, as makeUrlParamStrWithSB is called directly
    // here instead of through make.
    ParamMaker::ProcessingGeneralParam(general);
    Calls query;
    CommHttpCom::ins()->get(
        CommFun::GetHost("withdraw") + ParamMaker::makeUrlParamStrWithSB(&general),
        query.Callback());
    Finish(query);
    ASSERT_EQ(query.calls.size(), 1u);
    EXPECT_TRUE(query.calls[0].rsp);
    EXPECT_TRUE(server_->LastRequest("withdraw").sbOk);

    // The server holds another secret: refused.
    server_->SetConfigSb("other");
    Calls bad;
    CommHttpCom::ins()->get(CommFun::GetHost("withdraw") + ret.urlParam, bad.Callback(),
                            {{"sb", ret.sb}});
    Finish(bad);
    ASSERT_EQ(bad.calls.size(), 1u);
    EXPECT_EQ(bad.calls[0].err, "HTTP 403");
}

// Two kinds of failure are told apart. HTTP errors and time-outs just reach the callback, while a
// reply that arrives but is no JSON object is also reported as an error and an analytics event.
TEST_F(CommHttpComTest, FailuresCompleteOnceWithAnErrorText) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // Only the start is compared, because the parse error or other detail that follows may
        // vary.
        std::string errStart;
        bool reported;  // error 10006 and pb_dl_http_err
    };
    const std::vector<Case> cases = {
        {"HTTP error", [&] { server_->AnswerHttpError("syn", 500); }, "HTTP 500", false},
        {"unknown path", [] {}, "HTTP 404", false},
        {"not JSON", [&] { server_->AnswerText("syn", "<html>busy</html>"); },
         "http error ! msg:<html>busy</html>\nError:", true},
        {"JSON array", [&] { server_->AnswerText("syn", "[1,2]"); },
         "http error ! msg:[1,2]\nError:", true},
        {"JSON number", [&] { server_->AnswerText("syn", "0"); },
         "http error ! msg:0\nError:", true},
        {"empty reply", [&] { server_->AnswerText("syn", ""); }, "http error ! msg:\nError:", true},
        {"time-out",
         [&] {
             server_->AnswerNever("syn");
             CommHttpCom::ins()->timeout = 1;
         },
         "timed out", false},
        {"late beyond the time-out",
         [&] {
             // The answer is held back for 5 seconds against a limit of 1, so the time-out has to
             // complete the request first.
             server_->AnswerLate("syn", 5);
             CommHttpCom::ins()->timeout = 1;
         },
         "timed out", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server per case drops the answers arranged before; "unknown path" relies on that
        // to get its 404. The address has to be set again after it, since the new server has its
        // own, and arrange must come later still to reach the new server.
        server_ = std::make_unique<FakeApiServer>(vantrel::VaAppConfig::Ins().SignSalt);
        vantrel::Constants::set_MainHost(server_->BaseUrl());
        // Undoes the one-second limit that the time-out cases set on the shared transport.
        CommHttpCom::ins()->timeout = vantrel::VaAppConfig::Ins().HttpTimeout;
        c.arrange();
        // Events pile up over the cases, so only those past this count belong to the current one.
        // With 4 before and 6 after, the loop below reads entries 4 and 5.
        const std::size_t eventsBefore = Events().size();
        ClearLog();

        Calls calls;
        CommHttpCom::ins()->get(SignedUrl("syn"), calls.Callback());
        Finish(calls);
        ASSERT_EQ(calls.calls.size(), 1u);
        ASSERT_TRUE(calls.calls[0].err);
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(calls.calls[0].err->rfind(c.errStart, 0), 0u) << *calls.calls[0].err;
        EXPECT_FALSE(calls.calls[0].rsp);

        const auto events = Events();
        std::vector<std::string> ids;
        for (std::size_t i = eventsBefore; i < events.size(); ++i)
            ids.push_back(events[i]["event"].get<std::string>());
        if (c.reported) {
            // Order matters as well: the general error event comes first, then the one for the
            // HTTP reply.
            EXPECT_EQ(ids, (std::vector<std::string>{"pb_comm_err", "pb_dl_http_err"}));
            EXPECT_TRUE(Logged("OnCommError: code = 10006"));
        } else {
            EXPECT_TRUE(ids.empty());
        }
    }
}

// A hostile or broken server: a reply far over the text limit, a small packed reply that
// unpacks to far more, and an unreadable page under the limit.
TEST_F(CommHttpComTest, HugeRepliesEndWithAShortErrorAndASmallLog) {
    // Debug mode is on, so the size bound on the log is checked with debug output included.
    UseSettings({{"IsDebug", true}});
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string errStart;
    };
    // The sizes are 6 MiB of plain text, 64 MiB once unpacked, and a page of 1,048,582 characters.
    // The first two must be stopped by the reply limit. The last passes it and fails at parsing,
    // so its text has to be shortened in the error.
    const std::vector<Case> cases = {
        {"over the limit", [&] { server_->AnswerText("syn", std::string(6 << 20, 'x')); },
         "reply larger than"},
        {"gzip bomb", [&] { server_->http().ServeGzipBomb("/syn", 64 << 20); },
         "reply larger than"},
        {"unreadable page",
         [&] { server_->AnswerText("syn", "<html>" + std::string(1 << 20, 'y')); },
         "http error ! msg:<html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_ = std::make_unique<FakeApiServer>(vantrel::VaAppConfig::Ins().SignSalt);
        vantrel::Constants::set_MainHost(server_->BaseUrl());
        c.arrange();
        // Starts the analytics file anew, so the size measured at the end belongs to this case
        // alone.
        std::filesystem::remove(data_ / std::string(vantrel::Report::kAnalyticsFile));
        ClearLog();

        Calls calls;
        CommHttpCom::ins()->get(SignedUrl("syn"), calls.Callback());
        // These replies are large, so they get 30 seconds instead of the usual 10.
        Finish(calls, 30);

        ASSERT_EQ(calls.calls.size(), 1u);
        ASSERT_TRUE(calls.calls[0].err);
        EXPECT_EQ(calls.calls[0].err->rfind(c.errStart, 0), 0u)
            << calls.calls[0].err->substr(0, 300);
        // For the unreadable page this means that well under a thousandth of the text may be
        // quoted.
        EXPECT_LT(calls.calls[0].err->size(), 1000u);
        // Adds up all lines, so neither one long line nor many short ones can repeat the reply in
        // the log.
        std::size_t logged = 0;
        for (const std::string& line : LogLines()) logged += line.size();
        EXPECT_LT(logged, 4000u);
        EXPECT_LT(
            engine_test::TestFolder::Slurp(data_ / std::string(vantrel::Report::kAnalyticsFile))
                .size(),
            8000u);
    }
}

TEST_F(CommHttpComTest, RefusedConnectionAndNoServerDoNotHang) {
    // Nothing listens on this port, so connecting is refused at once and no time-out is involved.
    vantrel::Constants::set_MainHost("http://127.0.0.1:" +
                                     std::to_string(TestHttpServer::UnusedPort()));
    Calls refused;
    CommHttpCom::ins()->get(SignedUrl("regist"), refused.Callback());
    Finish(refused);
    ASSERT_EQ(refused.calls.size(), 1u);
    ASSERT_TRUE(refused.calls[0].err);
    EXPECT_NE(refused.calls[0].err->find("connection refused"), std::string::npos);

    // No base address at all: fails at once without touching the network.
    vantrel::Constants::set_MainHost("");
    // Both sources have to be empty, since GetHost falls back to the build setting when the
    // address set at run time is empty.
    UseSettings({{"MainHost", ""}});
    Calls none;
    CommHttpCom::ins()->post(SignedUrl("regist"), {{"a", "1"}}, none.Callback());
    // Even a failure known at once is delivered later, not from inside post. Callers may rely on
    // post returning before their callback runs.
    EXPECT_FALSE(none.Done());
    Finish(none);
    ASSERT_EQ(none.calls.size(), 1u);
    ASSERT_TRUE(none.calls[0].err);
    EXPECT_EQ(*none.calls[0].err, "no server address: /regist") << "no query, no device ids";
    EXPECT_EQ(server_->RequestCount(), 0u);
}

// The counterpart of the time-out cases: an answer delayed by 0.3 seconds is within the configured
// limit and must arrive as a normal reply.
TEST_F(CommHttpComTest, LateAnswerWithinTheTimeLimitArrives) {
    server_->AnswerLate("syn", 0.3, Json{{"result", 0}, {"late", true}});
    Calls calls;
    CommHttpCom::ins()->get(SignedUrl("syn"), calls.Callback());
    Finish(calls);
    ASSERT_EQ(calls.calls.size(), 1u);
    ASSERT_TRUE(calls.calls[0].rsp);
    EXPECT_EQ((*calls.calls[0].rsp)["late"], true);
}

// The transport judges only whether a JSON object came back. A result of 7 therefore arrives in
// rsp with err empty, and code that uses the reply has to look at result itself.
TEST_F(CommHttpComTest, NonZeroResultIsTheCallersToCheck) {
    server_->AnswerResult("syn", 7, Json{{"msg", "not today"}});
    Calls calls;
    CommHttpCom::ins()->get(SignedUrl("syn"), calls.Callback());
    Finish(calls);
    ASSERT_EQ(calls.calls.size(), 1u);
    EXPECT_FALSE(calls.calls[0].err);
    ASSERT_TRUE(calls.calls[0].rsp);
    EXPECT_EQ((*calls.calls[0].rsp)["result"], 7);
    EXPECT_EQ((*calls.calls[0].rsp)["msg"], "not today");
}

// The sdsc member is taken out of the reply and published as an event before the callback runs, so
// the caller sees the rest of the object without it.
TEST_F(CommHttpComTest, RemoteCommandGoesToSafeCtrlBeforeTheCallback) {
    ListenSafeCtrl();
    const Json command = {{"type", 3}, {"data", "x"}};
    server_->AnswerWithSdsc("syn", command, Json{{"result", 0}, {"keep", 1}});
    Calls calls;
    // Callback and listener write to the same list, which makes their order visible.
    calls.order = &order_;
    CommHttpCom::ins()->get(SignedUrl("syn"), calls.Callback());
    Finish(calls);

    EXPECT_EQ(order_, (std::vector<std::string>{"SAFE_CTRL", "callback"}));
    ASSERT_EQ(commands_.size(), 1u);
    EXPECT_EQ(commands_[0], command);
    ASSERT_EQ(calls.calls.size(), 1u);
    ASSERT_TRUE(calls.calls[0].rsp);
    EXPECT_FALSE(calls.calls[0].rsp->contains("sdsc"));
    EXPECT_EQ((*calls.calls[0].rsp)["keep"], 1);
}

TEST_F(CommHttpComTest, RemoteCommandFromAnotherHostIsIgnored) {
    ListenSafeCtrl();
    // A second server with its own address, while the main host still points at the fixture's
    // server. Its signature is fine, so only the origin can be the reason for ignoring the
    // command.
    FakeApiServer other(vantrel::VaAppConfig::Ins().SignSalt);
    other.AnswerWithSdsc("img", Json{{"type", 1}});
    Calls calls;
    calls.order = &order_;
    CommHttpCom::ins()->get(other.BaseUrl() + "/img?" + ParamMaker::make(nullptr, nullptr).urlParam,
                            calls.Callback());
    Finish(calls);

    EXPECT_EQ(order_, (std::vector<std::string>{"callback"}));
    EXPECT_TRUE(commands_.empty());
    ASSERT_EQ(calls.calls.size(), 1u);
    // Only the command is dropped; the reply still reaches the caller as a success.
    ASSERT_TRUE(calls.calls[0].rsp);
    EXPECT_TRUE(Logged("remote command ignored"));
}

TEST_F(CommHttpComTest, ApiServerAddressIsJudgedByOrigin) {
    vantrel::Constants::set_MainHost("https://api.example.test");
    // The test server's address is configured but the develop switch is off, so it must not count
    // as an API server until the switch is turned on at the end.
    UseSettings({{"MainHostTest", "http://127.0.0.1:8080"}, {"IsDevelop", false}});
    struct Case {
        const char* url;
        bool api;
    };
    // Scheme, host and port must all match. Letter case is ignored and 443 equals no port for
    // https. The main host as a mere prefix of a longer name does not match, nor does it in front
    // of an @, where it is user information and the real host follows.
    const std::vector<Case> cases = {
        {"https://api.example.test/regist?a=1", true},
        {"HTTPS://API.EXAMPLE.TEST:443/syn?", true},
        {"https://api.example.test", true},
        {"http://api.example.test/regist?", false},
        {"https://api.example.test.evil.test/regist?", false},
        {"https://api.example.test@evil.test/regist?", false},
        {"https://img.example.test/a.png", false},
        {"http://127.0.0.1:8080/regist?", false},  // the test server outside develop builds
        {"/regist?", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CommHttpCom::IsApiServerAddress(c.url), c.api) << c.url;
    UseSettings({{"MainHostTest", "http://127.0.0.1:8080"}, {"IsDevelop", true}});
    EXPECT_TRUE(CommHttpCom::IsApiServerAddress("http://127.0.0.1:8080/regist?"));
}

// Calls onRsp directly, with no server or frames involved. The callback runs inside the call, so
// the count is checked straight after it.
TEST_F(CommHttpComTest, ReplyHandlingTable) {
    ListenSafeCtrl();
    struct Case {
        const char* name;
        std::optional<std::string> err;
        std::optional<std::string> rsp;
        // Whether the callback must receive a parsed object.
        bool object;
        std::string errText;
    };
    const std::string url = server_->BaseUrl() + "/syn?";
    const std::vector<Case> cases = {
        {"transport error", "HTTP 502", std::nullopt, false, "HTTP 502"},
        {"no reply", std::nullopt, std::nullopt, false, ""},
        {"object", std::nullopt, R"({"result":0})", true, ""},
        {"broken", std::nullopt, R"({"result":)", false,
         "http error ! msg:{\"result\":\nError:the reply is not JSON"},
        {"array", std::nullopt, "[]", false,
         "http error ! msg:[]\nError:the reply is not a JSON object"},
    };
    for (const Case& c : cases) {
        Calls calls;
        CommHttpCom::onRsp(url, calls.Callback(), c.err, c.rsp);
        ASSERT_EQ(calls.calls.size(), 1u) << c.name;
        EXPECT_EQ(calls.calls[0].rsp.has_value(), c.object) << c.name;
        EXPECT_EQ(calls.calls[0].err.value_or(""), c.errText) << c.name;
    }
    // Without a callback nothing breaks.
    CommHttpCom::onRsp(url, nullptr, std::nullopt, "[]");
    // The command is published even when no one waits for the reply, and it may be any JSON value,
    // here the number 1. It is the only command in this test, hence the count of one.
    CommHttpCom::onRsp(url, nullptr, std::nullopt, R"({"result":0,"sdsc":1})");
    EXPECT_EQ(commands_.size(), 1u);
}

// The API server's own addresses too: their query carries the device ids.
TEST_F(CommHttpComTest, ReportedAddressLosesItsQueryAndIsCutTo100Characters) {
    const std::string base = server_->BaseUrl() + "/syn/";
    // Pads the address to exactly 150 characters, and the next one to exactly 100. The base must
    // be shorter than 100, because the subtraction is unsigned and would wrap to a huge length.
    const std::string url150 = base + std::string(150 - base.size(), 'a');
    const std::string url100 = base + std::string(100 - base.size(), 'b');
    ASSERT_TRUE(CommHttpCom::IsApiServerAddress(url150));
    CommHttpCom::onRsp(url150 + "?id=device-7&android_id=a1", nullptr, std::nullopt, "oops");
    CommHttpCom::onRsp(url100 + "?id=device-7&ht_uid=9", nullptr, std::nullopt, "oops");
    std::vector<nlohmann::json> reports;
    // Keeps only the HTTP events, since each bad reply also records a pb_comm_err.
    for (const auto& e : Events())
        if (e["event"] == "pb_dl_http_err") reports.push_back(e);
    ASSERT_EQ(reports.size(), 2u);
    // The longer address loses its last 50 characters; the one of exactly 100 is kept whole, which
    // fixes the limit as inclusive.
    EXPECT_EQ(reports[0]["attributes"]["url"], url150.substr(0, 100));
    EXPECT_EQ(reports[1]["attributes"]["url"], url100);
    // The event joins reply text and reason with a bar, unlike the longer error text that a
    // callback gets.
    EXPECT_EQ(reports[0]["attributes"]["ErrMsg"], "oops|the reply is not JSON");
}

TEST_F(CommHttpComTest, AddressesOutsideTheApiServerAreReportedWithoutTheirQuery) {
    const std::string gateway = "http://gateway.example.test/release/id/check";
    CommHttpCom::onRsp(gateway + "?cardNo=110101199003074258&realName=%e5%bc%a0", nullptr,
                       std::nullopt, "oops");
    // This reply is valid JSON, so it adds no report. Its command is ignored because the gateway
    // is not the API server.
    CommHttpCom::onRsp(gateway + "?cardNo=1&sdsc", nullptr, std::nullopt, R"({"sdsc":1})");
    std::vector<nlohmann::json> reports;
    for (const auto& e : Events())
        if (e["event"] == "pb_dl_http_err") reports.push_back(e);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["attributes"]["url"], gateway);
    EXPECT_TRUE(Logged("remote command ignored"));
    // The rule holds for the log too: neither call may leave a piece of its query there.
    for (const std::string& line : LogLines()) EXPECT_EQ(line.find("cardNo"), std::string::npos);
}

// The reply was good, so the exception comes from the caller's own code. It is caught and reported
// as 10006, and the callback is not run a second time with that error, which would break the
// once-only rule.
TEST_F(CommHttpComTest, FailingCallbackOnAGoodReplyIsReportedNotCalledAgain) {
    server_->AnswerJson("syn", Json{{"result", 0}});
    int calls = 0;
    CommHttpCom::ins()->get(SignedUrl("syn"), [&](std::optional<std::string>, std::optional<Json>) {
        ++calls;
        throw std::runtime_error("caller broke");
    });
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Logged("OnCommError: code = 10006"));
    EXPECT_TRUE(Logged("caller broke"));
}

// Here the exception comes before the callback has run. The caller has heard nothing yet, so it
// must get the error instead of the reply.
TEST_F(CommHttpComTest, FailingSafeCtrlListenerGivesTheCallerTheError) {
    vantrel::EventHandler thrower = [](const vantrel::EventParam*) {
        throw std::runtime_error("bad command");
    };
    vantrel::EventMgr::ins().register_(vantrel::EVENT_KEY::SAFE_CTRL, thrower, &order_);
    server_->AnswerWithSdsc("syn", Json{{"type", 9}});
    Calls calls;
    CommHttpCom::ins()->get(SignedUrl("syn"), calls.Callback());
    Finish(calls);
    ASSERT_EQ(calls.calls.size(), 1u);
    ASSERT_TRUE(calls.calls[0].err);
    EXPECT_NE(calls.calls[0].err->find("\nError:bad command"), std::string::npos);
}

TEST_F(CommHttpComTest, StoppedOrDestroyedTransportStillCompletesOnce) {
    server_->AnswerNever("syn");
    Calls stopped;
    CommHttpCom* transport = CommHttpCom::ins();
    const engine::Coroutine task = transport->get(SignedUrl("syn"), stopped.Callback());
    // Waits until the request has reached the server, so that stop interrupts one that is really
    // under way.
    ASSERT_TRUE(PumpUntil([&] { return server_->RequestCount("syn") == 1; }));
    transport->stop(task);
    Finish(stopped);
    ASSERT_EQ(stopped.calls.size(), 1u);
    ASSERT_TRUE(stopped.calls[0].err);
    // The text ends at the open bracket because what follows it is not fixed here.
    EXPECT_EQ(stopped.calls[0].err->rfind("request cancelled (", 0), 0u);

    Calls destroyed;
    transport->get(SignedUrl("syn"), destroyed.Callback());
    // The count is 2 because the stopped request was also received by the same server.
    ASSERT_TRUE(PumpUntil([&] { return server_->RequestCount("syn") == 2; }));
    // The pointer held in transport must not be used after this. The last part of the test
    // therefore asks ins() again and gets a transport that works.
    engine::Object::Destroy(transport->gameObject());
    Finish(destroyed);
    ASSERT_EQ(destroyed.calls.size(), 1u);
    EXPECT_EQ(destroyed.calls[0].err->rfind("request cancelled (", 0), 0u);

    // The next use makes a new transport.
    server_->AnswerJson("syn", Json{{"result", 0}});
    Calls again;
    CommHttpCom::ins()->get(SignedUrl("syn"), again.Callback());
    Finish(again);
    ASSERT_EQ(again.calls.size(), 1u);
    EXPECT_TRUE(again.calls[0].rsp);
}

// A request on an inactive object never reaches the server, yet its callback must still run, with
// an error, so that no caller waits forever.
TEST_F(CommHttpComTest, InactiveTransportFailsTheRequest) {
    CommHttpCom* transport = CommHttpCom::ins();
    transport->gameObject()->SetActive(false);
    Calls calls;
    transport->get(SignedUrl("syn"), calls.Callback());
    Finish(calls);
    ASSERT_EQ(calls.calls.size(), 1u);
    EXPECT_TRUE(calls.calls[0].err);
    EXPECT_EQ(server_->RequestCount(), 0u);
}

// ins() first looks for a transport that already exists, on whatever object it sits, and keeps
// returning it. Only when there is none does it create one, on an object of its own.
TEST_F(CommHttpComTest, TransportIsFoundOrCreatedOnce) {
    auto* root = engine::GameObject::Create("VantrelSDK");
    auto* onRoot = root->AddComponent<CommHttpCom>();
    EXPECT_EQ(CommHttpCom::ins(), onRoot);
    EXPECT_EQ(CommHttpCom::ins(), onRoot);
    // Destroyed immediately, because the very next call must no longer find the component.
    engine::Object::DestroyImmediate(root);
    CommHttpCom* created = CommHttpCom::ins();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject()->name(), "CommHttpCom");
    EXPECT_EQ(CommHttpCom::ins(), created);
    // A transport made by ins() starts with the configured time-out.
    EXPECT_EQ(created->timeout, vantrel::VaAppConfig::Ins().HttpTimeout);
}

TEST_F(CommHttpComTest, SecretsStayOutOfTheLog) {
    // An unreadable reply is chosen because that path writes to the log, which gives the search
    // below something to look through.
    server_->AnswerText("syn", "not json");
    // Has to be set before SignedUrl is called, so that the secret is in the configuration while
    // the request is built.
    UseConfig({{"sb", "config-secret"}});
    Calls calls;
    CommHttpCom::ins()->get(SignedUrl("syn"), calls.Callback());
    Finish(calls);
    const std::string salt = vantrel::VaAppConfig::Ins().SignSalt;
    // An empty salt would be found at position 0 of every line and make the check below
    // meaningless.
    ASSERT_FALSE(salt.empty());
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find(salt), std::string::npos) << line;
        EXPECT_EQ(line.find("config-secret"), std::string::npos) << line;
    }
}

}  // namespace
