// The outside services the SDK's start-up starts on the desktop, with the product's own hooks
// (PlatformServices) against the local fake API server: the analytics service only after the
// privacy consent, holding the events reported before it; the consent answer on the Android
// side and at the share-and-login client; the crash reporter, whose report a child process
// killed by a fatal signal leaves in crash/, and which the next start mentions.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/android/AndroidJava.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/vendors/CrashReporter.h"
#include "engine/vendors/ShareLoginClient.h"
#include "engine/vendors/StatClient.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/PlatformServices.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "tests/sdk/core/ApiFixture.h"

namespace {

using engine::AndroidStandIn;
using engine::CrashReporter;
using engine::StatClient;
using StorageMgr::Storage;
using vantrel::VantrelSDK;
using Json = nlohmann::ordered_json;

// Every test begins as a first run against the fake server, with no consent given. Panels are
// recorded instead of shown. A test plays the user by waiting for consentHide_ to be set, storing
// the answer under "YSXY" and then calling it.
class StartUpServicesTest : public sdk_test::ApiFixture {
  protected:
    void SetUp() override {
        ApiFixture::SetUp();
        // A first run: no consent given yet, so the service has not started.
        StatClient::Reset();
        CrashReporter::Reset();
        AndroidStandIn::Reset();
        VantrelSDK::_resetForTests();
        vantrel::RuntimeData::_resetState();
        vantrel::UIMgr::Hooks ui;
        // Tells the caller at once that a panel is shown, but never that it was hidden. Only
        // YSPanel's hide callback is kept, so the start-up stays at the consent question until a
        // test calls it.
        ui.showUI = [this](std::string_view name, vantrel::UIMgr::PanelCallback,
                           vantrel::UIMgr::Callback onShow, vantrel::UIMgr::Callback onHide) {
            opened_.emplace_back(name);
            if (onShow) onShow();
            if (name == "YSPanel") consentHide_ = onHide;
        };
        vantrel::UIMgr::Install(std::move(ui));
        // The fixture owns this object and destroys it in TearDown. share_ only borrows the
        // component on it and must not be used after that.
        shareObject_ = engine::GameObject::Create("ShareLoginClient");
        share_ = shareObject_->AddComponent<engine::ShareLoginClient>();
        // Hooks and server address are set before the root is created, so nothing the root starts
        // can run without them.
        InstallProductHooks();
        VantrelSDK::SetServerOverride(server_->BaseUrl());
        VantrelSDK::CreateRoot();
        Step();
    }
    void TearDown() override {
        VantrelSDK::_resetForTests();
        vantrel::RuntimeData::_resetState();
        // The installed showUI captures this fixture, so it has to be removed before the fixture
        // is destroyed.
        vantrel::UIMgr::Install({});
        CrashReporter::Reset();
        AndroidStandIn::Reset();
        if (shareObject_) engine::Object::DestroyImmediate(shareObject_);
        ApiFixture::TearDown();
    }

    // What the executable installs for the start-up: the platform hooks, with the referral
    // query answered by nobody.
    static void InstallProductHooks() {
        VantrelSDK::Services s;
        // Answers straight away with nullopt, so the start-up never waits for a referral lookup.
        s.queryInvitChildren = [](const std::string&,
                                  std::function<void(std::optional<Json>)> done) {
            done(std::nullopt);
        };
        VantrelSDK::SetServices(std::move(s));
        // Goes after SetServices, which hands over a set with only the query filled in. The other
        // way round, that set would land on top of the platform hooks.
        vantrel::PlatformServices::Install();
    }

    // The server's configuration answer with its switches at 0, except that askConsent decides
    // through IsOpenYSXY whether the user is asked. ServerAddr names the fake server again, so
    // requests stay local after the configuration is taken over.
    Json Config(int askConsent) const {
        return {{"ServerAddr", server_->BaseUrl()},
                {"CfgVersion", "2.0.0"},
                {"IsOpenRedBag", 0},
                {"isScoreModel", 0},
                {"IsOpenVerify", 0},
                {"IsOpenYSXY", askConsent},
                {"LowVersionRefused", ""},
                {"LowVersionWarning", ""}};
    }

    // The callback given to init only counts. Tests that expect no consent question wait for
    // hideCalls_ to leave 0 as the sign that the start-up got through.
    void Start() {
        (void)VantrelSDK::init("1.1.0", [this] { ++hideCalls_; });
    }
    // Has to be called before Start. With the stored yes, the consent panel is not the first to
    // open even when the configuration asks for consent.
    void ReturningUser() {
        Storage::setInt(vantrel::LOCALKEY::NEW_USER, 1700000000);
        Storage::setBool("YSXY", true);
    }

    static bool AnalyticsFileExists() { return std::filesystem::exists(StatClient::FilePath()); }
    // The first argument of each recorded submitPolicyGrantResult call, in call order. An empty
    // list means that no answer was passed on, which differs from a list holding false.
    static std::vector<bool> ConsentCalls() {
        std::vector<bool> out;
        for (const engine::AndroidCall& call : AndroidStandIn::CallsOf("submitPolicyGrantResult"))
            out.push_back(engine::JavaBool(call.args, 0));
        return out;
    }
    // Counts exact names. The start record has no "event" member, so it reads as an empty name and
    // is not counted.
    int CountEvents(const std::string& name) const {
        int n = 0;
        for (const auto& e : Events()) n += e.value("event", "") == name;
        return n;
    }

    engine::GameObject* shareObject_ = nullptr;
    engine::ShareLoginClient* share_ = nullptr;
    std::vector<std::string> opened_;
    // Empty until YSPanel opens, so testing it for a value is how a test waits for the question.
    vantrel::UIMgr::Callback consentHide_;
    int hideCalls_ = 0;
};

// Checks the same services on both sides of the answer: first held back with their events in
// memory, then started with those events written.
TEST_F(StartUpServicesTest, BeforeConsentNothingIsWrittenAfterItTheEarlierEventsAre) {
    server_->ServeConfig(Config(/*askConsent=*/1));
    Start();
    ASSERT_TRUE(PumpUntil([&] { return static_cast<bool>(consentHide_); }));
    Settle();
    // The share service starts with the SDK, whatever the answer will be.
    EXPECT_TRUE(share_->initialized());
    EXPECT_FALSE(StatClient::Started());
    EXPECT_FALSE(AnalyticsFileExists());
    EXPECT_GE(StatClient::PendingCount(), 3u) << "the start-up's own reports wait in memory";
    EXPECT_FALSE(CrashReporter::Started());
    EXPECT_TRUE(ConsentCalls().empty());

    // The hide callback takes no argument, so the answer must be in storage before it is called.
    Storage::setBool("YSXY", true);
    consentHide_();
    Settle();
    EXPECT_TRUE(StatClient::Started());
    EXPECT_EQ(StatClient::PendingCount(), 0u);
    const std::vector<nlohmann::json> events = Events();
    // The start record comes first in the file and the held events follow it. A count of exactly 1
    // for each name shows that none was lost or written twice in the hand-over.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["start"]["channel"], "Android");
    EXPECT_EQ(CountEvents("pb_dl_qd_enter"), 1);
    EXPECT_EQ(CountEvents("pb_init_gamedata"), 1);
    EXPECT_EQ(CountEvents("pb_dl_qd_init_newuser"), 1);
    // Later events go straight to the file.
    VantrelSDK::Report()->SubmitEvent("pb_after_consent");
    EXPECT_EQ(CountEvents("pb_after_consent"), 1);

    EXPECT_EQ(ConsentCalls(), (std::vector<bool>{true}));
    EXPECT_TRUE(share_->policyGranted());
    EXPECT_TRUE(CrashReporter::Started());
    EXPECT_EQ(CrashReporter::AppId(), vantrel::VaAppConfig::Ins().CrashAndroidId);
    EXPECT_TRUE(CrashReporter::HandlerEnabled());
    // No secret of the build reached the file.
    const std::string text = engine_test::TestFolder::Slurp(StatClient::FilePath());
    EXPECT_EQ(text.find(vantrel::VaAppConfig::Ins().AndStatKey), std::string::npos);
}

// Never calls Start, so the queue holds nothing but the events submitted here and the counts can
// be exact. Of the kMaxPending + 5 events, numbers 0 to 4 are dropped; the file then holds the
// start record followed by pb_wait_5 up to pb_wait_(kMaxPending + 4).
TEST_F(StartUpServicesTest, EventsBeyondTheWaitingRoomDropTheOldest) {
    const std::size_t extra = 5;
    for (std::size_t i = 0; i < StatClient::kMaxPending + extra; ++i)
        VantrelSDK::Report()->SubmitEvent("pb_wait_" + std::to_string(i));
    EXPECT_EQ(StatClient::PendingCount(), StatClient::kMaxPending);
    EXPECT_EQ(StatClient::DroppedCount(), extra);
    EXPECT_FALSE(AnalyticsFileExists());

    // Calls the start hook directly, without a consent question, to bring the waiting events into
    // the file.
    VantrelSDK::services().initStatSDK();
    const std::vector<nlohmann::json> events = Events();
    ASSERT_EQ(events.size(), StatClient::kMaxPending + 1) << "the start record and the kept";
    EXPECT_TRUE(events[0].contains("start"));
    EXPECT_EQ(events[1]["event"], "pb_wait_" + std::to_string(extra));
    EXPECT_EQ(events.back()["event"],
              "pb_wait_" + std::to_string(StatClient::kMaxPending + extra - 1));
    EXPECT_TRUE(Logged("events were dropped for lack of room"));
}

// A refusal is still an answer: it reaches the Android side as false, while analytics and the
// crash reporter stay off and not even the crash folder is created.
TEST_F(StartUpServicesTest, ARefusedConsentStartsNeitherAnalyticsNorTheCrashReporter) {
    server_->ServeConfig(Config(/*askConsent=*/1));
    Start();
    ASSERT_TRUE(PumpUntil([&] { return static_cast<bool>(consentHide_); }));
    Storage::setBool("YSXY", false);
    consentHide_();
    Settle();
    EXPECT_EQ(ConsentCalls(), (std::vector<bool>{false}));
    EXPECT_FALSE(share_->policyGranted());
    EXPECT_FALSE(StatClient::Started());
    EXPECT_FALSE(AnalyticsFileExists());
    EXPECT_FALSE(CrashReporter::Started());
    EXPECT_FALSE(std::filesystem::exists(CrashReporter::Folder()));
}

TEST_F(StartUpServicesTest, AReturningUserWhoConsentedStartsEverythingAtOnce) {
    ReturningUser();
    server_->ServeConfig(Config(/*askConsent=*/1));
    Start();
    ASSERT_TRUE(PumpUntil([&] { return hideCalls_ > 0; }));
    Settle();
    // Other panels may open during a start, so only the first one is checked.
    EXPECT_TRUE(opened_.empty() || opened_.front() != "YSPanel");
    EXPECT_TRUE(StatClient::Started());
    EXPECT_EQ(CountEvents("pb_dl_qd_enter"), 1);
    EXPECT_TRUE(share_->initialized());
    EXPECT_TRUE(share_->policyGranted());
    EXPECT_TRUE(CrashReporter::HandlerEnabled());
}

// Each signal is raised in a forked child, so the test process survives to read the report. The
// child inherits the installed handlers and the user's data.
TEST_F(StartUpServicesTest, AFatalSignalLeavesAReportTheNextStartMentions) {
    ReturningUser();
    server_->ServeConfig(Config(/*askConsent=*/0));
    Start();
    ASSERT_TRUE(PumpUntil([&] { return hideCalls_ > 0; }));
    Settle();
    ASSERT_TRUE(CrashReporter::HandlerEnabled());
    const std::string userId = vantrel::UserInfo::ins().userID();
    // With an empty id the later search for the "user" line would prove nothing.
    ASSERT_FALSE(userId.empty());

    // The child's exit code if raise returns and the process lives on, which is the outcome the
    // test rules out.
    constexpr int kWentOn = 42;
    struct Case {
        const char* name;
        int signal;
        const char* line;
        bool sanitizerTakesIt;  // the sanitizers of the test build report bad memory accesses
    };
    const Case cases[] = {
        {"abort", SIGABRT, "signal 6 SIGABRT", false},
        {"bad memory access", SIGSEGV, "signal 11 SIGSEGV", true},
    };
    std::size_t reports = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            raise(c.signal);
            // Leaves without running exit handlers or flushing buffers copied from the parent,
            // which would otherwise repeat the parent's output.
            _exit(kWentOn);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The handler from before has the last word: the default action ends the process by
        // the signal, a sanitizer's handler after its own report.
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == kWentOn)
            << "the process went on after the signal";
        // A sanitizer may end the child with an exit code of its own, so death by the very signal
        // is required only for the abort.
        if (!c.sanitizerTakesIt) {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), c.signal);
        }

        const std::vector<std::string> names = CrashReporter::Reports();
        // Each crash adds one file: 1 after the abort, 2 after the bad memory access. An earlier
        // report is therefore not overwritten.
        ASSERT_EQ(names.size(), ++reports);
        std::string report;
        // Picks the report by its signal line, so the order of the names does not matter.
        for (const std::string& name : names) {
            const std::string text =
                engine_test::TestFolder::Slurp(CrashReporter::Folder() + "/" + name);
            if (text.find(c.line) != std::string::npos) report = text;
        }
        ASSERT_FALSE(report.empty());
        EXPECT_NE(report.find("build " + engine::Device::AppVersion() + "\n"), std::string::npos);
        EXPECT_NE(report.find("user " + userId + "\n"), std::string::npos);
        const auto trace = report.find("backtrace:\n");
        ASSERT_NE(trace, std::string::npos);
        // The heading with its line break is 11 characters long, so this asks for at least two
        // more characters after it.
        EXPECT_GT(report.size(), trace + 12) << "at least one frame";
        EXPECT_EQ(report.find(vantrel::VaAppConfig::Ins().CrashAndroidSecret), std::string::npos);
    }

    // The next start of the game.
    VantrelSDK::_resetForTests();
    // Resets the reporter's state in memory; the report files stay on disk for the next start to
    // find.
    CrashReporter::Reset();
    // Without this, a message from the first start could satisfy the check at the end.
    ClearLog();
    InstallProductHooks();
    VantrelSDK::SetServerOverride(server_->BaseUrl());
    VantrelSDK::CreateRoot();
    Step();
    // Already above 0 from the first start, so the wait below would otherwise end before the
    // second one is through.
    hideCalls_ = 0;
    Start();
    ASSERT_TRUE(PumpUntil([&] { return hideCalls_ > 0; }));
    EXPECT_TRUE(Logged("an earlier run crashed; 2 report(s)"));
}

}  // namespace
