// The SDK start against the local fake API server: the configuration answer and the start-up
// time-out as alternatives, a dead network, a late answer, a refused version, the new-user
// and returning-user flows, the first-start stamp over restarts, pause and resume.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "framework/Storage.h"
#include "sdk/core/AcquireConfig.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/Constants.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"
#include "tests/sdk/core/ApiFixture.h"

namespace {

using vantrel::EVENT_KEY;
using vantrel::LOCALKEY;
using vantrel::VantrelSDK;
using Json = nlohmann::ordered_json;
using StorageMgr::Storage;

// A panel as the start flow sees it: records what the flow set on it.
struct FakePanel : vantrel::UIPanelAccess {
    // Both flags start as true and amount as -1, values the envelope flow is not expected to set,
    // so a changed value proves that the flow wrote it.
    bool autoPop = true;
    bool autoOpenRedBag = true;
    int amount = -1;
    void set_IsAutoOpenRedBag(bool v) override { autoOpenRedBag = v; }
    void set_IsAutoPop(bool v) override { autoPop = v; }
    void setAmount(int a, bool) override { amount = a; }
};

struct OpenedPanel {
    std::string name;
    vantrel::UIMgr::Callback onShow;
    vantrel::UIMgr::Callback onHide;
};

// Starts the real SDK against the local server and records what comes out of it: opened panels,
// created modules, balance calls, INIT_OVER events and calls of the hide callback. Tests choose
// the server's answer first, call Init, then pump until hideCalls_ rises, which marks the end of
// the start flow.
class VantrelSDKStartTest : public sdk_test::ApiFixture {
  protected:
    void SetUp() override {
        ApiFixture::SetUp();
        // The SDK and RuntimeData keep static state, so it is cleared here as well as in TearDown;
        // otherwise a start in one test would count as done in the next.
        VantrelSDK::_resetForTests();
        vantrel::RuntimeData::_resetState();
        vantrel::UIMgr::Hooks ui;
        ui.showUI = [this](std::string_view name, vantrel::UIMgr::PanelCallback cb,
                           vantrel::UIMgr::Callback onShow, vantrel::UIMgr::Callback onHide) {
            // Recorded before the callbacks run, so a panel opened from inside one of them is
            // listed after its opener. The stored onHide lets a test close the panel later.
            panels_.push_back({std::string(name), onShow, onHide});
            if (cb) cb(panel_);
            if (onShow) onShow();
            // The packaged configuration asks for privacy consent: the user agrees at once.
            if (name == "YSPanel") Storage::setBool("YSXY", true);
            // The close comes last, after the consent is stored, so code that continues from
            // onHide finds YSXY already set. Panels not named in autoClose_ stay open until the
            // test closes them.
            if (autoClose_.count(std::string(name)) && onHide) onHide();
        };
        vantrel::UIMgr::Install(std::move(ui));
        InstallServices();
        vantrel::EventMgr::ins().register_(
            EVENT_KEY::INIT_OVER,
            vantrel::EventHandler([this](const vantrel::EventParam*) { ++initOver_; }));
        // Set before the root exists, so that requests go to the local server from the start.
        VantrelSDK::SetServerOverride(server_->BaseUrl());
        VantrelSDK::CreateRoot();
        Step();
    }
    void TearDown() override {
        VantrelSDK::_resetForTests();
        vantrel::RuntimeData::_resetState();
        // The installed hooks capture this fixture; they are replaced by empty ones before it is
        // destroyed.
        vantrel::UIMgr::Install({});
        ApiFixture::TearDown();
    }

    // Kept apart from SetUp because the restart test has to install the services again after each
    // reset of the SDK.
    void InstallServices() {
        VantrelSDK::Services s;
        s.createModule = [this](std::string_view m) { modules_.emplace_back(m); };
        // Credits and resets go into one list, so their order can be checked: a reset followed by
        // a credit of 88 reads as {-1, 88}.
        s.redBagAddBalance = [this](int amount) {
            balanceCalls_.push_back(amount);
            return amount;
        };
        s.redBagReset = [this] {
            balanceCalls_.push_back(kReset);
            return true;
        };
        s.redBagInitialAmount = [] { return 88; };
        s.adInit = [this] { ++adInits_; };
        s.initStatSDK = [this] { ++statStarts_; };
        s.queryInvitChildren = [](const std::string&,
                                  std::function<void(std::optional<Json>)> done) {
            // Answers inside the call and with no data, so the start never has to wait for this
            // query.
            done(std::nullopt);
        };
        VantrelSDK::SetServices(std::move(s));
    }

    // An accepted answer names its server; without one it only updates version texts.
    Json Config(Json extra = Json::object()) const {
        Json config = {{"ServerAddr", server_->BaseUrl()},
                       {"CfgVersion", "2.0.0"},
                       {"IsOpenRedBag", 0},
                       {"isScoreModel", 0},
                       {"IsOpenVerify", 0},
                       {"IsOpenYSXY", 0},
                       {"LowVersionRefused", ""},
                       {"LowVersionWarning", ""}};
        // An entry in extra replaces the default of the same key, so a test names just the
        // settings that matter to it. The defaults switch envelopes, verification and privacy
        // consent off.
        for (const auto& [k, v] : extra.items()) config[k] = v;
        return config;
    }
    // The configuration answered `seconds` late.
    void ServeLate(const Json& config, double seconds) {
        testing_support::FakeApiServer::Reply reply;
        // The signature in "s" is made from the same object that is sent as "config"; changing one
        // without the other would break the pair.
        reply.body = {{"result", 0},
                      {"sbsh", 0},
                      {"servertime", 1700000000},
                      {"s", server_->SignConfig(config)},
                      {"config", config}};
        reply.delaySeconds = seconds;
        server_->SetConfigSb(std::nullopt);
        server_->Answer("regist", reply);
    }

    // Returns init's own result, which the tests expect to be true for a new user and false once
    // NEW_USER is stored.
    bool Init(std::string_view version = "1.1.0") {
        return VantrelSDK::init(version, [this] { ++hideCalls_; });
    }
    // Game seconds, stepped in frames (the time-out is game time).
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60) + 1); }

    int CountEvents(const std::string& name) const {
        int n = 0;
        for (const auto& e : Events())
            if (e.value("event", "") == name) ++n;
        return n;
    }
    // Later matches overwrite earlier ones, so the attribute of the last such event is returned.
    // The result is empty when there is no such event or it lacks the key.
    std::string LastAttribute(const std::string& name, const std::string& key) const {
        std::string value;
        for (const auto& e : Events())
            if (e.value("event", "") == name) value = e["attributes"].value(key, "");
        return value;
    }
    int PanelCount(const std::string& name) const {
        int n = 0;
        // The comparison adds 1 for a matching name and 0 for another.
        for (const auto& p : panels_) n += p.name == name;
        return n;
    }

    // Panels the user closes as soon as they open.
    std::set<std::string> autoClose_ = {"YSPanel"};
    // One object serves every opened panel, so amount and the flags hold what was written last.
    FakePanel panel_;
    std::vector<OpenedPanel> panels_;
    std::vector<std::string> modules_;
    // Credits in order; kReset stands for a reset of the balance.
    static constexpr int kReset = -1;
    std::vector<int> balanceCalls_;
    int initOver_ = 0;
    int hideCalls_ = 0;
    int adInits_ = 0;
    int statStarts_ = 0;
};

TEST_F(VantrelSDKStartTest, AnswerBeforeTimeOutRunsTheFlowOnceAndCancelsTheTimer) {
    server_->ServeConfig(Config());
    EXPECT_TRUE(Init());
    ASSERT_TRUE(PumpUntil([&] { return hideCalls_ > 0; }));
    // Steps 4 * 60 + 1 = 241 frames, past the start-up time-out, so a timer that was still running
    // would fire and show up in the counts below.
    StepSeconds(4.f);
    Settle();

    EXPECT_EQ(hideCalls_, 1);
    // A new user without consent, envelopes or verification completes at once: one INIT_OVER
    // from the completion, one from the end of the flow.
    EXPECT_EQ(initOver_, 2);
    EXPECT_TRUE(VantrelSDK::IsLoaded);
    EXPECT_EQ(CountEvents("pb_local_cfg_timerend"), 0);
    EXPECT_EQ(CountEvents("pb_dl_qd_getcfg_end"), 1);
    EXPECT_EQ(CountEvents("pb_init_gamedata"), 1);
    EXPECT_EQ(CountEvents("pb_dl_qd_enter"), 1);
    ASSERT_NE(VantrelSDK::Config(), nullptr);
    EXPECT_TRUE(VantrelSDK::Config()->IsLoadedNetConf());
    EXPECT_NE(Storage::getInt(LOCALKEY::NEW_USER, 0), 0);
    EXPECT_EQ(adInits_, 1);
}

TEST_F(VantrelSDKStartTest, TimeOutFirstThenLateAnswerOnlyRefreshes) {
    // The time-out starts the flow before the served IsOpenRedBag 0 has arrived, so the new-user
    // envelope can open. Closing it at once lets the flow reach the hide callback.
    autoClose_.insert("RewardRedBagPanel");
    // Three seconds is later than the time-out, so the packaged configuration has to win the race.
    ServeLate(Config({{"CfgVersion", "3.0.0"}}), 3.0);
    EXPECT_TRUE(Init());
    ASSERT_TRUE(PumpUntil([&] { return hideCalls_ > 0; }));
    EXPECT_EQ(CountEvents("pb_local_cfg_timerend"), 1);
    EXPECT_TRUE(Logged("超时! ,使用本地配置进入!"));
    ASSERT_NE(VantrelSDK::Config(), nullptr);
    EXPECT_FALSE(VantrelSDK::Config()->IsLoadedNetConf());
    // The number of INIT_OVER events up to here depends on the path taken, so the late answer is
    // measured as a difference.
    const int initOverAfterTimeout = initOver_;

    // The first of the two events belongs to the time-out, the second to the late answer.
    ASSERT_TRUE(PumpUntil([&] { return CountEvents("pb_dl_qd_getcfg_end") == 2; }));
    Settle();
    // The late answer becomes the remote layer and the cache, and sends INIT_OVER once more;
    // the user block does not run again.
    EXPECT_TRUE(VantrelSDK::Config()->IsLoadedNetConf());
    EXPECT_EQ(VantrelSDK::Config()->Version(), "3.0.0");
    auto cached = Storage::getObject(LOCALKEY::CONFIG_CACEH);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->value("CfgVersion", ""), "3.0.0");
    EXPECT_EQ(initOver_, initOverAfterTimeout + 1);
    EXPECT_EQ(hideCalls_, 1);
    EXPECT_EQ(CountEvents("pb_init_gamedata"), 1);
    EXPECT_EQ(CountEvents("pb_dl_qd_init_newuser"), 1);
    EXPECT_EQ(adInits_, 1);
    EXPECT_EQ(statStarts_, 1);
    EXPECT_EQ(CountEvents("pb_local_cfg_timerend"), 1);
}

TEST_F(VantrelSDKStartTest, NoNetworkStartsOnPackagedConfigurationAndFailureRefreshesOnce) {
    testing_support::FakeApiServer::Reply down;
    down.status = 503;
    // Each attempt fails after 0.6 seconds, so four attempts take at least 2.4 seconds of server
    // delay and the time-out comes before the final failure.
    down.delaySeconds = 0.6;
    server_->Answer("regist", down);
    autoClose_.insert("RewardRedBagPanel");
    Init();
    ASSERT_TRUE(PumpUntil([&] { return hideCalls_ > 0; }));
    EXPECT_EQ(CountEvents("pb_local_cfg_timerend"), 1);
    const int initOverAfterTimeout = initOver_;

    // Four attempts, then the fetcher's failure ends in a second run of the flow.
    ASSERT_TRUE(PumpUntil([&] { return CountEvents("pb_dl_qd_getcfg_end") == 2; }, 15));
    Settle();
    EXPECT_EQ(server_->RequestCount("regist"), 4u);
    EXPECT_FALSE(VantrelSDK::Config()->IsLoadedNetConf());
    EXPECT_EQ(initOver_, initOverAfterTimeout + 1);
    EXPECT_EQ(hideCalls_, 1);
    EXPECT_EQ(CountEvents("pb_init_gamedata"), 1);
}

TEST_F(VantrelSDKStartTest, RefusedVersionStopsBehindTheForcedUpdate) {
    // 1.1.9 is below the refused limit 1.2.0. Envelopes are switched on in the same answer to show
    // that a refused configuration does not take effect: IsOpenRedBag still reads false below.
    server_->ServeConfig(Config({{"IsOpenRedBag", 1}, {"LowVersionRefused", "1.2.0"}}));
    Init("1.1.9");
    ASSERT_TRUE(PumpUntil([&] { return CountEvents("pb_dl_qd_getcfg_err") > 0; }));
    // Goes past the time-out as well: the timer must not start the game behind the forced update.
    StepSeconds(4.f);
    Settle();

    EXPECT_EQ(LastAttribute("pb_dl_qd_getcfg_err", "ErrMsg"), "lowVersion");
    EXPECT_EQ(hideCalls_, 0);
    EXPECT_EQ(initOver_, 1);  // the forced-update view's own
    EXPECT_FALSE(VantrelSDK::Config()->IsOpenRedBag());
    EXPECT_EQ(CountEvents("pb_init_gamedata"), 0);
    EXPECT_FALSE(VantrelSDK::IsLoaded);
    // No first-start stamp is written, so after updating the user still counts as new.
    EXPECT_EQ(Storage::getInt(LOCALKEY::NEW_USER, 0), 0);
}

TEST_F(VantrelSDKStartTest, VersionWarningAtOwnVersionLetsTheStartGoOn) {
    bool updateView = false;
    vantrel::UIMgr::Hooks ui;
    ui.showUpdateView = [&] { updateView = true; };
    // Replaces all of the fixture's UI hooks, so panels are not recorded in this test.
    vantrel::UIMgr::Install(std::move(ui));
    // The warning limit equals the app's own version, which shows that the comparison includes
    // equality.
    server_->ServeConfig(Config({{"LowVersionWarning", "1.1.0"}}));
    Init("1.1.0");
    ASSERT_TRUE(PumpUntil([&] { return hideCalls_ > 0; }));
    EXPECT_TRUE(updateView);
}

TEST_F(VantrelSDKStartTest, StartsOnceInModuleOrder) {
    server_->ServeConfig(Config());
    Init();
    const std::vector<std::string> expected = {"RedBag",         "TxModule", "Lottery",
                                               "Apprentice",     "Verified", "TxModuleReserve",
                                               "InviteTxModule", "Ad",       "PushGameMgr"};
    // Checked straight after Init with no frame stepped, so the modules must be created inside the
    // call and in this order.
    EXPECT_EQ(modules_, expected);
    // The remote-command listener is up before the first reply can carry a command.
    EXPECT_EQ(vantrel::EventMgr::ins().listenerCount(EVENT_KEY::SAFE_CTRL), 1);
    ASSERT_TRUE(PumpUntil([&] { return hideCalls_ > 0; }));
    // Taken after the first start has finished, so any further request would come from the second
    // init.
    const auto requests = server_->RequestCount("regist");

    // A second init replaces version and callback only.
    int secondCalls = 0;
    EXPECT_TRUE(VantrelSDK::init("2.0.0", [&] { ++secondCalls; }));
    Settle();
    EXPECT_EQ(modules_.size(), expected.size());
    EXPECT_EQ(server_->RequestCount("regist"), requests);
    EXPECT_EQ(VantrelSDK::GameVersion, "2.0.0");
    EXPECT_EQ(CountEvents("pb_dl_qd_enter"), 1);
}

TEST_F(VantrelSDKStartTest, ServerOverrideSurvivesTheConfiguredAddress) {
    // The answer names another address. Without the override MainHost would move there and later
    // requests would miss the local server.
    server_->ServeConfig(Config({{"ServerAddr", "http://127.0.0.1:9"}}));
    Init();
    ASSERT_TRUE(PumpUntil([&] { return hideCalls_ > 0; }));
    EXPECT_EQ(vantrel::Constants::MainHost(), server_->BaseUrl());
}

TEST_F(VantrelSDKStartTest, ReturningUserWithoutStoredConsentSkipsThePrivacyPanel) {
    // A stored stamp is what makes the user a returning one; YSXY is left unset on purpose,
    // although the configuration asks for consent.
    Storage::setInt(LOCALKEY::NEW_USER, 1699000000);
    server_->ServeConfig(Config({{"IsOpenYSXY", 1}}));
    EXPECT_FALSE(Init());
    ASSERT_TRUE(PumpUntil([&] { return hideCalls_ > 0; }));
    Settle();
    EXPECT_EQ(PanelCount("YSPanel"), 0);
    EXPECT_TRUE(VantrelSDK::IsLoaded);
    // One event from the end of the flow; the second one seen for a new user comes from the
    // new-user completion, which does not run here.
    EXPECT_EQ(initOver_, 1);
    EXPECT_EQ(adInits_, 1);
    EXPECT_EQ(statStarts_, 1);
    EXPECT_EQ(Storage::getInt(LOCALKEY::NEW_USER, 0), 1699000000);
}

TEST_F(VantrelSDKStartTest, NewUserFirstEnvelopeThenCompletion) {
    server_->ServeConfig(Config({{"IsOpenRedBag", 1}}));
    Init();
    // This panel is not in autoClose_, so the flow halts with the envelope open and its state can
    // be examined.
    ASSERT_TRUE(PumpUntil([&] { return PanelCount("RewardRedBagPanel") == 1; }));
    EXPECT_EQ(VantrelSDK::NewUserRBState, 1);
    // The balance is reset before the initial amount is credited; the other order would wipe out
    // the 88.
    EXPECT_EQ(balanceCalls_, (std::vector<int>{kReset, 88}));
    EXPECT_EQ(panel_.amount, 88);
    EXPECT_FALSE(panel_.autoPop);
    EXPECT_FALSE(panel_.autoOpenRedBag);
    EXPECT_EQ(hideCalls_, 0);
    const int before = initOver_;

    // Closing the envelope completes the start inside this call, so the checks below need no
    // pumping.
    panels_.back().onHide();
    EXPECT_EQ(VantrelSDK::NewUserRBState, 2);
    EXPECT_EQ(hideCalls_, 1);
    EXPECT_EQ(initOver_, before + 1);
    EXPECT_EQ(CountEvents("pb_dl_xrhb_cl"), 1);
}

TEST_F(VantrelSDKStartTest, PauseAndResumeReachTheBus) {
    std::vector<std::string> seen;
    for (auto key : {EVENT_KEY::ON_PAUSE, EVENT_KEY::ON_RESUME}) {
        // The key is captured by value because the loop variable is gone by the time the handler
        // runs.
        vantrel::EventMgr::ins().register_(
            key, vantrel::EventHandler(
                     [&seen, key](const vantrel::EventParam*) { seen.emplace_back(key); }));
    }
    server_->ServeConfig(Config());
    Init();
    // The clock takes milliseconds while the stored leave time is in seconds, so 1700000100 * 1000
    // is read back as 1700000100.
    engine::Device::SetClockOverride(std::int64_t{1700000100} * 1000);
    VantrelSDK::Ins()->OnApplicationPause(true);
    EXPECT_EQ(Storage::getInt(LOCALKEY::LAST_TIME_LEAVE, 0), 1700000100);
    VantrelSDK::Ins()->OnApplicationPause(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"ON_PAUSE", "ON_RESUME"}));
    EXPECT_EQ(CountEvents("pb_on_pause"), 1);
    EXPECT_EQ(CountEvents("pb_on_resume"), 1);
}

TEST_F(VantrelSDKStartTest, RegisterDaysCountFromTheFirstStartOverRestarts) {
    const std::int64_t day0 = 1700000000;
    engine::Device::SetClockOverride(day0 * 1000);
    server_->ServeConfig(Config());
    EXPECT_TRUE(Init());
    ASSERT_TRUE(PumpUntil([&] { return hideCalls_ > 0; }));
    EXPECT_EQ(Storage::getInt(LOCALKEY::NEW_USER, 0), day0);

    for (int restart = 1; restart <= 2; ++restart) {
        // A new run of the app three days later each time, with the store kept.
        VantrelSDK::_resetForTests();
        InstallServices();
        VantrelSDK::SetServerOverride(server_->BaseUrl());
        // The first restart is at day0 + 259200 seconds, giving 3 days, the second at day0 +
        // 518400, giving 6. A stamp rewritten on restart would give 0 or 3 instead.
        engine::Device::SetClockOverride((day0 + restart * 3 * 86400) * 1000);
        VantrelSDK::CreateRoot();
        Step();
        // hideCalls_ belongs to the fixture and keeps counting over restarts, so each run waits
        // for a rise above its own starting value.
        const int calls = hideCalls_;
        EXPECT_FALSE(Init());
        ASSERT_TRUE(PumpUntil([&] { return hideCalls_ > calls; }));
        EXPECT_EQ(Storage::getInt(LOCALKEY::NEW_USER, 0), day0);
        EXPECT_EQ(vantrel::CommFun::GetDaysFromRegTime(), restart * 3);
    }
}

TEST_F(VantrelSDKStartTest, WaitLoadedBuildStampsAtStartAndKeepsIt) {
    // Set after SetUp's reset and before Init, which is where this build writes the stamp.
    VantrelSDK::IsWaitLoaded = true;
    engine::Device::SetClockOverride(std::int64_t{1700000000} * 1000);
    server_->ServeConfig(Config());
    EXPECT_TRUE(Init());
    EXPECT_EQ(Storage::getInt(LOCALKEY::NEW_USER, 0), 1700000000);
    // Moves the clock 500 seconds on before the flow ends, so a second stamp at completion would
    // show as a different value.
    engine::Device::SetClockOverride(std::int64_t{1700000500} * 1000);
    ASSERT_TRUE(PumpUntil([&] { return hideCalls_ > 0; }));
    EXPECT_EQ(Storage::getInt(LOCALKEY::NEW_USER, 0), 1700000000);
}

TEST_F(VantrelSDKStartTest, ReqConfigBeforeTheStartDoesNothing) {
    bool called = false;
    // The root exists but init has not run, so the request is dropped: the callback is not kept
    // for later and nothing reaches the server.
    VantrelSDK::ReqConfig([&](vantrel::ConfigData&) { called = true; });
    Settle();
    EXPECT_FALSE(called);
    EXPECT_EQ(server_->RequestCount("regist"), 0u);
}

}  // namespace
