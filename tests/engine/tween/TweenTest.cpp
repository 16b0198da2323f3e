/*
 * Steps an engine through fixed frames and checks what tweens wrote and which callbacks ran by a
 * given frame. Each test builds tweens through Tweens or DOVirtual, advances with Step or
 * StepToFrame, then compares values, counters and handle state. Durations convert at 60 frames per
 * second, so 0.5 s is 30 frames. The two time scales and the list of running tweens are global, so
 * a test that changes a scale puts it back to 1 or resets the engine. Callbacks mostly capture
 * locals by reference, so a tween must not fire after those locals go out of scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace {

using engine::Color;
using engine::DOVirtual;
using engine::Ease;
using engine::LoopType;
using engine::Time;
using engine::Tween;
using engine::Tweens;
using engine::Vector2;
using engine::Vector3;
using tween_test::ExpectNear;
using tween_test::FakeFill;
using tween_test::FakeGraphic;
using tween_test::FakeGroup;
using tween_test::FakeGroupWithColor;

// The fixture supplies t, go, Step, StepToFrame and Logged; deriving from it only gives these
// tests their own suite name.
class TweenTest : public tween_test::TweenFixture {};

// ---- timing ----

TEST_F(TweenTest, FinishesOnTheFrameItsDurationIsReachedWithTheExactEndValue) {
    struct Case {
        float duration;
        int frame;  // frames of 1/60 s after the call
    };
    // Frames are duration times 60, so 0.1 s takes 6. A zero duration still needs one frame: the
    // tween finishes in the first Step, not inside the call that creates it.
    const Case cases[] = {{0.5f, 30}, {1.f, 60}, {0.25f, 15}, {0.1f, 6}, {0.f, 1}};
    // These decimals have no exact binary form, so the exact comparisons below call for the end
    // value itself, not a sum of start and distance that may round differently.
    const Vector3 end{10.3f, -20.7f, 30.1f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        t->set_localPosition(Vector3{1, 2, 3});
        int started = Time::frameCount();
        int doneAt = -1;
        Tween tw = Tweens::DOLocalMove(t, end, c.duration).OnComplete([&] {
            doneAt = Time::frameCount();
        });
        // Runs one frame short of the end, where the value must still differ from the end. For the
        // zero duration the body does not run at all.
        for (int i = 1; i < c.frame; ++i) {
            Step();
            EXPECT_NE(t->localPosition(), end) << "frame " << i;
        }
        Step();
        EXPECT_EQ(doneAt - started, c.frame);
        EXPECT_EQ(t->localPosition(), end);
        // A finished tween is killed by default, which turns its handle inactive.
        EXPECT_FALSE(tw.IsActive());
    }
}

TEST_F(TweenTest, EveryEaseLandsExactlyOnTheEndValue) {
    // Walks the enum by number, so Linear to InOutBounce must stay contiguous; an ease placed
    // outside that range would not be tested.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        t->set_localPosition(Vector3{0.1f, 0.2f, 0.3f});
        Tweens::DOLocalMove(t, Vector3{7.7f, -3.3f, 1.1f}, 0.3f).SetEase(static_cast<Ease>(i));
        // 0.3 s is 18 frames. An ease formula may give a value slightly off 1 at its end, so the
        // exact check holds only if the last frame writes the target value.
        Step(18);
        EXPECT_EQ(t->localPosition(), (Vector3{7.7f, -3.3f, 1.1f}))
            << engine::Easing::Name(static_cast<Ease>(i));
    }
}

TEST_F(TweenTest, CallbacksFireTheRightNumberOfTimes) {
    int starts = 0, updates = 0, steps = 0, completes = 0;
    Tweens::DOLocalMoveX(t, 5.f, 0.5f)
        .OnStart([&] { ++starts; })
        .OnUpdate([&] { ++updates; })
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    Step(30);
    EXPECT_EQ(starts, 1);
    // The finishing frame also counts as an update, hence 30 and not 29.
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(completes, 1);
    // Another 30 frames show that a finished tween gets no further callbacks.
    Step(30);
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// Starts a tween from its first Update, so the call happens inside a frame.
class StartsTweenInUpdate : public engine::Component {
  public:
    // -1 means "not yet"; madeAt also serves as the flag that keeps Update from starting a second
    // tween.
    int madeAt = -1, doneAt = -1;
    void Update() override {
        if (madeAt >= 0) return;
        madeAt = Time::frameCount();
        Tweens::DOLocalMoveY(transform(), 9.f, 0.5f).OnComplete([this] {
            doneAt = Time::frameCount();
        });
    }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameCountsFromTheNextOne) {
    auto* c = go->AddComponent<StartsTweenInUpdate>();
    Step(40);
    ASSERT_GE(c->madeAt, 1);
    // The frame that creates the tween adds no time to it. If it did, the difference would be 29.
    EXPECT_EQ(c->doneAt - c->madeAt, 30);
    EXPECT_EQ(t->localPosition().y, 9.f);
}

TEST_F(TweenTest, DelayHoldsTheTweenAndItStartsFromTheValueFoundThen) {
    int startedAt = -1, doneAt = -1;
    t->set_localPosition(Vector3{0, 0, 0});
    // The delay takes 12 frames and the move 30, so the tween starts on frame 12 and is done on
    // frame 42.
    Tweens::DOLocalMoveX(t, 10.f, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.2f)
        .OnStart([&] { startedAt = Time::frameCount(); })
        .OnComplete([&] { doneAt = Time::frameCount(); });
    Step(6);
    EXPECT_EQ(t->localPosition().x, 0.f);
    // Moved by someone else during the delay: the tween starts from here.
    t->set_localPosition(Vector3{4, 0, 0});
    Step(6);
    EXPECT_EQ(startedAt, 12);
    Step(15);
    // Frame 27 is 15 frames into the move, half its time: 4 + (10 - 4) * 0.5 = 7. Had the start
    // been read at creation, x would be 5.
    EXPECT_NEAR(t->localPosition().x, 7.f, 1e-3f);
    Step(15);
    EXPECT_EQ(doneAt, 42);
    EXPECT_EQ(t->localPosition().x, 10.f);
}

// ---- scaled and unscaled time ----

TEST_F(TweenTest, TimeScaleZeroStopsScaledTweensButNotUnscaledOnes) {
    struct Case {
        bool unscaled;
        bool finishes;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.unscaled);
        t->set_localPosition(Vector3{});
        // Set in each pass, since the end of the loop body puts the scale back to 1.
        Time::set_timeScale(0.f);
        int doneAt = -1;
        int from = Time::frameCount();
        Tween tw = Tweens::DOLocalMoveX(t, 3.f, 0.5f).SetUpdate(c.unscaled).OnComplete([&] {
            doneAt = Time::frameCount();
        });
        Step(60);
        EXPECT_EQ(doneAt >= 0, c.finishes);
        if (c.finishes) {
            EXPECT_EQ(doneAt - from, 30);
            EXPECT_EQ(t->localPosition().x, 3.f);
        } else {
            EXPECT_EQ(t->localPosition().x, 0.f);
            EXPECT_TRUE(tw.IsPlaying());
            // Time scale back: the scaled tween goes on from where it stood.
            Time::set_timeScale(1.f);
            // 60 frozen frames plus the full 30: no time was credited while the scale was zero.
            EXPECT_EQ(StepToFrame([&] { return doneAt >= 0; }) - from, 90);
        }
        Time::set_timeScale(1.f);
        // Matters when an expectation above has failed: a tween still running would later write to
        // this pass's doneAt, which is gone by then.
        tw.Kill();
    }
}

TEST_F(TweenTest, TweenAndGlobalTimeScalesMultiplyTheClock) {
    struct Case {
        float tweenScale;
        float globalScale;
        int frames;
    };
    // Frames are 30 / (tweenScale * globalScale): 2 x 1 gives 15, 1 x 0.5 gives 60, and 2 x 0.5
    // cancels out to 30.
    const Case cases[] = {{2.f, 1.f, 15}, {1.f, 0.5f, 60}, {2.f, 0.5f, 30}, {1.f, 1.f, 30}};
    for (const auto& c : cases) {
        Tweens::set_timeScale(c.globalScale);
        int from = Time::frameCount();
        int doneAt = -1;
        // After the first case the scale is already 2, so later tweens change nothing visible, yet
        // they must still take their full time.
        Tweens::DOScale(t, 2.f, 0.5f).SetTimeScale(c.tweenScale).OnComplete([&] {
            doneAt = Time::frameCount();
        });
        EXPECT_EQ(StepToFrame([&] { return doneAt >= 0; }) - from, c.frames)
            << c.tweenScale << " x " << c.globalScale;
    }
    // The global scale outlives the tweens it was set for, so it has to be put back by hand.
    Tweens::set_timeScale(1.f);
}

// ---- loops ----

TEST_F(TweenTest, LoopsRepeatAndEndOnTheRightValue) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        // Restart shows 0 here, because the frame that ends a loop already shows the start of the
        // next one. Yoyo and Incremental are at 10 on that frame, since their next loop begins
        // there.
        float atFirstWrap;  // value on the frame the first loop ends
        float end;
    };
    // Yoyo ends where its last pass leads: two passes go 0, 10, 0 and three go 0, 10, 0, 10.
    // Incremental adds the distance of 10 again on each loop, so two loops reach 20.
    const Case cases[] = {
        {"restart x3", 3, LoopType::Restart, 0.f, 10.f},
        {"yoyo x2", 2, LoopType::Yoyo, 10.f, 0.f},
        {"yoyo x3", 3, LoopType::Yoyo, 10.f, 10.f},
        {"incremental x2", 2, LoopType::Incremental, 10.f, 20.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t->set_localPosition(Vector3{});
        int steps = 0, completes = 0, from = Time::frameCount(), doneAt = -1;
        Tweens::DOLocalMoveX(t, 10.f, 0.25f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] {
                ++completes;
                doneAt = Time::frameCount();
            });
        Step(15);
        EXPECT_EQ(steps, 1);
        EXPECT_NEAR(t->localPosition().x, c.atFirstWrap, 1e-4f);
        // Together with the 15 frames above this runs one loop length past the end, so an extra
        // step or a second completion would show up in the counts.
        Step(15 * c.loops);
        EXPECT_EQ(doneAt - from, 15 * c.loops);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(t->localPosition().x, c.end);
    }
}

TEST_F(TweenTest, YoyoPlaysTheEaseBackwards) {
    // The way back mirrors time instead of easing afresh. Frame 45 is 15 frames into the second
    // pass, so time has come down from 1 to 0.5 and the value is 0.5 * 0.5 = 0.25; a fresh InQuad
    // from 1 to 0 would show 0.75.
    Tweens::DOLocalMoveX(t, 1.f, 0.5f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Step(15);
    EXPECT_NEAR(t->localPosition().x, 0.25f, 1e-3f);
    Step(30);  // a quarter of the way back: the mirrored time is 0.5 again
    EXPECT_NEAR(t->localPosition().x, 0.25f, 1e-3f);
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    int steps = 0, completes = 0;
    Tween tw = Tweens::DOLocalMoveX(t, 10.f, 0.25f)
                   .SetLoops(-1, LoopType::Restart)
                   .OnStepComplete([&] { ++steps; })
                   .OnComplete([&] { ++completes; });
    Step(100);
    // A loop is 15 frames, so 100 frames hold 6 whole loops and 10 frames of the seventh.
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(tw.IsPlaying());
    EXPECT_EQ(tw.CompletedLoops(), 6);
    // Completing an endless tween finishes the loop in progress.
    tw.Complete();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t->localPosition().x, 10.f);
    EXPECT_FALSE(tw.IsActive());
}

// ---- kill, complete, pause, restart ----

TEST_F(TweenTest, KillByIdStopsExactlyThoseTweens) {
    std::vector<engine::GameObject*> objs;
    std::vector<int> completes(5, 0);
    for (int i = 0; i < 5; ++i) objs.push_back(engine::GameObject::Create("o" + std::to_string(i)));
    // The index is captured by value because the callback runs long after this call has returned.
    auto make = [&](int i) {
        return Tweens::DOLocalMoveX(objs[i]->transform(), 10.f, 0.5f).OnComplete([&completes, i] {
            ++completes[i];
        });
    };
    make(0).SetId("a");
    make(1).SetId("a");
    make(2).SetId("b");
    // Ids can be strings or integers; the last tween has none, and must survive the kills below.
    make(3).SetId(7);
    make(4);
    Step(10);
    // Objects 0 and 1 run identical tweens, so this one value serves for both.
    float frozen = objs[0]->transform()->localPosition().x;
    // Kill returns how many tweens it ended, and an id that matches nothing gives 0.
    EXPECT_EQ(Tweens::Kill("a"), 2);
    EXPECT_EQ(Tweens::Kill("nobody"), 0);
    EXPECT_EQ(Tweens::Kill(8), 0);
    // Frame 40 in all, past the 30 that the surviving tweens need.
    Step(30);
    EXPECT_EQ(completes, (std::vector<int>{0, 0, 1, 1, 1}));
    EXPECT_EQ(objs[0]->transform()->localPosition().x, frozen);
    EXPECT_EQ(objs[1]->transform()->localPosition().x, frozen);
    EXPECT_EQ(objs[2]->transform()->localPosition().x, 10.f);
}

TEST_F(TweenTest, KillByTargetStopsTheTweensOfThatObjectOnly) {
    auto* other = engine::GameObject::Create("Other")->transform();
    auto* owner = engine::GameObject::Create("Owner");
    int otherDone = 0, mineDone = 0, ownedDone = 0;
    Tweens::DOLocalMoveX(t, 10.f, 0.5f).OnComplete([&] { ++mineDone; });
    Tweens::DOScale(t, 3.f, 0.5f).OnComplete([&] { ++mineDone; });
    Tweens::DOLocalMoveX(other, 10.f, 0.5f).OnComplete([&] { ++otherDone; });
    // An object used as an id matches too.
    DOVirtual::DelayedCall(0.5f, [&] { ++ownedDone; }).SetId(owner);
    EXPECT_TRUE(Tweens::IsTweening(t));
    Step(5);
    // Both tweens on t go, whatever property they drive. The delayed call on the next line is
    // found through the object set as its id.
    EXPECT_EQ(Tweens::Kill(t), 2);
    EXPECT_EQ(Tweens::Kill(owner), 1);
    EXPECT_FALSE(Tweens::IsTweening(t));
    EXPECT_TRUE(Tweens::IsTweening(other));
    Step(30);
    EXPECT_EQ(mineDone, 0);
    EXPECT_EQ(ownedDone, 0);
    EXPECT_EQ(otherDone, 1);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndFiresOnce) {
    int completes = 0;
    Tweens::DOLocalMoveX(t, 10.f, 0.5f).SetId("k").OnComplete([&] { ++completes; });
    Step(3);
    // The second argument completes the tween before it is removed, so the end value is written
    // and OnComplete fires inside this call.
    EXPECT_EQ(Tweens::Kill("k", true), 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t->localPosition().x, 10.f);
    Step(40);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, CompleteJumpsToTheEndValueAndFiresOnCompleteOnce) {
    int completes = 0, steps = 0;
    Tween tw = Tweens::DOLocalMove(t, Vector3{1, 2, 3}, 1.f)
                   .SetLoops(3, LoopType::Yoyo)
                   .OnStepComplete([&] { ++steps; })
                   .OnComplete([&] { ++completes; });
    Step(10);
    // Three yoyo passes end at the target, an odd count, so that is the value shown. The passes
    // jumped over do not report OnStepComplete, which is why steps stays 0.
    tw.Complete();
    EXPECT_EQ(t->localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(tw.IsActive());
    // Longer than the 180 frames the three loops would have taken, so a leftover run would be
    // seen.
    Step(200);
    EXPECT_EQ(completes, 1);
    // On a tween that has not started yet: start values are taken, then the end is shown.
    t->set_localScale(Vector3::one());
    Tweens::DOScale(t, 4.f, 1.f).SetDelay(1.f).SetId("late");
    EXPECT_EQ(Tweens::Complete("late"), 1);
    EXPECT_EQ(t->localScale(), (Vector3{4, 4, 4}));
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    int doneAt = -1;
    Tween tw = Tweens::DOLocalMoveX(t, 10.f, 0.5f).OnComplete([&] { doneAt = Time::frameCount(); });
    Step(10);
    tw.Pause();
    float held = t->localPosition().x;
    EXPECT_FALSE(tw.IsPlaying());
    EXPECT_TRUE(tw.IsActive());
    Step(20);
    EXPECT_EQ(t->localPosition().x, held);
    tw.Play();
    // 10 frames played, 20 paused and the remaining 20 played make 50: paused frames add nothing.
    EXPECT_EQ(StepToFrame([&] { return doneAt >= 0; }), 50);
    // The global controls by id.
    int later = 0;
    Tweens::DOLocalMoveY(t, 1.f, 0.2f).SetId("p").OnComplete([&] { ++later; });
    // Paused before its first frame, the tween has used no time, so after Play it still needs all
    // 12 frames.
    EXPECT_EQ(Tweens::Pause("p"), 1);
    Step(30);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(Tweens::Play("p"), 1);
    Step(12);
    EXPECT_EQ(later, 1);
}

TEST_F(TweenTest, AutoKillOffKeepsTheTweenForRestart) {
    int completes = 0;
    t->set_localPosition(Vector3{});
    Tween tw =
        Tweens::DOLocalMoveX(t, 10.f, 0.5f).SetAutoKill(false).OnComplete([&] { ++completes; });
    Step(30);
    EXPECT_EQ(completes, 1);
    // Without auto kill a finished tween stays active but idle, until it is restarted or killed.
    EXPECT_TRUE(tw.IsActive());
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_FALSE(tw.IsPlaying());
    tw.Restart();
    // Restart puts the start value back at once, without waiting for a frame.
    EXPECT_EQ(t->localPosition().x, 0.f);
    // The second run has the full length again: nothing after 29 frames, complete on the 30th.
    Step(29);
    EXPECT_EQ(completes, 1);
    Step();
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(t->localPosition().x, 10.f);
    // With auto kill off, finishing does not remove the tween, so it is killed explicitly.
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, RestartMidwayGoesBackToTheStart) {
    t->set_localPosition(Vector3{});
    int doneAt = -1;
    Tween tw = Tweens::DOLocalMoveX(t, 10.f, 0.5f).OnComplete([&] { doneAt = Time::frameCount(); });
    Step(20);
    tw.Restart();
    EXPECT_EQ(t->localPosition().x, 0.f);
    // 20 frames are thrown away by the restart and 30 more are needed, so it ends on frame 50.
    EXPECT_EQ(StepToFrame([&] { return doneAt >= 0; }), 50);
    // Rewind shows the start and stays paused.
    Tween again = Tweens::DOLocalMoveX(t, 20.f, 0.5f);
    Step(10);
    again.Rewind();
    Step(10);
    EXPECT_EQ(t->localPosition().x, 10.f);
    EXPECT_FALSE(again.IsPlaying());
}

// ---- safety ----

TEST_F(TweenTest, DestroyedTargetsEndTheirTweensSilently) {
    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate);
        auto* obj = engine::GameObject::Create("Doomed");
        auto* img = obj->AddComponent<FakeGraphic>();
        // This reference turns false once the object is destroyed, which lets the callbacks tell
        // whether they run too late.
        engine::Ref<engine::GameObject> alive = obj;
        int callsAfterDeath = 0, completes = 0;
        auto count = [&] {
            if (!alive) ++callsAfterDeath;
        };
        // One tween targets the transform and the other a component, so both kinds of target must
        // notice the death of their object.
        Tween move =
            Tweens::DOLocalMoveX(obj->transform(), 10.f, 0.5f).OnUpdate(count).OnComplete([&] {
                ++completes;
            });
        Tween fade =
            Tweens::DOFade(img, 0.f, 0.5f).OnUpdate(count).OnComplete([&] { ++completes; });
        Step(5);
        if (immediate) {
            engine::Object::DestroyImmediate(obj);
        } else {
            engine::Object::Destroy(obj);  // goes at the end of the next frame
        }
        // Well past the 25 frames the tweens had left, so a late completion would be counted.
        Step(40);
        EXPECT_FALSE(alive);
        EXPECT_EQ(callsAfterDeath, 0);
        EXPECT_EQ(completes, 0);
        EXPECT_FALSE(move.IsActive());
        EXPECT_FALSE(fade.IsActive());
    }
}

TEST_F(TweenTest, ATargetDestroyedByACallbackIsNotTouchedAgain) {
    auto* obj = engine::GameObject::Create("Doomed");
    int updates = 0, completes = 0;
    Tween tw = Tweens::DOLocalMoveX(obj->transform(), 10.f, 0.5f)
                   .SetLoops(3)
                   .OnStepComplete([obj] { engine::Object::DestroyImmediate(obj); })
                   .OnUpdate([&] { ++updates; })
                   .OnComplete([&] { ++completes; });
    Step(60);
    EXPECT_FALSE(tw.IsActive());
    // 29 frames inside the first loop; the frame it ends destroys the target before the update.
    EXPECT_EQ(updates, 29);
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, SetLinkEndsATweenWithItsOwner) {
    auto* owner = engine::GameObject::Create("Owner");
    int fired = 0;
    // A delayed call has no target object of its own; the link is what ends it when owner is
    // destroyed. It was due on frame 12 and owner goes after frame 2.
    DOVirtual::DelayedCall(0.2f, [&] { ++fired; }).SetLink(owner);
    Step(2);
    engine::Object::DestroyImmediate(owner);
    Step(30);
    EXPECT_EQ(fired, 0);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensDuringTheUpdate) {
    auto* other = engine::GameObject::Create("Other")->transform();
    int bDone = 0, cDoneAt = -1;
    // Declared before the first tween so that its callback can capture the handle, which is filled
    // in only further down.
    Tween b;
    Tweens::DOLocalMoveX(t, 1.f, 0.25f).OnComplete([&] {
        // Both tweens are due on frame 15 and this one was created first, so b is killed in the
        // very frame it would have completed, before its turn comes.
        b.Kill();
        Tweens::DOLocalMoveY(other, 1.f, 0.25f).OnComplete([&] { cDoneAt = Time::frameCount(); });
    });
    b = Tweens::DOLocalMoveX(other, 1.f, 0.25f).OnComplete([&] { ++bDone; });
    Step(15);
    EXPECT_EQ(bDone, 0);
    EXPECT_FALSE(b.IsActive());
    // The new tween is made in frame 15 and counts from the next one, so its 15 frames end on 30.
    EXPECT_EQ(StepToFrame([&] { return cDoneAt >= 0; }), 30);
}

TEST_F(TweenTest, ATweenKilledInItsOwnUpdateNeverCompletes) {
    int updates = 0, completes = 0;
    // Declared separately because the update callback captures the handle before the assignment
    // has filled it.
    Tween tw;
    tw = Tweens::DOLocalMoveX(t, 10.f, 0.5f)
             .OnUpdate([&] {
                 if (++updates == 5) tw.Kill();
             })
             .OnComplete([&] { ++completes; });
    Step(60);
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(completes, 0);
    // KillAll from inside a callback, with other tweens still queued behind it.
    int late = 0;
    // Both tweens are due on frame 6. This callback runs first, so the second must be dropped
    // although it is already waiting in the same pass.
    Tweens::DOLocalMoveY(t, 1.f, 0.1f).OnComplete([] { Tweens::KillAll(); });
    Tweens::DOLocalMoveZ(t, 1.f, 0.1f).OnComplete([&] { ++late; });
    Step(30);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// Callbacks that kill tweens, destroy targets and start new tweens at random, many frames
// long: no callback of a killed tween runs, and (under the sanitizers) no freed memory is
// touched.
TEST_F(TweenTest, RandomKillsDestroysAndCreationsInsideCallbacksStaySafe) {
    std::vector<engine::Ref<engine::GameObject>> objects;
    std::vector<Tween> tweens;
    // Runs parallel to tweens: entry j tells whether tween j was killed through its handle. Both
    // must grow together, or the index me would point at the wrong flag.
    std::vector<bool> killed;
    int afterKill = 0;
    // A std::function and not a plain lambda, because the update callback below calls make again.
    std::function<void(int)> make = [&](int i) {
        engine::GameObject* o = objects[static_cast<size_t>(i) % objects.size()].get();
        // The object may already be destroyed. An empty handle marked as killed still takes the
        // slot, so the two vectors stay aligned.
        if (!o) {
            tweens.emplace_back();
            killed.push_back(true);
            return;
        }
        // Callbacks keep this index and not a pointer or reference to the entry, since a nested
        // make can reallocate both vectors.
        int me = static_cast<int>(tweens.size());
        killed.push_back(false);
        tweens.push_back(
            Tweens::DOLocalMoveX(o->transform(), 5.f, 0.05f * (1 + i % 7))
                .SetLoops(1 + i % 3, static_cast<LoopType>(i % 3))
                .OnUpdate([&, me] {
                    if (killed[me]) ++afterKill;
                    // Per update, 6 in 100 rolls kill a tween, 3 destroy an object and 3 create a
                    // tween; the rest do nothing.
                    int r = engine::Random::Range(0, 100);
                    int n = static_cast<int>(tweens.size());
                    if (r < 6) {
                        int j = engine::Random::Range(0, n);
                        // j may be this very tween, one that has finished or an empty handle, so
                        // Kill has to cope with each of them.
                        tweens[j].Kill();
                        killed[j] = true;
                    } else if (r < 9) {
                        auto& victim =
                            objects[engine::Random::Range(0, static_cast<int>(objects.size()))];
                        // The victim can be this tween's own target. Destruction does not set the
                        // killed flag, so afterKill counts only callbacks that follow an explicit
                        // Kill.
                        if (victim) engine::Object::DestroyImmediate(victim.get());
                    } else if (r < 12 && n < 400) {
                        make(n);
                    }
                })
                .OnComplete([&, me] {
                    if (killed[me]) ++afterKill;
                }));
    };
    for (int i = 0; i < 40; ++i)
        objects.push_back(engine::GameObject::Create("R" + std::to_string(i)));
    for (int i = 0; i < 60; ++i) make(i);
    // Far more than one tween's longest life, leaving room for chains of tweens that start others.
    Step(300);
    EXPECT_EQ(afterKill, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheOthersRunOn) {
    int other = 0;
    // Created first and due on the same frame as the next one, so the exception comes up before
    // the second callback has run.
    Tweens::DOLocalMoveX(t, 1.f, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
    Tweens::DOLocalMoveY(t, 1.f, 0.1f).OnComplete([&] { ++other; });
    Step(6);
    EXPECT_EQ(other, 1);
    EXPECT_TRUE(Logged("boom"));
}

TEST_F(TweenTest, AMissingTargetGivesAnInactiveHandle) {
    // The chained setters are called on an empty handle and must do nothing. The name of the call
    // is expected in the log.
    Tween tw = Tweens::DOMove(nullptr, Vector3{1, 1, 1}, 1.f).SetDelay(1.f).OnComplete([] {});
    EXPECT_FALSE(tw.IsActive());
    EXPECT_TRUE(Logged("DOMove"));
    tw.Kill();
    tw.Complete();
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, AWorldResetDropsEveryTween) {
    int fired = 0;
    DOVirtual::DelayedCall(0.1f, [&] { ++fired; });
    Tweens::set_timeScale(3.f);
    // Reset must clear both the pending call and the global tween scale, which was set to 3 to
    // prove it.
    engine::Engine::Reset();
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_EQ(Tweens::timeScale(), 1.f);
    Step(30);
    EXPECT_EQ(fired, 0);
    // And the engine still works afterwards.
    DOVirtual::DelayedCall(0.1f, [&] { ++fired; });
    Step(6);
    EXPECT_EQ(fired, 1);
}

// ---- relative, from ----

TEST_F(TweenTest, RelativeAndFromTweens) {
    struct Case {
        const char* name;
        bool relative;
        int from;  // 0: to, 1: from, 2: relative from
        float immediately;
        float end;
    };
    // All start at x = 5 with the value 10. Relative adds it to the start, giving 15. From swaps
    // the roles: x jumps to 10, or to 5 + 10 = 15 when relative, and travels back to 5.
    const Case cases[] = {
        {"to", false, 0, 5.f, 10.f},
        {"relative", true, 0, 5.f, 15.f},
        {"from", false, 1, 10.f, 5.f},
        {"relative from", false, 2, 15.f, 5.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t->set_localPosition(Vector3{5, 0, 0});
        Tween tw = Tweens::DOLocalMoveX(t, 10.f, 0.5f).SetRelative(c.relative);
        if (c.from) tw.From(c.from == 2);
        // Checked before any Step, since From writes its starting value inside the call.
        EXPECT_EQ(t->localPosition().x, c.immediately);
        Step(30);
        EXPECT_EQ(t->localPosition().x, c.end);
    }
}

// ---- shortcuts ----

TEST_F(TweenTest, UiAndSpriteTargetsByShape) {
    auto* graphic = go->AddComponent<FakeGraphic>();
    auto* group = go->AddComponent<FakeGroup>();
    auto* both = go->AddComponent<FakeGroupWithColor>();
    auto* fill = go->AddComponent<FakeFill>();
    Tweens::DOFade(graphic, 0.f, 0.5f);
    Tweens::DOFade(group, 0.25f, 0.5f);
    Tweens::DOFade(both, 0.f, 0.5f);
    Tweens::DOFillAmount(fill, 0.8f, 0.5f);
    Step(30);
    EXPECT_EQ(graphic->color(), (Color{0.2f, 0.4f, 0.6f, 0.f}));
    EXPECT_EQ(group->alpha(), 0.25f);
    EXPECT_EQ(both->alpha(), 0.f);
    // With both an alpha and a color present, the fade drives the alpha and leaves the color's own
    // alpha at 1.
    EXPECT_EQ(both->color().a, 1.f);
    EXPECT_EQ(fill->fillAmount(), 0.8f);
    Tweens::DOColor(graphic, Color::red(), 0.5f).SetEase(Ease::Linear);
    Step(15);
    // Red goes from 0.2 to 1 and is at 0.6 halfway. Alpha was faded to 0 above, so it is at 0.5 on
    // its way to 1.
    EXPECT_NEAR(graphic->color().r, 0.6f, 1e-3f);
    EXPECT_NEAR(graphic->color().a, 0.5f, 1e-3f);
    Step(15);
    EXPECT_EQ(graphic->color(), Color::red());
}

TEST_F(TweenTest, PerAxisTweensOnOneObjectCombine) {
    t->set_localScale(Vector3{1, 1, 1});
    t->set_position(Vector3{0, 0, 0});
    Tweens::DOScaleX(t, 2.f, 0.5f);
    // Ends after 15 frames while the x scale runs on to 30. An axis tween that wrote back the
    // whole vector from its own start would undo this result.
    Tweens::DOScaleY(t, 0.5f, 0.25f);
    Tweens::DOMoveX(t, 3.f, 0.5f);
    Tweens::DOMoveZ(t, -50.f, 0.5f);
    Step(30);
    EXPECT_EQ(t->localScale(), (Vector3{2.f, 0.5f, 1.f}));
    EXPECT_EQ(t->position(), (Vector3{3.f, 0.f, -50.f}));
    Tweens::DOScale(t, 1.5f, 0.1f);
    Step(6);
    EXPECT_EQ(t->localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
}

TEST_F(TweenTest, AnchoredPositionAndSize) {
    auto* rect = engine::GameObject::Create("Panel", nullptr, true)->rectTransform();
    ASSERT_NE(rect, nullptr);
    Tweens::DOAnchorPos(rect, Vector2{100, -40}, 0.2f);
    Tweens::DOSizeDelta(rect, Vector2{300, 50}, 0.2f);
    Step(12);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{100, -40}));
    EXPECT_EQ(rect->sizeDelta, (Vector2{300, 50}));
    // Relative to the y reached above: -40 + 10 = -30, with x left at 100.
    Tweens::DOAnchorPosY(rect, 10.f, 0.2f).SetRelative();
    Step(12);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{100, -30}));
}

TEST_F(TweenTest, RotationsBeyondAFullTurnAreTakenLiterallyWhenAsked) {
    struct Case {
        engine::RotateMode mode;
        float to;
        float halfway;  // z angle at half time, linear ease
    };
    const Case cases[] = {
        {engine::RotateMode::FastBeyond360, -2205.f, -1102.5f},
        {engine::RotateMode::Fast, 270.f, -45.f},  // the short way round
    };
    for (const auto& c : cases) {
        t->set_localRotation(engine::Quaternion::identity());
        Tweens::DOLocalRotate(t, Vector3{0, 0, c.to}, 1.f, c.mode).SetEase(Ease::Linear);
        Step(30);
        // Compares a rotated vector and not the quaternions, since q and -q stand for the same
        // rotation.
        ExpectNear(t->localRotation() * Vector3::right(),
                   engine::Quaternion::Euler(0, 0, c.halfway) * Vector3::right());
        Step(30);
        ExpectNear(t->localRotation() * Vector3::right(),
                   engine::Quaternion::Euler(0, 0, c.to) * Vector3::right());
    }
}

TEST_F(TweenTest, GenericValueTweenWithACustomCurve) {
    float value = 2.f;
    auto* owner = engine::GameObject::Create("Owner");
    Tweens::To(
        owner, [&] { return value; }, [&](float v) { value = v; }, 4.f, 0.5f)
        .SetEase([](float x) { return x * x * x; });
    Step(15);
    // The curve gives 0.5 cubed, 0.125, at half time, and the distance is 4 - 2 = 2, so the value
    // is 2.25.
    EXPECT_NEAR(value, 2.f + 2.f * 0.125f, 1e-3f);
    Step(15);
    EXPECT_EQ(value, 4.f);
    Vector2 v2{};
    // Without an owner argument there is no object whose destruction could end the tween, so v2
    // must outlive it.
    Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{1, 2}, 0.1f);
    Step(6);
    EXPECT_EQ(v2, (Vector2{1, 2}));
}

TEST_F(TweenTest, VirtualValuesAndDelayedCalls) {
    std::vector<float> seen;
    DOVirtual::Float(10.f, 20.f, 0.5f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Step(30);
    // One call per frame and none at creation, so seen[14] belongs to frame 15, half way from 10
    // to 20.
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_NEAR(seen[14], 15.f, 1e-3f);
    EXPECT_EQ(seen.back(), 20.f);
    // OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, which scaled to 0..2 gives 1.5.
    EXPECT_NEAR(DOVirtual::EasedValue(0.f, 2.f, 0.5f, Ease::OutQuad), 1.5f, 1e-6f);

    struct Case {
        bool ignoreTimeScale;
        bool fires;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        Time::set_timeScale(0.f);
        int from = Time::frameCount(), firedAt = -1, count = 0;
        DOVirtual::DelayedCall(
            0.5f,
            [&] {
                ++count;
                firedAt = Time::frameCount();
            },
            c.ignoreTimeScale);
        Step(60);
        EXPECT_EQ(count, c.fires ? 1 : 0);
        if (c.fires) {
            EXPECT_EQ(firedAt - from, 30);
        }
        Time::set_timeScale(1.f);
        // In the second case the call is still pending and refers to count and firedAt of this
        // pass. Left alive, it would fire in the steps after the loop and write to variables that
        // no longer exist.
        Tweens::KillAll();
    }

    // Looped, a delayed call repeats every `delay`.
    int repeats = 0, completes = 0;
    DOVirtual::DelayedCall(0.25f, [&] { ++repeats; }).SetLoops(3).OnComplete([&] { ++completes; });
    // The calls fall on frames 15, 30 and 45, so frame 44 has seen two; the next frame brings the
    // third together with the single completion.
    Step(44);
    EXPECT_EQ(repeats, 2);
    Step(1);
    EXPECT_EQ(repeats, 3);
    EXPECT_EQ(completes, 1);
}

}  // namespace
