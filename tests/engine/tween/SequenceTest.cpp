/*
 * Checks how a sequence places tweens, pauses and callbacks on one timeline and plays them as a
 * unit. A test builds the sequence, advances the engine by whole frames with Step, then looks at
 * the driven objects and at a list of events noted with their frame numbers. Sixty frames make one
 * second, so a step ending at 0.25 s is due on frame 15. A sequence has to be filled before its
 * first frame, since it refuses new steps once it plays. Time scale and the set of running tweens
 * are shared, so tests that leave something running or changed put it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Time;
using engine::Tween;
using engine::Tweens;
using engine::Vector3;
using tween_test::FakeGroup;

class SequenceTest : public tween_test::TweenFixture {
  protected:
    // Records the frame (counted from `origin`) at which each named event happened.
    std::function<void()> Mark(const std::string& name) {
        // The name is copied because the argument may be gone when the callback runs. The origin
        // is read when the event fires, so it may be set after Mark is called, but before the
        // first frame is played.
        return [this, name] {
            marks.push_back(name + "@" + std::to_string(Time::frameCount() - origin));
        };
    }
    // Events of the same frame stay in the order in which they fired, so comparing the whole list
    // checks order as well as time.
    std::vector<std::string> marks;
    int origin = 0;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacksKeepTheirPlaces) {
    origin = Time::frameCount();
    Sequence s = Tweens::Sequence();
    s.Append(Tweens::DOLocalMoveX(t, 1.f, 0.5f).OnComplete(Mark("A")))            // 0.00 - 0.50
        .Join(Tweens::DOLocalMoveY(t, 1.f, 0.25f).OnComplete(Mark("B")))          // 0.00 - 0.25
        .AppendInterval(0.5f)                                                     // 0.50 - 1.00
        .AppendCallback(Mark("cb"))                                               // 1.00
        .Insert(0.25f, Tweens::DOLocalMoveZ(t, 1.f, 0.5f).OnComplete(Mark("C")))  // 0.25 - 0.75
        .Append(Tweens::DOScale(t, 2.f, 0.5f).OnStart(Mark("D start")).OnComplete(Mark("D")))
        .OnComplete(Mark("seq"));
    // The appended parts add up to 0.5 + 0.5 + 0.5. The joined and inserted tweens end within that
    // span and add nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    Step(100);
    // On frame 60 the callback comes before the start of the scale tween, although both stand at
    // 1.00: steps at the same time run in the order they were added. The sequence reports its own
    // end after its last step.
    EXPECT_EQ(marks, (std::vector<std::string>{"B@15", "A@30", "C@45", "cb@60", "D start@60",
                                               "D@90", "seq@90"}));
    EXPECT_EQ(t->localPosition(), (Vector3{1, 1, 1}));
    EXPECT_EQ(t->localScale(), (Vector3{2, 2, 2}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, JoinFollowsTheLastStepAndPrependShiftsEverything) {
    origin = Time::frameCount();
    auto* other = engine::GameObject::Create("Other")->transform();
    Sequence s = Tweens::Sequence();
    // The times noted beside the steps are the final ones, after both prepended parts have moved
    // everything by 0.5 s. The part prepended last comes first.
    s.Append(Tweens::DOLocalMoveX(t, 1.f, 0.25f).OnComplete(Mark("A")))       // 0.5 - 0.75
        .AppendInterval(0.25f)                                                // 0.75 - 1.0
        .Join(Tweens::DOLocalMoveY(t, 1.f, 0.5f).OnComplete(Mark("joined")))  // 0.75 - 1.25
        .JoinCallback(Mark("joinedCallback"))                                 // 0.75
        .PrependInterval(0.25f)
        .Prepend(Tweens::DOLocalMoveX(other, 1.f, 0.25f).OnComplete(Mark("first")));  // 0 - 0.25
    // The interval starts at 0.25 and the joined move lasts 0.5 from there, so the end is at 0.75
    // before the shift and 1.25 after it.
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    Step(80);
    // The joined callback fires on frame 45, where the interval starts: a second join still lines
    // up with the last appended step and not with the end of the join before it.
    EXPECT_EQ(marks,
              (std::vector<std::string>{"first@15", "A@45", "joinedCallback@45", "joined@75"}));
}

TEST_F(SequenceTest, ANestedTweensDelayMovesItLaterOnTheTimeline) {
    origin = Time::frameCount();
    Sequence s = Tweens::Sequence();
    s.Append(Tweens::DOLocalMoveX(t, 1.f, 0.25f)
                 .SetDelay(0.25f)
                 .OnStart(Mark("start"))
                 .OnComplete(Mark("A")))
        .AppendCallback(Mark("after"));
    // The delay takes up room on the timeline: 0.25 of waiting and 0.25 of moving. OnStart fires
    // when the waiting is over.
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    Step(40);
    EXPECT_EQ(marks, (std::vector<std::string>{"start@15", "A@30", "after@30"}));
}

TEST_F(SequenceTest, RelativeMovesComposeOneAfterAnother) {
    // A hint finger sweeping back and forth and ending where it started.
    t->set_localPosition(Vector3{3, 0, 0});
    const float d = 40.f;
    Sequence s = Tweens::Sequence();
    // Each relative step has to take its start value when its turn comes, not when it is added.
    // The second one then goes from 43 back to 3; measured from the position at build time, it
    // would aim for -37.
    for (int i = 0; i < 4; ++i)
        s.Append(Tweens::DOLocalMoveX(t, i % 2 == 0 ? d : -d, 0.4f).SetRelative());
    const float expected[] = {43.f, 3.f, 43.f, 3.f};
    for (float x : expected) {
        // A step of 0.4 s takes 24 frames, so each check falls exactly on the end of a move.
        Step(24);
        EXPECT_EQ(t->localPosition().x, x);
    }
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AnEntrySlideOfRelativeStepsEndsWhereItStarted) {
    // Set at once, wait, then three relative moves: +1000, -1050, +70, -20.
    t->set_localPosition(Vector3{12, 5, 0});
    t->set_localPosition(t->localPosition() + Vector3{1000, 0, 0});
    origin = Time::frameCount();
    Sequence s = Tweens::Sequence();
    s.AppendInterval(0.1f)
        .Append(Tweens::DOLocalMoveX(t, -1050.f, 0.2f).SetRelative())
        .Append(Tweens::DOLocalMoveX(t, 70.f, 0.12f).SetRelative())
        .Append(Tweens::DOLocalMoveX(t, -20.f, 0.08f).SetRelative())
        .OnComplete(Mark("done"));
    // Five frames are about 0.083 s, still inside the opening pause of 0.1 s.
    Step(5);
    EXPECT_EQ(t->localPosition().x, 1012.f);
    // The parts last 0.5 s together, which is 30 frames. The position goes from 1012 to -38, then
    // 32, then 12.
    Step(25);
    EXPECT_EQ(marks, (std::vector<std::string>{"done@30"}));
    EXPECT_EQ(t->localPosition(), (Vector3{12, 5, 0}));
}

TEST_F(SequenceTest, ScaledSequencesStopAtTimeScaleZeroUnscaledOnesGoOn) {
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled);
        marks.clear();
        origin = Time::frameCount();
        t->set_localPosition(Vector3{});
        // The time scale is shared by the whole engine, so it has to be back at 1 before the next
        // pass or test.
        Time::set_timeScale(0.f);
        Sequence s = Tweens::Sequence();
        s.Append(Tweens::DOLocalMoveX(t, 1.f, 0.25f))
            .AppendInterval(0.25f)
            .AppendCallback(Mark("cb"))
            .SetUpdate(unscaled)
            .OnComplete(Mark("done"));
        Step(60);
        if (unscaled) {
            // An unscaled sequence runs on real frame time: 0.25 s of moving and 0.25 s of waiting
            // end on frame 30.
            EXPECT_EQ(marks, (std::vector<std::string>{"cb@30", "done@30"}));
            EXPECT_EQ(t->localPosition().x, 1.f);
        } else {
            EXPECT_TRUE(marks.empty());
            EXPECT_EQ(t->localPosition().x, 0.f);
        }
        Time::set_timeScale(1.f);
        // The scaled sequence has not finished and would go on moving the same object during the
        // next pass.
        s.Kill();
    }
}

TEST_F(SequenceTest, EndlessRestartLoopRewindsItsSteps) {
    // A pulsing hint: fade in, scale down, a nested ring pulse, fade out, pause; forever.
    auto* hand = go->AddComponent<FakeGroup>();
    auto* ringObj = engine::GameObject::Create("Ring");
    auto* ring = ringObj->AddComponent<FakeGroup>();
    hand->set_alpha(0.f);
    ring->set_alpha(0.f);
    t->set_localScale(Vector3{3, 3, 3});
    int loopsDone = 0, ringFadesIn = 0;
    // The nested sequence lasts 0.48 s and is placed in the outer one like a single step. The
    // ring's scale tween is joined to its start and is shorter, so it adds no time.
    Sequence inner = Tweens::Sequence();
    inner.Append(Tweens::DOFade(ring, 1.f, 0.16f).OnComplete([&] { ++ringFadesIn; }))
        .AppendInterval(0.16f)
        .Append(Tweens::DOFade(ring, 0.f, 0.16f));
    Sequence s = Tweens::Sequence();
    s.Append(Tweens::DOFade(hand, 1.f, 0.16f))
        .Append(Tweens::DOScale(t, 1.f, 0.16f))
        .Append(inner)
        .Join(Tweens::DOScale(ringObj->transform(), 2.5f, 0.32f).SetEase(Ease::OutSine))
        .Append(Tweens::DOFade(hand, 0.f, 0.32f))
        .AppendInterval(0.88f)
        .SetLoops(-1, LoopType::Restart)
        .OnStepComplete([&] { ++loopsDone; });
    // Duration(false) measures one loop: 0.16 + 0.16 + 0.48 + 0.32 + 0.88. The plain call counts
    // the loops too, and with -1 of them the result is infinite.
    EXPECT_FLOAT_EQ(s.Duration(false), 2.f);
    EXPECT_TRUE(std::isinf(s.Duration()));
    Step(10);  // 0.167 s: the hand has faded in and begun to shrink
    EXPECT_EQ(hand->alpha(), 1.f);
    EXPECT_LT(t->localScale().x, 3.f);
    EXPECT_GT(t->localScale().x, 2.f);
    Step(20);  // 0.5 s: the ring pulses
    EXPECT_GT(ring->alpha(), 0.f);
    EXPECT_GT(ringObj->transform()->localScale().x, 1.f);
    Step(90);  // 2.0 s: the first loop ends and the next starts from the start pose
    EXPECT_EQ(loopsDone, 1);
    // The hand fades in from the very start of a loop, so a tiny remainder of time carried over
    // from the last loop can show in its alpha. The other steps begin later and must be exactly at
    // their start values.
    EXPECT_NEAR(hand->alpha(), 0.f, 1e-4f);
    EXPECT_EQ(t->localScale(), (Vector3{3, 3, 3}));
    EXPECT_EQ(ring->alpha(), 0.f);
    EXPECT_EQ(ringObj->transform()->localScale(), Vector3::one());
    Step(10);
    EXPECT_EQ(hand->alpha(), 1.f);
    // That makes 370 frames, or about 6.17 s: three loops are complete and the fourth has not yet
    // reached the ring, so both counters are 3.
    Step(120 * 2);
    EXPECT_EQ(loopsDone, 3);
    EXPECT_EQ(ringFadesIn, 3);
    EXPECT_TRUE(s.IsPlaying());
    // Pause holds the pose; Restart starts over from the first step.
    s.Pause();
    float held = hand->alpha();
    Step(30);
    EXPECT_EQ(hand->alpha(), held);
    // Restart ends the pause as well and puts the start pose back at once, before another frame
    // has passed.
    s.Restart();
    EXPECT_EQ(hand->alpha(), 0.f);
    EXPECT_TRUE(s.IsPlaying());
    Step(10);
    EXPECT_EQ(hand->alpha(), 1.f);
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwards) {
    t->set_localPosition(Vector3{});
    Sequence s = Tweens::Sequence();
    // Linear easing makes the halfway values easy to check: a quarter of a second into a step of
    // 0.5 s is half of its way.
    s.Append(Tweens::DOLocalMoveX(t, 10.f, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::DOLocalMoveY(t, 10.f, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    Step(60);
    EXPECT_EQ(t->localPosition(), (Vector3{10, 10, 0}));
    Step(15);  // going back: the second step is undone first
    EXPECT_NEAR(t->localPosition().y, 5.f, 1e-3f);
    EXPECT_EQ(t->localPosition().x, 10.f);
    Step(15);
    EXPECT_EQ(t->localPosition(), (Vector3{10, 0, 0}));
    // The first move is undone last. The second loop ends at the start pose, and that also ends
    // the sequence.
    Step(30);
    EXPECT_EQ(t->localPosition(), (Vector3{0, 0, 0}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, CallbacksFireOncePerLoop) {
    int atStart = 0, atEnd = 0, steps = 0, completes = 0;
    // No handle is kept: a sequence runs on without one.
    Tweens::Sequence()
        .AppendCallback([&] { ++atStart; })
        .Append(Tweens::DOLocalMoveX(t, 1.f, 0.25f))
        .AppendCallback([&] { ++atEnd; })
        .SetLoops(3)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    Step(1);
    // A callback at time zero has to fire on the first frame, and just once.
    EXPECT_EQ(atStart, 1);
    Step(100);
    // Three loops of 0.25 s need 45 frames, so the sequence is long finished. The step callbacks
    // and OnStepComplete ran once in each loop, OnComplete just once after the last.
    EXPECT_EQ(atStart, 3);
    EXPECT_EQ(atEnd, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
}

TEST_F(SequenceTest, KillByIdStopsTheSequenceAndItsStepsSilently) {
    int calls = 0;
    auto* other = engine::GameObject::Create("Other")->transform();
    Tweens::Sequence()
        .Append(Tweens::DOLocalMoveX(t, 10.f, 0.5f).OnComplete([&] { ++calls; }))
        .AppendCallback([&] { ++calls; })
        .SetId("ToastTipCompt_SeqId")
        .OnComplete([&] { ++calls; });
    int otherDone = 0;
    Tweens::DOLocalMoveX(other, 10.f, 0.5f).SetId("another").OnComplete([&] { ++otherDone; });
    Step(10);
    float held = t->localPosition().x;
    // The result counts the sequence as one; its inner tween is not counted separately. The tween
    // with the other id is left running.
    EXPECT_EQ(Tweens::Kill("ToastTipCompt_SeqId"), 1);
    Step(60);
    EXPECT_EQ(calls, 0);
    // Killing leaves the object where it was, without a jump to the end or back to the start.
    EXPECT_EQ(t->localPosition().x, held);
    EXPECT_EQ(otherDone, 1);
}

TEST_F(SequenceTest, KillByTargetLeavesTweensInsideSequencesToTheirSequence) {
    int seqDone = 0, looseDone = 0;
    Tweens::Sequence().Append(Tweens::DOLocalMoveX(t, 10.f, 0.5f)).OnComplete([&] { ++seqDone; });
    Tweens::DOScale(t, 2.f, 0.5f).OnComplete([&] { ++looseDone; });
    Step(5);
    // Both tweens act on the same object, but the count is 1: the move inside the sequence is not
    // matched by its target. Removing it would leave a hole in the sequence's timeline.
    EXPECT_EQ(Tweens::Kill(t), 1);
    Step(30);
    EXPECT_EQ(seqDone, 1);
    EXPECT_EQ(looseDone, 0);
    EXPECT_EQ(t->localPosition().x, 10.f);
}

TEST_F(SequenceTest, CompleteShowsTheEndAndSkipsStepCallbacksUnlessAsked) {
    for (bool withCallbacks : {false, true}) {
        SCOPED_TRACE(withCallbacks);
        // The pose is put back because the pass before has left it at the end values.
        t->set_localPosition(Vector3{});
        t->set_localScale(Vector3::one());
        int stepCalls = 0, completes = 0;
        Sequence s = Tweens::Sequence();
        s.Append(Tweens::DOLocalMoveX(t, 5.f, 0.5f).OnComplete([&] { ++stepCalls; }))
            .AppendCallback([&] { ++stepCalls; })
            .Append(Tweens::DOScale(t, 0.f, 0.5f))
            .OnComplete([&] { ++completes; });
        Step(3);
        // Complete jumps to the end in this very call, so the checks below need no further frame.
        s.Complete(withCallbacks);
        EXPECT_EQ(t->localPosition().x, 5.f);
        EXPECT_EQ(t->localScale(), Vector3::zero());
        EXPECT_EQ(completes, 1);
        // The two calls are the end of the inner move and the appended callback. The sequence's
        // own OnComplete is separate and fires in both passes.
        EXPECT_EQ(stepCalls, withCallbacks ? 2 : 0);
        // More frames show that the finished sequence does not complete a second time.
        Step(60);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(SequenceTest, ADestroyedStepTargetDoesNotStopTheRest) {
    auto* doomed = engine::GameObject::Create("Doomed");
    auto* other = engine::GameObject::Create("Other")->transform();
    origin = Time::frameCount();
    Sequence s = Tweens::Sequence();
    s.Append(Tweens::DOLocalMoveX(doomed->transform(), 1.f, 0.25f).OnComplete(Mark("doomed")))
        .Append(Tweens::DOLocalMoveX(other, 1.f, 0.25f).OnComplete(Mark("other")))
        .AppendCallback(Mark("cb"))
        .OnComplete(Mark("seq"));
    Step(5);
    engine::Object::DestroyImmediate(doomed);
    Step(40);
    // The destroyed object's move does not report its end, but its 0.25 s stay on the timeline, so
    // the next move still ends on frame 30 and not earlier.
    EXPECT_EQ(marks, (std::vector<std::string>{"other@30", "cb@30", "seq@30"}));
    EXPECT_EQ(other->localPosition().x, 1.f);
}

TEST_F(SequenceTest, ACallbackThatKillsItsSequenceStopsTheRest) {
    int later = 0, completes = 0;
    Sequence s = Tweens::Sequence();
    s.AppendInterval(0.1f)
        .AppendCallback([&] { s.Kill(); })
        .AppendCallback([&] { ++later; })
        .Append(Tweens::DOLocalMoveX(t, 1.f, 0.1f))
        .OnComplete([&] { ++completes; });
    Step(30);
    // The second callback stands at the same time, 0.1 s, and is due in the same frame. The kill
    // has to take effect between the two, not after the frame.
    EXPECT_EQ(later, 0);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(t->localPosition().x, 0.f);
    EXPECT_FALSE(s.IsActive());
}

// Builds a sequence from its first Update, inside a frame.
class BuildsSequenceInUpdate : public engine::Component {
  public:
    // -1 means that it has not happened yet.
    int madeAt = -1, doneAt = -1;
    void Update() override {
        // Update runs again on later frames; without this check each of them would build another
        // sequence.
        if (madeAt >= 0) return;
        madeAt = Time::frameCount();
        Tweens::Sequence()
            .AppendInterval(0.25f)
            .Append(Tweens::DOLocalMoveX(transform(), 2.f, 0.25f))
            .OnComplete([this] { doneAt = Time::frameCount(); });
    }
};

TEST_F(SequenceTest, ASequenceBuiltDuringAFrameCountsFromTheNextOne) {
    auto* c = go->AddComponent<BuildsSequenceInUpdate>();
    Step(40);
    // Two parts of 0.25 s need 30 frames. If the frame in which the sequence was built also
    // counted, the difference would be 29.
    EXPECT_EQ(c->doneAt - c->madeAt, 30);
}

TEST_F(SequenceTest, StepsThatCannotJoinAreRefusedWithAWarning) {
    Tween running = Tweens::DOLocalMoveX(t, 1.f, 1.f);
    // The tween has to be under way before it is offered to the sequence; a fresh one would be
    // accepted.
    Step(2);
    Sequence s = Tweens::Sequence();
    s.Append(running);
    EXPECT_TRUE(Logged("already started"));
    // A refused tween leaves both sides as they were: the sequence stays empty and the tween runs
    // on by itself.
    EXPECT_EQ(s.Duration(), 0.f);
    EXPECT_FALSE(running.IsNested());

    // Clearing the log ensures that the next match comes from the lines that follow.
    ClearLog();
    Sequence loop = Tweens::Sequence();
    loop.Append(loop);
    EXPECT_TRUE(Logged("into itself"));

    // Adding to a sequence that already plays is refused too.
    ClearLog();
    Sequence playing = Tweens::Sequence();
    playing.AppendInterval(1.f);
    // Two frames are enough for the sequence to count as playing, so the following Append comes
    // too late and its length stays at 1 s.
    Step(2);
    playing.Append(Tweens::DOScale(t, 2.f, 0.1f));
    EXPECT_TRUE(Logged("already started playing"));
    EXPECT_FLOAT_EQ(playing.Duration(), 1.f);

    // A tween inside a sequence is driven by it: direct control is ignored.
    ClearLog();
    Tween nested = Tweens::DOLocalMoveY(t, 1.f, 0.2f);
    Tweens::Sequence().Append(nested);
    EXPECT_TRUE(nested.IsNested());
    nested.Kill();
    EXPECT_TRUE(Logged("inside a sequence"));
    EXPECT_TRUE(nested.IsActive());
    // The ignored Kill has not stopped the move: after 12 frames, or 0.2 s, it has reached its
    // end. It becomes inactive together with the sequence that owns it.
    Step(12);
    EXPECT_EQ(t->localPosition().y, 1.f);
    EXPECT_FALSE(nested.IsActive());
}

TEST_F(SequenceTest, AnEaseOnTheSequenceShapesItsWholeTimeline) {
    t->set_localPosition(Vector3{});
    Tweens::Sequence()
        .Append(Tweens::DOLocalMoveX(t, 1.f, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::DOLocalMoveX(t, 2.f, 0.5f).SetEase(Ease::Linear))
        .SetEase(Ease::InQuad);
    // InQuad turns 0.5 into 0.25, so 0.25 s of the timeline are shown. That is half of the first
    // move, and x is 0.5.
    Step(30);  // half the time: a quarter of the timeline
    EXPECT_NEAR(t->localPosition().x, 0.5f, 1e-3f);
    Step(30);
    EXPECT_EQ(t->localPosition().x, 2.f);
}

}  // namespace

// An endless pulse outliving its objects would loop forever and be paid for every frame.
TEST_F(SequenceTest, AnEndlessSequenceEndsOnceEveryObjectItDrivesIsGone) {
    struct Case {
        const char* name;
        bool destroyFirst;
        bool destroySecond;
        bool withCallback;
        // The expected outcome: a sequence ends by itself when no living object and no callback is
        // left in it. The pause at its end does not keep it alive.
        bool endsOnItsOwn;
    };
    const Case cases[] = {
        {"both objects gone", true, true, false, true},
        {"one object left", true, false, false, false},
        {"a callback still fires each loop", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing with the count from before the case keeps other running tweens out of the
        // result.
        const int before = Tweens::ActiveCount();
        auto* first = engine::GameObject::Create("First");
        auto* second = engine::GameObject::Create("Second");
        int loops = 0;
        // The second object is driven from a nested sequence, so the search for living objects has
        // to look inside nested ones too.
        Sequence inner = Tweens::Sequence();
        inner.Append(Tweens::DOScale(second->transform(), 0.9f, 0.2f));
        Sequence s = Tweens::Sequence();
        s.Append(Tweens::DOScale(first->transform(), 0.95f, 0.3f))
            .Append(inner)
            .AppendInterval(0.3f)
            .SetLoops(-1);
        // The callback can still be added after SetLoops, since no frame has been played yet.
        if (c.withCallback) s.AppendCallback([&loops] { ++loops; });
        Step(10);
        ASSERT_TRUE(s.IsActive());
        if (c.destroyFirst) engine::Object::DestroyImmediate(first);
        if (c.destroySecond) engine::Object::DestroyImmediate(second);
        // One loop lasts 0.8 s, or 48 frames. With the 10 frames before, 130 have passed, which is
        // enough for two full loops and two callback calls.
        Step(120);  // two loops: every step is reached again
        EXPECT_EQ(s.IsActive(), !c.endsOnItsOwn);
        // The outer sequence counts as one; its tweens and the nested sequence are not counted on
        // their own.
        EXPECT_EQ(Tweens::ActiveCount(), before + (c.endsOnItsOwn ? 0 : 1));
        if (c.withCallback) {
            EXPECT_GE(loops, 2);
        }
        // A sequence that is still looping has to be stopped here, or it would be part of the next
        // case's starting count.
        s.Kill();
        if (!c.destroyFirst) engine::Object::DestroyImmediate(first);
        if (!c.destroySecond) engine::Object::DestroyImmediate(second);
        EXPECT_EQ(Tweens::ActiveCount(), before);
    }
}
