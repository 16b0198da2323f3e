// Remote commands against the local fake API server: the four codes, the no-op commands, a
// command in a reply of another host, and the ordinal key order of the request signature.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/CommHttpCom.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/Constants.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/ParamMaker.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/SafeCtrl.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/WithdrawModules.h"
#include "tests/sdk/core/ApiFixture.h"

namespace {

using vantrel::CommFun;
using vantrel::CommHttpCom;
using vantrel::ParamMaker;
using vantrel::ParamMap;
using vantrel::SafeCtrl;
using vantrel::VantrelSDK;
using Json = nlohmann::ordered_json;
using testing_support::FakeApiServer;

// Each test gets a fresh SafeCtrl subscription and a log of the INIT_OVER events it causes. The
// resets come before Create, so the subscription belongs to this test and not to an earlier one.
// TearDown resets the same process-wide state in turn before the base fixture goes down.
class SafeCtrlTest : public sdk_test::ApiFixture {
  protected:
    void SetUp() override {
        ApiFixture::SetUp();
        VantrelSDK::_resetForTests();
        vantrel::RuntimeData::_resetState();
        vantrel::UIMgr::Install({});
        SafeCtrl::_resetForTests();
        SafeCtrl::Create();
        vantrel::EventMgr::ins().register_(
            vantrel::EVENT_KEY::INIT_OVER,
            vantrel::EventHandler([this](const vantrel::EventParam* p) {
                // The pointer form of any_cast answers null instead of throwing when p1 is empty
                // or holds another type. An event without an int is therefore recorded as nullopt,
                // which lets the tests tell "INIT_OVER with 1" from a plain INIT_OVER.
                const int* v = p ? std::any_cast<int>(&p->p1) : nullptr;
                initOver_.push_back(v ? std::optional<int>(*v) : std::nullopt);
            }));
    }
    void TearDown() override {
        SafeCtrl::_resetForTests();
        // The module table owns whatever a test put into it, so assigning an empty one also
        // destroys a fake left behind by a test that stopped early at an ASSERT.
        VantrelSDK::withdrawModules() = {};
        CommFun::SetGateServices({});
        VantrelSDK::_resetForTests();
        vantrel::RuntimeData::_resetState();
        ApiFixture::TearDown();
    }

    Json ServedConfig(Json extra = Json::object()) const {
        // The answer names the local server as its own ServerAddr, so accepting it does not send
        // later requests elsewhere.
        Json config = {{"ServerAddr", server_->BaseUrl()},
                       {"CfgVersion", "2.0.0"},
                       {"IsOpenRedBag", 0},
                       {"isScoreModel", 0},
                       {"IsOpenVerify", 0},
                       {"IsOpenYSXY", 0},
                       {"LowVersionRefused", ""},
                       {"LowVersionWarning", ""}};
        // Members of `extra` replace defaults of the same name and add new ones: {"IsOpenRedBag",
        // 1} turns the 0 above into 1 and leaves the rest as it is.
        for (const auto& [k, v] : extra.items()) config[k] = v;
        return config;
    }

    // The SDK started against the server, its configuration answer accepted.
    void Start() {
        // The answer has to be in place before init, because init is what leads to the "regist"
        // request. An ASSERT that fails in here ends only this helper, and the calling test goes
        // on.
        server_->ServeConfig(ServedConfig());
        VantrelSDK::CreateRoot();
        Step();
        VantrelSDK::init("1.0.0", [] {});
        ASSERT_TRUE(PumpUntil(
            [] { return VantrelSDK::Config() && VantrelSDK::Config()->IsLoadedNetConf(); }));
        Settle();
        // Exactly one "regist" request is the baseline from which tests count re-fetches.
        ASSERT_EQ(server_->RequestCount("regist"), 1u);
    }

    // A reply of `server` to "syn" carrying the command; answers whether the caller got the
    // reply object (without the command).
    bool Deliver(const Json& sdsc, FakeApiServer* from = nullptr) {
        FakeApiServer& s = from ? *from : *server_;
        s.AnswerWithSdsc("syn", sdsc, Json{{"result", 0}, {"keep", 1}});
        bool done = false;
        bool gotObject = false;
        // The callback writes to locals of this function by reference, so the function waits for
        // `done` before it returns.
        CommHttpCom::ins()->get(s.BaseUrl() + "/syn?" + ParamMaker::make(nullptr, nullptr).urlParam,
                                [&](std::optional<std::string>, std::optional<Json> rsp) {
                                    done = true;
                                    // Two things must hold: the "sdsc" member is gone, and "keep"
                                    // still has its value. A reply replaced by an empty object
                                    // would fail on the second.
                                    gotObject =
                                        rsp && !rsp->contains("sdsc") && rsp->value("keep", 0) == 1;
                                });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        Settle();
        return gotObject;
    }

    std::vector<std::optional<int>> initOver_;
};

// Start leaves version 2.0.0 accepted, and every re-fetch is answered with 2.0.0 again, so the
// rows stay independent of each other. Only a "cv" equal to the held version suppresses the fetch;
// an absent or null one counts as different.
TEST_F(SafeCtrlTest, RefetchOnlyForAnotherVersionOfAnAcceptedConfiguration) {
    Start();
    const std::size_t before = initOver_.size();
    struct Case {
        const char* name;
        Json sdsc;
        bool fetches;
    };
    const std::vector<Case> cases = {
        {"same version", Json{{"c", "3"}, {"cv", "2.0.0"}}, false},
        {"no version", Json{{"c", "3"}}, true},
        {"null version", Json{{"c", "3"}, {"cv", nullptr}}, true},
        {"other version", Json{{"c", "3"}, {"cv", "2.0.1"}}, true},
    };
    // Counts on the server are cumulative and Start already made one request. The first row leaves
    // the count at 1, and the other three raise it to 2, 3 and 4.
    std::size_t expected = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the ":::::2.0.0" line of an earlier row would still be found in the next
        // one.
        ClearLog();
        EXPECT_TRUE(Deliver(c.sdsc));
        // The line carries the version held, not the one in the command: the last row sends 2.0.1
        // and still logs 2.0.0.
        EXPECT_EQ(Logged(":::::2.0.0"), c.fetches);
        if (c.fetches) {
            ++expected;
            ASSERT_TRUE(PumpUntil([&] { return server_->RequestCount("regist") == expected; }));
            Settle();
        }
        // For a row that fetches, this second look after Settle catches a surplus request that the
        // wait above would have missed. For the others it shows that no request went out.
        EXPECT_EQ(server_->RequestCount("regist"), expected);
    }
    // A re-fetch ends in the update flow, which sends INIT_OVER again.
    EXPECT_GT(initOver_.size(), before);
}

TEST_F(SafeCtrlTest, RefetchWaitsForAServerConfigurationOfThisRun) {
    // A configuration exists (packaged layer only) but no answer was accepted.
    UseConfig(Json{{"CfgVersion", "1.0.0"}});
    // 9.9.9 differs from the held 1.0.0, so the version comparison alone would ask for a fetch.
    // What holds it back is that IsLoadedNetConf has not been reached: the command is logged as
    // received, but no update is marked and no "regist" request is sent.
    EXPECT_TRUE(Deliver(Json{{"c", "3"}, {"cv", "9.9.9"}}));
    EXPECT_FALSE(vantrel::RuntimeData::IsSafeCtrlUpdate);
    EXPECT_EQ(server_->RequestCount("regist"), 0u);
    EXPECT_TRUE(Logged("执行命令:3"));
    EXPECT_FALSE(Logged(":::::"));
}

TEST_F(SafeCtrlTest, SetKeysOverridesTheConfigurationAndAnnouncesInitOverWithOne) {
    UseConfig(Json{{"IsOpenRedBag", 1}, {"Name", "old"}});
    ASSERT_TRUE(VantrelSDK::Config()->IsOpenRedBag());
    // The command carries a number and a text, and both must be visible through the typed getters
    // of the existing configuration. Each key also gets its own "name|value" log line.
    EXPECT_TRUE(Deliver(Json{{"c", "4"}, {"kv", Json{{"IsOpenRedBag", 0}, {"Name", "new"}}}}));

    EXPECT_FALSE(VantrelSDK::Config()->IsOpenRedBag());
    EXPECT_EQ(VantrelSDK::Config()->Name(), "new");
    EXPECT_TRUE(Logged("动态更新配置:IsOpenRedBag|0"));
    EXPECT_TRUE(Logged("动态更新配置:Name|new"));
    ASSERT_EQ(initOver_.size(), 1u);
    // The value 1 is particular to this command; the forced update sends INIT_OVER without an int.
    EXPECT_EQ(initOver_[0], 1);
    // The API address is unchanged without a ServerAddr anywhere.
    EXPECT_EQ(vantrel::Constants::MainHost(), server_->BaseUrl());
}

TEST_F(SafeCtrlTest, SetKeysWithServerAddrMovesLaterRequests) {
    UseConfig(Json{{"IsOpenRedBag", 1}});
    // The second server gets the same SignSalt as the SDK, so it can check requests signed for the
    // first one.
    FakeApiServer other(vantrel::VaAppConfig::Ins().SignSalt);
    ASSERT_TRUE(other.Started());
    EXPECT_TRUE(Deliver(Json{{"c", "4"}, {"kv", Json{{"ServerAddr", other.BaseUrl()}}}}));
    EXPECT_EQ(vantrel::Constants::MainHost(), other.BaseUrl());

    other.AnswerJson("syn", Json{{"result", 0}});
    bool done = false;
    // GetHost is asked only after the command was handled, so the request shows which address is
    // now in force. Deliver builds its own address from the server object and would prove nothing
    // here.
    CommHttpCom::ins()->get(CommFun::GetHost("syn") + ParamMaker::make(nullptr, nullptr).urlParam,
                            [&](std::optional<std::string>, std::optional<Json>) { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(other.RequestCount("syn"), 1u);
    EXPECT_EQ(server_->RequestCount("syn"), 1u);  // only the reply that carried the command
}

TEST_F(SafeCtrlTest, ServerNamedOnTheCommandLineStaysTheAddress) {
    UseConfig(Json{{"IsOpenRedBag", 1}});
    VantrelSDK::SetServerOverride(server_->BaseUrl());
    // The configuration does take the new ServerAddr, and INIT_OVER is still sent, but MainHost
    // goes on answering the override. The two getters differ on purpose in this state.
    EXPECT_TRUE(Deliver(Json{{"c", "4"}, {"kv", Json{{"ServerAddr", "http://127.0.0.1:1"}}}}));
    EXPECT_EQ(vantrel::Constants::MainHost(), server_->BaseUrl());
    EXPECT_EQ(VantrelSDK::Config()->ServerAddr(), "http://127.0.0.1:1");
    EXPECT_EQ(initOver_.size(), 1u);
}

TEST_F(SafeCtrlTest, ForcedUpdateSwitchesCashOffAndAnnouncesInitOver) {
    UseConfig(Json{{"IsOpenRedBag", 1}});
    // Code 2 needs no "kv": the cash switch goes from 1 to 0 by the command itself, and the event
    // that follows has no int payload.
    EXPECT_TRUE(Deliver(Json{{"c", "2"}}));
    EXPECT_FALSE(VantrelSDK::Config()->IsOpenRedBag());
    ASSERT_EQ(initOver_.size(), 1u);
    EXPECT_EQ(initOver_[0], std::nullopt);
}

TEST_F(SafeCtrlTest, CloseReportsAndQuitsInAnOrderlyWay) {
    EXPECT_TRUE(Deliver(Json{{"c", "1"}}));
    EXPECT_TRUE(Logged("执行命令:1 | {\"c\":\"1\"}"));
    int forcedOut = 0;
    // The comparison adds 0 or 1 per event, so the sum is the number of "pb_comm_forcedout"
    // entries. It is read before the wait below, which means the report has to be written by the
    // time the reply is handled, not at the quit.
    for (const auto& e : Events()) forcedOut += e.value("event", "") == "pb_comm_forcedout";
    EXPECT_EQ(forcedOut, 1);
    // The quit may come some steps after the command, so it is polled for instead of being
    // expected at once.
    EXPECT_TRUE(StepUntil([] { return engine::Application::quitRequested(); }, 300));
}

TEST_F(SafeCtrlTest, CommandsThatDoNothing) {
    UseConfig(Json{{"IsOpenRedBag", 1}});
    struct Case {
        const char* name;
        Json sdsc;
        bool logged;  // the command line is logged
    };
    // The rows fall into two groups. A non-empty code is logged even if it is unknown or its "kv"
    // is not an object; without a usable code, or when the command is not an object at all,
    // nothing is logged. The rows with a well-formed "kv" would switch IsOpenRedBag to 0 if they
    // were carried out, so the switch staying on is a real check.
    const std::vector<Case> cases = {
        {"kv a text", Json{{"c", "4"}, {"kv", "IsOpenRedBag=0"}}, true},
        {"kv an array", Json{{"c", "4"}, {"kv", Json::array({"IsOpenRedBag", 0})}}, true},
        {"kv missing", Json{{"c", "4"}}, true},
        {"unknown code", Json{{"c", "5"}, {"kv", Json{{"IsOpenRedBag", 0}}}}, true},
        {"no code", Json{{"kv", Json{{"IsOpenRedBag", 0}}}}, false},
        {"empty code", Json{{"c", ""}, {"kv", Json{{"IsOpenRedBag", 0}}}}, false},
        {"null code", Json{{"c", nullptr}}, false},
        {"not an object", Json(1), false},
        {"an array", Json::array({"4"}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        EXPECT_TRUE(Deliver(c.sdsc));  // the reply itself still reaches its caller
        EXPECT_TRUE(VantrelSDK::Config()->IsOpenRedBag());
        EXPECT_TRUE(initOver_.empty());
        EXPECT_FALSE(engine::Application::quitRequested());
        EXPECT_EQ(Logged("执行命令:"), c.logged);
    }
    // A quit can follow its command with a delay, so its absence is checked again after more
    // steps.
    Step(200);
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(SafeCtrlTest, CommandFromAnotherHostIsNotCarriedOut) {
    UseConfig(Json{{"IsOpenRedBag", 1}});
    FakeApiServer other(vantrel::VaAppConfig::Ins().SignSalt);
    ASSERT_TRUE(other.Started());
    // The salt is the same as the SDK's, so the signature is not what sets this server apart; its
    // address is. Code 4 would change the configuration and code 1 would quit, and neither may
    // leave a trace, not even the log line.
    Deliver(Json{{"c", "4"}, {"kv", Json{{"IsOpenRedBag", 0}}}}, &other);
    Deliver(Json{{"c", "1"}}, &other);
    EXPECT_TRUE(VantrelSDK::Config()->IsOpenRedBag());
    EXPECT_TRUE(initOver_.empty());
    EXPECT_FALSE(Logged("执行命令:"));
    Step(200);
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(SafeCtrlTest, OneSubscriptionPerProcess) {
    UseConfig(Json{{"IsOpenRedBag", 1}});
    SafeCtrl second;  // later objects subscribe nothing
    SafeCtrl::Create();
    EXPECT_EQ(vantrel::EventMgr::ins().listenerCount(vantrel::EVENT_KEY::SAFE_CTRL), 1);
    // With two subscriptions the single command would be handled twice and INIT_OVER would arrive
    // twice.
    EXPECT_TRUE(Deliver(Json{{"c", "4"}, {"kv", Json{{"Name", "x"}}}}));
    EXPECT_EQ(initOver_.size(), 1u);
}

// The game's start subscribes the remote commands and connects the prize withdrawals of the
// gates to the SDK root's yuan entry point.
TEST_F(SafeCtrlTest, FacadeStartSubscribesCommandsAndConnectsWithdrawals) {
    // SetUp has already subscribed. Dropping that subscription first means the count of 1 below
    // can only come from SDKManager::init.
    SafeCtrl::_resetForTests();
    struct Tx : vantrel::TxModule {
        std::vector<int> amounts;
        void exe(std::string_view, std::string_view, int amount, std::string_view,
                 vantrel::TXRespCallback cb) override {
            amounts.push_back(amount);
            // The fake answers inside the call, so the result can be checked right after GiveOutTX
            // without stepping.
            cb(vantrel::TXResp{"5", ""});
        }
    };
    auto tx = std::make_unique<Tx>();
    // The plain pointer is taken before ownership moves into the module table. It stays valid
    // until the table is emptied at the end of the test.
    Tx* fake = tx.get();
    VantrelSDK::withdrawModules().tx = std::move(tx);
    vantrel::UserInfo::ins().vivoID = "open-1";
    server_->ServeConfig(ServedConfig({{"IsOpenRedBag", 1}}));
    VantrelSDK::CreateRoot();
    Step();
    vantrel::SDKManager::init([] {});
    EXPECT_EQ(vantrel::EventMgr::ins().listenerCount(vantrel::EVENT_KEY::SAFE_CTRL), 1);
    ASSERT_TRUE(
        PumpUntil([] { return VantrelSDK::Config() && VantrelSDK::Config()->IsLoadedNetConf(); }));
    Settle();

    std::vector<std::optional<std::string>> answers;
    CommFun::GiveOutTX(0, "tk", "act", "award", "0.53",
                       [&](const std::optional<std::string>& err) { answers.push_back(err); });
    // The text "0.53" reaches the module as the whole number 53, in hundredths. The module's code
    // "5" comes back to the caller as the error text.
    EXPECT_EQ(fake->amounts, std::vector<int>{53});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "5");
    VantrelSDK::withdrawModules() = {};
}

TEST_F(SafeCtrlTest, SignatureTakesValuesInOrdinalKeyOrder) {
    // Capitals before "_" before small letters, unlike a culture-aware order.
    const ParamMap map = {
        {"android_id", "A"}, {"VivoId", "V"}, {"_t", "U"}, {"Zeta", "Z"}, {"alpha", "L"}};
    EXPECT_EQ(ParamMaker::getVerifyStrByMap(map), "-V-Z-U-L-A");
    // The server's own check of the same rule accepts the signed request.
    ParamMap param = {{"VivoId", "open-9"}, {"android_id", "dev-1"}};
    server_->AnswerJson("syn", Json{{"result", 0}});
    bool done = false;
    CommHttpCom::ins()->get(CommFun::GetHost("syn") + ParamMaker::make(param).urlParam,
                            [&](std::optional<std::string>, std::optional<Json>) { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    const auto request = server_->LastRequest("syn");
    // Both flags are needed: the first shows that a signature was sent, the second that it matched
    // the server's own.
    EXPECT_TRUE(request.hadVerify);
    EXPECT_TRUE(request.verifyOk);
}

}  // namespace
