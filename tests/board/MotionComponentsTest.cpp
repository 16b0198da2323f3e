// The board's pools, particle returns and small motion components, stepped headless at a
// fixed frame time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/AddTimeProgress.h"
#include "board/CollectMoveContorl.h"
#include "board/EffectPool.h"
#include "board/Follow3DTarget.h"
#include "board/FollowChessboardOffset.h"
#include "board/GravitySystem.h"
#include "board/GridPrefabAniControll.h"
#include "board/MoveImage.h"
#include "board/animationEvent.h"
#include "board/doMoveBybesizer.h"
#include "board/huojian1.h"
#include "board/playFbxAnimation.h"
#include "board/shakeBoard.h"
#include "board/spineMove.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "framework/ConfigSpeed.h"
#include "framework/ConfigTime.h"
#include "framework/DispathMethod.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr const char* kView = "MotionTestView";
// This name keys both the template registry and the pools, so the plays, the idle counts and the
// keyframe test below must all use the same string.
constexpr const char* kEffect = "MotionTestEffect";

// SetUp runs this before each test in the process, so the Has checks keep a template that an
// earlier test registered from being registered a second time.
void RegisterTestTemplates() {
    if (!engine::Templates::Has(kView))
        engine::Templates::Register(
            kView, [](engine::Transform* parent) { return GameObject::Create(kView, parent); });
    if (!engine::Templates::Has(kEffect))
        engine::Templates::Register(kEffect, [](engine::Transform* parent) {
            GameObject* go = GameObject::Create(kEffect, parent);
            // The effect's scale is put on its child and not on the object itself, so the template
            // needs one for the scale check to read through GetChild(0).
            GameObject::Create("Particles", go->transform());
            return go;
        });
}

// Puts a shared setting back when the test ends, passed or not.
struct KeepSetting {
    // Held by reference, so the owner of the setting must outlive the guard. Create the guard
    // before the new value is written, or the changed value is what gets saved.
    float& value;
    float saved;
    explicit KeepSetting(float& v) : value(v), saved(v) {}
    // A failed ASSERT returns from the test body early. The destructor still runs then, so later
    // tests don't inherit the changed setting.
    ~KeepSetting() { value = saved; }
};

// Bounds the length of the difference, not each axis: with eps 0.001, an error of 0.0008 on two
// axes has length 0.00113 and fails.
bool Near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    return Vector3::Distance(a, b) <= eps;
}

class MotionComponents : public BoardFixture {
  protected:
    // The base SetUp has to come first, because the effect root is read from the manager that it
    // leaves in place. A failed ASSERT here makes the test framework skip the test body.
    void SetUp() override {
        BoardFixture::SetUp();
        RegisterTestTemplates();
        root = EffectManager::_instance->_effectRoot.get();
        ASSERT_NE(root, nullptr);
    }
    // Steps `seconds` of fixed frames.
    void StepSeconds(float seconds) { Step(static_cast<int>(std::ceil(seconds / kFrame))); }

    // Borrowed from the effect manager, never destroyed here. A null parent passed to the pool
    // stands for this object.
    engine::Transform* root = nullptr;
};

// ---------------------------------------------------------------- object pool

TEST_F(MotionComponents, UnknownNameGetsANewActiveObjectUnderTheEffectRoot) {
    GameObject* go = EffectManager::getPoolObj(kView, nullptr);
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->transform()->parent(), root);
    // A name without a template gives null, not an empty object, so callers have to check the
    // result.
    EXPECT_EQ(EffectManager::getPoolObj("NoSuchTemplate", nullptr), nullptr);
}

TEST_F(MotionComponents, HandedBackObjectIsKeptAndHandedOutAgain) {
    // A parent other than the effect root makes both moves visible: back under the root on return,
    // and under the holder again on reuse.
    GameObject* holder = GameObject::Create("holder");
    GameObject* go = EffectManager::getPoolObj(kView, holder->transform());
    ASSERT_NE(go, nullptr);
    // The Ref turns false once its object is destroyed, which the raw pointer could not show.
    engine::Ref<GameObject> ref = go;
    EffectManager::addGameObjPool(kView, go);
    // Destruction through Destroy is deferred, so a few frames must pass before the Ref can prove
    // that the object was kept.
    Step(3);
    ASSERT_TRUE(ref) << "the pool never destroys what it keeps";
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(go->transform()->parent(), root);
    EXPECT_EQ(EffectManager::IdleCount(kView), 1);

    // A second hand-back of the same object must not let two users take it.
    EffectManager::addGameObjPool(kView, go);
    EXPECT_EQ(EffectManager::IdleCount(kView), 1);

    GameObject* again = EffectManager::getPoolObj(kView, holder->transform());
    EXPECT_EQ(again, go);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform()->parent(), holder->transform());
    EXPECT_EQ(EffectManager::IdleCount(kView), 0);
    // The one idle object is in use again, so the count is zero and this call has to create
    // another instead of sharing it.
    EXPECT_NE(EffectManager::getPoolObj(kView, nullptr), go) << "nothing idle: a new one";
}

TEST_F(MotionComponents, DestroyedObjectAtTheFrontIsDroppedForANewOne) {
    GameObject* first = EffectManager::getPoolObj(kView, nullptr);
    EffectManager::addGameObjPool(kView, first);
    // Destroying the object behind the pool's back leaves a dead entry in the queue, and the next
    // request has to get past it.
    engine::Object::DestroyImmediate(first);
    GameObject* go = EffectManager::getPoolObj(kView, nullptr);
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->activeSelf());
    // Zero shows two things: the dead entry is gone, and the replacement is not listed while it is
    // in use. The queue holds idle objects, not those handed out.
    EXPECT_EQ(EffectManager::_instance->mGameObjPool.at(kView).size(), 0u);
}

TEST_F(MotionComponents, ManagerPrewarmsBothPoolsWhenItBegins) {
    GameObject* holder = GameObject::Create("prewarm");
    auto* manager = holder->AddComponent<EffectManager>();
    // The root and both lists must be filled before the first step, since that is when the manager
    // reads them and takes over as the shared instance.
    manager->_effectRoot = root;
    // The unknown name checks that an entry without a template is passed over: the other entries
    // must still reach their full counts.
    manager->defaultPoolList = {{kView, 2}, {"NoSuchTemplate", 1}};
    manager->particlPoolList = {{kEffect, 3}};
    Step(1);
    EXPECT_EQ(EffectManager::_instance.get(), manager);
    EXPECT_EQ(EffectManager::IdleCount(kView), 2);
    EXPECT_EQ(EffectManager::IdleEffectCount(kEffect), 3);
    for (const auto& ref : manager->mGameObjPool.at(kView)) {
        ASSERT_TRUE(ref);
        EXPECT_FALSE(ref->activeSelf());
    }
    // This pool maps a name to a pointer to its queue, hence the extra dereference, and the queue
    // holds EffectPool components where the other holds game objects.
    for (const auto& effect : *manager->m_objectPool.at(kEffect)) {
        ASSERT_TRUE(effect);
        EXPECT_FALSE(effect->gameObject()->activeSelf());
    }
}

// ---------------------------------------------------------------- particle effects

TEST_F(MotionComponents, PlayedEffectReturnsToItsPoolAfterItsTime) {
    // The z of 7 is dropped on purpose: the effect is expected at the given x and y with z 0.
    GameObject* go = EffectManager::PlayEffectByPosition(kEffect, {1.5f, -2.f, 7.f});
    ASSERT_NE(go, nullptr);
    auto* effect = go->GetComponent<EffectPool>();
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->DefTime, 4.f);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(Near(go->transform()->position(), {1.5f, -2.f, 0}, 1e-4f));
    const float s = gameConstData::CurrentScale();
    EXPECT_TRUE(Near(go->transform()->GetChild(0)->localScale(), {s, s, s}));
    EXPECT_EQ(EffectManager::IdleEffectCount(kEffect), 0);

    // The two steps straddle the default time of 4 s: 3.8 s must leave the effect playing, and 4.2
    // s in total must have returned it.
    StepSeconds(3.8f);
    EXPECT_TRUE(go->activeSelf()) << "still playing before its time";
    StepSeconds(0.4f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(EffectManager::IdleEffectCount(kEffect), 1);

    // The next play takes the same instance.
    EXPECT_EQ(EffectManager::PlayEffectByPosition(kEffect, {0, 0, 0}), go);
    EXPECT_EQ(EffectManager::IdleEffectCount(kEffect), 0);
}

TEST_F(MotionComponents, OverlappingPlaysGrowThePool) {
    GameObject* a = EffectManager::PlayEffectByPosition(kEffect, {0, 0, 0});
    // The first effect is a few frames into its 4 s when the second is asked for, so nothing is
    // idle and the pool has to create a second instance.
    Step(5);
    engine::Transform* place = GameObject::Create("place")->transform();
    place->set_position({3, 4, 0});
    GameObject* b = EffectManager::PlayEffect(kEffect, place, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(Near(b->transform()->position(), {3, 4, 0}));
    // Counted from the later play, so 4.2 s is past the end of both effects and two instances lie
    // idle.
    StepSeconds(4.2f);
    EXPECT_EQ(EffectManager::IdleEffectCount(kEffect), 2);
}

TEST_F(MotionComponents, ChangedDefTimeAndDestroyedEffects) {
    GameObject* go = EffectManager::PlayEffectByPosition(kEffect, {0, 0, 0});
    StepSeconds(4.2f);
    ASSERT_EQ(EffectManager::IdleEffectCount(kEffect), 1);
    // Set while the effect is idle, so it governs the next play. The 1.1 s stepped below would be
    // far too short for the default of 4 s.
    go->GetComponent<EffectPool>()->SetDefTime(1.f);
    ASSERT_EQ(EffectManager::PlayEffectByPosition(kEffect, {0, 0, 0}), go);
    StepSeconds(1.1f);
    EXPECT_EQ(EffectManager::IdleEffectCount(kEffect), 1) << "back after its own time";

    // An effect destroyed while idle does not block its name.
    engine::Object::DestroyImmediate(go);
    GameObject* next = EffectManager::PlayEffectByPosition(kEffect, {0, 0, 0});
    ASSERT_NE(next, nullptr);
    // One destroyed while playing is not put back, and its return does not crash.
    engine::Object::Destroy(next);
    // Waits past the default 4 s, so that the return of the destroyed effect comes due and has its
    // chance to go wrong.
    StepSeconds(4.2f);
    EXPECT_EQ(EffectManager::IdleEffectCount(kEffect), 0);

    ClearLog();
    // A null place is refused with a log entry, while the overload taking a position has no place
    // to miss and fails just for an unknown name.
    EXPECT_EQ(EffectManager::PlayEffect(kEffect, nullptr, false), nullptr);
    EXPECT_TRUE(Logged("has no place"));
    EXPECT_EQ(EffectManager::PlayEffectByPosition("NoSuchTemplate", {0, 0, 0}), nullptr);
}

// ---------------------------------------------------------------- Bezier mover

TEST_F(MotionComponents, BezierMoverFollowsTheCurveAndCallsBackOnce) {
    struct Case {
        float duration;
        int framesBefore;  // frames in its time; one fewer must leave it running
    };
    // The zero duration skips the checks made on the way and must still land and call back within
    // the two steps below, without dividing by the duration here.
    for (const Case c : {Case{0.5f, 30}, Case{1.f, 60}, Case{0.f, 0}}) {
        SCOPED_TRACE(c.duration);
        GameObject* go = GameObject::Create("flier");
        auto* mover = go->AddComponent<doMoveBybesizer>();
        int calls = 0;
        GameObject* calledWith = nullptr;
        // The z of 5 on all three points must not reach the object: both the midway and the final
        // position are expected at z 0.
        const Vector3 p0{0, 0, 5}, p1{100, 200, 5}, p2{300, 0, 5};
        mover->doMoveToBezier2ByPosition(p0, p1, p2, c.duration, [&](GameObject* moved) {
            ++calls;
            calledWith = moved;
        });
        if (c.framesBefore > 0) {
            Step(c.framesBefore / 2);
            // The fraction comes from the mover's own elapsed time, so the check does not depend
            // on which frame it began counting.
            const float t = mover->startTime / c.duration;
            // The quadratic Bezier weights are (1-t)^2, 2(1-t)t and t^2. At t = 0.5 they are 0.25,
            // 0.5 and 0.25, which puts the object at x = 0.5 * 100 + 0.25 * 300 = 125 and y = 0.5
            // * 200 = 100.
            const Vector3 expected = p0 * ((1 - t) * (1 - t)) +
                                     Vector3{100, 200, 0} * (2 * (1 - t) * t) +
                                     Vector3{300, 0, 0} * (t * t);
            EXPECT_TRUE(Near(go->transform()->localPosition(), {expected.x, expected.y, 0}, 1e-2f));
            // Stops one frame short of the duration: for 30 frames it is 15 + 14 = 29, for 60 it
            // is 30 + 29 = 59.
            Step(c.framesBefore - c.framesBefore / 2 - 1);
            EXPECT_EQ(calls, 0) << "not past its time yet";
        }
        // Two steps carry 29 frames to 31, which is past the end even if rounding makes the
        // thirtieth frame fall just short.
        Step(2);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(calledWith, go);
        EXPECT_EQ(go->transform()->localPosition(), Vector3(300, 0, 0));
        Step(30);
        EXPECT_EQ(calls, 1) << "one move per component";
    }
}

TEST_F(MotionComponents, BezierMoverDestroyedMidwayNeverCallsBack) {
    GameObject* go = GameObject::Create("flier");
    int calls = 0;
    go->AddComponent<doMoveBybesizer>()->doMoveToBezier2ByPosition(
        {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, 0.5f, [&](GameObject*) { ++calls; });
    // Ten frames are a third of the half second. The sixty that follow run well past the time when
    // the callback would have been due.
    Step(10);
    engine::Object::Destroy(go);
    Step(60);
    EXPECT_EQ(calls, 0);
}

// ---------------------------------------------------------------- pull to a point

TEST_F(MotionComponents, GravityPullsTheObjectOntoThePointAndStops) {
    // Each value of type must end on the same point; objects are created anew per round so no
    // speed carries over.
    for (int limit = 0; limit <= 3; ++limit) {
        SCOPED_TRACE(limit);
        GameObject* point = GameObject::Create("point");
        point->transform()->set_position({2, 3, 0});
        GameObject* go = GameObject::Create("pulled");
        go->transform()->set_position({-1, -2, 0});
        auto* pull = go->AddComponent<GravitySystem>();
        pull->type = limit;
        pull->m_g = 200;
        pull->m_gravityPoint = point->transform();
        // The component clears its own target on arrival, and that is the signal awaited here.
        // Without it the pull would act on the object again and the rest check below would fail.
        ASSERT_TRUE(StepUntil([&] { return !pull->m_gravityPoint; }, 600));
        EXPECT_TRUE(Near(go->transform()->position(), {2, 3, 0}));
        const Vector3 rest = go->transform()->position();
        Step(10);
        EXPECT_EQ(go->transform()->position(), rest) << "idle after arrival";
    }
}

TEST_F(MotionComponents, GravityLaunchIsAMostlyDownwardRandomSpeed) {
    // The launch is random, so one sample would prove little. The bounds have to hold for each of
    // the twenty.
    for (int i = 0; i < 20; ++i) {
        GameObject* go = GameObject::Create("launched");
        auto* pull = go->AddComponent<GravitySystem>();
        // The flag is a request that a single step consumes: it sets the speed once and then
        // clears the flag.
        pull->isSetSpeed = true;
        Step(1);
        EXPECT_FALSE(pull->isSetSpeed);
        const float force = std::hypot(pull->m_speedX, pull->m_speedY);
        EXPECT_GE(force, 299.f);
        EXPECT_LE(force, 499.5f);
        // Measured from straight up, 150 and 209 degrees have cosines of about -0.866 and -0.875,
        // with -1 between them at 180. The downward part is thus at least 0.866 of the force, and
        // 0.8 leaves room for rounding.
        EXPECT_LT(pull->m_speedY, -0.8f * force) << "angles 150..209 point down";
        EXPECT_EQ(go->transform()->position(), Vector3()) << "no point: the launch only sets speed";
        engine::Object::DestroyImmediate(go);
    }
}

// ---------------------------------------------------------------- board offset follower

TEST_F(MotionComponents, FollowersTrackTheOffsetsUntilTheGroupIsRemoved) {
    GameObject* plain = GameObject::Create("plain");
    plain->transform()->set_localPosition({10, 20, 0});
    auto* a = plain->AddComponent<FollowChessboardOffset>();
    GameObject* bottom = GameObject::Create("bottom");
    bottom->transform()->set_localPosition({-5, 0, 1});
    auto* b = bottom->AddComponent<FollowChessboardOffset>();
    b->isBottomGrid = true;
    // The follower takes its base position on this step, so the local positions and isBottomGrid
    // are set beforehand. Later offsets are added to that base.
    Step(1);
    EXPECT_EQ(a->originalPos, Vector3(10, 20, 0));

    // This event moves both kinds of follower along y alone: 20 + 30 = 50 for the plain one and 0
    // + 30 = 30 for the bottom one.
    DispathMethod::dispathEvent(FollowChessboardOffset::FollowOffset, 30.f);
    EXPECT_EQ(plain->transform()->localPosition(), Vector3(10, 50, 0));
    EXPECT_EQ(bottom->transform()->localPosition(), Vector3(-5, 30, 1));
    DispathMethod::dispathEvent(FollowChessboardOffset::FollowOffsetBottomGrid, -40.f);
    EXPECT_EQ(plain->transform()->localPosition(), Vector3(10, 50, 0)) << "not a bottom follower";
    // Measured from the base of 0, giving -40. Adding to the current 30 would give -10.
    EXPECT_EQ(bottom->transform()->localPosition(), Vector3(-5, -40, 1));
    // Offsets replace each other, they do not add up.
    DispathMethod::dispathEvent(FollowChessboardOffset::FollowOffset, 5.f);
    // Again from the base: 20 + 5 = 25, where summed offsets would give 55.
    EXPECT_EQ(plain->transform()->localPosition(), Vector3(10, 25, 0));

    ClearLog();
    // The event carries a value of any type, so the follower checks it. A string is logged and
    // leaves the position as it was.
    DispathMethod::dispathEvent(FollowChessboardOffset::FollowOffset, std::string("x"));
    EXPECT_TRUE(Logged("not a number"));
    EXPECT_EQ(plain->transform()->localPosition(), Vector3(10, 25, 0));

    // Removing one follower removes the whole group.
    engine::Object::Destroy(bottom);
    Step(1);
    // The surviving follower would move to 20 + 99 = 119 if it still listened.
    DispathMethod::dispathEvent(FollowChessboardOffset::FollowOffset, 99.f);
    EXPECT_EQ(plain->transform()->localPosition(), Vector3(10, 25, 0));
}

// ---------------------------------------------------------------- piece shake

TEST_F(MotionComponents, ShakeReturnsThePieceToItsPlaceAndRemovesItself) {
    KeepSetting keep(ConfigSpeed::i()->boardShakeTime);
    ConfigSpeed::i()->boardShakeTime = 1.f;
    GameObject* piece = GameObject::Create("piece");
    piece->transform()->set_position({1, 2, 3});
    auto* shake = piece->AddComponent<shakeBoard>();
    int calls = 0;
    const float start = engine::Time::time();
    // Stays negative until the callback runs, so a missing callback cannot pass for an early end.
    float endedAt = -1;
    shake->statShake([&] {
        ++calls;
        endedAt = engine::Time::time() - start;
    });
    bool moved = false;
    // Fifty frames are about 0.83 s, inside the 1 s shake, so the samples are taken while the
    // piece is still shaking. The test on calls leaves the loop should the shake end sooner.
    for (int i = 0; i < 50 && calls == 0; ++i) {
        Step(1);
        const Vector3 d = piece->transform()->position() - Vector3{1, 2, 3};
        EXPECT_LE(std::fabs(d.x), 0.02f + 1e-6f);
        EXPECT_LE(std::fabs(d.y), 0.02f + 1e-6f);
        EXPECT_LE(std::fabs(d.z), 0.02f + 1e-6f);
        // Without this a piece that never moves would pass the three bounds above.
        moved = moved || d.magnitude() > 0;
    }
    EXPECT_TRUE(moved);
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }, 240));
    EXPECT_NEAR(endedAt, 1.f, 0.1f);
    EXPECT_EQ(piece->transform()->position(), Vector3(1, 2, 3));
    // The component outlives its own callback and is gone a step later, so the check for it needs
    // one more frame.
    Step(1);
    EXPECT_EQ(piece->GetComponent<shakeBoard>(), nullptr);
    Step(60);
    EXPECT_EQ(calls, 1);

    // A second shake after the first adds a new component.
    auto* second = piece->AddComponent<shakeBoard>();
    second->statShake([&] { ++calls; });
    ASSERT_TRUE(StepUntil([&] { return calls == 2; }, 240));
    EXPECT_EQ(piece->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(MotionComponents, ShakeAskedTwiceCallsBothAndADestroyedPieceNone) {
    GameObject* piece = GameObject::Create("piece");
    auto* shake = piece->AddComponent<shakeBoard>();
    int first = 0, second = 0;
    shake->statShake([&] { ++first; });
    Step(10);
    // Asked ten frames into the first shake, so it joins the one already running: both callbacks
    // are due by the time the first is seen.
    shake->statShake([&] { ++second; });
    ASSERT_TRUE(StepUntil([&] { return first > 0; }, 240));
    EXPECT_EQ(second, 1);
    // Half a second more shows that the second request did not start another round that calls the
    // first callback again.
    Step(30);
    EXPECT_EQ(first, 1);

    GameObject* doomed = GameObject::Create("doomed");
    int calls = 0;
    doomed->AddComponent<shakeBoard>()->statShake([&] { ++calls; });
    Step(10);
    engine::Object::Destroy(doomed);
    // The frames run on after the destruction to show that the pending callback dies with the
    // component.
    Step(120);
    EXPECT_EQ(calls, 0);
}

// ---------------------------------------------------------------- rocket flight

TEST_F(MotionComponents, RocketFlightHoldsTheEffectCountUntilItEnds) {
    KeepSetting keep(ConfigTime::i()->m_RocketMove);
    // The flight time computed below divides by 700, so this value and that divisor have to change
    // together.
    ConfigTime::i()->m_RocketMove = 0.1f;  // 700 units a second
    GameObject* go = GameObject::Create("rocket");
    auto* move = go->AddComponent<spineMove>();
    auto* rocket = go->AddComponent<huojian1>();
    // The rocket destroys its own object, so the raw pointers above must not be used after the
    // flight and the Ref is what tells whether it is still there.
    engine::Ref<GameObject> ref = go;
    rocket->SetInit({4, 4}, WardType::Right, nullptr);
    // The count rises as soon as the flight is set up, before any step. The board counts as busy
    // while it is above zero, so each flight must give back exactly what it took.
    EXPECT_EQ(GameControll::GameBoomCount(), 1);
    EXPECT_EQ(move->posMoveList.front(), GameControll::getPositionByPoint(4, 4, 0));
    // A flight across the screen's width at 700 units a second. Half of it must leave the rocket
    // alive, and the remainder plus 0.1 s must see it gone.
    const float seconds = static_cast<float>(engine::Screen::width()) / 700.f;
    StepSeconds(seconds * 0.5f);
    EXPECT_TRUE(ref);
    StepSeconds(seconds * 0.5f + 0.1f);
    EXPECT_FALSE(ref) << "the rocket removes itself at the end";
    EXPECT_EQ(GameControll::GameBoomCount(), 0);

    // Destroyed on the way, it still gives the count back.
    GameObject* other = GameObject::Create("rocket2");
    // Started without the other component, which shows that spineMove itself raises the count and
    // lowers it again when destroyed.
    other->AddComponent<spineMove>()->domove({0, 5000, 0});
    EXPECT_EQ(GameControll::GameBoomCount(), 1);
    Step(3);
    engine::Object::Destroy(other);
    Step(1);
    EXPECT_EQ(GameControll::GameBoomCount(), 0);

    // No time per cell: it lands on the next step.
    ConfigTime::i()->m_RocketMove = 0.f;
    engine::Ref<GameObject> quick = GameObject::Create("rocket3");
    quick->AddComponent<spineMove>()->domove({10, 0, 0});
    Step(2);
    EXPECT_FALSE(quick);
    EXPECT_EQ(GameControll::GameBoomCount(), 0);
}

// ---------------------------------------------------------------- goal flier

TEST_F(MotionComponents, CollectFlierArrivesOnceAndGoesBackToItsPool) {
    GameObject* target = GameObject::Create("goal");
    target->transform()->set_position({0, 4, 0});
    MoveImage* flier = CollectMoveContorl::GetItem();
    ASSERT_NE(flier, nullptr);
    GameObject* go = flier->gameObject();
    EXPECT_EQ(go->transform()->parent(), root);
    int arrived = 0, entry = 0;
    flier->m_MoveSystem->m_funtionFinish.push_back([&] { ++arrived; });
    // The name must match the one the flight dispatches on arrival, which is built from the flier
    // object's instance id and is therefore different for each flier.
    const std::string entryName = "EntryPool" + std::to_string(go->GetInstanceID());
    DispathMethod::registerEvent(entryName,
                                 DispathMethod::MethodDelgate([&](const std::any&) { ++entry; }));
    CollectMoveContorl::OnPlayItem(flier, {0, -2, 0}, target->transform(), 180.f, 360.f, 4.f, 4.f,
                                   engine::AnimationCurve::Linear(0, 1, 1, 0.5f),
                                   engine::AnimationCurve::Linear(0, 1, 1, 0), 1.2f);
    EXPECT_FALSE(flier->m_MoveSystem->isAngleToMove);
    EXPECT_TRUE(Near(go->transform()->position(), {0, -2, 0}));
    ASSERT_TRUE(StepUntil([&] { return arrived > 0; }, 600));
    EXPECT_EQ(entry, 1);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(EffectManager::IdleCount(CollectMoveContorl::kTemplate), 1);
    Step(60);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(CollectMoveContorl::GetItem(), flier) << "the pooled flier is reused";
    // The finished flight has to empty this list before reuse, or the next user of the flier would
    // also set off the callbacks of the previous one.
    EXPECT_TRUE(flier->m_MoveSystem->m_funtionFinish.empty()) << "without the last callbacks";
    // The handler holds a reference to a local counter, so it must be unregistered before the test
    // function returns.
    DispathMethod::removeEvent(entryName);
}

TEST_F(MotionComponents, CollectFlierSurvivesItsTargetOrItsOwnDestruction) {
    GameObject* target = GameObject::Create("goal");
    // Far enough away that the flier is still under way after five frames, when its target is
    // destroyed.
    target->transform()->set_position({0, 40, 0});
    MoveImage* flier = CollectMoveContorl::GetItem();
    int arrived = 0;
    flier->m_MoveSystem->m_funtionFinish.push_back([&] { ++arrived; });
    CollectMoveContorl::OnPlayItem(flier, {0, 0, 0}, target->transform(), 0, 90, 1, 0,
                                   engine::AnimationCurve::Constant(0, 1, 1),
                                   engine::AnimationCurve::Constant(0, 1, 1), 1);
    Step(5);
    engine::Object::Destroy(target);
    Step(2);
    // Losing the target counts as finishing: the callbacks run and the flier returns to its pool,
    // so whoever waits for it is not left hanging.
    EXPECT_EQ(arrived, 1) << "a flight without target ends";
    EXPECT_EQ(EffectManager::IdleCount(CollectMoveContorl::kTemplate), 1);

    MoveImage* again = CollectMoveContorl::GetItem();
    GameObject* goal = GameObject::Create("goal2");
    goal->transform()->set_position({0, 40, 0});
    CollectMoveContorl::OnPlayItem(again, {0, 0, 0}, goal->transform(), 0, 90, 1, 0,
                                   engine::AnimationCurve::Constant(0, 1, 1),
                                   engine::AnimationCurve::Constant(0, 1, 1), 1);
    Step(5);
    // Now the flier goes while its target stays. The two seconds of steps after it must run
    // without the flight, and the arrival count stays at one.
    engine::Object::Destroy(again->gameObject());
    Step(120);
    EXPECT_EQ(arrived, 1);
}

// ---------------------------------------------------------------- view components

TEST_F(MotionComponents, TileShowsOnlyTheChosenBorderPieces) {
    GameObject* tileObject = engine::Templates::Instantiate("ligthButtomGrid", nullptr);
    ASSERT_NE(tileObject, nullptr);
    auto* tile = tileObject->GetComponent<GridImage_Di>();
    ASSERT_EQ(tile->frameList.size(), 16u);
    // Everything is switched on first, so an empty result below proves that the pieces were hidden
    // and not merely off from the start.
    for (const auto& piece : tile->frameList) piece->SetActive(true);
    tile->hiddenAllFrame();
    EXPECT_TRUE(tile->ShownFrames().empty());
    // The second argument is isOutSide and the third isLine. An edge looks at isLine, so this
    // shows piece 0; the corner after it looks at isOutSide and shows piece 14.
    tile->addFrame(GRID_UP, false, true);
    tile->addFrame(GRID_RIGHT_UP, true, false);
    // 0 and 9 are not among the eight directions and must add nothing, even with both flags set.
    tile->addFrame(0, true, true);
    tile->addFrame(9, true, true);
    EXPECT_EQ(tile->ShownFrames(), (std::vector<int>{0, 14}));

    struct Case {
        int direction;
        bool flag;
        int index;
    };
    // Each direction owns two neighbouring pieces, the even index for a true flag and the odd one
    // after it for false. The pairs do not follow the numeric order of the directions, so they are
    // written out.
    const Case cases[] = {
        {GRID_UP, true, 0},          {GRID_UP, false, 1},          {GRID_DOWN, true, 2},
        {GRID_DOWN, false, 3},       {GRID_LEFT, true, 4},         {GRID_LEFT, false, 5},
        {GRID_RIGHT, true, 6},       {GRID_RIGHT, false, 7},       {GRID_LEFT_DOWN, true, 8},
        {GRID_LEFT_DOWN, false, 9},  {GRID_LEFT_UP, true, 10},     {GRID_LEFT_UP, false, 11},
        {GRID_RIGHT_DOWN, true, 12}, {GRID_RIGHT_DOWN, false, 13}, {GRID_RIGHT_UP, true, 14},
        {GRID_RIGHT_UP, false, 15}};
    for (const Case& c : cases) {
        // Relies on the direction values: the four edges come first, up to GRID_LEFT, and the
        // corners lie above it.
        const bool edge = c.direction <= GRID_LEFT;
        // Edges choose by isLine, corners by isOutSide; the other flag must not matter.
        EXPECT_EQ(
            GridImage_Di::FrameIndex(c.direction, edge ? !c.flag : c.flag, edge ? c.flag : !c.flag),
            c.index)
            << c.direction << " " << c.flag;
    }
}

TEST_F(MotionComponents, KeyframeReceiversCallBackPlayAndLog) {
    std::vector<std::string> sounds;
    BoardServices::playSound = [&](std::string_view id) { sounds.emplace_back(id); };
    GameObject* view = GameObject::Create("view");
    view->transform()->set_position({2, 1, 0});
    auto* control = view->AddComponent<GridPrefabAniControll>();
    auto* events = view->AddComponent<animationEvent>();
    (void)events;
    int calls = 0;
    ClearLog();
    // The view has no animator, so this logs the lack of one yet still stores the callback, which
    // the keyframe events below then reach.
    control->playAni("playState", 2, [&] { ++calls; });
    EXPECT_TRUE(Logged("no animator"));
    // Delivers an event by function name to the components on the view, the way a keyframe of a
    // clip would, so no clip has to be played.
    auto send = [&](const std::string& fn, const std::string& text = {}) {
        engine::AnimationEvent e;
        e.functionName = fn;
        e.stringParameter = text;
        return engine::AnimationEvents::Send(view, e);
    };
    EXPECT_TRUE(send("callAction"));
    // Sent twice because the callback is kept after use; it is forgotten on reset, not on the
    // first call.
    EXPECT_TRUE(send("callAction"));
    EXPECT_EQ(calls, 2);
    control->resetGridState();
    send("callAction");
    EXPECT_EQ(calls, 2) << "the reset forgets the callback";

    send("eventContorlPlaySound", "");
    send("eventContorlPlaySound", "SoundBomb2");
    EXPECT_EQ(sounds, (std::vector<std::string>{"SoundBomb2"}));

    ASSERT_TRUE(send("eventContorlPlayPartill", kEffect));
    // The play creates the pool entry for this name. The idle count reaches one after the default
    // 4 s have passed.
    ASSERT_EQ(EffectManager::_instance->m_objectPool.count(kEffect), 1u);
    StepSeconds(4.2f);
    EXPECT_EQ(EffectManager::IdleEffectCount(kEffect), 1);

    ClearLog();
    send("Sound", "no_such_clip");
    send("Effects", "boom");
    EXPECT_TRUE(Logged("帧事件音效：no_such_clip"));
    EXPECT_TRUE(Logged("帧事件特效："));
}

TEST_F(MotionComponents, ModelAnimationRemovesItsObjectAfterItsClip) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Take 001";
    clip->length = 0.5f;
    clip->legacy = true;
    GameObject* go = GameObject::Create("model");
    auto* player = go->AddComponent<engine::Animation>();
    player->AddClip(clip, "Take 001");
    auto* fbx = go->AddComponent<playFbxAnimation>();
    engine::Ref<GameObject> ref = go;
    // The component reads the clip's length on its first step, so the player and its clip must be
    // in place before it.
    Step(1);
    EXPECT_FLOAT_EQ(fbx->animationLength, 0.5f);
    EXPECT_FLOAT_EQ(fbx->getLength(), 0.5f);
    // About 0.42 s have passed with the first step, still within the 0.5 s clip. The next 0.2 s go
    // past its end.
    StepSeconds(0.4f);
    EXPECT_TRUE(ref);
    StepSeconds(0.2f);
    EXPECT_FALSE(ref);

    // Without a player it stays.
    engine::Ref<GameObject> bare = GameObject::Create("bare");
    // With no Animation on the object there is no clip length to wait for, so nothing removes it.
    bare->AddComponent<playFbxAnimation>();
    StepSeconds(1.f);
    EXPECT_TRUE(bare);
}

TEST_F(MotionComponents, ButtonProgressFillsTheRowOverTwoSeconds) {
    GameObject* go = GameObject::Create("pointer");
    auto* follow = go->AddComponent<Follow3DTarget>();
    for (int i = 0; i < 4; ++i) {
        GameObject* dot = GameObject::Create("dot" + std::to_string(i), go->transform());
        // The dots start hidden, so the count below reflects just those that the progress has lit.
        dot->SetActive(false);
        follow->m_objectLists.emplace_back(dot);
    }
    auto shown = [&] {
        int n = 0;
        for (const auto& dot : follow->m_objectLists) n += dot->activeSelf() ? 1 : 0;
        return n;
    };
    follow->OnButton();
    // Half of the two seconds lights half of the row, two dots of four. The extra 0.02 s keeps the
    // check off the exact boundary.
    StepSeconds(1.02f);
    EXPECT_EQ(shown(), 2);
    // Brings the total to about 2.12 s, past the end, when the row is full and the progress
    // component has gone.
    StepSeconds(1.1f);
    EXPECT_EQ(shown(), 4);
    EXPECT_EQ(go->GetComponent<AddTimeProgress>(), nullptr) << "the progress removes itself";
}

}  // namespace
}  // namespace board_tests
