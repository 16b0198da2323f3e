/*
 * Checks the static helpers reached through CommonFunction and Commonfun: motion and progress
 * math, clip lookup, comparisons, device state and callback lists. Pure math runs as tables of
 * inputs and expected results, while the clock and callback tests use the engine fixture because
 * they need stepped time or live objects. Calls alternate between the two class names, so a value
 * set through one has to be visible through the other. Device answers are replaced by overrides
 * that persist between calls, so the tests that set them clear them afterwards. Callback tests
 * build a list, run it and compare the recorded call order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/CommonFunction.h"
#include "framework/Commonfun.h"
#include "tests/support/EngineFixture.h"

// Reaches the battery text round trip behind the device read.
class DeviceProbe : public CommonFunction {
  public:
    using CommonFunction::BatteryPercentOf;
};

namespace {

using Reach = CommonFunction::NetworkReachability;

TEST(MotionTiming, SpeedsAndCurves) {
    EXPECT_FLOAT_EQ(CommonFunction::DurationToSpeed(0.5f), 2.f);
    EXPECT_FLOAT_EQ(CommonFunction::DurationToSpeed(4.f), 0.25f);
    // A negative duration falls back to speed 1 instead of a reversed speed of -1, while zero on
    // the next line is divided through to infinity.
    EXPECT_FLOAT_EQ(Commonfun::DurationToSpeed(-1.f), 1.f);
    EXPECT_EQ(CommonFunction::DurationToSpeed(0.f), std::numeric_limits<float>::infinity());

    struct Case {
        float value, plain, curved;
    };
    const engine::AnimationCurve line = engine::AnimationCurve::Linear(0, 0, 1, 10);
    // Inputs outside 0..1 end up at the nearer end: 1.7 counts as 1, which the line maps to 10,
    // and -0.2 counts as 0. Without a curve the clamped input itself is the result.
    const Case cases[] = {
        {1.7f, 1.f, 10.f}, {-0.2f, 0.f, 0.f}, {0.3f, 0.3f, 3.f}, {0.5f, 0.5f, 5.f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CommonFunction::CurveValue(nullptr, c.value), c.plain);
        EXPECT_NEAR(Commonfun::CurveValue(&line, c.value), c.curved, 1e-4f);
    }
}

TEST(MotionTiming, AcceleratedMotion) {
    struct TimeCase {
        float dis, speed, acc, time;
    };
    // The time solves dis = speed * t + acc * t * t / 2. For 12, 2, 2 that is (-2 + sqrt(4 + 48))
    // / 2 = 2.6055513. Zero acceleration has no quadratic to solve, so the second row expects
    // plain 20 / 4 = 5.
    const TimeCase times[] = {{20, 0, 10, 2}, {20, 4, 0, 5}, {12, 2, 2, 2.6055513f}};
    for (const TimeCase& c : times)
        EXPECT_NEAR(CommonFunction::GetTimeByDisSpeed(c.dis, c.speed, c.acc), c.time, 1e-5f);
    // A target behind the motion puts 2 * 10 * -100 under the square root, so callers receive NaN
    // and not a sentinel number.
    EXPECT_TRUE(std::isnan(CommonFunction::GetTimeByDisSpeed(-100, 0, 10)));  // never reached

    struct CapCase {
        float dis, speed, acc, max, time;
    };
    // In the first row speed 10 is reached after 1 s and 5 units, and the other 20 units take 2 s
    // at the cap, giving 3. The second row ends exactly at the cap, the third before it.
    const CapCase capped[] = {{25, 0, 10, 10, 3}, {5, 0, 10, 10, 1}, {4, 0, 2, 10, 2}};
    for (const CapCase& c : capped)
        EXPECT_NEAR(Commonfun::GetTimeByDisSpeed2(c.dis, c.speed, c.acc, c.max), c.time, 1e-5f);

    struct DistCase {
        float time, speed, acc, max, dis;
    };
    // The second row is the capped case: 5 units while speeding up for 1 s, then 2 s at 10, giving
    // 25. Without the cap it would be 45.
    const DistCase distances[] = {
        {2, 0, 10, 100, 20}, {3, 0, 10, 10, 25}, {4, 3, 0, 10, 12}, {0, 5, 1, 9, 0}};
    for (const DistCase& c : distances)
        EXPECT_NEAR(CommonFunction::DistanceBySpeedAccTime(c.time, c.speed, c.acc, c.max), c.dis,
                    1e-5f);

    // The capped time is the inverse of the capped distance.
    for (float t : {0.5f, 1.f, 2.5f, 6.f}) {
        // From speed 1 with acceleration 4 the cap of 7 is reached at 1.5 s, after 6 units. The
        // loop's times therefore lie on both sides of it: 2.5 s gives 6 + 7 = 13 units.
        const float d = Commonfun::DistanceBySpeedAccTime(t, 1.f, 4.f, 7.f);
        EXPECT_NEAR(Commonfun::GetTimeByDisSpeed2(d, 1.f, 4.f, 7.f), t, 1e-4f) << t;
    }
}

// Expected values here depend on the sum of all steps taken so far in a test, counted from zero.
// Inserting or changing a step shifts every later expectation in that test.
class ClockTiming : public testing_support::EngineFixture {};

TEST_F(ClockTiming, WavesFollowTheClocks) {
    Step(1, 0.25f);
    EXPECT_FLOAT_EQ(engine::Time::time(), 0.25f);
    // The expected values fit a triangle wave over time multiplied by the argument, 1 at whole
    // numbers and 0 at halves. Here 0.25 * 1 lies midway on the way down, so the result is 0.5.
    EXPECT_FLOAT_EQ(CommonFunction::GetProgressByTime(1.f), 0.5f);
    EXPECT_FLOAT_EQ(CommonFunction::GetTimeProagressValue(0.f, 2.f), 0.5f);
    Step(1, 0.25f);
    EXPECT_FLOAT_EQ(Commonfun::GetProgressByTime(1.f), 0.f);
    // The saw wave is the fractional part of (time - start) * rate: (0.5 - 0.1) * 2 = 0.8.
    EXPECT_FLOAT_EQ(CommonFunction::GetTimeProagressValue(0.1f, 2.f), 0.8f);
    Step(2, 0.25f);
    EXPECT_FLOAT_EQ(CommonFunction::GetProgressByTime(1.f), 1.f);
    // The argument acts as a rate, not a period: at time 1 the phase is 1 * 0.5 = 0.5, the low
    // point of the wave.
    EXPECT_FLOAT_EQ(CommonFunction::GetProgressByTime(0.5f), 0.f);
    EXPECT_FLOAT_EQ(Commonfun::GetCurveTimeProagressValue(nullptr, 0.75f, 1.f), 0.25f);
    // Before the start time the saw wave still runs in [0, 1).
    EXPECT_FLOAT_EQ(CommonFunction::GetTimeProagressValue(1.25f, 1.f), 0.75f);

    // Scaled time stands still at time scale 0; the unscaled wave goes on.
    engine::Time::set_timeScale(0.f);
    Step(1, 0.25f);
    EXPECT_FLOAT_EQ(CommonFunction::GetProgressByTime(1.f), 1.f);
    // Unscaled time has reached 1.25 while scaled time is still 1, which puts this wave midway
    // again.
    EXPECT_FLOAT_EQ(CommonFunction::GetProgressByUnscaledTime(1.f), 0.5f);
    // The time scale is static engine state, so it is put back before the test ends.
    engine::Time::set_timeScale(1.f);
}

TEST_F(ClockTiming, CountdownsAndDots) {
    struct Case {
        float step;
        const char* dots;
    };
    EXPECT_EQ(CommonFunction::Pointing(), "");
    // The dots advance once per half second of unscaled time and wrap after three. The steps add
    // up to 0.3, 0.6, 1.1, 1.6 and 2.1 s, that is 0, 1, 2, 3 and 4 half seconds, and the fourth
    // starts again at no dots.
    const Case cases[] = {{0.3f, ""}, {0.3f, "."}, {0.5f, ".."}, {0.5f, "..."}, {0.5f, ""}};
    for (const Case& c : cases) {
        Step(1, c.step);
        EXPECT_EQ(Commonfun::Pointing(), c.dots) << engine::Time::unscaledTime();
    }
    const float now = engine::Time::unscaledTime();  // 2.1
    EXPECT_FLOAT_EQ(CommonFunction::DeltaGameTime(now + 10.f), 10.f);
    // A moment already past gives a negative remainder; only the text form below stops at zero.
    EXPECT_LT(CommonFunction::DeltaGameTime(0.f), 0.f);
    // 3725.9 s is 1 h, 2 min and 5.9 s; the fraction is dropped, not rounded up.
    EXPECT_EQ(CommonFunction::DeltaGameTimeDes(now + 3725.9f), "01:02:05");
    EXPECT_EQ(Commonfun::DeltaGameTimeDes(now - 50.f), "00:00:00");
    EXPECT_EQ(CommonFunction::DeltaGameTimeDes(std::numeric_limits<float>::quiet_NaN()),
              "00:00:00");
    // The value is far beyond the range of a 64-bit integer, so only the return of some text is
    // required, not its digits.
    EXPECT_FALSE(CommonFunction::DeltaGameTimeDes(1e30f).empty());
}

TEST(MotionTiming, ClipLengthsAndComparisons) {
    auto clip = [](std::string name, float length) {
        auto c = std::make_shared<engine::AnimationClip>();
        c->name = std::move(name);
        c->length = length;
        return std::shared_ptr<const engine::AnimationClip>(c);
    };
    const std::vector<std::shared_ptr<const engine::AnimationClip>> clips{
        clip("walk", 1.5f), clip("run", 0.5f), nullptr, clip("walk", 2.f)};
    // The old entry shows that the map is emptied before it is filled.
    OrderedMap<float> lengths{{"stale", 9.f}};
    CommonFunction::ReSolveAnimationClipsLengthToDic(clips, lengths);
    // The null clip is skipped, and of the two clips named "walk" the later one wins, so 2
    // replaces 1.5.
    EXPECT_EQ(lengths, (OrderedMap<float>{{"walk", 2.f}, {"run", 0.5f}}));
    Commonfun::ReSolveAnimationClipsLengthToDic({}, lengths);
    EXPECT_TRUE(lengths.empty());

    struct Case {
        CompareType type;
        float current, target;
        bool result;
    };
    // Equal operands separate the strict operators from the inclusive ones. The last row casts a
    // number outside the handled types and gets false even though 1 equals 1.
    const Case cases[] = {
        {CompareType::Greater, 2, 1, true},
        {CompareType::Greater, 1, 1, false},
        {CompareType::Less, 1, 2, true},
        {CompareType::Less, 2, 2, false},
        {CompareType::Equal, 1, 1, true},
        {CompareType::Equal, 1, 2, false},
        {CompareType::GreaterEqual, 1, 1, true},
        {CompareType::GreaterEqual, 0, 1, false},
        {CompareType::LessEqual, 1, 1, true},
        {CompareType::LessEqual, 2, 1, false},
        {CompareType::NotEqual, 1, 2, true},
        {CompareType::NotEqual, 2, 2, false},
        {static_cast<CompareType>(17), 1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonFunction::HehaviorTreeCompare(c.type, c.current, c.target), c.result)
            << static_cast<int>(c.type);
}

class DeviceState : public ::testing::Test {
  protected:
    // The overrides are static and would otherwise leak into later tests, also when an expectation
    // fails midway.
    void TearDown() override {
        CommonFunction::SetNetworkReachabilityOverride(std::nullopt);
        CommonFunction::SetBatteryLevelOverride(std::nullopt);
    }
};

TEST_F(DeviceState, NetworkStates) {
    struct Case {
        Reach reachability;
        EnumNetWorkState state;
        bool open;
    };
    // An unknown reachability value maps to None and counts as closed, just like No.
    const Case cases[] = {
        {Reach::NotReachable, EnumNetWorkState::No, false},
        {Reach::ReachableViaLocalAreaNetwork, EnumNetWorkState::Wif, true},
        {Reach::ReachableViaCarrierDataNetwork, EnumNetWorkState::Mobile, true},
        {static_cast<Reach>(9), EnumNetWorkState::None, false},
    };
    for (const Case& c : cases) {
        Commonfun::SetNetworkReachabilityOverride(c.reachability);
        EXPECT_EQ(CommonFunction::GetNetWorkState(), c.state);
        EXPECT_EQ(Commonfun::GetNetWorkIsOpen(), c.open);
    }
    // The machine's own answer is always one of the three platform states.
    CommonFunction::SetNetworkReachabilityOverride(std::nullopt);
    EXPECT_NE(CommonFunction::GetNetWorkState(), EnumNetWorkState::None);
}

TEST_F(DeviceState, BatteryAndPermissions) {
    CommonFunction::SetBatteryLevelOverride(0.85f);
    EXPECT_FLOAT_EQ(CommonFunction::GetBatteryLevel(), 85.f);
    // The level is scaled by 100 without clamping, so a reading of -1 comes out as -100. Callers
    // must treat that as no percentage.
    Commonfun::SetBatteryLevelOverride(-1.f);
    EXPECT_EQ(Commonfun::GetBatteryLevel(), -100.f);
    // Seven significant digits survive the text round trip.
    EXPECT_EQ(DeviceProbe::BatteryPercentOf(0.123456789f), 0.1234568f * 100.f);
    EXPECT_EQ(DeviceProbe::BatteryPercentOf(1.f), 100.f);

    CommonFunction::SetBatteryLevelOverride(std::nullopt);
    const float machine = CommonFunction::GetBatteryLevel();
    // With no override the result depends on the machine running the test, so both a real
    // percentage and the scaled -1 are accepted.
    EXPECT_TRUE(machine == -100.f || (machine >= 0.f && machine <= 100.f)) << machine;

    EXPECT_TRUE(CommonFunction::GetUserAuthorization(UserAuthorization::WebCam));
    EXPECT_TRUE(Commonfun::GetUserAuthorization(UserAuthorization::Microphone));
    EXPECT_FALSE(CommonFunction::GetUserAuthorization(static_cast<UserAuthorization>(0)));
}

// ---------------------------------------------------------------------------- callback lists

class Listener : public engine::Component {
  public:
    // Must be set before either callback runs, because both dereference it unconditionally; Make
    // does this.
    std::vector<std::string>* calls = nullptr;
    std::string tag;
    void OnA() { calls->push_back(tag + ".A"); }
    void OnB() { calls->push_back(tag + ".B"); }
};

class CallbackLists : public testing_support::EngineFixture {
  protected:
    Listener* Make(const std::string& tag) {
        // The game object owns the component, so the returned pointer is valid only until that
        // object is destroyed.
        auto* l = engine::GameObject::Create(tag)->AddComponent<Listener>();
        l->calls = &calls;
        l->tag = tag;
        return l;
    }
    // Clears the record first, so the result holds the calls of this run alone, in list order.
    std::vector<std::string> Run(const CommonFunction::ActionList& list) {
        calls.clear();
        Commonfun::InvokeAction(true, list, {});
        return calls;
    }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(CallbackLists, AddActionKeepsOneCallbackPerMethodName) {
    Listener* one = Make("one");
    Listener* two = Make("two");
    CommonFunction::ActionList list;
    CommonFunction::AddAction(ENGINE_METHOD(one, Listener::OnA), "OnA", list);
    CommonFunction::AddAction(ENGINE_METHOD(two, Listener::OnA), "OnA", list);  // same name
    // The qualified spelling is refused as well, and a different target does not help: the name
    // alone decides, and one's OnA is already listed.
    Commonfun::AddAction(ENGINE_METHOD(two, Listener::OnA), "Listener::OnA", list);
    CommonFunction::AddAction(ENGINE_METHOD(two, Listener::OnB), "OnB", list);
    EXPECT_EQ(Run(list), (Calls{"one.A", "two.B"}));

    // Closures record no method name, so no name matches them.
    CommonFunction::AddAction(CommonFunction::VoidDelegate([this] { calls.push_back("c1"); }), "",
                              list);
    CommonFunction::AddAction(CommonFunction::VoidDelegate([this] { calls.push_back("c2"); }), "",
                              list);
    CommonFunction::AddAction({}, "OnC", list);  // an empty callback adds nothing
    EXPECT_EQ(Run(list), (Calls{"one.A", "two.B", "c1", "c2"}));
}

TEST_F(CallbackLists, RemoveActionTakesTheLastEqualCallback) {
    Listener* one = Make("one");
    Listener* two = Make("two");
    // The same callback stands at both ends, so the remaining order reveals which copy was
    // removed: one.A before two.B means the last one went.
    CommonFunction::ActionList list{ENGINE_METHOD(one, Listener::OnA),
                                    ENGINE_METHOD(two, Listener::OnB),
                                    ENGINE_METHOD(one, Listener::OnA)};
    CommonFunction::RemoveAction(ENGINE_METHOD(one, Listener::OnA), list);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(Run(list), (Calls{"one.A", "two.B"}));
    // Equality needs both target and method to match. The list holds one's OnA and two's OnB, so
    // two's OnA finds nothing and the size stays 2.
    Commonfun::RemoveAction(ENGINE_METHOD(two, Listener::OnA), list);  // not in the list
    EXPECT_EQ(list.size(), 2u);
    CommonFunction::RemoveAction(ENGINE_METHOD(two, Listener::OnB), list);
    CommonFunction::RemoveAction(ENGINE_METHOD(one, Listener::OnA), list);
    EXPECT_TRUE(list.empty());
    CommonFunction::RemoveAction(ENGINE_METHOD(one, Listener::OnA), list);
    EXPECT_TRUE(list.empty());
}

TEST_F(CallbackLists, DestroyedTargetsAreSkippedAndDropped) {
    Listener* one = Make("one");
    Listener* gone = Make("gone");
    CommonFunction::ActionList list;
    CommonFunction::AddAction(ENGINE_METHOD(gone, Listener::OnA), "OnA", list);
    CommonFunction::AddAction(ENGINE_METHOD(one, Listener::OnB), "OnB", list);
    // Bound while the target is still alive, so the later call has to notice the destruction by
    // itself.
    const CommonFunction::VoidDelegate single = ENGINE_METHOD(gone, Listener::OnB);
    engine::Object::DestroyImmediate(
        gone->gameObject());  // freed now: calls would be use-after-free

    EXPECT_EQ(Run(list), (Calls{"one.B"}));
    calls.clear();
    CommonFunction::InvokeVoidDelegate(single);
    CommonFunction::InvokeVoidDelegate({});
    EXPECT_TRUE(calls.empty());

    // A dead callback no longer blocks its method name.
    CommonFunction::AddAction(ENGINE_METHOD(one, Listener::OnA), "OnA", list);
    // The size stays 2 because adding removed the dead entry and then appended the new one, which
    // is why one.A now runs after one.B.
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(Run(list), (Calls{"one.B", "one.A"}));

    calls.clear();
    CommonFunction::InvokeVoidDelegate(ENGINE_METHOD(one, Listener::OnA));
    EXPECT_EQ(calls, Calls{"one.A"});
}

TEST_F(CallbackLists, InvokeActionChoosesAListAndSurvivesChanges) {
    Listener* one = Make("one");
    Listener* two = Make("two");
    CommonFunction::ActionList yes{ENGINE_METHOD(one, Listener::OnA),
                                   ENGINE_METHOD(two, Listener::OnA)};
    CommonFunction::ActionList no{ENGINE_METHOD(two, Listener::OnB)};
    Commonfun::InvokeAction(false, yes, no);
    EXPECT_EQ(calls, Calls{"two.B"});
    calls.clear();
    Commonfun::InvokeAction(true, yes, {});
    EXPECT_EQ(calls, (Calls{"one.A", "two.A"}));
    calls.clear();
    Commonfun::InvokeAction(false, yes, {});
    EXPECT_TRUE(calls.empty());

    // A callback that destroys a later target and grows its own list while the list runs.
    CommonFunction::ActionList self;
    // The 64 additions are enough to make a vector move its storage, so the run must not depend on
    // references into the live list. The callback is tied to one, which stays alive.
    self.push_back(engine::Delegate<void()>::Owned(one, [&] {
        engine::Object::DestroyImmediate(two->gameObject());
        for (int i = 0; i < 64; ++i)
            CommonFunction::AddAction(CommonFunction::VoidDelegate([] {}), "", self);
    }));
    self.push_back(ENGINE_METHOD(two, Listener::OnA));
    calls.clear();
    Commonfun::InvokeAction(true, self, {});
    // The second entry was alive when the run began, so liveness has to be tested right before
    // each call and not once at the start.
    EXPECT_TRUE(calls.empty());
    // Two original entries plus 64 additions minus the dead one make 65.
    EXPECT_EQ(self.size(), 65u);  // the dead callback was dropped by the additions
}

}  // namespace
