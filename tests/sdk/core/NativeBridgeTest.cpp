// The SDK's calls into the Android side (JniBridge, IOSBridge, Game2Android) against the
// desktop stand-in of the app's shell, and what comes back: permission results, download
// progress messages and the other platform's identifier callback, each on the main thread.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/android/AndroidActivity.h"
#include "engine/android/AndroidDownloads.h"
#include "engine/android/AndroidJava.h"
#include "engine/android/AndroidMessages.h"
#include "engine/android/AndroidPermissions.h"
#include "engine/core/GameObject.h"
#include "engine/vendors/DirectAdClient.h"
#include "framework/Storage.h"
#include "sdk/core/ActivityListener.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Game2Android.h"
#include "sdk/core/IOSBridge.h"
#include "sdk/core/JniBridge.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "tests/sdk/core/SdkStateFixture.h"

namespace {

using engine::AndroidCall;
using engine::AndroidDownloads;
using engine::AndroidPermissions;
using engine::AndroidStandIn;
using engine::JavaArgs;
using engine::JavaObjectPtr;
using StorageMgr::Storage;
using vantrel::IOSBridge;
using vantrel::JniBridge;

// Held as std::string so that they can be joined to log text and can stand among the expected
// JavaArgs, where literals are wrapped in std::string too.
const std::string kAds(AndroidStandIn::kAdManagerClass);
const std::string kPermissionUtil(AndroidStandIn::kPermissionClass);
const std::string kDownloadUtil(AndroidStandIn::kDownloadClass);
const std::string kPhone(AndroidPermissions::READ_PHONE_STATE);
const std::string kLocation(AndroidPermissions::ACCESS_FINE_LOCATION);
const std::string kStorage(AndroidPermissions::WRITE_EXTERNAL_STORAGE);

class NativeBridgeTest : public sdk_test::SdkStateFixture {
  protected:
    void SetUp() override {
        SdkStateFixture::SetUp();
        JniBridge::_resetForTests();
        vantrel::Game2Android::isLoading = false;
        vantrel::Game2Android::Afun = nullptr;
        // An answer queued by an earlier test would otherwise run in this test's first step and
        // touch its storage or events.
        engine::TaskQueue::DiscardAll();
    }
    void TearDown() override {
        // The root goes first, while the rest of the SDK state is still standing. A test that
        // destroys the root itself must set root_ to null, or it would be destroyed a second time
        // here.
        if (root_) engine::Object::DestroyImmediate(root_->gameObject());
        vantrel::VaAppConfig::AdNetworkType = nullptr;
        JniBridge::_resetForTests();
        vantrel::Game2Android::isLoading = false;
        vantrel::Game2Android::Afun = nullptr;
        engine::TaskQueue::DiscardAll();
        SdkStateFixture::TearDown();
    }

    // Every p1 of an SDK event (nullopt: sent without a parameter).
    std::vector<std::optional<std::any>>& Listen(std::string_view event) {
        // The handler and the caller both keep a reference to this vector. Entries of a std::map
        // do not move when others are added, so listening to a further event leaves earlier
        // references valid.
        auto& got = events_[std::string(event)];
        vantrel::EventMgr::ins().register_(
            event, vantrel::EventHandler([&got](const vantrel::EventParam* p) {
                got.push_back(p ? std::optional<std::any>(p->p1) : std::nullopt);
            }));
        return got;
    }

    vantrel::VantrelSDK* Root() {
        // Created on first use, since several tests check how the bridge behaves without a root.
        // Later calls return the same one, and TearDown destroys it.
        if (!root_) root_ = vantrel::VantrelSDK::CreateRoot();
        return root_;
    }

    std::map<std::string, std::vector<std::optional<std::any>>> events_;
    vantrel::VantrelSDK* root_ = nullptr;
};

// ---------------------------------------------------------------- calls as the shell sees them

TEST_F(NativeBridgeTest, EveryCallReachesTheShellUnderItsNames) {
    // Channel and Name come back in the table as arguments that the bridge adds by itself.
    // IsOpenYSXY at 0 lets getAndroidId reach the shell without a stored consent; otherwise its
    // row would record no call.
    UseSettings({{"Channel", "chan-1"}});
    UseConfig({{"Name", "kova"}, {"IsOpenYSXY", 0}});
    // Taken from the same singleton that the mediation call reports, so the comparison holds
    // whatever id the fixture yields.
    const std::string userId = vantrel::UserInfo::ins().userID();
    auto ad = std::make_shared<engine::AndroidJavaObject>("com.directad.union.NativeAd");
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string className;
        std::string method;
        JavaArgs args;
    };
    // Method names are compared letter for letter, so spellings such as reqeustPosition are part
    // of the interface and must be the same on both sides. Checking without a name still sends one
    // argument, an empty string. The mediation row passes two values and expects five: app-1,
    // gy-2, then the configured name, the channel and the user id.
    const std::vector<Case> cases = {
        {"all permissions", [] { JniBridge::RequestPermission(); }, kAds, "ReqPermission", {}},
        {"phone state",
         [] { JniBridge::RequestPhoneState(); },
         kPermissionUtil,
         "requestPhoneState",
         {}},
        {"position", [] { JniBridge::RequestPosition(); }, kPermissionUtil, "reqeustPosition", {}},
        {"write", [] { JniBridge::RequestWrite(); }, kPermissionUtil, "reqeustWrite", {}},
        {"check one",
         [] { JniBridge::CheckPermission(kPhone); },
         kAds,
         "CheckPermission",
         {kPhone}},
        {"check all",
         [] { JniBridge::CheckPermission(); },
         kAds,
         "CheckPermission",
         {std::string()}},
        {"policy",
         [] { JniBridge::submitStatPolicyGrantResult(true); },
         kAds,
         "submitPolicyGrantResult",
         {true}},
        {"installed",
         [] { JniBridge::checkInstalled("com.game.x"); },
         kAds,
         "checkInstalled",
         {std::string("com.game.x")}},
        {"jump",
         [] { JniBridge::JumpToShowApp("X", "com.game.x", "http://d", "http://o"); },
         kAds,
         "jumpToApp",
         {std::string("X"), std::string("com.game.x"), std::string("http://d"),
          std::string("http://o")}},
        {"system version", [] { JniBridge::getSystemVersion(); }, kAds, "getSystemVersion", {}},
        {"android id", [] { JniBridge::getAndroidId(); }, kAds, "getAndroidId", {}},
        {"attribution",
         [] { JniBridge::initMedleyGY("gy-1"); },
         kAds,
         "initMedleyGY",
         {std::string("gy-1"), std::string("chan-1")}},
        {"mediation",
         [] { JniBridge::initMedleySDK("app-1", "gy-2"); },
         kAds,
         "initMedleySDK",
         {std::string("app-1"), std::string("gy-2"), std::string("kova"), std::string("chan-1"),
          userId}},
        {"download package",
         [] { JniBridge::getCurrentDownloadPac(); },
         kDownloadUtil,
         "getDownloadPac",
         {}},
        {"ad valid", [ad] { JniBridge::isAdValid(ad); }, kAds, "isAdValid", {ad}},
        {"open id",
         [] { JniBridge::uploadVivoId("open-9"); },
         kAds,
         "uploadVivoId",
         {std::string("open-9")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so the count of one below covers this call alone. It also shows
        // that finding the class is not recorded as a call.
        AndroidStandIn::ClearCalls();
        c.call();
        const std::vector<AndroidCall> calls = AndroidStandIn::Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].className, c.className);
        EXPECT_EQ(calls[0].method, c.method);
        EXPECT_TRUE(calls[0].isStatic);
        EXPECT_EQ(calls[0].args, c.args);
    }
}

TEST_F(NativeBridgeTest, AnswersPassThroughAsTheStandInIsScripted) {
    UseConfig({{"IsOpenYSXY", 0}});
    AndroidStandIn::SetSystemVersion("14");
    AndroidStandIn::SetAndroidId("a1b2c3d4e5f60718");
    EXPECT_EQ(JniBridge::getSystemVersion(), "14");
    EXPECT_EQ(JniBridge::getAndroidId(), "a1b2c3d4e5f60718");

    EXPECT_FALSE(JniBridge::checkInstalled("com.game.x"));
    // Installed is kept for each package: setting it for com.game.x changes that answer and leaves
    // com.game.y as it was.
    AndroidDownloads::SetInstalled("com.game.x", true);
    EXPECT_TRUE(JniBridge::checkInstalled("com.game.x"));
    EXPECT_FALSE(JniBridge::checkInstalled("com.game.y"));

    // One permission by name; without a name the ones the app needs.
    EXPECT_FALSE(JniBridge::CheckPermission(kPhone));
    EXPECT_TRUE(JniBridge::CheckPermission());
    // Without a name every required permission has to be granted. With phone and storage required
    // the answer is false at first, still false once the phone is granted, and true when storage
    // follows.
    AndroidPermissions::SetRequired({kPhone, kStorage});
    EXPECT_FALSE(JniBridge::CheckPermission());
    AndroidPermissions::SetGranted(kPhone, true);
    EXPECT_TRUE(JniBridge::CheckPermission(kPhone));
    EXPECT_FALSE(JniBridge::CheckPermission());
    AndroidPermissions::SetGranted(kStorage, true);
    EXPECT_TRUE(JniBridge::CheckPermission());

    // A null handle counts as an invalid ad, while an object for which nothing was scripted counts
    // as valid.
    EXPECT_FALSE(JniBridge::isAdValid(nullptr));
    EXPECT_TRUE(JniBridge::isAdValid(std::make_shared<engine::AndroidJavaObject>("ad")));
}

TEST_F(NativeBridgeTest, CrossPromotionOpensOrDownloads) {
    AndroidDownloads::SetInstalled("com.game.have", true);
    JniBridge::JumpToShowApp("Have", "com.game.have", "http://d/have", "http://o/have");
    // An installed app is opened by its package name and no download begins, so the current
    // download stays empty.
    EXPECT_EQ(AndroidDownloads::Opened(), std::vector<std::string>{"com.game.have"});
    EXPECT_EQ(JniBridge::getCurrentDownloadPac(), "");

    JniBridge::JumpToShowApp("New", "com.game.new", "http://d/new", "http://o/new");
    // For an app that is not installed the third argument is the address fetched. The current
    // package is filled only while the download runs: com.game.new after the start, empty again
    // after Finish, which also marks the app as installed.
    EXPECT_EQ(AndroidDownloads::Started(), std::vector<std::string>{"http://d/new"});
    EXPECT_EQ(JniBridge::getCurrentDownloadPac(), "com.game.new");
    AndroidDownloads::Finish("com.game.new");
    EXPECT_EQ(JniBridge::getCurrentDownloadPac(), "");
    EXPECT_TRUE(JniBridge::checkInstalled("com.game.new"));
}

TEST_F(NativeBridgeTest, AndroidIdOnlyAfterConsentOrWithTheDialogSwitchedOff) {
    AndroidStandIn::SetAndroidId("0123456789abcdef");
    struct Case {
        const char* what;
        std::optional<bool> consent;    // stored "YSXY"
        std::optional<int> isOpenYSXY;  // nullopt: no configuration yet
        bool sent;
    };
    // The id is sent if consent is stored as true, or if a configuration exists and has the dialog
    // switched off. An absent configuration counts like a dialog that is on, so the first row
    // sends nothing; stored consent is enough without any configuration.
    const std::vector<Case> cases = {
        {"no configuration, no consent", std::nullopt, std::nullopt, false},
        {"dialog on, no consent", std::nullopt, 1, false},
        {"dialog on, consent refused", false, 1, false},
        {"dialog off, no consent", std::nullopt, 0, true},
        {"no configuration, consent given", true, std::nullopt, true},
        {"dialog on, consent given", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the key first keeps "never asked" apart from a stored refusal, which the next
        // line writes as false.
        Storage::removeStorage("YSXY");
        if (c.consent) Storage::setBool("YSXY", *c.consent);
        if (c.isOpenYSXY) {
            UseConfig({{"IsOpenYSXY", *c.isOpenYSXY}});
        } else {
            vantrel::VantrelSDK::_setConfig(nullptr);
        }
        AndroidStandIn::ClearCalls();
        EXPECT_EQ(JniBridge::getAndroidId(), c.sent ? "0123456789abcdef" : "");
        // The empty answer alone would not be enough. The count shows that the shell is not even
        // asked for the id while consent is lacking.
        EXPECT_EQ(AndroidStandIn::CallsOf("getAndroidId").size(), c.sent ? 1u : 0u);
    }
}

TEST_F(NativeBridgeTest, KeyNodesGoOnlyToTheMediationNetwork) {
    struct Case {
        const char* what;
        // An empty function stands for having no ad manager; otherwise the function returns the
        // network type that the bridge goes by.
        std::function<int()> adType;
        bool sent;
    };
    // The configuration names the mediation network, but only the ad manager counts.
    UseConfig({{"ADType", 2}});
    const std::vector<Case> cases = {
        {"no ad manager", nullptr, false},
        {"direct ad network", [] { return 1; }, false},
        {"ad-mediation network", [] { return 2; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Put in place while the front object already exists: it follows the function as it is at
        // the time of each call.
        vantrel::VaAppConfig::AdNetworkType = c.adType;
        AndroidStandIn::ClearCalls();
        for (int key : {1, 2, 3, 4}) IOSBridge::Ins().KeyNodesUpLoad(key);
        const std::vector<AndroidCall> calls = AndroidStandIn::CallsOf("keyNodesUpLoad");
        if (!c.sent) {
            // Looks at all recorded calls and not only at keyNodesUpLoad, so nothing may go out
            // under another name either.
            EXPECT_TRUE(AndroidStandIn::Calls().empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 4u);
        // The keys arrive unchanged and in the order they were given, 1 to 4, each as a single int
        // argument.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(calls[i].args, JavaArgs{i + 1});
    }
    vantrel::VaAppConfig::AdNetworkType = nullptr;
}

TEST_F(NativeBridgeTest, AdViewsGoIntoTheCurrentActivity) {
    const JavaObjectPtr activity = engine::AndroidActivity::currentActivity().javaObject();
    ASSERT_TRUE(activity);
    // Compared as pointers: the bridge hands out the activity object itself and no second wrapper
    // around it.
    EXPECT_EQ(JniBridge::GetActivity(), activity);

    auto native = std::make_shared<engine::AndroidJavaObject>("com.directad.union.NativeView");
    auto splash = std::make_shared<engine::AndroidJavaObject>("com.directad.union.SplashView");
    JniBridge::ShowView(native, true);
    JniBridge::ShowSplashView(splash, false);
    EXPECT_EQ(AndroidStandIn::ShownViews(), (std::vector<JavaObjectPtr>{native, splash}));
    const std::vector<AndroidCall> shown = AndroidStandIn::CallsOf("showAdView");
    ASSERT_EQ(shown.size(), 2u);
    // These are calls on an instance, unlike the static ones in the table above. The instance is
    // fetched with getInstance for each view and not kept, hence two of those calls for two views.
    EXPECT_FALSE(shown[0].isStatic);
    EXPECT_EQ(shown[0].args, (JavaArgs{activity, native, true}));
    EXPECT_EQ(shown[1].args, (JavaArgs{activity, splash, false}));
    EXPECT_EQ(AndroidStandIn::CallsOf("getInstance").size(), 2u);

    const JavaObjectPtr container = JniBridge::NewAdContainer();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->className(), "android.widget.FrameLayout");
    // This comparison makes a second container, which is why two newFrameLayout calls are expected
    // below. Every request gives a new one, built with the current activity as its argument.
    EXPECT_NE(JniBridge::NewAdContainer(), container);
    ASSERT_EQ(AndroidStandIn::CallsOf("newFrameLayout").size(), 2u);
    EXPECT_EQ(AndroidStandIn::CallsOf("newFrameLayout")[0].args, JavaArgs{activity});
}

TEST_F(NativeBridgeTest, AMissingShellClassIsLoggedAndAnswersNothing) {
    // The fixture has dropped the kept handles, so every lookup below happens after the removal
    // and fails. Had a class been used first, its handle would still answer, as the next test
    // shows.
    AndroidStandIn::Remove(kAds);
    AndroidStandIn::Remove(kDownloadUtil);
    AndroidStandIn::Remove(kPermissionUtil);
    AndroidStandIn::Remove(AndroidStandIn::kActivityClass);
    // Lets getAndroidId past the consent check. Without this its empty answer would come from that
    // check and would prove nothing about the absent class.
    UseConfig({{"IsOpenYSXY", 0}});
    EXPECT_FALSE(JniBridge::CheckPermission(kPhone));
    EXPECT_FALSE(JniBridge::checkInstalled("x"));
    EXPECT_EQ(JniBridge::getSystemVersion(), "");
    EXPECT_EQ(JniBridge::getAndroidId(), "");
    EXPECT_EQ(JniBridge::getCurrentDownloadPac(), "");
    EXPECT_EQ(JniBridge::NewAdContainer(), nullptr);
    EXPECT_EQ(JniBridge::GetActivity(), nullptr);
    JniBridge::RequestPhoneState();
    JniBridge::ShowView(std::make_shared<engine::AndroidJavaObject>("v"), true);
    EXPECT_TRUE(Logged("JniBridge: no Android class " + kAds));
    EXPECT_TRUE(Logged("JniBridge: no Android class " + kPermissionUtil));
    // The calls that return nothing can only be judged by what they left behind: no recorded call,
    // no permission request and no view.
    EXPECT_TRUE(AndroidStandIn::Calls().empty());
    EXPECT_TRUE(AndroidPermissions::Requested().empty());
    EXPECT_TRUE(AndroidStandIn::ShownViews().empty());
}

TEST_F(NativeBridgeTest, ClassHandlesAreKeptButThePermissionUtilityIsLookedUpEachTime) {
    // The first half uses each class once, so that the bridge has a handle to the ad manager and
    // to the activity before they are removed.
    AndroidStandIn::SetSystemVersion("12");
    EXPECT_EQ(JniBridge::getSystemVersion(), "12");
    EXPECT_TRUE(JniBridge::GetActivity());
    JniBridge::RequestPhoneState();
    EXPECT_EQ(AndroidPermissions::Requested().size(), 1u);

    AndroidStandIn::Remove(kAds);
    AndroidStandIn::Remove(AndroidStandIn::kActivityClass);
    AndroidStandIn::Remove(kPermissionUtil);
    // The kept handles still answer; the permission utility is gone.
    EXPECT_EQ(JniBridge::getSystemVersion(), "12");
    EXPECT_TRUE(JniBridge::GetActivity());
    JniBridge::RequestPhoneState();
    // Still one, from before the removal: the second request found no class and went nowhere.
    EXPECT_EQ(AndroidPermissions::Requested().size(), 1u);
    EXPECT_TRUE(Logged("JniBridge: no Android class " + kPermissionUtil));
}

// ---------------------------------------------------------------- results coming back

TEST_F(NativeBridgeTest, InitInstallsOneListenerAndResultsReachStorageOnTheMainThread) {
    IOSBridge::Ins().Init();
    IOSBridge::Ins().Init();
    auto& activity = engine::AndroidActivity::currentActivity();
    // Init sends setListener every time, twice here, yet one listener remains, so a repeated Init
    // does not deliver each result twice.
    EXPECT_EQ(activity.listenerCount(), 1u);
    ASSERT_TRUE(std::dynamic_pointer_cast<vantrel::ActivityListener>(activity.listener()));
    EXPECT_EQ(AndroidStandIn::CallsOf("setListener").size(), 2u);

    auto& idfa = Listen(vantrel::EVENT_KEY::GET_IDFA);
    struct Case {
        const char* what;
        std::function<void()> ask;
        std::string name;
        AndroidPermissions::Answer answer;
    };
    const std::vector<Case> cases = {
        {"position granted", [] { JniBridge::RequestPosition(); }, kLocation,
         AndroidPermissions::Answer::Grant},
        {"write denied", [] { JniBridge::RequestWrite(); }, kStorage,
         AndroidPermissions::Answer::Deny},
        {"phone state granted", [] { JniBridge::RequestPhoneState(); }, kPhone,
         AndroidPermissions::Answer::Grant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer is chosen before asking, because it is given as part of the request and only
        // its delivery waits for a step.
        AndroidPermissions::SetAnswer(c.name, c.answer);
        c.ask();
        // The answer came on the Android side's thread: nothing touched yet.
        EXPECT_FALSE(Storage::getBool(c.name, false));
        EXPECT_FALSE(Logged("onEvent : " + c.name));
        Step();
        const bool granted = c.answer == AndroidPermissions::Answer::Grant;
        // The result is stored under the permission's own name. A refusal reads the same as no
        // entry, since the default is false too, so only the log line proves that the refusal
        // arrived.
        EXPECT_EQ(Storage::getBool(c.name, false), granted);
        EXPECT_TRUE(Logged("onEvent : " + c.name + "|" + (granted ? "True" : "False")));
    }
    EXPECT_TRUE(idfa.empty());
    // The event follows later than the stored results: not in the steps above, but within seventy
    // more. It comes once, although two permissions were granted.
    Step(70);
    ASSERT_EQ(idfa.size(), 1u);
    // This event carries a parameter, here true. The same event raised by the identifier callback
    // further down has none, so a listener has to accept both forms.
    ASSERT_TRUE(idfa[0]);
    EXPECT_TRUE(std::any_cast<bool>(*idfa[0]));
}

TEST_F(NativeBridgeTest, AskingForAllPermissionsAnswersEachThroughTheListener) {
    // The listener is what carries results into storage, so it has to be installed before anything
    // is asked.
    IOSBridge::Ins().Init();
    AndroidPermissions::SetAnswer(kLocation, AndroidPermissions::Answer::Deny);
    JniBridge::RequestPermission();
    EXPECT_EQ(AndroidPermissions::Requested(),
              (std::vector<std::string>{kPhone, kLocation, kStorage}));
    Step();
    EXPECT_TRUE(Storage::getBool(kPhone, false));
    EXPECT_FALSE(Storage::getBool(kLocation, false));
    EXPECT_TRUE(Storage::getBool(kStorage, false));
}

TEST_F(NativeBridgeTest, AListenerThatIsNotOneIsRefused) {
    const JavaObjectPtr activity = engine::AndroidActivity::currentActivity().javaObject();
    // Calls the Java object directly, past the bridge, with an object of another class and then
    // with no argument at all. Neither takes the listener's place, so the count stays at zero.
    activity->Call("setListener",
                   {std::make_shared<engine::AndroidJavaObject>("java.lang.Object")});
    activity->Call("setListener", {});
    EXPECT_EQ(engine::AndroidActivity::currentActivity().listenerCount(), 0u);
    EXPECT_TRUE(Logged("setListener needs an activity listener"));
}

TEST_F(NativeBridgeTest, DownloadProgressReachesTheRootOnTheMainThread) {
    auto& progress = Listen(vantrel::EVENT_KEY::APP_DOWNLOAD_PROGRESS);
    // Nothing registered yet: the utility has nowhere to send.
    EXPECT_FALSE(AndroidDownloads::SendProgress("lost"));

    vantrel::VantrelSDK* root = Root();
    // Registering tells the download utility the name of an object and of a method on it. Each
    // message is later delivered by these two names to the root, which raises the progress event,
    // so renaming either one cuts the path.
    JniBridge::registerEvent(root);
    const std::vector<AndroidCall> set = AndroidStandIn::CallsOf("setDownloadCallback");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].className, kDownloadUtil);
    EXPECT_EQ(set[0].args, (JavaArgs{std::string("VantrelSDK"), std::string("OnJavaMsg")}));
    EXPECT_EQ(AndroidDownloads::CallbackObject(), "VantrelSDK");
    EXPECT_EQ(AndroidDownloads::CallbackMethod(), "OnJavaMsg");

    std::thread android([] {
        AndroidDownloads::SendProgress("com.game.new|42");
        AndroidDownloads::SendProgress("com.game.new|100");
    });
    // After the join both messages have certainly been sent. The empty list that follows therefore
    // means that they are waiting for the main thread, and a single step then delivers both in
    // order.
    android.join();
    EXPECT_TRUE(progress.empty());
    Step();
    ASSERT_EQ(progress.size(), 2u);
    ASSERT_TRUE(progress[0]);
    // Forwarded unread.
    EXPECT_EQ(std::any_cast<std::string>(*progress[0]), "com.game.new|42");
    EXPECT_EQ(std::any_cast<std::string>(*progress[1]), "com.game.new|100");

    // Registering again does not deliver twice.
    JniBridge::registerEvent(root);
    AndroidDownloads::SendProgress("again");
    Step();
    // Two messages from before and one now make three. If the second registration had added to the
    // first, there would be four.
    EXPECT_EQ(progress.size(), 3u);

    // A message after the root is gone finds nobody.
    engine::Object::DestroyImmediate(root->gameObject());
    // Keeps TearDown from destroying the root again.
    root_ = nullptr;
    ClearLog();
    // True means only that a destination was registered, not that anyone received the message. The
    // delivery fails later, in the step, where the name no longer finds an object.
    EXPECT_TRUE(AndroidDownloads::SendProgress("late"));
    Step();
    EXPECT_EQ(progress.size(), 3u);
    EXPECT_TRUE(Logged("no object VantrelSDK takes OnJavaMsg"));
}

TEST_F(NativeBridgeTest, RegisterEventWithoutARootDoesNothing) {
    JniBridge::registerEvent(nullptr);
    // The root is checked before anything is sent, so the utility is not left with a destination
    // that does not exist.
    EXPECT_TRUE(AndroidStandIn::Calls().empty());
    EXPECT_TRUE(Logged("registerEvent needs the SDK root object"));
}

TEST_F(NativeBridgeTest, IdfaCallbackIsStoredAndAnnouncedOnTheMainThread) {
    auto& idfa = Listen(vantrel::EVENT_KEY::GET_IDFA);
    struct Case {
        const char* what;
        std::string name;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"other name", "PUSH_TOKEN", false},
        {"case matters", "idfa", false},
        {"IDFA", "IDFA", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Storage::removeStorage("IDFA");
        idfa.clear();
        // The callback comes from a thread of its own, as it would from the platform. The join
        // makes sure that it has returned before the queue is inspected.
        std::thread native([&c] { IOSBridge::onCallBack(c.name, "ad-id-7"); });
        native.join();
        // Names are sorted out before anything is queued: a rejected one leaves no task, while
        // "IDFA" leaves exactly one, which stores the value and raises the event when it runs.
        EXPECT_EQ(engine::DirectAdClient::MainThreadQueue().Pending(), c.taken ? 1u : 0u);
        EXPECT_EQ(Storage::getString("IDFA", "<none>"), "<none>");
        EXPECT_TRUE(idfa.empty());
        Step(3);
        EXPECT_EQ(Storage::getString("IDFA", "<none>"), c.taken ? "ad-id-7" : "<none>");
        ASSERT_EQ(idfa.size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_FALSE(idfa[0]) << "GET_IDFA goes without a parameter";
        }
    }
}

TEST_F(NativeBridgeTest, FrontObjectOnThisPlatform) {
    IOSBridge& bridge = IOSBridge::Ins();
    EXPECT_EQ(&bridge, &IOSBridge::Ins());
    // The questions each have a fixed answer here: "-1" as the country, false, a height of zero,
    // and nullopt for the stored ids, which keeps "no value" apart from an empty string.
    EXPECT_EQ(bridge.GetCountryCode(), "-1");
    EXPECT_FALSE(bridge.IsIpx());
    EXPECT_EQ(bridge.GetNativeAdHeight(nullptr), 0.f);
    EXPECT_EQ(bridge.getUUIDInKeychain(), std::nullopt);
    EXPECT_EQ(bridge.getHTIDInKeychain(), std::nullopt);
    EXPECT_EQ(bridge.getHtUid(), std::nullopt);

    // The other platform's calls reach nothing here.
    bridge.InitMedley("a", "b");
    bridge.InitMedleyGY("b");
    bridge.OpenIOSCommentView();
    bridge.saveDataToKeychain("k", "v");
    bridge.requestIDFA();
    bridge.requestNotify();
    bridge.SetEnableDefaultAudioSessionSetting(true);
    bridge.ShowView(nullptr);
    bridge.RmoveADView();
    bridge.OnRenderSuc();
    bridge.JumpToShowApp("n", "p", "d", "o");
    // ShowView and JumpToShowApp have namesakes in JniBridge that do call the shell. Through the
    // front object the same names record no call and open nothing, so the two are not
    // interchangeable.
    EXPECT_TRUE(AndroidStandIn::Calls().empty());
    EXPECT_TRUE(AndroidDownloads::Opened().empty());
}

TEST_F(NativeBridgeTest, OpenIdIsUploadedOnlyWhenThereIsOne) {
    // An empty id ends in the front object and no call is made. A real one goes on unchanged as
    // the only argument of uploadVivoId.
    IOSBridge::Ins().UploadOpenid("");
    EXPECT_TRUE(AndroidStandIn::Calls().empty());
    IOSBridge::Ins().UploadOpenid("open-3");
    const std::vector<AndroidCall> calls = AndroidStandIn::CallsOf("uploadVivoId");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, JavaArgs{std::string("open-3")});
}

// ---------------------------------------------------------------- the maker's utility class

TEST_F(NativeBridgeTest, UtilityFieldsAreReadAsTheirType) {
    // The fixture has cleared the Game2Android statics, so nothing from an earlier test stands in
    // for the class defined here. The three fields differ in type because Get is told by its
    // caller which type to expect.
    auto& fun = AndroidStandIn::Define(AndroidStandIn::kAndroidFunClass);
    fun.SetStatic("channel", std::string("store-3"));
    fun.SetStatic("build", 41);
    fun.SetStatic("debug", true);
    EXPECT_EQ(vantrel::Game2Android::Get<std::string>("channel"), "store-3");
    EXPECT_EQ(vantrel::Game2Android::Get<int>("build"), 41);
    EXPECT_EQ(vantrel::Game2Android::Get<bool>("debug"), true);
    EXPECT_TRUE(Logged("com.morbinax.sdk.framework.AndroidFun => 加载成功"));

    // The field exists but holds a string. Nothing is converted; a wrong type gives the same empty
    // answer as an unknown field, and the log line tells the two apart.
    EXPECT_EQ(vantrel::Game2Android::Get<int>("channel"), std::nullopt);
    EXPECT_TRUE(Logged("Game2Android.Get channel: of another type"));
    EXPECT_EQ(vantrel::Game2Android::Get<std::string>("nothing"), std::nullopt);
    EXPECT_TRUE(Logged("Game2Android.Get nothing: no such field"));
}

TEST_F(NativeBridgeTest, UtilityFieldsWithoutTheClassAreNothing) {
    AndroidStandIn::Remove(AndroidStandIn::kAndroidFunClass);
    EXPECT_EQ(vantrel::Game2Android::Get<std::string>("channel"), std::nullopt);
    EXPECT_TRUE(Logged("com.morbinax.sdk.framework.AndroidFun => 加载失败"));
    // Two lines are logged, one for the class that could not be loaded and one for the field that
    // was asked for. The answer itself is the same nullopt as for an unknown field.
    EXPECT_TRUE(Logged("Game2Android.Get channel: the class is missing"));
}

}  // namespace
