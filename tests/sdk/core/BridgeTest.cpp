#include <gtest/gtest.h>

#include <any>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/android/AndroidActivity.h"
#include "engine/android/AndroidJava.h"
#include "engine/android/AndroidPermissions.h"
#include "engine/core/Time.h"
#include "framework/Storage.h"
#include "sdk/core/ActivityListener.h"
#include "sdk/core/Bridge.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Game2Android.h"
#include "sdk/core/IOSBridge.h"
#include "sdk/core/JniBridge.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/Wenlix.h"
#include "tests/sdk/core/SdkStateFixture.h"

namespace {

using engine::AndroidActivity;
using engine::AndroidPermissions;
using engine::AndroidStandIn;
using StorageMgr::Storage;
using vantrel::Bridge;

// Each name serves twice: as the permission asked of Android and as the Storage key under which a
// grant is remembered. They are std::string so that they can be joined into the expected log
// lines.
const std::string kPhone(AndroidPermissions::READ_PHONE_STATE);
const std::string kLocation(AndroidPermissions::ACCESS_FINE_LOCATION);
const std::string kStorage(AndroidPermissions::WRITE_EXTERNAL_STORAGE);

// Native arguments that are all texts.
engine::JavaArgs Texts(std::initializer_list<std::string> texts) {
    // Each text becomes one argument, in the order given. The tests compare whole argument lists,
    // so order and count both matter.
    return engine::JavaArgs(texts.begin(), texts.end());
}

// Sees what the activity reports, and on which thread.
class SpyListener : public engine::ActivityEventListener {
  public:
    void onEvent(const std::string& name, bool rst) override {
        // One lock covers both vectors, so entry i of threads belongs to entry i of events even if
        // two results were to arrive at the same time.
        std::lock_guard lock(mutex);
        events.emplace_back(name, rst);
        threads.push_back(std::this_thread::get_id());
    }
    std::mutex mutex;
    std::vector<std::pair<std::string, bool>> events;
    std::vector<std::thread::id> threads;
};

class BridgeTest : public sdk_test::SdkStateFixture {
  protected:
    void SetUp() override {
        SdkStateFixture::SetUp();
        vantrel::JniBridge::_resetForTests();
        vantrel::IOSBridge::Ins().Init();
        // Cleared after the resets and the bridge's Init, so that a native call made by them can't
        // appear in the call lists that the tests compare in full.
        AndroidStandIn::ClearCalls();
        // Game2Android looks its class up once and remembers that in these two fields. Without
        // clearing them, a test that removes the class would still find the handle of an earlier
        // test.
        vantrel::Game2Android::isLoading = false;
        vantrel::Game2Android::Afun = nullptr;
    }
    void TearDown() override {
        // The same bridge state is dropped again here, before the base tears down, so that a class
        // found by this test isn't carried into another suite of the process.
        vantrel::JniBridge::_resetForTests();
        vantrel::Game2Android::isLoading = false;
        vantrel::Game2Android::Afun = nullptr;
        SdkStateFixture::TearDown();
    }

    // The outer braces fill the optional, the inner ones the list. Names are taken from the front,
    // so the order written here is the order of asking.
    static void QueueAll() { Bridge::NeedGetPermission = {{kPhone, kLocation, kStorage}}; }

    // The queue's completion callback, counting its calls and their threads.
    Bridge::Callback Done() {
        // The callback captures the fixture by pointer, so it may run only while the test is
        // alive.
        return [this] {
            ++doneCalls;
            doneThreads.push_back(std::this_thread::get_id());
        };
    }

    // GET_IDFA events on the bus: (scaled time, p1).
    void ListenIdfa() {
        vantrel::EventMgr::ins().register_(
            vantrel::EVENT_KEY::GET_IDFA,
            vantrel::EventHandler([this](const vantrel::EventParam* p) {
                // The assertion leaves only the handler, but it does so before p is read. The cast
                // on the next line throws if p1 holds another type, so the payload being a bool is
                // tested too.
                ASSERT_NE(p, nullptr);
                idfa.emplace_back(engine::Time::timeAsDouble(), std::any_cast<bool>(p->p1));
            }));
    }

    void StepSeconds(double seconds) {
        // The small tolerance keeps rounding in the summed frame times from adding a frame. The
        // loop needs a running clock: at time scale 0 it would not end.
        const double until = engine::Time::timeAsDouble() + seconds;
        while (engine::Time::timeAsDouble() < until - 1e-9) Step();
    }

    int doneCalls = 0;
    std::vector<std::thread::id> doneThreads;
    std::vector<std::pair<double, bool>> idfa;
};

// Works the queue by hand, one answer and one frame at a time. The refusal in the middle shows
// that a denied permission doesn't hold up the names behind it.
TEST_F(BridgeTest, AsksOnePermissionAtATimeAndCallsBackOnceTheQueueIsDone) {
    // The user answers each system dialog when the test says so.
    AndroidPermissions::SetDefaultAnswer(AndroidPermissions::Answer::Wait);
    QueueAll();
    Bridge::requestPermission(Done());
    EXPECT_EQ(AndroidPermissions::Pending(), std::vector<std::string>{kPhone});
    // The count is the queue's length before this name is taken out, hence 3, and False says that
    // the name isn't yet stored as granted.
    EXPECT_TRUE(Logged("name----------->:" + kPhone + ",ct:3,False"));

    struct Answer {
        std::string name;
        bool granted;
        // What must be waiting after the frame that handles this answer: the next name in the
        // queue, or nothing after the last one.
        std::vector<std::string> pendingAfter;
    };
    const Answer answers[] = {
        {kPhone, true, {kLocation}},
        {kLocation, false, {kStorage}},
        {kStorage, true, {}},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        ASSERT_TRUE(AndroidPermissions::Respond(a.name, a.granted));
        // The result waits for the main thread: nothing stored or asked yet.
        EXPECT_FALSE(Storage::getBool(a.name, false));
        EXPECT_TRUE(AndroidPermissions::Pending().empty());
        EXPECT_EQ(doneCalls, 0);
        Step();
        EXPECT_EQ(Storage::getBool(a.name, false), a.granted);
        EXPECT_EQ(AndroidPermissions::Pending(), a.pendingAfter);
        EXPECT_TRUE(Logged("onEvent : " + a.name + "|" + (a.granted ? "True" : "False")));
    }
    EXPECT_EQ(doneCalls, 1);
    ASSERT_EQ(doneThreads.size(), 1u);
    EXPECT_EQ(doneThreads[0], std::this_thread::get_id());
    // The callback is dropped once it has run, while the queue stays behind as a list that exists
    // but is empty. That is why its presence is asserted before it is dereferenced.
    EXPECT_FALSE(Bridge::requestPermissionCB);
    ASSERT_TRUE(Bridge::NeedGetPermission);
    EXPECT_TRUE(Bridge::NeedGetPermission->empty());
    // A few idle frames would bring out a second callback from work still queued.
    Step(5);
    EXPECT_EQ(doneCalls, 1);
    // Each name was asked exactly once, in the queue's order.
    EXPECT_EQ(AndroidPermissions::Requested(),
              (std::vector<std::string>{kPhone, kLocation, kStorage}));
}

TEST_F(BridgeTest, AnUnansweredRequestTimesOutToDeniedAndTheQueueGoesOn) {
    AndroidPermissions::SetDefaultAnswer(AndroidPermissions::Answer::Wait);
    // Shortened from the usual wait so that the timeout falls within a test: at 60 frames a second
    // it takes about 60 steps.
    Bridge::AnswerTimeoutSeconds = 1.f;
    QueueAll();
    Bridge::requestPermission(Done());
    Step(30);  // 0.5 s: still waiting
    EXPECT_EQ(AndroidPermissions::Pending(), std::vector<std::string>{kPhone});
    // Makes 70 frames in all, about 1.17 s, which is past the one-second limit. The missing answer
    // is then handled like a refusal.
    Step(40);
    EXPECT_FALSE(Storage::getBool(kPhone, false));
    EXPECT_TRUE(Logged("onEvent : " + kPhone + "|False"));
    // The second name was asked only when the first timed out, some ten frames ago, so its own
    // second is still running and it can be answered below.
    EXPECT_EQ(AndroidPermissions::Requested(), (std::vector<std::string>{kPhone, kLocation}));
    // The rest of the queue is answered as usual.
    ASSERT_TRUE(AndroidPermissions::Respond(kLocation, true));
    Step(2);
    ASSERT_TRUE(AndroidPermissions::Respond(kStorage, true));
    Step(2);
    EXPECT_EQ(doneCalls, 1) << "the queue always reaches its callback, once";
    // Over three seconds, longer than each of the timeouts started above. A timer that outlived
    // its answered request would show here as another callback.
    Step(200);
    EXPECT_EQ(doneCalls, 1);
    // The timeout is static and would otherwise stay at one second for the tests that follow.
    Bridge::AnswerTimeoutSeconds = 30.f;
}

TEST_F(BridgeTest, AGrantingDeviceWorksTheQueueThroughOneResultPerFrame) {
    ListenIdfa();
    QueueAll();
    Bridge::requestPermission(Done());
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        // Before the first step only the phone permission has been asked. Each step handles one
        // result and asks the next, so the count equals the frame number, and the third step ends
        // the queue.
        EXPECT_EQ(AndroidPermissions::Requested().size(), static_cast<size_t>(frame));
        EXPECT_EQ(doneCalls, 0);
        Step();
    }
    EXPECT_EQ(doneCalls, 1);
    for (const std::string& name : {kPhone, kLocation, kStorage}) {
        EXPECT_TRUE(Storage::getBool(name, false)) << name;
    }
    // The phone result was handled in the first of the three frames, and its event follows one
    // second later, so 1.1 s more is enough to see it.
    StepSeconds(1.1);
    ASSERT_EQ(idfa.size(), 1u);
    EXPECT_TRUE(idfa[0].second);
}

TEST_F(BridgeTest, ResultsArriveOffTheMainThreadAndAreHandledOnIt) {
    auto spy = std::make_shared<SpyListener>();
    AndroidActivity::currentActivity().registerListener(spy);
    ListenIdfa();
    Bridge::NeedGetPermission = {{kPhone}};
    AndroidPermissions::SetAnswer(kPhone, AndroidPermissions::Answer::Grant);
    Bridge::requestPermission(Done());

    ASSERT_EQ(spy->threads.size(), 1u);
    EXPECT_NE(spy->threads[0], std::this_thread::get_id());
    EXPECT_EQ(doneCalls, 0);
    // The spy records directly and queues nothing, so this one entry is the SDK's own handling of
    // the result.
    EXPECT_EQ(engine::AndroidActivity::MainThreadQueue().Pending(), 1u);
    Step();
    EXPECT_EQ(doneCalls, 1);
    ASSERT_EQ(doneThreads.size(), 1u);
    EXPECT_EQ(doneThreads[0], std::this_thread::get_id());
}

TEST_F(BridgeTest, GrantedNamesAreSkippedWithoutAsking) {
    struct Case {
        const char* what;
        std::vector<std::string> grantedBefore;
        // Compared with the full request list. At most one name can appear, as the others wait for
        // its answer.
        std::vector<std::string> asked;  // the first name asked, if any
        int doneAtOnce;
    };
    // The queue is read from the front up to the first name without a stored grant. With only the
    // middle one granted, that is already the first name, so the later grant plays no part yet.
    const Case cases[] = {
        {"all granted: callback at once, no prompt", {kPhone, kLocation, kStorage}, {}, 1},
        {"first two granted: the third is asked", {kPhone, kLocation}, {kStorage}, 0},
        {"middle granted: the first is asked", {kLocation}, {kPhone}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::AndroidStandIn::Reset();
        AndroidPermissions::SetDefaultAnswer(AndroidPermissions::Answer::Wait);
        // The listener is registered anew after the reset so that the activity has the SDK's
        // receiver again.
        AndroidActivity::currentActivity().registerListener(
            std::make_shared<vantrel::ActivityListener>());
        // Grants are remembered in Storage, so those of the case before would make names be
        // skipped here.
        Storage::removeAll();
        doneCalls = 0;
        for (const std::string& name : c.grantedBefore) Storage::setBool(name, true);
        QueueAll();
        Bridge::requestPermission(Done());
        EXPECT_EQ(AndroidPermissions::Requested(), c.asked);
        EXPECT_EQ(doneCalls, c.doneAtOnce);
        // The callback is kept only while an answer is outstanding. If it has already run, nothing
        // may remain stored.
        EXPECT_EQ(static_cast<bool>(Bridge::requestPermissionCB), c.doneAtOnce == 0);
    }
    EXPECT_TRUE(Logged("name----------->:" + kPhone + ",ct:3,True"));
}

TEST_F(BridgeTest, NoQueueMeansNothingIsStoredOrCalled) {
    // The pass without a queue comes first because it relies on the optional still being unset at
    // the start of the test.
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty queue" : "no queue");
        if (empty) Bridge::NeedGetPermission = std::vector<std::string>{};
        Bridge::requestPermission(Done());
        EXPECT_FALSE(Bridge::requestPermissionCB);
        EXPECT_TRUE(AndroidPermissions::Requested().empty());
    }
    Step(2);
    // Here the callback is dropped without being run, unlike a queue whose names are all granted,
    // which calls back at once. A caller can't count on it without a queue.
    EXPECT_EQ(doneCalls, 0);
}

// Covers a result that arrives when no names are left: it is stored and goes straight to the
// waiting callback.
TEST_F(BridgeTest, AResultWithoutAQueueCallsTheStoredCallbackOnce) {
    Bridge::requestPermissionCB = Done();
    AndroidActivity::currentActivity().DispatchEvent(kLocation, true);
    EXPECT_EQ(doneCalls, 0);
    Step();
    EXPECT_EQ(doneCalls, 1);
    EXPECT_TRUE(Storage::getBool(kLocation, false));
    EXPECT_FALSE(Bridge::requestPermissionCB);
    // The second result finds the callback already consumed, so it is handled without a call. It
    // is also a refusal, which the last check tells apart from a stored value by asking for an
    // unusual default.
    AndroidActivity::currentActivity().DispatchEvent(kStorage, false);
    Step();
    EXPECT_EQ(doneCalls, 1);
    // A refusal stores nothing.
    EXPECT_EQ(Storage::getInt(kStorage, -7), -7);
}

TEST_F(BridgeTest, APhoneStateResultSendsGetIdfaOneSecondLater) {
    struct Case {
        std::string name;
        bool granted;
        // The name alone decides this. A refused phone permission sends the event too, with p1
        // false.
        bool sends;
    };
    const Case cases[] = {
        {kPhone, true, true},
        {kPhone, false, true},
        {kLocation, true, false},
        {kStorage, false, false},
    };
    ListenIdfa();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.granted ? " granted" : " refused"));
        idfa.clear();
        AndroidActivity::currentActivity().DispatchEvent(c.name, c.granted);
        Step();
        // Taken after the frame that handled the result, because the delay counts from there and
        // not from the dispatch.
        const double handled = engine::Time::timeAsDouble();
        // Stops short of the one-second delay. The next wait brings the total to 1.9 s, so an
        // event that is due must have come, and one that isn't due has had its chance.
        StepSeconds(0.9);
        EXPECT_TRUE(idfa.empty());
        StepSeconds(1.0);
        if (!c.sends) {
            EXPECT_TRUE(idfa.empty());
            continue;
        }
        ASSERT_EQ(idfa.size(), 1u);
        EXPECT_EQ(idfa[0].second, c.granted);
        // The tolerance is three frames at 60 a second, as the event can only be sent on a frame.
        EXPECT_NEAR(idfa[0].first - handled, vantrel::ActivityListener::kIdfaDelay, 0.05);
    }
}

TEST_F(BridgeTest, AClosedPromptStopsTheQueueWithoutCallingBack) {
    std::vector<std::string> prompts;
    // The prompt is shown but closed without confirming: nothing is asked of Android.
    Bridge::ExecGetPermission = [&prompts](std::string_view name) {
        // Copied into a string, because the view need not outlive the call.
        prompts.emplace_back(name);
        return false;
    };
    QueueAll();
    Bridge::requestPermission(Done());
    EXPECT_EQ(prompts, std::vector<std::string>{kPhone});
    Step(10);
    EXPECT_EQ(doneCalls, 0);
    EXPECT_TRUE(AndroidPermissions::Requested().empty());
    // The name leaves the queue before the prompt is shown, so a closed prompt doesn't put it back
    // and the two others remain.
    EXPECT_EQ(*Bridge::NeedGetPermission, (std::vector<std::string>{kLocation, kStorage}));
}

TEST_F(BridgeTest, TheStandInAnswersAsScripted) {
    struct Case {
        const char* what;
        bool grantedBefore;
        std::optional<AndroidPermissions::Answer> answer;
        bool pending;
        // Empty means that no listener is told anything, as the dialog is still open.
        std::optional<bool> reported;
    };
    // In the last row a denial is scripted but a grant is reported: a permission already held is
    // answered without consulting the script.
    const Case cases[] = {
        {"granted by default", false, std::nullopt, false, true},
        {"waits for the user", false, AndroidPermissions::Answer::Wait, true, std::nullopt},
        {"scripted grant", false, AndroidPermissions::Answer::Grant, false, true},
        {"scripted denial", false, AndroidPermissions::Answer::Deny, false, false},
        {"granted before: no dialog", true, AndroidPermissions::Answer::Deny, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AndroidStandIn::Reset();
        auto spy = std::make_shared<SpyListener>();
        AndroidActivity::currentActivity().registerListener(spy);
        AndroidPermissions::SetGranted(kStorage, c.grantedBefore);
        if (c.answer) AndroidPermissions::SetAnswer(kStorage, *c.answer);
        AndroidPermissions::RequestStorage();
        EXPECT_EQ(!AndroidPermissions::Pending().empty(), c.pending);
        if (c.reported) {
            ASSERT_EQ(spy->events.size(), 1u);
            EXPECT_EQ(spy->events[0], std::make_pair(kStorage, *c.reported));
            EXPECT_EQ(AndroidPermissions::IsGranted(kStorage), *c.reported);
        } else {
            EXPECT_TRUE(spy->events.empty());
        }
    }
    // This name hasn't been requested since the last reset, and an answer to something that isn't
    // pending is turned down.
    EXPECT_FALSE(AndroidPermissions::Respond(kLocation, true));
}

TEST_F(BridgeTest, SendCallsTheNamedAndroidMethodWithTheRestAsADictionaryLine) {
    struct Case {
        const char* what;
        StringMap dic;
        // Empty when no native call may be made.
        std::optional<engine::AndroidCall> call;
    };
    const std::string cls(AndroidStandIn::kAndroidFunClass);
    // The entry "fun" names the method and "static" selects a static call. Both are left out of
    // the text, so fun=m, static=1, a=b becomes a static call of m with the one argument {{a =
    // b}}.
    const Case cases[] = {
        {"static",
         {{"fun", "m"}, {"static", "1"}, {"a", "b"}},
         {{cls, "m", true, Texts({"{{a = b}}"})}}},
        {"on the object", {{"a", "b"}, {"fun", "n"}}, {{cls, "n", false, Texts({"{{a = b}}"})}}},
        {"no method name", {{"static", "1"}, {"a", "b"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AndroidStandIn::ClearCalls();
        // Send leaves out two entries when it builds the text. Comparing with this copy shows that
        // the caller's dictionary keeps them.
        const StringMap before = c.dic;
        vantrel::Game2Android::Send(c.dic);
        EXPECT_EQ(c.dic, before);
        const std::vector<engine::AndroidCall> calls = AndroidStandIn::Calls();
        if (!c.call) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].className, c.call->className);
        EXPECT_EQ(calls[0].method, c.call->method);
        EXPECT_EQ(calls[0].isStatic, c.call->isStatic);
        EXPECT_EQ(calls[0].args, c.call->args);
    }
    // The class is looked up once per process.
    EXPECT_EQ(CountLogged("com.morbinax.sdk.framework.AndroidFun => 加载成功"), 1);
    // The flag stays set after the lookup has finished, so it tells that the lookup was made, not
    // that it is running.
    EXPECT_TRUE(vantrel::Game2Android::isLoading);
}

TEST_F(BridgeTest, AMissingAndroidClassIsLoggedAndNotCalled) {
    AndroidStandIn::Remove(AndroidStandIn::kAndroidFunClass);
    vantrel::Game2Android::StaticCall("m", "x");
    // A failed lookup sets the flag as well. Only the null handle on the next line tells failure
    // from success, and the call is then dropped with a log line.
    EXPECT_TRUE(vantrel::Game2Android::isLoading);
    EXPECT_EQ(vantrel::Game2Android::Afun, nullptr);
    EXPECT_TRUE(Logged("com.morbinax.sdk.framework.AndroidFun => 加载失败"));
    EXPECT_TRUE(Logged("Game2Android: no "));
    EXPECT_TRUE(AndroidStandIn::Calls().empty());
}

TEST_F(BridgeTest, MedleyForwardersCallTheAndroidBridge) {
    // The channel and the name below aren't passed by the caller. The forwarders add them, so they
    // must be set before the calls.
    UseSettings({{"Channel", "medley"}});
    UseConfig({{"Name", "kova"}});
    Bridge::InitMedley("app-1", "gy-2");
    Bridge::InitMedleyGY("gy-3");
    const std::vector<engine::AndroidCall> calls = AndroidStandIn::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].className, AndroidStandIn::kAdManagerClass);
    EXPECT_EQ(calls[0].method, "initMedleySDK");
    EXPECT_TRUE(calls[0].isStatic);
    // The caller's two texts come first, then the configured name, the channel and the user id.
    // The Java method receives them by position, so the order is part of the contract.
    EXPECT_EQ(calls[0].args,
              Texts({"app-1", "gy-2", "kova", "medley", vantrel::UserInfo::ins().userID()}));
    EXPECT_EQ(calls[1].method, "initMedleyGY");
    EXPECT_EQ(calls[1].args, Texts({"gy-3", "medley"}));
}

TEST_F(BridgeTest, WenlixReadsOnlyItsStoredRealNameFlag) {
    // An absent flag reads as false. The test then writes the Storage key directly, as no other
    // state takes part.
    EXPECT_FALSE(vantrel::Wenlix::IsRealName());
    Storage::setBool("WenlixRealName", true);
    EXPECT_TRUE(vantrel::Wenlix::IsRealName());
    Storage::setBool("WenlixRealName", false);
    EXPECT_FALSE(vantrel::Wenlix::IsRealName());
    EXPECT_EQ(vantrel::Wenlix::GetAgeTips(), std::nullopt);
}

}  // namespace
