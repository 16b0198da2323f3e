// The homing flier's maths (turn sense, snap, compounding rates, arrival) stepped at a fixed
// frame time, and its hand-back to the pool.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "board/CollectMoveContorl.h"
#include "board/EffectManager.h"
#include "board/MoveImage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/DispathMethod.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

using engine::GameObject;
using engine::Vector3;

// The signed difference a - b folded into -180..180.
float AngleGap(float a, float b) {
    // fmod keeps the sign of a - b and leaves it between -360 and 360, so one correction is
    // enough: 10 and 350 give -340, which becomes 20.
    float d = std::fmod(a - b, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

// Launch starts a pooled flier whose callbacks raise the counters below; the tests step frames and
// compare those counters with the mover's public fields.
class HomingFlier : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The template has to be registered before a test asks CollectMoveContorl for a flier.
        CollectMoveContorl::RegisterTemplate();
    }
    void TearDown() override {
        // The pause test sets the time scale to 0, and a failed ASSERT there would leave before
        // setting it back, so it is restored here for the tests that follow.
        engine::Time::set_timeScale(1);
        BoardFixture::TearDown();
    }

    // A pooled flier at `start` with a counted finish callback and arrival event.
    LookAtMoveSystem* Launch(Vector3 start, Vector3 targetAt, float angle, float rotate,
                             float speed, float acc, bool faceMotion = false) {
        target = GameObject::Create("target");
        target->transform()->set_position(targetAt);
        MoveImage* flier = CollectMoveContorl::GetItem();
        // EXPECT and not ASSERT, because ASSERT returns without a value and Launch has to return a
        // pointer.
        EXPECT_NE(flier, nullptr);
        go = flier->gameObject();
        go->transform()->set_position(start);
        LookAtMoveSystem* mover = flier->m_MoveSystem.get();
        mover->m_funtionFinish.push_back([this] { ++finished; });
        mover->setBoolFowarToTarget(faceMotion);
        mover->setCompleteAction([this] { ++completed; });
        // The arrival event's name ends in the flier's instance id, so it is rebuilt for each
        // launch and one flier's arrival is not counted for another.
        entryName = "EntryPool" + std::to_string(go->GetInstanceID());
        DispathMethod::registerEvent(entryName,
                                     DispathMethod::MethodDelgate([this](const std::any& payload) {
                                         ++entries;
                                         // The pointer form of any_cast gives null for a payload
                                         // of another type, so a wrong payload leaves sentFlier
                                         // false instead of throwing.
                                         auto* sent = std::any_cast<GameObject*>(&payload);
                                         sentFlier = sent && *sent == go.get();
                                     }));
        // Started last, with the callbacks, the mode and the event handler already in place, so
        // that an arrival on the very first frame is counted too.
        mover->OnPlay(angle, target->transform(), rotate, speed, acc);
        return mover;
    }
    // Degrees about z: 0 points up, 90 left and -90 right. Compare it through AngleGap, since 270
    // and -90 are the same heading.
    float Heading() const { return go->transform()->localEulerAngles().z; }

    engine::Ref<GameObject> target;
    engine::Ref<GameObject> go;
    std::string entryName;
    // These add up over all launches of one test, so a test that launches again and waits on one
    // of them must reset it first.
    int finished = 0, completed = 0, entries = 0;
    bool sentFlier = false;
};

// With no distance to the target there is no direction to turn to, so this also checks that the
// rates stay finite.
TEST_F(HomingFlier, StartedOnItsTargetArrivesOnTheFirstFrame) {
    LookAtMoveSystem* mover = Launch({3, 5, 0}, {3, 5, 0}, 180, 360, 300, 1500);
    Step(1);
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(sentFlier) << "the payload is the flier";
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(completed, 0) << "the completion action belongs to face-the-motion mode";
    EXPECT_FALSE(mover->IsFlying());
    EXPECT_FALSE(mover->m_gravityPoint);
    EXPECT_FALSE(go->activeSelf());
    // The one flier taken by Launch is idle in its pool again, not destroyed.
    EXPECT_EQ(EffectManager::IdleCount(CollectMoveContorl::kTemplate), 1);
    EXPECT_TRUE(std::isfinite(mover->RotateSpeed) && std::isfinite(mover->Acc));
    Step(30);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(finished, 1) << "callbacks are one-shot";
    EXPECT_TRUE(mover->m_funtionFinish.empty());
}

TEST_F(HomingFlier, TurnSenseIsFixedByTheStartingSide) {
    // The target has the same x as the flier, so the sense comes from startX itself. The change
    // lies between 0.05 and 0.2, not at 0: a flier just right of the middle still counts as left.
    struct Case {
        float startX;
        bool clockwise;
    };
    // A target straight above; the flier starts pointing down, half a turn away.
    for (const Case c :
         {Case{0.05f, true}, Case{0.2f, false}, Case{-300.f, true}, Case{300.f, false}}) {
        SCOPED_TRACE(c.startX);
        LookAtMoveSystem* mover = Launch({c.startX, 0, 0}, {c.startX, 5000, 0}, 180, 60, 1, 0);
        EXPECT_EQ(mover->IsClockwise, c.clockwise);
        Step(1);
        // 60 degrees a second is one degree a frame. IsClockwise goes with a growing z heading, so
        // a true case moves from 180 to 181 and a false one to 179.
        const float step = 60.f * kFrame;
        EXPECT_NEAR(AngleGap(Heading(), 180.f), c.clockwise ? step : -step, 1e-3f);
        // TotalRotate adds up the size of the turn without its sign, so both senses expect the
        // same value.
        EXPECT_NEAR(mover->TotalRotate, step, 1e-4f);
        EXPECT_FALSE(mover->isNeedAcc);
        Step(5);
        EXPECT_NEAR(AngleGap(Heading(), 180.f), (c.clockwise ? 6.f : -6.f) * step, 0.05f)
            << "the sense never changes during a flight";
        // The flier is still in the air, and the next Launch overwrites both references, so flier
        // and target are removed by hand before the next case.
        engine::Object::DestroyImmediate(go.get());
        engine::Object::DestroyImmediate(target.get());
    }
}

// The short way is 90 degrees in the negative sense, but the fixed positive sense has 270 to
// cover. The tiny speed keeps the flier near the origin, so the target's heading hardly changes
// while it turns.
TEST_F(HomingFlier, TurnsTheLongWayAndSnapsAfter210Degrees) {
    // Pointing up, the target far to the right (heading -90): a positive turner goes round
    // through 90, 180 and 270.
    LookAtMoveSystem* mover = Launch({0, 0, 0}, {100000, 0, 0}, 0, 120, 0.01f, 0);
    ASSERT_TRUE(mover->IsClockwise);
    float last = 0;
    int frames = 0;
    // At about 2 degrees a frame, 210 degrees take some 105 frames; the bound of 300 only ends a
    // turn that never snaps.
    while (!mover->isNeedAcc && frames < 300) {
        Step(1);
        ++frames;
        if (!mover->isNeedAcc) {
            // The folded gap stays positive when the heading wraps, where a plain comparison of
            // the two angles would fail.
            EXPECT_GT(AngleGap(Heading(), last), 0.f) << "frame " << frames;
            EXPECT_LE(mover->TotalRotate, 210.f);
            // Not updated on the snapping frame, so after the loop it holds the last heading
            // reached by turning, close to 210, with about 60 degrees left for the snap.
            last = Heading();
        }
    }
    ASSERT_TRUE(mover->isNeedAcc);
    EXPECT_GT(mover->TotalRotate, 210.f);
    EXPECT_NEAR(AngleGap(Heading(), 270.f), 0.f, 1e-2f) << "snapped onto the target heading";
    EXPECT_NEAR(AngleGap(last, 210.f), 0.f, 3.f) << "it went the long way before the snap";
    EXPECT_EQ(finished, 0);
}

TEST_F(HomingFlier, NormalModeAcceleratesAndArrivesOnce) {
    LookAtMoveSystem* mover = Launch({-200, -300, 0}, {150, 400, 0}, 180, 360, 300, 1500);
    float lastSpeed = mover->MoveSpeed;
    int frames = 0;
    while (finished == 0 && frames < 600) {
        Step(1);
        ++frames;
        // The arrival frame is left out, because by then the flight is over and the flier has been
        // handed back.
        if (finished == 0) {
            EXPECT_GT(mover->MoveSpeed, lastSpeed) << "frame " << frames;
            lastSpeed = mover->MoveSpeed;
        }
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(entries, 1);
    EXPECT_LT(frames, 240) << "a collect flight is about a second";
    EXPECT_TRUE(std::isfinite(mover->MoveSpeed));
}

TEST_F(HomingFlier, FaceTheMotionModeKeepsItsSpeedAndTurnsTheInnerImage) {
    // The acceleration of 5000 is passed to show that this mode ignores it: the speed must still
    // be 400 at the end.
    LookAtMoveSystem* mover = Launch({-100, 0, 0}, {300, 500, 0}, 90, 90, 400, 5000, true);
    engine::Transform* inner = go->transform()->GetChild(0);
    // A child one level below the flier's first child, whose world heading is compared with that
    // of the flier itself.
    GameObject* deeper = GameObject::Create("inner", inner);
    Step(10);
    EXPECT_FLOAT_EQ(mover->MoveSpeed, 400.f);
    EXPECT_NEAR(AngleGap(deeper->transform()->eulerAngles().z, go->transform()->eulerAngles().z),
                0.f, 1e-2f)
        << "the inner image faces this frame's motion";
    ASSERT_TRUE(StepUntil([&] { return finished > 0; }, 600));
    EXPECT_FLOAT_EQ(mover->MoveSpeed, 400.f);
    // The completion action runs in this mode, besides the arrival event that both modes send.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(entries, 1);
    Step(5);
    EXPECT_EQ(completed, 1);
}

TEST_F(HomingFlier, RatesStayFiniteThroughALongPauseAndTheFlightStillEnds) {
    // Paused, every frame still compounds the turn rate; without a cap it overflows.
    LookAtMoveSystem* mover = Launch({0, 0, 0}, {0, 80, 0}, 180, 360, 300, 1500);
    engine::Time::set_timeScale(0);
    // 3000 frames are 50 seconds at the fixed frame time, long enough for uncapped compounding to
    // show.
    Step(3000);
    EXPECT_TRUE(std::isfinite(mover->RotateSpeed));
    EXPECT_TRUE(std::isfinite(mover->Acc));
    EXPECT_TRUE(std::isfinite(mover->MoveSpeed));
    EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 0)) << "no motion while paused";
    EXPECT_EQ(finished, 0);
    engine::Time::set_timeScale(1);
    // After the pause the flier has two seconds to cover 80 units, so the rates must still be
    // usable and not merely finite.
    for (int i = 0; i < 120 && finished == 0; ++i) {
        Step(1);
        const Vector3 p = go->transform()->position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "frame " << i;
        ASSERT_TRUE(std::isfinite(Heading()));
    }
    EXPECT_EQ(finished, 1);
}

TEST_F(HomingFlier, SpeedAndArrivalAreInTheTargetsUnits) {
    struct Case {
        const char* name;
        float parentScale;  // world units per unit of the target's space
        float worldGap;     // the target straight above the flier
        int arrivalFrame;
    };
    // Flying straight up at 300 of the target's units per second, 5 per frame, no acceleration.
    const Case cases[] = {
        // 300 world units away is 3 of the target's units: within the first frame's move.
        {"a target scaled up", 100.f, 300.f, 1},
        // A widget on a canvas of 100 units per world unit: 3 world units are 300 of its
        // units, a second of flight, and the flier lands on it instead of flying past.
        {"a canvas widget", 0.01f, 3.f, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* space = GameObject::Create("space");
        space->transform()->set_localScale({c.parentScale, c.parentScale, 1});
        LookAtMoveSystem* mover = Launch({0, 0, 0}, {0, c.worldGap, 0}, 0, 360, 300, 0);
        // Launch places the target without a parent, so it is moved under the scaled space here.
        // Dividing the gap by the scale keeps its world position: 3 / 0.01 is 300 local units,
        // still 3 world units up.
        target->transform()->SetParent(space->transform(), false);
        target->transform()->set_localPosition({0, c.worldGap / c.parentScale, 0});
        int frames = 0;
        Vector3 last = go->transform()->position();
        while (finished == 0 && frames < 120) {
            // Taken before the step, so after the loop it is where the flier stood at the start of
            // its arrival frame.
            last = go->transform()->position();
            Step(1);
            ++frames;
        }
        EXPECT_EQ(finished, 1);
        EXPECT_NEAR(frames, c.arrivalFrame, 1);
        EXPECT_FALSE(mover->IsFlying());
        // Measured in the target's own space, where one frame's move is 300 / 60 = 5 units
        // whatever the parent's scale.
        const Vector3 lastInTarget = target->transform()->InverseTransformPoint(last);
        EXPECT_LE(std::hypot(lastInTarget.x, lastInTarget.y), 5.f + 1e-3f)
            << "the last frame in the air is within one frame's move of the target";
        engine::Object::DestroyImmediate(target.get());
        engine::Object::DestroyImmediate(space);
        // The loop above runs only while finished is 0, so without this the second case would not
        // step at all. The flier is back in its pool and needs no removal.
        finished = entries = 0;
    }
}

TEST_F(HomingFlier, CollectFlightShapesTheCarriedIconWithItsCurves) {
    GameObject* goal = GameObject::Create("goal");
    // At a speed of 1 the goal is out of reach within this test, so only the curves change the
    // icon.
    goal->transform()->set_position({0, 100000, 0});
    MoveImage* flier = CollectMoveContorl::GetItem();
    ASSERT_NE(flier, nullptr);
    ASSERT_TRUE(flier->m_Image);
    auto sprite = std::make_shared<engine::Sprite>();
    flier->SetImage(sprite);
    EXPECT_EQ(flier->m_Image->sprite, sprite);
    // The first curve drives the scale from 1 to 0.5 and the second the alpha from 1 to 0, both
    // stretched over 1.2 seconds, or 72 frames.
    CollectMoveContorl::OnPlayItem(flier, {0, 0, 0}, goal->transform(), 180, 360, 1, 0,
                                   engine::AnimationCurve::Linear(0, 1, 1, 0.5f),
                                   engine::AnimationCurve::Linear(0, 1, 1, 0), 1.2f);
    Step(36);  // half the flight
    EXPECT_NEAR(flier->m_Image->color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(flier->transform()->localScale().x, 0.75f, 1e-3f);
    // Frame 76 is past the end of the curves, and both values must hold at their last key.
    Step(40);
    EXPECT_FLOAT_EQ(flier->m_Image->color.a, 0.f);
    EXPECT_FLOAT_EQ(flier->transform()->localScale().y, 0.5f);
}

TEST_F(HomingFlier, MidpointOfTheStoredArcAndTheDestroyedFlier) {
    LookAtMoveSystem* mover = Launch({0, 0, 0}, {0, 1000, 0}, 0, 90, 1, 0);
    mover->setYuanPos({0, 0, 0}, {10, 20, 0});
    EXPECT_EQ(mover->_centerPos, Vector3(5, 10, 0));
    int other = 0;
    DispathMethod::registerEvent(entryName,
                                 DispathMethod::MethodDelgate([&](const std::any&) { ++other; }));
    // The two frames that follow let the destruction take effect before the event is sent.
    engine::Object::Destroy(go.get());
    Step(2);
    // The flier's destruction drops every handler of its arrival event.
    DispathMethod::dispathEvent(entryName, 0);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(entries, 0);
    // Being destroyed in flight does not count as an arrival, so the finish callback stays silent
    // as well.
    EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace board_tests
