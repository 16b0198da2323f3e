/*
 * Checks that clips of keyed curves and events play back frame by frame on a game object, and that
 * clip data is parsed, cached and rejected as expected. Step(n) drives the playback tests: it runs
 * n frames of 1/60 s, so expected values are frame counts turned into seconds. An update moves the
 * clip time on, writes the curve values to the object, calls event handlers by name through
 * AnimationEvents and raises Finished at the end of a clip that does not loop. The fixture records
 * those calls in two lists, which the tests compare with the expected order. The later tests feed
 * JSON to the parser and load clips from a temporary assets folder, clearing the shared clip cache
 * around each test.
 */
#include "engine/anim/Animation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationEvents.h"
#include "engine/assets/Paths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

// As a keyframe tangent, infinity makes the curve hold its value up to the next key instead of
// blending towards it.
constexpr float kStep = std::numeric_limits<float>::infinity();

// A clip moving x from 0 to 1 over 0.5 s, with key events.
std::shared_ptr<AnimationClip> MoveClip(std::string name, std::vector<AnimationEvent> events = {},
                                        WrapMode mode = WrapMode::Default) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    // The clip length comes from this curve's last key, so 0.5 s is 30 frames, and x is twice the
    // clip time: 0.25 s gives 0.5.
    clip->SetCurve("", "localPosition.x", AnimationCurve::Linear(0, 0, 0.5f, 1));
    for (auto& e : events) clip->AddEvent(std::move(e));
    clip->wrapMode = mode;
    return clip;
}

AnimationEvent Key(float time, std::string function, std::string param = {}) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(function);
    e.stringParameter = std::move(param);
    return e;
}

// Puts one object with an event receiver and an Animation in place before each test. The Finished
// handler writes to a member of the fixture, so it needs no cleanup of its own in the tests.
class AnimationTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        go_ = GameObject::Create("piece");
        events_ = go_->AddComponent<AnimationEvents>();
        animation_ = go_->AddComponent<Animation>();
        animation_->Finished += [this](const std::string& clip) { finished_.push_back(clip); };
    }
    void TearDown() override {
        // The time scale is global and outlives a test, so it is put back here. TimeScaleZeroHolds
        // ends with it at 0 and relies on this line.
        Time::set_timeScale(1);
        EngineFixture::TearDown();
    }
    // Counts calls of a key event by name.
    void Count(const std::string& function) {
        // The name is captured by value because the handler runs long after the argument of this
        // call is gone. The handler stores the same name it was registered under, so calls_ shows
        // the order across several events.
        events_->On(function, [this, function] { calls_.push_back(function); });
    }
    float X() const { return go_->transform()->localPosition().x; }

    // Plain pointers into the engine's objects. They dangle once a test destroys the object or the
    // component, so nothing may be read through them after that.
    GameObject* go_ = nullptr;
    AnimationEvents* events_ = nullptr;
    Animation* animation_ = nullptr;
    std::vector<std::string> calls_;
    std::vector<std::string> finished_;
};

TEST_F(AnimationTest, KeyEventAndEndFireOnceOnTheirFrames) {
    animation_->AddClip(MoveClip("fall", {Key(0.25f, "Land")}));
    Count("Land");
    ASSERT_TRUE(animation_->Play("fall"));
    EXPECT_TRUE(animation_->IsPlaying("fall"));

    // 14 frames are 14/60 = 0.233 s and 15 frames are 0.25 s. Checking both sides of the key pins
    // the event to one exact frame.
    Step(14);
    EXPECT_TRUE(calls_.empty()) << "0.233 s: before the key";
    Step(1);
    EXPECT_EQ(calls_.size(), 1u) << "the 15th frame reaches 0.25 s";
    // At 0.25 s the clip is halfway through its 0.5 s, so x is halfway from 0 to 1.
    EXPECT_NEAR(X(), 0.5f, 1e-3f);

    Step(14);
    EXPECT_TRUE(finished_.empty());
    EXPECT_TRUE(animation_->isPlaying());
    Step(1);
    EXPECT_THAT(finished_, ElementsAre("fall")) << "the 30th frame reaches the 0.5 s end";
    EXPECT_FALSE(animation_->isPlaying());
    EXPECT_FLOAT_EQ(X(), 1) << "the end pose stays";

    // A second of further frames shows that neither the event nor Finished repeats after the clip
    // has ended.
    Step(60);
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_EQ(finished_.size(), 1u);
}

TEST_F(AnimationTest, LoopsFireTheirEventsEveryPass) {
    animation_->AddClip(
        MoveClip("idle", {Key(0, "Begin"), Key(0.1f, "Tick"), Key(0.5f, "End")}, WrapMode::Loop));
    Count("Begin");
    Count("Tick");
    Count("End");
    animation_->Play("idle");

    Step(1);
    EXPECT_THAT(calls_, ElementsAre("Begin")) << "an event at 0 fires on the first frame";
    // Six frames in total reach 0.1 s, the time of the Tick key.
    Step(5);
    EXPECT_THAT(calls_, ElementsAre("Begin", "Tick"));
    Step(24);  // 0.5 s: the end of the first pass is the start of the second
    EXPECT_THAT(calls_, ElementsAre("Begin", "Tick", "End", "Begin"));
    Step(6);  // 0.6 s
    EXPECT_THAT(calls_, ElementsAre("Begin", "Tick", "End", "Begin", "Tick"));
    Step(24);  // 1.0 s
    // At 60 frames, Tick has passed at 0.1 and 0.6 s, while Begin has fired at 0, 0.5 and 1.0 s
    // because the frame at 1.0 s already opens the third pass.
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "Tick"), 2);
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "Begin"), 3);
    EXPECT_TRUE(finished_.empty()) << "a loop never finishes";
    EXPECT_TRUE(animation_->isPlaying());
    // The normalized time counts passes and does not wrap: 1.0 s over a length of 0.5 s gives 2.
    EXPECT_NEAR(animation_->GetState("idle")->normalizedTime(), 2.f, 1e-3f);
}

TEST_F(AnimationTest, PingPongPlaysBackwards) {
    animation_->AddClip(MoveClip("sway", {Key(0.1f, "Tick")}, WrapMode::PingPong));
    Count("Tick");
    animation_->Play("sway");
    Step(45);  // 0.75 s: on the way back
    // The way back starts at 0.5 s, so 0.75 s is clip time 0.5 - 0.25 = 0.25 s, where x is 0.5.
    EXPECT_NEAR(X(), 0.5f, 1e-3f);
    EXPECT_EQ(calls_.size(), 1u);
    // 54 frames are 0.9 s, which is clip time 0.5 - 0.4 = 0.1 s. The key is crossed a second time,
    // in the other direction.
    Step(9);  // 0.9 s passes 0.1 s on the way back
    EXPECT_EQ(calls_.size(), 2u);
}

TEST_F(AnimationTest, SpeedAndTimeScaleShortenTheClip) {
    struct Case {
        const char* what;
        float speed, timeScale;
        bool unscaled;
        // 30 frames divided by the speed and by the time scale, if that applies, rounded up to a
        // whole frame: with both at 2 it is 7.5, so the end comes on frame 8.
        int framesToEnd;
    };
    const Case cases[] = {
        {"plain", 1, 1, false, 30},
        {"state speed 2", 2, 1, false, 15},
        {"time scale 2", 1, 2, false, 15},
        {"both", 2, 2, false, 8},
        {"unscaled ignores the time scale", 1, 2, true, 30},
        {"unscaled runs at time scale 0", 1, 0, true, 30},
    };
    for (const Case& c : cases) {
        // Starts each row from a fresh engine. The objects made in SetUp are not used after this,
        // only the ones created below.
        Engine::Reset();
        auto* go = GameObject::Create("clip");
        auto* anim = go->AddComponent<Animation>();
        int ends = 0;
        anim->Finished += [&](const std::string&) { ++ends; };
        anim->useUnscaledTime = c.unscaled;
        anim->AddClip(MoveClip("m"));
        // The speed belongs to the playback state and not to the clip. The state is there to be
        // changed once the clip has been added.
        anim->GetState("m")->speed = c.speed;
        Time::set_timeScale(c.timeScale);
        anim->Play("m");
        // No end one frame early and exactly one end on the next frame together fix the frame on
        // which the clip finishes.
        Step(c.framesToEnd - 1);
        EXPECT_EQ(ends, 0) << c.what;
        Step(1);
        EXPECT_EQ(ends, 1) << c.what;
        Time::set_timeScale(1);
    }
}

TEST_F(AnimationTest, TimeScaleZeroHolds) {
    animation_->AddClip(MoveClip("m"));
    animation_->Play("m");
    Step(15);
    Time::set_timeScale(0);
    // 100 frames would be far past the end at normal scale. At scale 0 the clip neither advances
    // nor finishes, and x keeps the value it had at 0.25 s.
    Step(100);
    EXPECT_TRUE(animation_->isPlaying());
    EXPECT_NEAR(X(), 0.5f, 1e-3f);
}

TEST_F(AnimationTest, PlaySwitchesClipsAndKeepsARunningOne) {
    animation_->AddClip(MoveClip("a"));
    animation_->AddClip(MoveClip("b"));
    animation_->Play("a");
    Step(10);
    animation_->Play("a");
    // Play on a clip that is already running leaves its time alone, so the ten frames before the
    // second call still count.
    EXPECT_NEAR(animation_->GetState("a")->time(), 10 / 60.f, 1e-4f) << "playing on, not restarted";

    animation_->Play("b");
    EXPECT_FALSE(animation_->IsPlaying("a"));
    EXPECT_TRUE(animation_->IsPlaying("b"));
    EXPECT_EQ(animation_->GetState("a")->time(), 0) << "a stopped clip is rewound";
    Step(30);
    // Only "b" is listed: being replaced by another clip raises no Finished for "a".
    EXPECT_THAT(finished_, ElementsAre("b"));

    animation_->Play("b");
    // Unlike a running clip, one that has ended is started over by Play, and its time reads 0
    // before any frame has run.
    EXPECT_EQ(animation_->GetState("b")->time(), 0) << "a finished clip plays from the start";
    animation_->Stop();
    EXPECT_FALSE(animation_->isPlaying());
}

TEST_F(AnimationTest, AddingUnderAnExistingNameReplacesTheClip) {
    animation_->AddClip(MoveClip("fx"));
    animation_->Play("fx");
    Step(10);
    auto other = MoveClip("fx");
    // Setting a curve for the same path and property takes the place of the linear one from
    // MoveClip. x is 5 from the first frame, where the old curve would give about 0.03, so the
    // check below tells the two clips apart.
    other->SetCurve("", "localPosition.x", AnimationCurve::Constant(0, 0.2f, 5));
    animation_->AddClip(other, "fx");
    // The name is the key: the count stays at 1 although two different clip objects were added.
    EXPECT_EQ(animation_->GetClipCount(), 1);
    EXPECT_FALSE(animation_->IsPlaying("fx")) << "the replaced clip's playback is dropped";
    animation_->Play("fx");
    Step(1);
    EXPECT_FLOAT_EQ(X(), 5);
    animation_->RemoveClip("fx");
    // Removing a clip takes its playback state with it, and looking the name up then gives null.
    EXPECT_EQ(animation_->GetState("fx"), nullptr);
}

TEST_F(AnimationTest, RefusesMissingAndNonLegacyClips) {
    EXPECT_FALSE(animation_->Play("nothing"));
    EXPECT_TRUE(Logged("could not be played"));
    // Play without a name uses the default clip. None is set here, so it returns false.
    EXPECT_FALSE(animation_->Play()) << "no default clip";

    auto modern = MoveClip("modern");
    modern->legacy = false;
    // AddClip takes a clip that is not legacy; the refusal comes from Play, which logs the reason
    // and leaves nothing playing.
    animation_->AddClip(modern);
    EXPECT_FALSE(animation_->Play("modern"));
    EXPECT_TRUE(Logged("not a legacy clip"));
    EXPECT_FALSE(animation_->isPlaying());
}

TEST_F(AnimationTest, DefaultClipPlaysWhenEnabled) {
    auto* go = GameObject::Create("auto");
    // The object is inactive while the component is set up, because the default clip starts at the
    // moment of enabling. On an active object that moment would pass before the clip is assigned.
    go->SetActive(false);
    auto* anim = go->AddComponent<Animation>();
    anim->clip = MoveClip("intro");
    go->SetActive(true);
    // Playback has begun without a single frame and without a call to Play or AddClip.
    EXPECT_TRUE(anim->IsPlaying("intro"));
    Step(30);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1);
}

TEST_F(AnimationTest, CurvesDriveTransformColourAndActivity) {
    auto* child = GameObject::Create("glow", go_->transform());
    auto* renderer = child->AddComponent<SpriteRenderer>();
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "clear";
    clip->SetCurve("", "localScale", AnimationCurve::Linear(0, 1, 1, 0));
    // A curve on the whole scale and one on a single axis can be used together: x and y shrink,
    // while this one holds z at 1.
    clip->SetCurve("", "localScale.z", AnimationCurve::Constant(0, 1, 1));
    clip->SetCurve("", "localEulerAngles.z", AnimationCurve::Linear(0, 0, 1, 90));
    clip->SetCurve("glow", "color.a", AnimationCurve::Linear(0, 1, 1, 0));
    // The stepped keys keep the child active up to 0.75 s and inactive from there on, so the
    // samples at 0.5 and 0.9 s fall on either side of the switch.
    clip->SetCurve("glow", "m_IsActive",
                   AnimationCurve({Keyframe{0, 1, 0, kStep}, Keyframe{0.75f, 0, kStep, 0}}));
    clip->SetCurve("missing/child", "localPosition.y", AnimationCurve::Constant(0, 1, 9));
    EXPECT_FLOAT_EQ(clip->length, 1);

    // Sampling writes the values straight to the object and its children, with no Animation
    // component and no frames. Halfway through the 1 s clip, scale and alpha are 0.5 and the angle
    // is 45 degrees.
    clip->SampleAnimation(go_, 0.5f);
    EXPECT_FLOAT_EQ(go_->transform()->localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(go_->transform()->localScale().y, 0.5f);
    EXPECT_FLOAT_EQ(go_->transform()->localScale().z, 1);
    EXPECT_NEAR(go_->transform()->localEulerAngles().z, 45, 1e-3f);
    EXPECT_FLOAT_EQ(renderer->color.a, 0.5f);
    EXPECT_TRUE(child->activeSelf());

    clip->SampleAnimation(go_, 0.9f);
    EXPECT_FALSE(child->activeSelf());
    EXPECT_FALSE(Logged("takes the property")) << "a binding to a missing child is skipped quietly";

    auto odd = std::make_shared<AnimationClip>();
    odd->SetCurve("", "m_Wobble.q", AnimationCurve::Constant(0, 1, 1));
    // Sampled twice on purpose: the property is unknown both times, yet the log holds a single
    // line about it.
    odd->SampleAnimation(go_, 0);
    odd->SampleAnimation(go_, 0.5f);
    EXPECT_EQ(std::count_if(LogLines().begin(), LogLines().end(),
                            [](const std::string& l) { return l.find("m_Wobble.q") != l.npos; }),
              1)
        << "an unknown property is reported once";
}

TEST_F(AnimationTest, OtherLibrariesAddProperties) {
    float seen = -1;
    // A handler returns true to claim a property and false to pass on it. The result of Apply
    // tells whether some handler took the value.
    AnimatedProperties::Register("test", [&](GameObject&, std::string_view p, float v) {
        if (p != "fillAmount") return false;
        seen = v;
        return true;
    });
    EXPECT_TRUE(AnimatedProperties::Apply(*go_, "fillAmount", 0.25f));
    EXPECT_FLOAT_EQ(seen, 0.25f);
    // The handler holds a reference to a local variable and the registry is shared, so it has to
    // be removed before this test returns.
    AnimatedProperties::Unregister("test");
    EXPECT_FALSE(AnimatedProperties::Apply(*go_, "fillAmount", 0.5f));
    EXPECT_FLOAT_EQ(seen, 0.25f);
}

TEST_F(AnimationTest, EventHandlersGetTheirParameters) {
    AnimationEvent e = Key(0, "Sound", "pop");
    e.intParameter = 3;
    e.floatParameter = 0.5f;
    // The three events share time 0 and all fire on the first frame. Their handlers show the
    // accepted forms: one takes the whole event, one just the string parameter and one nothing.
    animation_->AddClip(MoveClip("fx", {e, Key(0, "Effects", "spark"), Key(0, "Plain")}));
    std::string sound, effect;
    int number = 0;
    events_->On("Sound", [&](const AnimationEvent& ev) {
        sound = ev.stringParameter;
        number = ev.intParameter;
    });
    events_->On("Effects", [&](const std::string& name) { effect = name; });
    Count("Plain");
    animation_->Play("fx");
    Step(1);
    EXPECT_EQ(sound, "pop");
    EXPECT_EQ(number, 3);
    EXPECT_EQ(effect, "spark");
    EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(AnimationTest, AnEventWithoutHandlerIsReportedOnce) {
    animation_->AddClip(MoveClip("m", {Key(0.1f, "Nobody")}, WrapMode::Loop));
    animation_->Play("m");
    // 90 frames are 1.5 s, in which the looping clip passes the key at 0.1, 0.6 and 1.1 s. Three
    // events without a handler leave one log line.
    Step(90);
    EXPECT_EQ(std::count_if(LogLines().begin(), LogLines().end(),
                            [](const std::string& l) { return l.find("'Nobody'") != l.npos; }),
              1);
}

// A component of its own, so that a test can destroy the target of a handler while the object and
// its Animation live on.
struct Receiver : Component {
    int hits = 0;
    void Hit() { ++hits; }
};

TEST_F(AnimationTest, HandlersOfDestroyedReceiversAreSkipped) {
    auto* receiver = go_->AddComponent<Receiver>();
    // The delegate is bound to the component itself, which lets the event list find out that the
    // target has been destroyed. Has then answers false although nobody removed the handler.
    events_->On("Hit", Delegate<void()>::Bind(receiver, &Receiver::Hit));
    EXPECT_TRUE(events_->Has("Hit"));
    animation_->AddClip(MoveClip("m", {Key(0.1f, "Hit")}, WrapMode::Loop));
    animation_->Play("m");
    Step(10);
    EXPECT_EQ(receiver->hits, 1);
    Object::DestroyImmediate(receiver);
    EXPECT_FALSE(events_->Has("Hit"));
    // 70 frames in total are 1.17 s, so the key at 0.1 s comes round twice more, at 0.6 and 1.1 s,
    // with its receiver gone.
    Step(60);  // no call into the freed receiver (the sanitizers would catch it)
}

TEST_F(AnimationTest, DestroyingTheObjectFromAnEventStopsEverything) {
    // Both keys fall on the same frame. Boom destroys the object in the middle of the dispatch, so
    // the events still waiting for that frame must be dropped along with the playback.
    animation_->AddClip(MoveClip("m", {Key(0.1f, "Boom"), Key(0.1f, "After")}));
    int after = 0;
    events_->On("Boom", [this] { Object::DestroyImmediate(go_); });
    events_->On("After", [&] { ++after; });
    animation_->Play("m");
    Step(60);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Find("piece"), nullptr);
}

TEST_F(AnimationTest, HandlersMayRestartTheClipTheyCameFrom) {
    animation_->AddClip(MoveClip("m"));
    int ends = 0;
    animation_->Finished += [&](const std::string& name) {
        // Calls Play from inside the Finished notification. The first and second ends start the
        // clip again and the third does not, so three runs of 0.5 s fit easily into the 200
        // frames.
        if (++ends < 3) animation_->Play(name);
    };
    animation_->Play("m");
    Step(200);
    EXPECT_EQ(ends, 3);
    // The fixture's own Finished handler saw the same three ends, so restarting from one handler
    // does not keep the other from being called.
    EXPECT_EQ(finished_.size(), 3u);
}

// --- data -----------------------------------------------------------------------------------

TEST(AnimationClipDataTest, ReadsClips) {
    const Json json = Json::parse(R"({
        "name": "shouji", "wrapMode": "loop",
        "curves": [{"path": "view", "property": "localScale", "keys": [[0, 1], [0.1, 1.2], [0.2, 1]]}],
        "events": [{"time": 0.3, "functionName": "b"}, {"time": 0.1, "functionName": "a",
                    "stringParameter": "s", "floatParameter": 2, "intParameter": 4}]})");
    AnimationClip clip;
    std::string error;
    ASSERT_TRUE(ParseAnimationClip(json, clip, &error)) << error;
    EXPECT_EQ(clip.name, "shouji");
    EXPECT_EQ(clip.wrapMode, WrapMode::Loop);
    // The last curve key is at 0.2 s and the last event at 0.3 s; the later of the two sets the
    // length.
    EXPECT_FLOAT_EQ(clip.length, 0.3f) << "without a length, the last key or event";
    ASSERT_EQ(clip.events.size(), 2u);
    // The JSON lists the event at 0.3 s first. After sorting, the one at 0.1 s leads and keeps its
    // own parameters.
    EXPECT_EQ(clip.events[0].functionName, "a") << "events are sorted by time";
    EXPECT_EQ(clip.events[0].intParameter, 4);
    EXPECT_EQ(clip.curves[0].path, "view");

    AnimationClip timed;
    // A given length stands even with no keys or events to support it. The error argument may be
    // left out.
    ASSERT_TRUE(ParseAnimationClip(Json::parse(R"({"length": 2, "curves": []})"), timed));
    EXPECT_EQ(timed.length, 2);
}

TEST(AnimationClipDataTest, RejectsMalformedClips) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each row is valid JSON that breaks one rule of the clip format. Only a part of the message
    // is compared, enough to show that the right rule was reported, such as the name of the faulty
    // curve.
    const Case cases[] = {
        {"[]", "must be an object"},
        {R"({"length": -1})", "must not be negative"},
        {R"({"length": "long"})", "finite number"},
        {R"({"wrapMode": "sideways"})", "wrapMode"},
        {R"({"curves": {}})", "\"curves\" must be an array"},
        {R"({"curves": [{"keys": [[0, 1]]}]})", "needs a \"property\""},
        {R"({"curves": [{"property": "localScale", "keys": [[0]]}]})", "curve 'localScale'"},
        {R"({"events": [{"time": 1}]})", "functionName"},
        {R"({"events": [{"time": -1, "functionName": "x"}]})", "negative"},
        {R"({"events": [{"functionName": "x", "intParameter": 1.5}]})", "intParameter"},
        {R"({"legacy": "yes"})", "legacy"},
    };
    for (const Case& c : cases) {
        AnimationClip clip;
        std::string error;
        EXPECT_FALSE(ParseAnimationClip(Json::parse(c.json), clip, &error)) << c.json;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.json;
    }
}

// Gives the loading tests an assets folder with one good and one bad clip, and an empty clip cache
// on both sides so that clips from one test do not show up in another.
class AnimationClipLoadTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AnimationClip::ClearCache();
        // The file gives no name and no length, so both have to be filled in by loading: the name
        // from the file, the length of 0.2 s from the last key.
        folder_.Put("resources/anim/clips/pulse.json",
                    R"({"curves": [{"property": "localScale", "keys": [[0, 1], [0.2, 2]]}]})");
        folder_.Put("resources/anim/clips/bad.json", R"({"length": -3})");
        Paths::SetAssetsDir(folder_.path());
    }
    void TearDown() override {
        Paths::SetAssetsDir("");
        AnimationClip::ClearCache();
        EngineFixture::TearDown();
    }
    engine_test::TestFolder folder_;
};

TEST_F(AnimationClipLoadTest, LoadsByNameOnceAndPrefersRegisteredClips) {
    auto pulse = AnimationClip::Load("pulse");
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->name, "pulse") << "named after its file";
    EXPECT_FLOAT_EQ(pulse->length, 0.2f);
    // Compares the pointers: the second load returns the same clip object and not an equal copy,
    // so a change to it would be seen by everyone who loaded it.
    EXPECT_EQ(AnimationClip::Load("pulse"), pulse) << "shared";

    // A file that is missing and a file that fails to parse both give null, and the log tells
    // which of the two happened.
    EXPECT_FALSE(AnimationClip::Load("missing"));
    EXPECT_TRUE(Logged("no clip named 'missing'"));
    EXPECT_FALSE(AnimationClip::Load("bad"));
    EXPECT_TRUE(Logged("rejected"));

    // Register takes no name, so the clip is filed under its own. It wins over the file's clip
    // even though that one is already cached.
    auto code = MoveClip("pulse");
    AnimationClip::Register(code);
    EXPECT_EQ(AnimationClip::Load("pulse"), code);
    AnimationClip::Unregister("pulse");
    // Taking the registered clip away uncovers the cached file clip, which is still the very
    // object loaded at the start.
    EXPECT_EQ(AnimationClip::Load("pulse"), pulse);
}

TEST_F(AnimationClipLoadTest, ShippedClipsAreValid) {
    // Leaves the temporary folder set by the fixture. The cache is cleared after the switch so
    // that the clips below are read anew.
    Paths::SetAssetsDir("");
    AnimationClip::ClearCache();
    for (const char* id : {"element_fall", "element_bounce", "element_clear", "shouji",
                           "shuaxin1_ani", "shuaxin2_ani", "qipanzhenping"}) {
        auto clip = AnimationClip::Load(id);
        // Stops at the first clip that does not load, because the checks after it read through the
        // pointer.
        ASSERT_TRUE(clip) << id;
        EXPECT_GT(clip->length, 0) << id;
        EXPECT_FALSE(clip->curves.empty()) << id;
    }
}

}  // namespace
}  // namespace engine
