/*
 * Tests the startup path and the managers around it: launch switches and hooks, booster commands,
 * sound, the back key and the server clock. StartupTest packages assets on disk and wipes
 * settings, hooks and other static state around a test, because that state outlives the objects of
 * a scene. A test then packages its assets, creates the component, and checks the static state,
 * the settings or the log, stepping frames where the result takes time. NetworkTimeTest has its
 * own fixture with a local HTTP server and mixes simulated frames with short real waits.
 */
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Paths.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/store/Settings.h"
#include "engine/ui/EventSystem.h"
#include "framework/AppConfig.h"
#include "framework/AudioControl.h"
#include "framework/ButtonExtension.h"
#include "framework/ConfigDev.h"
#include "framework/ConfigManager.h"
#include "framework/DispathMethod.h"
#include "framework/GameExitManager.h"
#include "framework/GameManager.h"
#include "framework/InitGame.h"
#include "framework/LaunchScript.h"
#include "framework/LoadManager.h"
#include "framework/LocalData.h"
#include "framework/NetworkTime.h"
#include "framework/ResourceInfo.h"
#include "framework/ShowFPS.h"
#include "framework/SkipSplash.h"
#include "framework/UserUtility.h"
#include "tests/framework/ProfileAudioTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"

namespace {

using engine::GameObject;
using profile_test::ForgetRun;

// Returns the one shared store by reference, so a test and the code it runs see the same keys, and
// leftovers would carry over unless deleted.
engine::Settings& Settings() {
    return engine::Settings::Shared();
}

class StartupTest : public testing_support::EngineFixture {
  protected:
    // The base fixture comes up first. The rest resets static state, so a test starts with no
    // settings, no hooks, no prop lookup and no pressed keys, whatever ran before it.
    void SetUp() override {
        EngineFixture::SetUp();
        Settings().DeleteAll();
        engine::Paths::SetAssetsDir(assets_.path());
        ForgetRun();
        LaunchScript::ResetHooks();
        GameManager::SetPropPosLookup(nullptr);
        engine::Input::Reset();
        engine::Application::set_targetFrameRate(-1);
    }
    // Undoes SetUp while the engine is still up, hence the base TearDown last. Hooks and lookups
    // may hold lambdas that capture objects of this test, so they must not outlive it.
    void TearDown() override {
        ForgetRun();
        LaunchScript::ResetHooks();
        GameManager::SetPropPosLookup(nullptr);
        Settings().DeleteAll();
        engine::Paths::SetAssetsDir("");
        engine::Input::Reset();
        engine::Application::set_targetFrameRate(-1);
        EngineFixture::TearDown();
    }

    // The packaged developer switches of this run, and a text asset to preload.
    void Package(const std::string& configDev) {
        // Write comes after the assets are added. Tests call this before Launch, since the launch
        // component reads ConfigDev as it starts.
        assets_.DataAsset("ConfigDev", configDev);
        assets_.Text("Greeting", "hello");
        assets_.Write();
    }
    // Gives false both when no loader is alive and when the loader lacks the id, so a negative
    // check does not prove that a loader exists.
    static bool Registered(std::string_view id) {
        LoadManager* loader = LoadManager::LiveInstance();
        return loader && loader->datas.contains(id);
    }
    // The launch work is done by the time this returns: callers check switches, settings and frame
    // rate without stepping a frame. Settings and assets must therefore be ready before the call.
    static LaunchScript* Launch() {
        return GameObject::Create("Launch")->AddComponent<LaunchScript>();
    }

    profile_test::TestAssets assets_;
};

// ---------------------------------------------------------------- LaunchScript

TEST_F(StartupTest, LaunchForcesTheDeveloperDisplaysOffAndCapsAtSixty) {
    // Four switches are on in the asset. Launch forces three of them off and leaves IsTimeScale,
    // which shows that it works from a fixed list rather than resetting the whole config.
    Package(R"({"isShowGUI": true, "isShowDebugBtn": true, "isShowFPS": true,
                "IsTimeScale": true, "isDebugModel": false})");
    // Starting from 144 shows that the later 60 was written by launch.
    engine::Application::set_targetFrameRate(144);
    LaunchScript* launch = Launch();
    EXPECT_EQ(LaunchScript::_instance.get(), launch);
    ConfigDev* dev = ConfigDev::i();
    EXPECT_FALSE(dev->isShowGUI);
    EXPECT_FALSE(dev->isShowDebugBtn);
    EXPECT_FALSE(dev->isShowFPS);
    EXPECT_TRUE(dev->IsTimeScale) << "switches outside the list are left alone";
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    Step(5);
    EXPECT_EQ(launch->GetComponent<ShowFPS>(), nullptr) << "no readout at launch";
}

TEST_F(StartupTest, ClearDeletesTheSettingsOnceThenTheUnlocksAreWritten) {
    Package(R"({"IsClear": true, "isLock": true})");
    // One key belongs to the game and one does not; both must vanish, so the wipe covers the whole
    // store and not a list of known keys.
    Settings().SetInt("S_USER_COIN", 9);
    Settings().SetString("someone", "else");
    Launch();
    EXPECT_FALSE(Settings().HasKey("S_USER_COIN"));
    EXPECT_FALSE(Settings().HasKey("someone"));
    EXPECT_FALSE(ConfigDev::i()->IsClear) << "turned off in memory";
    // The unlock flags come after the wipe, so they survive it.
    for (int type = 1; type <= 4; ++type)
        EXPECT_EQ(Settings().GetInt("itemProplock" + std::to_string(type), 0), 1) << type;
    // The unlock loop stops at type 4.
    EXPECT_FALSE(Settings().HasKey("itemProplock5"));

    Settings().SetInt("S_USER_COIN", 3);
    // IsClear is now false in memory, so this launch skips the wipe and the new coin value of 3
    // stays. The asset still says true; only the loaded config changed.
    Launch();  // a second launch component in the same run
    EXPECT_EQ(Settings().GetInt("S_USER_COIN", 0), 3);
}

TEST_F(StartupTest, WithoutTheSwitchesNothingIsDeletedOrUnlocked) {
    // An empty object leaves the switches at their defaults, under which neither the wipe nor the
    // unlock runs.
    Package(R"({})");
    Settings().SetInt("S_USER_COIN", 9);
    Launch();
    EXPECT_EQ(Settings().GetInt("S_USER_COIN", 0), 9);
    EXPECT_FALSE(Settings().HasKey("itemProplock1"));
}

TEST_F(StartupTest, LaunchPreloadsTheIndexAsItStandsBeforeReadingTheSwitches) {
    Package(R"({})");
    Launch();
    // Preloading registers only what the resource index already lists, and launch does not fill
    // the index beforehand.
    EXPECT_FALSE(Registered("Greeting")) << "nothing had looked up an id: the index was empty";
    // The first launch's state is dropped, then the index is filled before the second launch. Both
    // packaged assets are now registered, which shows that the order of Reslove and Launch decides
    // the result.
    ForgetRun();
    ResourceInfo::Reslove();
    Launch();
    EXPECT_TRUE(Registered("Greeting"));
    EXPECT_TRUE(Registered("ConfigDev"));
}

TEST_F(StartupTest, LaunchWithoutTheAssetUsesTheDefaults) {
    // Writes the asset folder without a ConfigDev. Launch must carry on with defaults: the coins
    // stay, the cap is still 60, and the log mentions the asset.
    assets_.Write();
    Settings().SetInt("S_USER_COIN", 9);
    Launch();
    EXPECT_EQ(Settings().GetInt("S_USER_COIN", 0), 9);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_TRUE(Logged("ConfigDev"));
}

// The board's developer overlay as the screens library would register it.
class FakeOverlay : public engine::Component {};

// Starts each test from a launched game with the developer mode off. MakeHudButton adds the HUD
// part only for tests that need it, so the others cover a launch without a HUD.
class DebugModeTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        engine::EventSystem::Reset();
        // The asset turns the debug button on, but launch forces it off again, which is why the
        // row made by MakeHudButton hides in its first frame.
        Package(R"({"isShowDebugBtn": true})");
        launch = Launch();
        Step();
    }
    void TearDown() override {
        engine::EventSystem::Reset();
        StartupTest::TearDown();
    }
    // A HUD move-count object carrying a debug button with a row of one.
    ButtonExtension* MakeHudButton() {
        GameObject* moves = GameObject::Create("MoveTran", nullptr, true);
        auto* button = moves->AddComponent<ButtonExtension>();
        row = GameObject::Create("DebugRow");
        button->btnList.emplace_back(row);
        Step();  // Start: the switch is off, the row hides
        // The source holds a Ref instead of a raw pointer, so it answers null once the move object
        // is destroyed rather than handing out a dangling transform.
        LaunchScript::SetHudMoveTranSource([moves = engine::Ref<GameObject>(moves)] {
            return moves ? moves->transform() : nullptr;
        });
        return button;
    }
    LaunchScript* launch = nullptr;
    GameObject* row = nullptr;
};

TEST_F(DebugModeTest, SetDebugSwitchesTheDeveloperModeOnOnce) {
    // The overlay type has to be registered before SetDebug, which adds a component of that type
    // to the launch object.
    LaunchScript::RegisterDebugOverlay<FakeOverlay>();
    ButtonExtension* button = MakeHudButton();
    EXPECT_FALSE(row->activeSelf());
    launch->SetDebug();
    ConfigDev* dev = ConfigDev::i();
    EXPECT_TRUE(dev->isDebugModel);
    EXPECT_TRUE(dev->isShowGUI);
    EXPECT_TRUE(dev->isShowFPS);
    EXPECT_TRUE(dev->isShowDebugBtn);
    EXPECT_NE(launch->GetComponent<FakeOverlay>(), nullptr);
    EXPECT_NE(launch->GetComponent<ShowFPS>(), nullptr);
    EXPECT_EQ(engine::Application::targetFrameRate(), 144);
    EXPECT_TRUE(button->showBtn);
    EXPECT_TRUE(row->activeSelf()) << "the debug row is shown";

    // A repeated call must find the components already there; otherwise a second overlay and a
    // second readout would pile up on the launch object.
    launch->SetDebug();
    EXPECT_EQ(launch->gameObject()->GetComponents<FakeOverlay>().size(), 1u);
    EXPECT_EQ(launch->gameObject()->GetComponents<ShowFPS>().size(), 1u);
}

TEST_F(DebugModeTest, SetDebugWithoutHudOrOverlayStillAddsTheReadout) {
    // No overlay type is registered and no HUD source is set. The missing overlay is only logged,
    // and the readout is added all the same.
    launch->SetDebug();
    EXPECT_NE(launch->GetComponent<ShowFPS>(), nullptr);
    EXPECT_TRUE(Logged("no developer overlay type registered"));
    // A HUD source whose move object has no debug button, or no move object at all.
    GameObject* plain = GameObject::Create("MoveTran");
    LaunchScript::SetHudMoveTranSource([plain] { return plain->transform(); });
    // Here the move object exists but carries no ButtonExtension; the next source returns no
    // transform at all. SetDebug has to pass over both, and after three calls there is still one
    // readout.
    launch->SetDebug();
    LaunchScript::SetHudMoveTranSource([] { return static_cast<engine::Transform*>(nullptr); });
    launch->SetDebug();
    EXPECT_EQ(launch->gameObject()->GetComponents<ShowFPS>().size(), 1u);
}

// Counts the frames a routine ran on the launch component.
int g_routineFrames = 0;
// Counts before it waits, so the first count falls at the start of the routine and not one frame
// later. It never ends by itself; only its owner's end stops it.
engine::Routine CountFrames() {
    for (;;) {
        ++g_routineFrames;
        co_await engine::NextFrame();
    }
}

TEST_F(DebugModeTest, MyStartCoroutineRunsOnTheLaunchComponent) {
    g_routineFrames = 0;
    LaunchScript::MyStartCoroutine(CountFrames());
    Step(3);
    // One count comes from starting the routine, up to its first co_await, and three from the
    // stepped frames.
    EXPECT_EQ(g_routineFrames, 4);
    engine::Object::Destroy(launch->gameObject());
    Step(3);
    // The count is taken after three frames, so the test does not depend on the exact frame in
    // which the destroyed object stops its routine.
    int atEnd = g_routineFrames;
    Step(3);
    EXPECT_EQ(g_routineFrames, atEnd) << "ends with the launch component";
    LaunchScript::MyStartCoroutine(CountFrames());  // no launch component: dropped
    Step(3);
    // The dropped routine must not run even its first part, which would already have raised the
    // counter by one.
    EXPECT_EQ(g_routineFrames, atEnd);
}

// ---------------------------------------------------------------- InitGame, empty classes

TEST_F(StartupTest, InitGamePreparesTheManagersAndCapsAtSixty) {
    Package(R"({})");
    // The index is filled first, as preloading takes its ids from there; without this, Greeting
    // would not be registered.
    ResourceInfo::Reslove();
    engine::Application::set_targetFrameRate(144);
    auto* init = GameObject::Create("Init")->AddComponent<InitGame>();
    EXPECT_EQ(InitGame::getInstance(), init);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_NE(engine::FindObjectOfType<ConfigManager>(), nullptr);
    EXPECT_TRUE(Registered("Greeting"));
    AppConfig* config = init->gameObject()->AddComponent<AppConfig>();
    EXPECT_NE(config, nullptr);
    // Only needs to compile and construct.
    [[maybe_unused]] SkipSplash splash;
}

// ---------------------------------------------------------------- GameManager

TEST_F(StartupTest, AddPropDispatchesOneCommandPerBooster) {
    // The listener and the test share this record through a shared_ptr, so the stored handler
    // never refers to a dead local.
    struct Counter {
        std::vector<int> payloads;
    };
    auto counter = std::make_shared<Counter>();
    GameObject* owner = GameObject::Create("Listener");
    DispathMethod::registerEvent(
        "refreshItemStateAdd",
        DispathMethod::MethodDelgate::Owned(owner, [counter](const std::any& p) {
            // The cast throws unless the payload is exactly an int, so the test also fixes the
            // type that AddProp sends.
            counter->payloads.push_back(std::any_cast<int>(p));
        }));
    struct Case {
        int type, num;
        std::vector<int> expected;
    };
    // The number sets how many commands go out and the type is the payload: type 2 with 3 sends 2
    // three times. Zero and negative numbers send nothing.
    const Case cases[] = {{2, 3, {2, 2, 2}}, {2, 0, {}}, {4, -1, {}}, {1, 1, {1}}};
    for (const Case& c : cases) {
        counter->payloads.clear();
        GameManager::AddProp(c.type, c.num);
        EXPECT_EQ(counter->payloads, c.expected) << c.type << " x " << c.num;
    }
    // The event table is static, so the listener is taken out here to keep it from hearing later
    // tests.
    DispathMethod::removeEvent("refreshItemStateAdd");
}

TEST_F(StartupTest, GetPropPosAsksTheBoosterButtons) {
    EXPECT_EQ(GameManager::GetPropPos(1), engine::Vector3::zero()) << "no lookup installed";
    // The lookup may decline a type. GetPropPos turns an empty answer into the zero vector, the
    // same result as with no lookup, so a caller cannot tell the two apart.
    GameManager::SetPropPosLookup([](int type) -> std::optional<engine::Vector3> {
        if (type == 2) return engine::Vector3{1.5f, -2, 0};
        return std::nullopt;
    });
    EXPECT_EQ(GameManager::GetPropPos(2), (engine::Vector3{1.5f, -2, 0}));
    EXPECT_EQ(GameManager::GetPropPos(3), engine::Vector3::zero());
}

TEST_F(StartupTest, PlaySoundIgnoresThePlayersSoundSwitch) {
    assets_.Sound("short", 0.5);
    // The sound key and the clip name differ, so the final check on the name shows that "hit" was
    // resolved to its clip.
    assets_.DataAsset("AudioSpace",
                      R"({"m_eliminateClips": [{"m_key": "hit", "m_clip": "short"}]})");
    assets_.Write();
    AudioControl* audio = AudioControl::Create()->GetComponent<AudioControl>();
    // The player's sound is off, yet the clip must play: GameManager's PlaySound does not consult
    // this switch.
    UserUtility::Instance()->U_sound(false);
    GameManager::PlaySound("hit");
    // An ASSERT stops the test here if there is no source, since the next line indexes the list.
    ASSERT_EQ(audio->m_SoundAudioSources.size(), 1u);
    engine::AudioSource* source = audio->m_SoundAudioSources[0].get();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name(), "short");
}

// ---------------------------------------------------------------- GameExitManager

TEST_F(StartupTest, BackKeyDestroysTheExitManagersObject) {
    struct Case {
        bool android;
        engine::KeyCode key;
        bool destroyed;
    };
    // Only Escape on Android destroys the object. The other two rows change one condition each, to
    // show that both are needed.
    const Case cases[] = {
        {true, engine::KeyCode::Escape, true},
        {true, engine::KeyCode::Space, false},
        {false, engine::KeyCode::Escape, false},
    };
    for (const Case& c : cases) {
        GameExitManager::runsOnAndroid = c.android;
        engine::Ref<GameObject> go = GameObject::Create("Exit");
        go->AddComponent<GameExitManager>();
        // The manager gets a frame of its own before the key is pressed, so the press arrives
        // while it is already running.
        Step();
        engine::Input::InjectKeyPress(c.key);
        Step();
        EXPECT_EQ(!go, c.destroyed) << "android " << c.android;
        // A surviving manager would react to the next row's key, so it is removed at once, and the
        // input is reset for the same reason.
        if (go) engine::Object::DestroyImmediate(go.get());
        engine::Input::Reset();
    }
    // The flag is static and the last row left it false; later tests rely on it being true.
    GameExitManager::runsOnAndroid = true;
    EXPECT_FALSE(GameExitManager::isOpen);
}

TEST_F(StartupTest, HeldBackKeyActsOnlyOnTheFrameItWentDown) {
    engine::Ref<GameObject> go = GameObject::Create("Exit");
    // InjectKey holds the key down across frames. The manager is added after the frame of the
    // press, so it sees a held key but no new press and must stay.
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    Step();  // down before the manager existed
    go->AddComponent<GameExitManager>();
    Step(3);
    EXPECT_TRUE(go);
}

// ---------------------------------------------------------------- NetworkTime

class NetworkTimeTest : public testing_support::EngineFixture {
  protected:
    // The clock's results are static members and survive the component, so they are cleared before
    // each test. Otherwise an earlier answer would satisfy isServerTime at once.
    void SetUp() override {
        EngineFixture::SetUp();
        NetworkTime::ServerHost.clear();
        NetworkTime::isServerTime = false;
        NetworkTime::TimeStart = 0;
        NetworkTime::GameTime = 0;
    }
    void TearDown() override {
        NetworkTime::ServerHost.clear();
        EngineFixture::TearDown();
    }
    // Steps frames (with a little real time for the transfers) until `done` or a real-time
    // limit.
    bool PumpUntil(const std::function<bool()>& done, float frameSeconds = 0.25f) {
        // The limit runs on the real clock because the transfers do, while frameSeconds only sets
        // how much game time a frame adds. Larger frames pass long retry delays without a long
        // wait.
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < limit) {
            if (done()) return true;
            Step(1, frameSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more, since the condition may have come true in the last step before the
        // limit.
        return done();
    }
    NetworkTime* Place(const std::string& url) {
        // The address is set while the scope is still open, so the first request already goes to
        // the test server and not to the empty default.
        engine::BuildScope scope;
        auto* clock = GameObject::Create("NetworkTime")->AddComponent<NetworkTime>();
        clock->URL = url;
        return clock;
    }
    TestHttpServer server;
};

TEST_F(NetworkTimeTest, NoServerAddressMeansNoRequest) {
    // An empty ServerHost gives an empty URL, and the component then logs the fact and sends
    // nothing. Setting the host supplies the scheme, port and path around it.
    EXPECT_EQ(NetworkTime::DefaultURL(), "");
    auto* clock = GameObject::Create("NetworkTime")->AddComponent<NetworkTime>();
    EXPECT_EQ(clock->URL, "");
    Step(10);
    EXPECT_FALSE(NetworkTime::isServerTime);
    EXPECT_TRUE(Logged("NetworkTime: no server address set"));
    NetworkTime::ServerHost = "levels.example";
    EXPECT_EQ(NetworkTime::DefaultURL(), "http://levels.example:8080/levelData");
}

TEST_F(NetworkTimeTest, AnswerGivesUtcPlusEightFollowingTheGameClock) {
    ASSERT_TRUE(server.Started());
    server.ServeText("/levelData/getTime", "1700000000");
    Step(4);
    Place(server.Url("/levelData"));
    ASSERT_TRUE(PumpUntil([] { return NetworkTime::isServerTime; }));
    RecordedRequest request = server.LastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/levelData/getTime");
    EXPECT_EQ(request.Header("Content-Type"), "application/json;charset=utf-8");
    // The answer is in UTC seconds, and 8 hours of 3600 s add 28800.
    EXPECT_EQ(NetworkTime::TimeStart, 1700000000 + 28800);
    // GameTime records the game clock at the moment of the answer; Now adds the game time passed
    // since then to TimeStart.
    EXPECT_FLOAT_EQ(NetworkTime::GameTime, engine::Time::time());
    EXPECT_EQ(NetworkTime::Now(), NetworkTime::TimeStart);
    // Now counts whole seconds, so 2.25 s adds 2.
    Step(9, 0.25f);  // 2.25 s of game time
    EXPECT_EQ(NetworkTime::Now(), NetworkTime::TimeStart + 2);
    engine::Time::set_timeScale(0);
    Step(20, 0.25f);
    EXPECT_EQ(NetworkTime::Now(), NetworkTime::TimeStart + 2) << "game time, not real time";
    // Reading the time does not ask the server again; one request serves the whole run.
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(NetworkTimeTest, NonNumericAnswerReadsAsZero) {
    server.ServeText("/levelData/getTime", "soon");
    Place(server.Url("/levelData"));
    ASSERT_TRUE(PumpUntil([] { return NetworkTime::isServerTime; }));
    // Text that is no number counts as 0 and still gets the offset, so the result is 28800. The
    // answer is accepted and not retried.
    EXPECT_EQ(NetworkTime::TimeStart, 28800);
}

TEST_F(NetworkTimeTest, FailedRequestIsRetriedAfterADelay) {
    // The handler runs on the server's side while the test thread waits, hence the atomic counter.
    // The first call fails with 500, later ones succeed.
    std::atomic<int> calls{0};
    server.Get("/levelData/getTime", [&calls](const httplib::Request&, httplib::Response& res) {
        if (calls++ == 0) {
            res.status = 500;
            res.set_content("busy", "text/plain");
        } else {
            res.set_content("100", "text/plain");
        }
    });
    Place(server.Url("/levelData"));
    ASSERT_TRUE(PumpUntil([this] { return Logged("retrying"); }));
    EXPECT_FALSE(NetworkTime::isServerTime);
    Step(16, 0.25f);  // 4 s: still waiting
    // A request sent too early would need real time to reach the server, so the test waits briefly
    // before it trusts the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Step();
    EXPECT_EQ(server.RequestCount(), 1u) << "no retry at once";
    ASSERT_TRUE(PumpUntil([] { return NetworkTime::isServerTime; }));
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(NetworkTime::TimeStart, 100 + 28800);
}

TEST_F(NetworkTimeTest, GivesUpAfterABoundedNumberOfAttempts) {
    server.ServeText("/levelData/getTime", "down", 503);
    Place(server.Url("/levelData"));
    // Frames of a full second run through the retry delays quickly; the number of requests must
    // then equal kMaxAttempts.
    ASSERT_TRUE(PumpUntil([this] { return Logged("NetworkTime: giving up"); }, 1.f));
    EXPECT_EQ(server.RequestCount(), static_cast<size_t>(NetworkTime::kMaxAttempts));
    // Another 40 s of game time would be enough for further retries if any were still planned.
    Step(40, 1.f);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Step();
    EXPECT_EQ(server.RequestCount(), static_cast<size_t>(NetworkTime::kMaxAttempts));
    EXPECT_FALSE(NetworkTime::isServerTime);
}

TEST_F(NetworkTimeTest, DestroyingTheComponentStopsTheRetries) {
    server.ServeText("/levelData/getTime", "down", 500);
    NetworkTime* clock = Place(server.Url("/levelData"));
    ASSERT_TRUE(PumpUntil([this] { return Logged("retrying"); }));
    // The component is destroyed while it waits to retry, so the pending attempt must die with it
    // and the count stays at one.
    engine::Object::Destroy(clock->gameObject());
    Step(40, 1.f);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Step();
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(NetworkTimeTest, RequestTimesOutAfterTwoSeconds) {
    server.ServeNeverAnswering("/levelData/getTime");
    Place(server.Url("/levelData"));
    // A timeout has to follow the same retry path as an error status, so the log shows both the
    // retry and its cause.
    ASSERT_TRUE(PumpUntil([this] { return Logged("retrying"); }, 0.01f));
    EXPECT_TRUE(Logged("timed out after 2 s"));
}

TEST_F(NetworkTimeTest, ZoreIsTheNextMultipleOfADay) {
    struct Case {
        int32_t now, zore;
    };
    // The result is strictly later than now: 432000 is itself a multiple of 86400 and still gives
    // 518400, and 0 gives 86400. In the last row the next multiple, 2147558400, does not fit in 32
    // bits, so the result stays at the largest value.
    const Case cases[] = {{86400 * 5, 86400 * 6},
                          {86400 * 5 + 1, 86400 * 6},
                          {86399, 86400},
                          {0, 86400},
                          {2147483647, 2147483647}};
    for (const Case& c : cases) {
        NetworkTime::TimeStart = c.now;
        // Stamping the current game time makes the elapsed part zero, so Now returns exactly the
        // row's value.
        NetworkTime::GameTime = engine::Time::time();
        EXPECT_EQ(NetworkTime::Now(), c.now);
        EXPECT_EQ(NetworkTime::Zore(), c.zore) << c.now;
    }
}

}  // namespace
