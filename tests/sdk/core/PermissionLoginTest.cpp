// The phone-state request at the first level and the attribution after a grant, the permission
// check before a withdrawal (its prompt, the ordered request sequence, the prompt limits), the
// messaging-platform login of a withdrawal and the crash reporter's start.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/android/AndroidActivity.h"
#include "engine/android/AndroidJava.h"
#include "engine/android/AndroidPermissions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "engine/vendors/ShareLoginClient.h"
#include "framework/Storage.h"
#include "sdk/core/ActivityListener.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Language.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "tests/sdk/core/SdkStateFixture.h"
#include "tests/sdk/core/SyncFixture.h"

namespace {

using engine::AndroidPermissions;
using engine::ShareLoginClient;
using Json = nlohmann::ordered_json;
using StorageMgr::Storage;
using vantrel::EVENT_KEY;
using vantrel::VantrelSDK;

// The permission names also serve as Storage keys: a grant the SDK remembers is a bool stored
// under the name itself.
const std::string kPhone(AndroidPermissions::READ_PHONE_STATE);
const std::string kLocation(AndroidPermissions::ACCESS_FINE_LOCATION);
const std::string kStorage(AndroidPermissions::WRITE_EXTERNAL_STORAGE);
// The explanations are compared in full, so a change of wording in the SDK has to be repeated
// here.
const std::string kPhoneText =
    "我们需要获取您Android-ID、IMEI等设备信息，用于验证用户身份保障账号安全。";
const std::string kLocationText =
    "获取您的位置权限(可选)，用于向您推荐可能感兴趣的信息，仅通过IP地址确定城市/"
    "区县等信息，不会收集精确位置信息。";
const std::string kStorageText = "获取您的储存权限，用于实现账号图片视频信息的缓存和使用。";

// Language::Apply takes encoded texts and the prompts show them decoded, so the tests encode with
// the app's key before applying and compare with the plain text.
std::string Scramble(const std::string& text) {
    return vantrel::CommFun::EncodeStr(text, vantrel::VaAppConfig::Ins().LanguageKey);
}

// A prompt as the guards see it: records what they set; hiding runs the hide actions.
struct FakePrompt : vantrel::UIPanelAccess {
    std::string name;
    std::string content;
    int fontSize = 0;
    bool closeIcon = false;
    std::function<void()> confirmCB;
    std::function<void()> iconCloseCB;
    // Comes from the showUI call rather than from initPrompt, so it belongs to whoever opened the
    // panel.
    std::function<void()> onHide;
    std::string tips;
    int tipsSize = 0;
    // Unset until setPromptLayout runs, so a prompt that never received a layout fails the
    // alignment checks instead of matching a default.
    std::optional<engine::TextAnchor> contentAlign;
    std::optional<engine::TextAnchor> tipsAlign;
    float lineSpacing = 0;
    bool hidden = false;

    void initPrompt(std::string_view c, int size, bool icon, std::function<void()> confirm,
                    std::function<void()> iconClose) override {
        // Copied, because the view need not stay valid after the call.
        content = std::string(c);
        fontSize = size;
        closeIcon = icon;
        confirmCB = std::move(confirm);
        iconCloseCB = std::move(iconClose);
    }
    void setPromptTips(std::string_view t, int size) override {
        tips = std::string(t);
        tipsSize = size;
    }
    void setPromptLayout(engine::TextAnchor c, engine::TextAnchor t, float spacing) override {
        contentAlign = c;
        tipsAlign = t;
        lineSpacing = spacing;
    }
    void hide() override {
        // The actions below resume a withdrawal or start a login, so a second hide must not run
        // them again.
        if (hidden) return;
        // Set before the actions run, so that an action which hides the prompt again returns at
        // once.
        hidden = true;
        // Runs on every first hide, also when a confirm action caused it, and before the opener's
        // own callback.
        if (iconCloseCB) iconCloseCB();
        if (onHide) onHide();
    }
    // The confirm button: its action, or a plain hide without one.
    void Confirm() {
        // When there is an action, hiding is left to it. A test that expects the prompt to be
        // hidden after Confirm() is therefore checking that the action did so.
        if (confirmCB) {
            confirmCB();
        } else {
            hide();
        }
    }
};

// Opens prompts into `prompts`, kept alive for the test.
vantrel::UIMgr::Hooks PromptHooks(std::vector<std::unique_ptr<FakePrompt>>& prompts) {
    // The hooks refer to the caller's vector, which must outlive them. Both fixtures keep it as a
    // member and install empty hooks in TearDown.
    vantrel::UIMgr::Hooks ui;
    ui.showUI = [&prompts](std::string_view name, vantrel::UIMgr::PanelCallback cb,
                           vantrel::UIMgr::Callback onShow, vantrel::UIMgr::Callback onHide) {
        // Each prompt has its own allocation, so the reference handed to the opener stays valid
        // when the vector grows.
        prompts.push_back(std::make_unique<FakePrompt>());
        FakePrompt& p = *prompts.back();
        p.name = std::string(name);
        // Stored before cb runs, so that a panel hidden during its own setup still reports to its
        // opener.
        p.onHide = std::move(onHide);
        if (cb) cb(p);
        if (onShow) onShow();
    };
    return ui;
}

// Fixture for the permission flows. Prompts, attribution starts, GET_IDFA events and continuations
// are recorded in members; the test plays the user by confirming or hiding a prompt, then steps
// the engine to let delayed work arrive.
class PermissionTest : public sdk_test::SdkStateFixture {
  protected:
    void SetUp() override {
        SdkStateFixture::SetUp();
        // This state is static and would carry over from one test to the next, so it is reset
        // before anything is installed here and again in TearDown.
        VantrelSDK::_resetForTests();
        vantrel::RuntimeData::_resetState();
        vantrel::UIMgr::Install(PromptHooks(prompts_));
        VantrelSDK::Services s;
        // Both starts append to one list, which lets the tests check their order and not just that
        // they happened.
        s.adInitGMGY = [this] { attribution_.push_back("GMGY"); };
        s.adInitDANGY = [this] { attribution_.push_back("DANGY"); };
        VantrelSDK::SetServices(std::move(s));
        // What the platform bridge does at start-up.
        engine::AndroidActivity::currentActivity().registerListener(
            std::make_shared<vantrel::ActivityListener>());
        // The permissions a withdrawal needs; none granted yet.
        AndroidPermissions::SetRequired({kPhone, kLocation, kStorage});
        // Kept so that the sequence test can tell on which thread the continuation ran.
        mainThread_ = std::this_thread::get_id();
        vantrel::EventMgr::ins().register_(
            EVENT_KEY::GET_IDFA, vantrel::EventHandler([this](const vantrel::EventParam* p) {
                // Reduces the event to a word: no parameter is "none", a bool is its value, and
                // another payload is "other". The pointer form of any_cast returns null on a type
                // mismatch instead of throwing.
                if (!p) {
                    idfa_.push_back("none");
                } else if (const bool* b = std::any_cast<bool>(&p->p1)) {
                    idfa_.push_back(*b ? "true" : "false");
                } else {
                    idfa_.push_back("other");
                }
            }));
        // Created last, so that the root finds the services, the listener and the required
        // permissions in place during its creation and the step after it.
        root_ = VantrelSDK::CreateRoot();
        Step();
    }
    void TearDown() override {
        VantrelSDK::_resetForTests();
        vantrel::RuntimeData::_resetState();
        // Drops the hooks that refer to prompts_, which is destroyed with the fixture.
        vantrel::UIMgr::Install({});
        SdkStateFixture::TearDown();
    }

    // isOpenPerDlg selects the withdrawal's flow: 0 opens a single prompt, 1 explains and asks
    // each permission in turn. maxCount limits both through the POP_PERMISSION counter. The first
    // level has its own limit, StartGameReqPerCt, fixed at one request here.
    void UsePermissionConfig(int isOpenPerDlg, int maxCount = 2, Json extra = Json::object()) {
        Json config = {{"IsOpenPerDlg", isOpenPerDlg},
                       {"CKPermissionMaxCount", maxCount},
                       {"StartGameReqPerCt", 1},
                       {"IsOpenYSXY", 1}};
        // Applied last, so a test can override a default above, as {"IsOpenYSXY", 0} does.
        for (const auto& [k, v] : extra.items()) config[k] = v;
        UseConfig(config);
    }

    // Takes std::any so that tests can send an empty payload, a number, a std::string or a
    // literal, which std::any holds as const char*.
    static void RequestPhoneState(std::any p1) {
        vantrel::EventParam p;
        p.p1 = std::move(p1);
        vantrel::EventMgr::ins().send(EVENT_KEY::REQUEST_PERSSION, p);
    }

    // The withdrawal's continuation of _checkPermission, with the thread it ran on.
    VantrelSDK::Callback Continue() {
        // Callbacks from several calls share one counter, so a test that checks twice expects 2 in
        // the end. The fixture must outlive them, since they capture it.
        return [this] {
            ++continued_;
            continueThreads_.push_back(std::this_thread::get_id());
        };
    }

    void StepSeconds(double seconds) {
        // Measured in engine time and advanced by whole steps. The small margin in the loop keeps
        // rounding in the summed times from adding one more step.
        const double until = engine::Time::timeAsDouble() + seconds;
        while (engine::Time::timeAsDouble() < until - 1e-9) Step();
    }

    // In the order of opening, so prompts_[1] is the second prompt a test has seen since the last
    // clear().
    std::vector<std::unique_ptr<FakePrompt>> prompts_;
    std::vector<std::string> attribution_;
    // One word for each GET_IDFA event, in the order of arrival.
    std::vector<std::string> idfa_;
    int continued_ = 0;
    std::vector<std::thread::id> continueThreads_;
    std::thread::id mainThread_;
    VantrelSDK* root_ = nullptr;
};

// ---------------------------------------------------------------- the first level's request

TEST_F(PermissionTest, OnlyThePhoneStateTextStartsARequest) {
    UsePermissionConfig(1);
    // None of these four payloads may count as a request: no parameter, an empty value, another
    // text and a number.
    vantrel::EventMgr::ins().send(EVENT_KEY::REQUEST_PERSSION);
    RequestPhoneState({});
    RequestPhoneState(std::string("Location"));
    RequestPhoneState(7);
    // Gives delayed work time to appear; without it a late prompt or event would go unnoticed.
    Step(3);
    EXPECT_TRUE(prompts_.empty());
    EXPECT_TRUE(idfa_.empty());
    EXPECT_EQ(Storage::getInt("REQUEST_PERSSION_COUNT", 0), 0);
}

TEST_F(PermissionTest, KnownGrantSendsIdfaAndStartsBothAttributionsInOrder) {
    UsePermissionConfig(1);
    // The remembered grant is enough. The event and both starts are expected right after the
    // request, without a step and without a prompt.
    Storage::setBool(kPhone, true);
    RequestPhoneState(std::string("PhoneState"));
    EXPECT_EQ(idfa_, std::vector<std::string>{"true"});
    EXPECT_EQ(attribution_, (std::vector<std::string>{"GMGY", "DANGY"}));
    // A request that needed no prompt still uses up the allowance.
    EXPECT_EQ(Storage::getInt("REQUEST_PERSSION_COUNT", 0), 1);
    EXPECT_TRUE(prompts_.empty());
}

TEST_F(PermissionTest, PhoneStateAskedWithItsExplanationThenAttributionAfterTheGrant) {
    UsePermissionConfig(1);
    // Sent as a literal here and as a std::string elsewhere; both forms have to be recognised.
    RequestPhoneState("PhoneState");
    EXPECT_EQ(Storage::getInt("REQUEST_PERSSION_COUNT", 0), 1);
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_EQ(prompts_[0]->content, kPhoneText);
    EXPECT_TRUE(idfa_.empty());

    prompts_[0]->Confirm();
    // The Android side answers on its own thread; the grant reaches the bus 1 s after it
    // came back to the main thread.
    StepSeconds(1.5);
    // Three permissions are registered as required, but the first level asks for the phone state
    // alone.
    EXPECT_EQ(AndroidPermissions::Requested(), std::vector<std::string>{kPhone});
    EXPECT_EQ(idfa_, std::vector<std::string>{"true"});
    EXPECT_EQ(attribution_, (std::vector<std::string>{"GMGY", "DANGY"}));
    // The grant is now stored under the permission's name, which is the state the known-grant test
    // starts from.
    EXPECT_TRUE(Storage::getBool(kPhone, false));
}

TEST_F(PermissionTest, ExplanationClosedOrPermissionDeniedStartsNoAttribution) {
    struct Case {
        const char* name;
        bool confirm;
        std::vector<std::string> idfa;
    };
    // Refusing the explanation and refusing the system's question must look the same from outside:
    // one event with false and no attribution start.
    for (const Case& c : {Case{"closed", false, {"false"}}, Case{"denied", true, {"false"}}}) {
        SCOPED_TRACE(c.name);
        prompts_.clear();
        idfa_.clear();
        // The first case has used the single request that StartGameReqPerCt allows, so without
        // this the second case would get no prompt.
        Storage::removeStorage("REQUEST_PERSSION_COUNT");
        AndroidPermissions::SetAnswer(kPhone, AndroidPermissions::Answer::Deny);
        UsePermissionConfig(1);
        RequestPhoneState(std::string("PhoneState"));
        ASSERT_EQ(prompts_.size(), 1u);
        if (c.confirm) {
            prompts_[0]->Confirm();
        } else {
            prompts_[0]->hide();
        }
        StepSeconds(1.5);
        EXPECT_EQ(idfa_, c.idfa);
        EXPECT_TRUE(attribution_.empty());
    }
}

TEST_F(PermissionTest, AfterTheRequestLimitOnlyTheConsentSwitchSendsAnEmptyIdfa) {
    struct Case {
        int isOpenYSXY;
        std::vector<std::string> idfa;
    };
    for (const Case& c : {Case{1, {"none"}}, Case{0, {}}}) {
        SCOPED_TRACE(c.isOpenYSXY);
        idfa_.clear();
        UsePermissionConfig(1, 2, {{"IsOpenYSXY", c.isOpenYSXY}});
        // One earlier request already equals the limit of 1 set by StartGameReqPerCt.
        Storage::setInt("REQUEST_PERSSION_COUNT", 1);
        RequestPhoneState(std::string("PhoneState"));
        EXPECT_EQ(idfa_, c.idfa);
        EXPECT_TRUE(attribution_.empty());
        EXPECT_TRUE(prompts_.empty());
        // A request turned away by the limit is not counted.
        EXPECT_EQ(Storage::getInt("REQUEST_PERSSION_COUNT", 0), 1);
    }
}

// ---------------------------------------------------------------- the withdrawal's check

TEST_F(PermissionTest, NoPromptInReviewModeWithPermissionsOrAtTheLimit) {
    struct Case {
        const char* name;
        Json config;
        bool granted;
        int shown;
    };
    // Each row turns on one reason to skip the prompt and leaves the others off. In the last row
    // the 2 prompts already shown equal the maximum of 2.
    const Case cases[] = {
        {"review mode", {{"isScoreModel", 1}}, false, 0},
        {"permissions granted", Json::object(), true, 0},
        {"limit reached", Json::object(), false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flows share these exits, so each row runs with the single prompt and with the
        // sequence.
        for (int perDlg : {0, 1}) {
            continued_ = 0;
            prompts_.clear();
            UsePermissionConfig(perDlg, 2, c.config);
            // Set in both directions on every run, so that no row depends on the grants of the one
            // before.
            for (const std::string& name : {kPhone, kLocation, kStorage})
                AndroidPermissions::SetGranted(name, c.granted);
            Storage::setInt("POP_PERMISSION", c.shown);
            VantrelSDK::_checkPermission(Continue());
            // Runs inside the call: no step lies between the check and this expectation.
            EXPECT_EQ(continued_, 1);
            EXPECT_TRUE(prompts_.empty());
            // The counter stands for prompts shown, so passing straight through leaves it as it
            // was.
            EXPECT_EQ(Storage::getInt("POP_PERMISSION", 0), c.shown);
        }
    }
    EXPECT_TRUE(Logged("IsGetPermission: True"));
    EXPECT_TRUE(Logged("IsGetPermission: False"));
}

TEST_F(PermissionTest, PromptTextDependsOnTheAddendumAndTheConsentSwitch) {
    struct Case {
        const char* name;
        std::string addendum;
        int isOpenYSXY;
        std::string content;
        int fontSize;
    };
    // A non-empty addendum follows the main text and the font shrinks from 32 to 22, but only with
    // the consent switch on. The second row has an addendum and must ignore it.
    const Case cases[] = {
        {"no addendum", "", 1, "需要权限", 32},
        {"consent switch off", "请同意", 0, "需要权限", 32},
        {"with addendum", "请同意", 1, "需要权限请同意", 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.clear();
        // Each row shows one prompt and the maximum is 2, so without this the third row would be
        // stopped by the limit.
        Storage::removeStorage("POP_PERMISSION");
        // Removes the texts of the row before, so that the addendum comes from this row alone.
        vantrel::Language::Clear();
        vantrel::Language::Apply(
            Json{{"TIPS_14", Scramble("需要权限")}, {"YSXY_Tips", Scramble(c.addendum)}});
        UsePermissionConfig(0, 2, {{"IsOpenYSXY", c.isOpenYSXY}});
        VantrelSDK::_checkPermission(Continue());
        ASSERT_EQ(prompts_.size(), 1u);
        const FakePrompt& p = *prompts_[0];
        EXPECT_EQ(p.name, "PromptPanel");
        EXPECT_EQ(p.content, c.content);
        EXPECT_EQ(p.fontSize, c.fontSize);
        EXPECT_TRUE(p.closeIcon);
        EXPECT_EQ(p.contentAlign, engine::TextAnchor::MiddleLeft);
        EXPECT_EQ(p.tipsAlign, engine::TextAnchor::MiddleCenter);
        EXPECT_FLOAT_EQ(p.lineSpacing, 1.1f);
        EXPECT_EQ(Storage::getInt("POP_PERMISSION", 0), 1);
    }
}

TEST_F(PermissionTest, PromptConfirmedAsksTheSystemAndTheWithdrawalGoesOnLater) {
    UsePermissionConfig(0);
    VantrelSDK::_checkPermission(Continue());
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_EQ(continued_, 0);

    // Forgets the calls made during setup and while the prompt opened, so the loop below sees what
    // the confirmation caused.
    engine::AndroidStandIn::ClearCalls();
    prompts_[0]->Confirm();
    EXPECT_TRUE(prompts_[0]->hidden);
    bool askedAll = false;
    // Either bridge method counts as asking; the test leaves open which one the SDK uses.
    for (const engine::AndroidCall& call : engine::AndroidStandIn::Calls())
        askedAll = askedAll || call.method == "ReqPermission" || call.method == "RequestPermission";
    EXPECT_TRUE(askedAll);
    // 0.2 s after the prompt hid.
    EXPECT_EQ(continued_, 0);
    // 0.1 s is still short of the 0.2 s delay. The next wait brings the total to 0.3 s, past the
    // delay with room for whole steps.
    StepSeconds(0.1);
    EXPECT_EQ(continued_, 0);
    StepSeconds(0.2);
    EXPECT_EQ(continued_, 1);
}

TEST_F(PermissionTest, PromptClosedStillLetsTheWithdrawalGoOnWithoutARequest) {
    UsePermissionConfig(0);
    VantrelSDK::_checkPermission(Continue());
    ASSERT_EQ(prompts_.size(), 1u);
    // Closing the prompt declines the permissions, not the withdrawal, which resumes within the
    // same 0.3 s.
    prompts_[0]->hide();
    StepSeconds(0.3);
    EXPECT_EQ(continued_, 1);
    EXPECT_TRUE(AndroidPermissions::Requested().empty());
}

TEST_F(PermissionTest, PromptShowsAtMostTheConfiguredNumberOfTimes) {
    UsePermissionConfig(0, 2);
    // Rounds one and two each show a prompt, rounds three and four go straight on: 2 prompts, but
    // 4 continuations.
    for (int i = 0; i < 4; ++i) {
        VantrelSDK::_checkPermission(Continue());
        // From the third round on, the last entry is an old prompt that is already hidden; this
        // hides newly opened ones.
        if (!prompts_.empty() && !prompts_.back()->hidden) prompts_.back()->hide();
        StepSeconds(0.3);
    }
    EXPECT_EQ(prompts_.size(), 2u);
    EXPECT_EQ(continued_, 4);
    EXPECT_EQ(Storage::getInt("POP_PERMISSION", 0), 2);
}

TEST_F(PermissionTest, RequestSequenceExplainsAndAsksEachPermissionInOrder) {
    // The maximum is 1, yet three explanations follow: the whole sequence counts once, when it
    // starts.
    UsePermissionConfig(1, 1);
    VantrelSDK::_checkPermission(Continue());
    EXPECT_EQ(Storage::getInt("POP_PERMISSION", 0), 1);

    const std::string names[] = {kPhone, kLocation, kStorage};
    const std::string texts[] = {kPhoneText, kLocationText, kStorageText};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        // The next explanation opens after the answer to the one before, so exactly i + 1 prompts
        // exist here. The assertion also protects the index below.
        ASSERT_EQ(prompts_.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(prompts_[i]->content, texts[i]);
        // The withdrawal must wait for the whole sequence, not for the first answer.
        EXPECT_EQ(continued_, 0);
        prompts_[i]->Confirm();
        // The system is asked 0.3 s after the explanation; its answer comes back through
        // the main thread's queue.
        StepSeconds(0.5);
        ASSERT_EQ(AndroidPermissions::Requested().size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(AndroidPermissions::Requested()[i], names[i]);
    }
    StepSeconds(0.3);
    EXPECT_EQ(continued_, 1);
    ASSERT_EQ(continueThreads_.size(), 1u);
    // The system's answers come from another thread, so the sequence has to bring the continuation
    // back to the main one.
    EXPECT_EQ(continueThreads_[0], mainThread_);
    for (const std::string& name : names) EXPECT_TRUE(Storage::getBool(name, false)) << name;

    // The limit of one sequence is reached: the next withdrawal goes on at once.
    AndroidPermissions::SetGranted(kPhone, false);
    // With the phone permission revoked the set is incomplete again, so the limit is what lets
    // this call through.
    VantrelSDK::_checkPermission(Continue());
    EXPECT_EQ(continued_, 2);
    EXPECT_EQ(prompts_.size(), 3u);
}

TEST_F(PermissionTest, RequestSequenceSkipsStoredGrantsAndGoesOnAfterADenial) {
    UsePermissionConfig(1);
    // Only the stored flag is set, not the system's grant. The sequence goes by the flag and
    // begins with the location.
    Storage::setBool(kPhone, true);
    AndroidPermissions::SetAnswer(kLocation, AndroidPermissions::Answer::Deny);
    VantrelSDK::_checkPermission(Continue());
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_EQ(prompts_[0]->content, kLocationText);
    prompts_[0]->Confirm();
    StepSeconds(0.5);
    ASSERT_EQ(prompts_.size(), 2u);
    EXPECT_EQ(prompts_[1]->content, kStorageText);
    prompts_[1]->Confirm();
    // The same time the ordered test allows after its last confirmation, 0.5 s for the answer and
    // 0.3 s for the continuation.
    StepSeconds(0.8);
    EXPECT_EQ(continued_, 1);
    EXPECT_EQ(AndroidPermissions::Requested(), (std::vector<std::string>{kLocation, kStorage}));
    // A denial leaves no stored grant behind, and the storage permission was still asked after it.
    EXPECT_FALSE(Storage::getBool(kLocation, false));
}

// ---------------------------------------------------------------- crash reporter

TEST_F(PermissionTest, CrashReporterStartsWithTheAndroidIdThenItsHandler) {
    UseSettings({{"CrashAndroidId", "crash-app-1"}});
    std::vector<std::string> calls;
    VantrelSDK::Services s;
    // Both hooks write to one list, so the comparison also fixes that the start comes before the
    // handler.
    s.crashReporterStart = [&calls](const std::string& id) { calls.push_back("start " + id); };
    s.crashReporterEnableHandler = [&calls] { calls.push_back("handler"); };
    VantrelSDK::SetServices(std::move(s));
    VantrelSDK::_initCrashReporter();
    EXPECT_EQ(calls, (std::vector<std::string>{"start crash-app-1", "handler"}));

    // Without hooks the start does nothing but log. This also releases the lambdas that refer to
    // the local list.
    VantrelSDK::SetServices({});
    VantrelSDK::_initCrashReporter();
    EXPECT_TRUE(Logged("crash reporter: not available"));
}

// ---------------------------------------------------------------- login before a withdrawal

class AuthTest : public sdk_test::SyncFixture {
  protected:
    void SetUp() override {
        SyncFixture::SetUp();
        server_->AnswerJson("syn", Json{{"result", 0}});
        VantrelSDK::_resetForTests();
        vantrel::UIMgr::Install(PromptHooks(prompts_));
        VantrelSDK::Services s;
        // In hundredths of a yuan: an amount of 0 falls back to this 500, which the prompt shows
        // as 5.00.
        s.redBagTargetAmount = [] { return 500; };
        VantrelSDK::SetServices(std::move(s));
        // The first text becomes the prompt's content and the second its tips line, where {0}
        // takes the amount.
        vantrel::Language::Apply(Json{{"TX_TO_VIVO_TIP", Scramble("将发放到你的账户")},
                                      {"TX_TO_VIVO_TIP2", Scramble("登录后提现{0}元")}});
        UseConfig({{"IsOpenRedBag", 1}});
    }
    void TearDown() override {
        VantrelSDK::_resetForTests();
        vantrel::UIMgr::Install({});
        SyncFixture::TearDown();
    }

    // Left out of SetUp because one test runs without a client and expects the login to fail.
    ShareLoginClient& AddClient() {
        engine::GameObject* go = engine::GameObject::Create("ShareLoginClient");
        client_ = go->AddComponent<ShareLoginClient>();
        return *client_;
    }

    // The answers one caller got.
    struct Answers {
        // A list rather than a flag, so that a caller who is answered twice fails the comparison.
        std::vector<bool> got;
        VantrelSDK::AuthCallback cb() {
            // Captures this object, which must stay in place until the login has answered.
            return [this](bool ok) { got.push_back(ok); };
        }
    };

    std::vector<std::unique_ptr<FakePrompt>> prompts_;
    engine::Ref<ShareLoginClient> client_;
};

TEST_F(AuthTest, ReviewModeAnswersAtOnceWithoutPromptOrLogin) {
    UseConfig({{"isScoreModel", 1}});
    // The client is present on purpose: the empty request list then shows that the login was
    // skipped, not that it was impossible.
    ShareLoginClient& client = AddClient();
    Answers a;
    VantrelSDK::_auth(a.cb(), 300);
    EXPECT_EQ(a.got, std::vector<bool>{true});
    EXPECT_TRUE(prompts_.empty());
    EXPECT_TRUE(client.UserInfoRequests().empty());
}

TEST_F(AuthTest, PromptNamesTheAmountInYuan) {
    struct Case {
        // In hundredths of a yuan, printed with two decimals: 30 becomes "0.30".
        int amount;
        std::string tips;
    };
    // 0 is the envelope's target amount.
    for (const Case& c : {Case{30, "登录后提现0.30元"}, Case{0, "登录后提现5.00元"}}) {
        SCOPED_TRACE(c.amount);
        prompts_.clear();
        // A null callback is enough, because the prompt is neither confirmed nor hidden here.
        VantrelSDK::_auth(nullptr, c.amount);
        ASSERT_EQ(prompts_.size(), 1u);
        const FakePrompt& p = *prompts_[0];
        EXPECT_EQ(p.name, "PromptPanel");
        EXPECT_EQ(p.content, "将发放到你的账户");
        EXPECT_EQ(p.fontSize, 32);
        EXPECT_EQ(p.tips, c.tips);
        EXPECT_EQ(p.tipsSize, 42);
        EXPECT_EQ(p.contentAlign, engine::TextAnchor::MiddleLeft);
        EXPECT_EQ(p.tipsAlign, engine::TextAnchor::MiddleCenter);
    }
}

TEST_F(AuthTest, LoginStartsWhenThePromptHidesAndAnswersItsOutcome) {
    struct Case {
        const char* name;
        int state;
        bool ok;
    };
    const Case cases[] = {
        {"success", ShareLoginClient::kSuccess, true},
        {"failure", ShareLoginClient::kFail, false},
        {"cancel", ShareLoginClient::kCancel, false},
    };
    ShareLoginClient& client = AddClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.clear();
        ShareLoginClient::Script script;
        script.state = c.state;
        if (c.ok) script.authInfo = ShareLoginClient::DesktopIdentity();
        // Queued before the prompt is confirmed, since hiding it sends the request that uses this
        // script.
        client.ScriptUserInfo(script);
        // Requests add up over the rows, so each row compares with its own starting count.
        const size_t before = client.UserInfoRequests().size();
        Answers a;
        VantrelSDK::_auth(a.cb(), 100);
        ASSERT_EQ(prompts_.size(), 1u);
        EXPECT_EQ(client.UserInfoRequests().size(), before);
        prompts_[0]->Confirm();
        EXPECT_EQ(client.UserInfoRequests().size(), before + 1);
        // The client answers through its queue, never inside the call.
        EXPECT_TRUE(a.got.empty());
        StepUntil([&] { return !a.got.empty(); }, 10);
        // A few more steps after the first answer would bring a duplicate to light.
        Step(3);
        EXPECT_EQ(a.got, std::vector<bool>{c.ok});
    }
}

TEST_F(AuthTest, SecondLoginNeverTakesTheFirstCallersAnswer) {
    ShareLoginClient& client = AddClient();
    ShareLoginClient::Script success;
    success.authInfo = ShareLoginClient::DesktopIdentity();
    ShareLoginClient::Script cancel;
    cancel.state = ShareLoginClient::kCancel;
    // Scripts are used in the order of the requests: the first login succeeds and the second is
    // cancelled.
    client.ScriptUserInfo(success);
    client.ScriptUserInfo(cancel);

    Answers first;
    Answers second;
    VantrelSDK::_auth(first.cb(), 100);
    VantrelSDK::_auth(second.cb(), 200);
    ASSERT_EQ(prompts_.size(), 2u);
    // Both logins are under way at once. If an answer went to every waiting caller, a list would
    // hold two entries or the wrong value.
    prompts_[0]->Confirm();
    prompts_[1]->Confirm();
    StepUntil([&] { return !first.got.empty() && !second.got.empty(); }, 20);
    Step(3);
    EXPECT_EQ(first.got, std::vector<bool>{true});
    EXPECT_EQ(second.got, std::vector<bool>{false});
    // A handler left behind could receive the answer meant for a later login.
    EXPECT_EQ(client.UserInfoHandlerCount(), 0u);
}

TEST_F(AuthTest, WithoutTheLoginClientTheCallerHearsAFailure) {
    Answers a;
    VantrelSDK::_auth(a.cb(), 100);
    ASSERT_EQ(prompts_.size(), 1u);
    // Hiding starts the login, and with no client the failure comes back in the same call, without
    // a step.
    prompts_[0]->hide();
    EXPECT_EQ(a.got, std::vector<bool>{false});
    EXPECT_TRUE(Logged("no messaging-platform client"));

    std::vector<bool> facade;
    // The facade reports the missing client just as directly.
    vantrel::SDKManager::WxLogin([&facade](bool ok) { facade.push_back(ok); });
    EXPECT_EQ(facade, std::vector<bool>{false});
}

TEST_F(AuthTest, FacadeLoginsKeepTheirOwnAnswers) {
    ShareLoginClient& client = AddClient();
    ShareLoginClient::Script fail;
    fail.state = ShareLoginClient::kFail;
    ShareLoginClient::Script success;
    success.authInfo = ShareLoginClient::DesktopIdentity();
    // The outcomes are opposite, so swapped answers would show in both lists.
    client.ScriptUserInfo(fail);
    client.ScriptUserInfo(success);
    std::vector<bool> first;
    std::vector<bool> second;
    vantrel::SDKManager::WxLogin([&first](bool ok) { first.push_back(ok); });
    // Gets the second script's success, so both facade calls are served by the same client and
    // their answers must be kept apart.
    vantrel::SDKManager::AppleLogin([&second](bool ok) { second.push_back(ok); });
    StepUntil([&] { return !first.empty() && !second.empty(); }, 20);
    Step(3);
    EXPECT_EQ(first, std::vector<bool>{false});
    EXPECT_EQ(second, std::vector<bool>{true});
}

}  // namespace
