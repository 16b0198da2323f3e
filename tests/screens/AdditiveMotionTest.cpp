// The additive motion components (fixed distance and loop moves, the added moves, curve
// flight, rotation and scale) and the timed progress, stepped at a fixed frame time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "board/AddTimeProgress.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/DelayFunction.h"
#include "screens/AddCurveMove.h"
#include "screens/AddLocalRotate.h"
#include "screens/AddMove.h"
#include "screens/MoveWard.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class AdditiveMotion : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject::Create("DelayFunction")->AddComponent<DelayFunction>();
    }
    void TearDown() override {
        // The time scale is global and the last test sets it to 0, which would freeze scaled
        // motion in whatever runs next.
        engine::Time::set_timeScale(1);
        EngineFixture::TearDown();
    }
    // Rounds to the nearest frame, because a quotient such as 29.9999 would lose a frame if it
    // were simply cut.
    void StepSeconds(float s) { Step(static_cast<int>(std::lround(s / kFrame))); }
    static void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
        EXPECT_NEAR(a.x, b.x, tol);
        EXPECT_NEAR(a.y, b.y, tol);
        EXPECT_NEAR(a.z, b.z, tol);
    }
};

TEST_F(AdditiveMotion, MoveWardRunsItsDistanceExactlyAndStops) {
    struct Case {
        WardType ward;
        float distance;
        Vector3 end;
    };
    // At a speed of 30, a distance of 100 takes about 3.33 s and 45 takes 1.5 s.
    const Case cases[] = {
        {WardType::Down, 100, {0, -100, 0}}, {WardType::Up, 45, {0, 45, 0}},
        {WardType::Left, 30, {-30, 0, 0}},   {WardType::Right, 100, {100, 0, 0}},
        {WardType::Down, 0, {0, 0, 0}},  // no distance: never moves
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("ward");
        auto* move = go->AddComponent<MoveWard>();
        move->m_ward = static_cast<int>(c.ward);
        move->m_distance = c.distance;
        move->m_speed = 30;
        // The first frame starts the move, so isDong is read after one step; with no distance it
        // stays false.
        Step(1);
        EXPECT_EQ(move->isDong, c.distance > 0);
        // Stops 0.2 s early, with about 6 units left. The next 0.5 s runs past the end, so
        // matching the end position shows that the last step is cut to the remaining distance.
        StepSeconds(c.distance / 30.f - 0.2f);
        if (c.distance > 0) {
            EXPECT_TRUE(move->isDong) << "still on its way";
        }
        StepSeconds(0.5f);
        EXPECT_FALSE(move->isDong);
        ExpectNear(go->transform()->localPosition(), c.end);
        // The same move again from where it stands.
        if (c.distance > 0) {
            // The second run starts at the first one's end, so a move of 100 finishes at 200,
            // twice the end vector.
            move->ReSet();
            StepSeconds(c.distance / 30.f + 0.5f);
            ExpectNear(go->transform()->localPosition(), c.end * 2);
        }
        engine::Object::Destroy(go);
        Step(1);
    }
}

TEST_F(AdditiveMotion, MoveLoopScrollsLeftAndJumpsBackEveryLoop) {
    GameObject* go = GameObject::Create("loop");
    go->transform()->set_localPosition({50, 7, 3});
    auto* loop = go->AddComponent<MoveLoop>();
    Step(1);  // Start takes the base x; the first frame moves too
    StepSeconds(2.f);
    // At 20 units a second, 2 s takes x from 50 to 10, and the frame stepped before adds one more
    // frame of travel.
    EXPECT_NEAR(go->transform()->localPosition().x, 50 - 20 * (2.f + kFrame), 0.05f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 7);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().z, 0) << "z is kept at 0";
    StepSeconds(3.f);  // past 5 s: one loop of 100 done
    // What exceeds 100 is carried into the next loop, so just after 5 s the distance is small and
    // x is close to its base of 50 again.
    EXPECT_LT(loop->m_TmpDistanc, 5.f);
    EXPECT_GT(go->transform()->localPosition().x, 45.f);

    // A frame longer than several loops still lands inside one loop.
    Step(1, 17.f);
    EXPECT_GE(loop->m_TmpDistanc, 0.f);
    EXPECT_LE(loop->m_TmpDistanc, loop->m_LoopDistan);
}

TEST_F(AdditiveMotion, AddMoveRunsItsDistanceInItsTimeAndRemovesItself) {
    struct Case {
        const char* name;
        WardType ward;
        float distance, time;
        Vector3 end;
        int framesToEnd;  // at most
    };
    // The frame limits allow a little slack over the nominal time. A time of 0 has to finish
    // within one frame, at the full distance.
    const Case cases[] = {
        {"one second up", WardType::Up, 60, 1, {0, 60, 0}, 62},
        {"negative runs the other way", WardType::Right, -40, 0.5f, {-40, 0, 0}, 32},
        {"no time ends at once", WardType::Down, 25, 0, {0, -25, 0}, 1},
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create(c.name);
        // Held as a Ref, which turns false once the component is gone; a plain pointer could not
        // show the removal.
        engine::Ref<AddMove> move = AddMove::Play(go, c.ward, c.distance, c.time);
        ASSERT_TRUE(move) << c.name;
        Step(c.framesToEnd);
        EXPECT_FALSE(move) << c.name << ": removed once done";
        ExpectNear(go->transform()->localPosition(), c.end);
        engine::Object::Destroy(go);
        Step(1);
    }
}

TEST_F(AdditiveMotion, AddMove2FollowsItsCurveOnlyOnceItPlays) {
    GameObject* go = GameObject::Create("move2");
    // The curve rises from 0 to 2 over its first second.
    engine::Ref<AddMove2> move =
        AddMove2::Play(go, WardType::Up, engine::AnimationCurve::Linear(0, 0, 1, 2), 1);
    Step(10);
    ASSERT_TRUE(move) << "Play only adds the component";
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 0, 0));
    move->OnPlayByTime(WardType::Up, 10, 1);
    Step(10);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 0, 0))
        << "its OnPlayByTime does nothing";

    // Distance 10 at speed 20 gives the half second.
    move->OnPlay(WardType::Left, 10, 20);  // half a second
    StepSeconds(0.25f);
    // The curve's clock runs at the move's speed (distance units), past the curve's end.
    EXPECT_NEAR(move->m_curr, 5, 0.2f);
    // The clock reads about 5, far past the curve's last key at 1, so the value is held at 2. It
    // does not stretch the path: x is still halfway at -5.
    EXPECT_FLOAT_EQ(move->m_curveValue, 2);
    EXPECT_NEAR(go->transform()->localPosition().x, -5, 0.4f);
    StepSeconds(0.3f);
    EXPECT_FALSE(move);
    EXPECT_NEAR(go->transform()->localPosition().x, -10, 1e-3f);
}

TEST_F(AdditiveMotion, CurveFlightReachesItsEndFacingItsWayAndCallsBackOnce) {
    GameObject* go = GameObject::Create("flight");
    go->transform()->set_localPosition({0, 0, 5});
    int calls = 0;
    // The last argument selects world space and is false here. The end point has z 0, yet the
    // flight finishes at z 5, the object's own.
    engine::Ref<AddCurveMove> move = AddCurveMove::Play(
        go, {0, 0, 0}, {10, 10, 0}, {}, 0.5f, [&] { ++calls; }, false);
    StepSeconds(0.25f);
    // Moving up and to the right at 45 degrees: the object's up faces the way it goes.
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 315.f, 0.5f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().z, 5) << "local z kept";
    StepSeconds(0.4f);
    EXPECT_FALSE(move);
    EXPECT_EQ(calls, 1);
    ExpectNear(go->transform()->localPosition(), {10, 10, 5});

    // In world space, and cut short by its object's end: the owner still hears of it.
    GameObject* other = GameObject::Create("cut");
    int cut = 0;
    AddCurveMove::Play(
        other, {0, 0, 0}, {0, 5, 0}, {}, 2, [&] { ++cut; }, true);
    // A quarter of the 2 s flight has passed when the object is destroyed, so the callback counted
    // below comes from the removal and not from arrival.
    StepSeconds(0.5f);
    engine::Object::Destroy(other);
    Step(2);
    EXPECT_EQ(cut, 1);
}

TEST_F(AdditiveMotion, AddLocalRotateTurnsAfterItsDelay) {
    GameObject* go = GameObject::Create("rotate");
    engine::Ref<AddLocalRotate> rot = go->AddComponent<AddLocalRotate>();
    // Turns from 10 to 90 degrees in 1 s, after a delay of 0.5 s.
    rot->OnPlay({0, 0, 10}, {0, 0, 90}, 1, 0.5f);
    StepSeconds(0.4f);
    // The angle is still the object's own 0, not 10: the start rotation is not applied during the
    // delay.
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 0, 1e-3f) << "waiting out the delay";
    StepSeconds(0.6f);  // half a second into the turn
    // Half of the 80 degree span on top of the starting 10 gives 50.
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 50, 2.f);
    StepSeconds(0.6f);
    EXPECT_FALSE(rot);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 90, 1e-2f);
}

TEST_F(AdditiveMotion, AddLocalScaleGrowsLinearlyFromAnyStartIncludingZero) {
    struct Case {
        float from, to, time;
    };
    // The midpoints are 1.5, 1.5 and 1. Starting from 0 matters because growth worked out as a
    // ratio to the start would divide by zero, which the isfinite check would reveal.
    for (const Case c : {Case{1, 2, 1}, Case{0, 3, 0.5f}, Case{2, 0, 1}}) {
        GameObject* go = GameObject::Create("scale");
        engine::Ref<AddLocalScale> scale = AddLocalScale::Play(go, c.from, c.to, c.time, 0);
        ASSERT_TRUE(scale);
        StepSeconds(c.time / 2);
        const float half = go->transform()->localScale().x;
        // A tenth of the span allows for the halfway point falling between frames.
        EXPECT_NEAR(half, (c.from + c.to) / 2, std::fabs(c.to - c.from) * 0.1f);
        EXPECT_TRUE(std::isfinite(half));
        StepSeconds(c.time / 2 + 0.1f);
        EXPECT_FALSE(scale);
        EXPECT_EQ(go->transform()->localScale(), Vector3(c.to, c.to, c.to));
        engine::Object::Destroy(go);
    }
    GameObject* go = GameObject::Create("none");
    EXPECT_EQ(AddLocalScale::Play(go, 1, 2, 0, 0), nullptr) << "no time: removed at once";
    Step(1);
    EXPECT_EQ(go->GetComponent<AddLocalScale>(), nullptr);
}

TEST_F(AdditiveMotion, TimedProgressReportsItsEndAlsoWhenCutShort) {
    // Reversed over 2 s: 1 first, 0 last.
    std::vector<float> seen;
    int done = 0;
    GameObject* go = GameObject::Create("progress");
    // The last two arguments are reversed and unscaled time. The end callbacks in this test share
    // one counter, so it should read 1, 2 and then 3.
    go->AddComponent<AddTimeProgress>()->OnPlay(
        2, [&](float t) { seen.push_back(t); }, [&] { ++done; }, true, false);
    StepSeconds(2.1f);
    ASSERT_FALSE(seen.empty());
    // The first report may come after a frame has already passed, so it is close to 1 rather than
    // equal to it.
    EXPECT_NEAR(seen.front(), 1, 0.01f);
    EXPECT_FLOAT_EQ(seen.back(), 0);
    EXPECT_EQ(done, 1);

    // Unscaled time runs while the game is paused; its object destroyed midway still ends it.
    engine::Time::set_timeScale(0);
    GameObject* paused = GameObject::Create("paused");
    float last = -1;
    paused->AddComponent<AddTimeProgress>()->OnPlay(
        1, [&](float t) { last = t; }, [&] { ++done; }, false, true);
    StepSeconds(0.5f);
    EXPECT_NEAR(last, 0.5f, 0.03f);
    engine::Object::Destroy(paused);
    Step(1);
    // Destroyed at about half its duration, the component still calls its end callback, once.
    EXPECT_EQ(done, 2);

    // Without a progress callback it is over on its first frame.
    GameObject* bare = GameObject::Create("bare");
    // With nobody to report to, the 5 s are not waited out: the end callback runs and the
    // component is removed within two frames.
    bare->AddComponent<AddTimeProgress>()->OnPlay(
        5, {}, [&] { ++done; }, false, true);
    Step(2);
    EXPECT_EQ(bare->GetComponent<AddTimeProgress>(), nullptr);
    EXPECT_EQ(done, 3);
}

}  // namespace
