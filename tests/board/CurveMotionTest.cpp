// The curve motions on the scheduler's per-frame table, the clip player's callback timing and
// the packaged motion-curve settings.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "board/ConfigCurve.h"
#include "board/CurveMotion.h"
#include "board/MyAnimation.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "framework/DelayFunction.h"
#include "tests/support/EngineFixture.h"

namespace board_tests {
namespace {

using engine::AnimationCurve;
using engine::GameObject;
using engine::Vector3;

class CurveMotionTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The motions enter their steps in this component's per-frame table, so it has to exist
        // before a test calls OnPlay.
        GameObject::Create("DelayFunction")->AddComponent<DelayFunction>();
    }
    void TearDown() override {
        // The time scale and the clip registry are global. They are restored here, not at the end
        // of a test, so that a failed ASSERT that leaves early cannot affect later tests.
        engine::Time::set_timeScale(1);
        engine::AnimationClip::Unregister("curve_test_clip");
        EngineFixture::TearDown();
    }
    // Tests compare this number before and after, which shows whether a motion added, replaced or
    // removed its entry.
    size_t PerFrameEntries() const { return DelayFunction::getInstance()->m_LoopFunUpdate.size(); }
};

TEST_F(CurveMotionTest, ScaleFollowsTheCurveFrameByFrameAndEndsOnItsLastValue) {
    GameObject* go = GameObject::Create("icon");
    auto* scale = go->AddComponent<CurveScale>();
    scale->OnPlay(AnimationCurve::Linear(0, 1, 1, 3), 0.5f);  // 30 frames
    EXPECT_TRUE(scale->IsPlaying());
    for (int frame = 1; frame <= 29; ++frame) {
        Step(1);
        // The curve is read at elapsed time over duration. On frame 15 that is 0.25 / 0.5 = 0.5,
        // which gives a scale of 2.
        const float expected = 1 + 2 * (frame * kFrame / 0.5f);
        ASSERT_NEAR(go->transform()->localScale().x, expected, 1e-3f) << frame;
        ASSERT_NEAR(go->transform()->localScale().y, expected, 1e-3f) << frame;
        ASSERT_EQ(go->transform()->localScale().z, 1.f);
    }
    // Frame 30 is the nominal end. The extra frame allows for rounding in the summed frame times,
    // which may fall just short of it.
    Step(2);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 3.f);
    EXPECT_FALSE(scale->IsPlaying()) << "the step leaves the table at the end";
    // A value set from outside after the end must survive, which shows that no step is still
    // writing the scale.
    go->transform()->set_localScale({7, 7, 1});
    Step(5);
    EXPECT_EQ(go->transform()->localScale().x, 7.f);
}

TEST_F(CurveMotionTest, DurationsOfZeroNegativeAndNoCurve) {
    struct Case {
        const char* name;
        float duration;
        bool curve;
        float timeScale;
        int framesToEnd;  // the frame after which the value at 1 is reached
    };
    // A duration of zero finishes on the first frame, even when time stands still. A negative one
    // counts as one second, so -3 takes 60 frames. Without a curve the value is the running time
    // itself.
    for (const Case c : {Case{"zero", 0, true, 1, 1}, Case{"zero paused", 0, true, 0, 1},
                         Case{"negative", -3, true, 1, 60}, Case{"no curve", 1, false, 1, 60}}) {
        SCOPED_TRACE(c.name);
        engine::Time::set_timeScale(c.timeScale);
        GameObject* go = GameObject::Create("icon");
        auto* scale = go->AddComponent<CurveScale>();
        scale->OnPlay(c.curve ? AnimationCurve::Linear(0, 0.5f, 1, 2) : AnimationCurve(),
                      c.duration);
        if (c.framesToEnd > 1) {
            Step(c.framesToEnd / 2);
            const float t = (c.framesToEnd / 2) * kFrame;
            // Halfway, after 30 frames, t is 0.5: the curve from 0.5 to 2 gives 1.25, and the case
            // without a curve gives 0.5.
            EXPECT_NEAR(scale->m_curveValue, c.curve ? 0.5f + 1.5f * t : t, 1e-3f);
            Step(c.framesToEnd - c.framesToEnd / 2 + 1);
        } else {
            Step(1);
        }
        // Dividing by a duration of zero would give infinity, or not-a-number when the frame's
        // time is zero too.
        EXPECT_TRUE(std::isfinite(scale->m_curr));
        EXPECT_FLOAT_EQ(scale->m_curveValue, c.curve ? 2.f : 1.f);
        EXPECT_FALSE(scale->IsPlaying());
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(CurveMotionTest, RestartKeepsOneEntryAndTimeScaleZeroFreezes) {
    GameObject* go = GameObject::Create("icon");
    auto* scale = go->AddComponent<CurveScale>();
    const size_t before = PerFrameEntries();
    scale->OnPlay(AnimationCurve::Linear(0, 0, 1, 1), 1);
    Step(30);
    // Playing again midway replaces the running entry. Two entries would advance the motion twice
    // a frame and have it reach 0.2, not 0.1, after six frames.
    scale->OnPlay(AnimationCurve::Linear(0, 0, 1, 1), 1);
    EXPECT_EQ(PerFrameEntries(), before + 1);
    EXPECT_EQ(scale->m_curr, 0.f) << "restarted from time 0";
    Step(6);
    EXPECT_NEAR(scale->m_curveValue, 0.1f, 1e-4f);
    engine::Time::set_timeScale(0);
    Step(60);
    EXPECT_NEAR(scale->m_curveValue, 0.1f, 1e-4f);
    engine::Time::set_timeScale(1);
    Step(6);
    // The motion goes on from 0.1 where it froze, so the 60 frames at time scale zero are not made
    // up for.
    EXPECT_NEAR(scale->m_curveValue, 0.2f, 1e-4f);

    // A destroyed component takes its step out of the table.
    engine::Object::DestroyImmediate(scale);
    EXPECT_EQ(PerFrameEntries(), before);
}

TEST_F(CurveMotionTest, AlphaReplacesTheTintOfTheImageOrSprite) {
    GameObject* go = GameObject::Create("icon");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    // Red to begin with, so that a green of 1 later on can only come from the motion writing
    // white.
    sprite->color = {1, 0, 0, 1};
    auto* alpha = go->AddComponent<CurveAlpha>();
    // OnPlay1 takes no target and uses the one set here, while OnPlay below is handed its image.
    alpha->m_sprite = sprite;
    alpha->OnPlay1(AnimationCurve::Linear(0, 1, 1, 0), 1);
    Step(15);
    EXPECT_NEAR(sprite->color.a, 0.75f, 1e-3f);
    EXPECT_EQ(sprite->color.r, 1.f);
    EXPECT_EQ(sprite->color.g, 1.f) << "white: the tint is replaced";
    Step(46);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.f);

    GameObject* ui = GameObject::Create("uiIcon", nullptr, true);
    auto* image = ui->AddComponent<engine::Image>();
    image->set_color({0, 0, 1, 1});
    ui->AddComponent<CurveAlpha>()->OnPlay(AnimationCurve::Linear(0, 0, 1, 1), image, 0.5f);
    Step(15);
    EXPECT_NEAR(image->color().a, 0.5f, 1e-3f);
    EXPECT_EQ(image->color().r, 1.f);
}

TEST_F(CurveMotionTest, MoveShowsTheObjectMovesItAndHidesItLater) {
    GameObject* go = GameObject::Create("mover");
    // Starting hidden shows that OnPlay1 itself brings the object up.
    go->SetActive(false);
    auto* move = go->AddComponent<CurveMove>();
    move->OnPlay({0, 0, 0}, {5, 5, 5}, 0);
    Step(3);
    EXPECT_FALSE(go->activeSelf()) << "OnPlay does nothing";
    // The last two arguments are the travel time and the delay before hiding, both counted from
    // this call. The object therefore rests at its end point for half a second.
    move->OnPlay1({0, 0, 0}, {10, -20, 0}, AnimationCurve::Linear(0, 0, 1, 1), 1, 1.5f);
    Step(1);
    EXPECT_TRUE(go->activeSelf());
    Step(29);
    EXPECT_NEAR(go->transform()->position().x, 5.f, 1e-2f);
    EXPECT_NEAR(go->transform()->position().y, -10.f, 2e-2f);
    Step(31);
    EXPECT_EQ(go->transform()->position(), Vector3(10, -20, 0));
    EXPECT_TRUE(go->activeSelf());
    // This brings the count to 92 frames, about 1.53 s, just past the 1.5 s delay.
    Step(31);
    EXPECT_FALSE(go->activeSelf()) << "hidden 1.5 s after the call";
}

TEST_F(CurveMotionTest, ClipCallsBackAfterItsLengthOverTheSpeed) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "curve_test_clip";
    clip->SetCurve("", "localScale.x", AnimationCurve::Linear(0, 1, 1, 2));
    engine::AnimationClip::Register(clip);
    struct Case {
        float speed;
        float seconds;
    };
    // The clip lasts one second, so speed 2 calls back after 0.5 s. Speeds of zero and below
    // cannot divide the length sensibly and count as 1.
    for (const Case c : {Case{2, 0.5f}, Case{1, 1}, Case{0, 1}, Case{-1, 1}}) {
        SCOPED_TRACE(c.speed);
        GameObject* go = GameObject::Create("piece");
        int calls = 0;
        MyAnimation::Play(go, "curve_test_clip", c.speed, [&] { ++calls; });
        engine::Animation* player = MyAnimation::GetAnimation(go);
        ASSERT_NE(player, nullptr);
        // Play and GetAnimation must share one player; a second component on the same object would
        // be a second source of motion.
        EXPECT_EQ(go->GetComponents<engine::Animation>().size(), 1u);
        // Rounded, since the division may come out slightly below the whole number and a plain
        // cast would then lose a frame.
        const int frames = static_cast<int>(std::round(c.seconds / kFrame));
        // The callback is looked for in a window of four frames, from two before the expected one
        // to two after.
        Step(frames - 2);
        EXPECT_EQ(calls, 0);
        Step(4);
        EXPECT_EQ(calls, 1);
        // Only speed 2 is tested here: its callback comes at about frame 30 while the clip still
        // has half its second to run. The speed shortens the wait, not the playing.
        EXPECT_TRUE(c.speed != 2 || player->IsPlaying("curve_test_clip"))
            << "the clip itself runs its own length";
        engine::Object::DestroyImmediate(go);
    }

    // A destroyed object is never called back; a missing clip calls back at once.
    GameObject* doomed = GameObject::Create("doomed");
    int calls = 0;
    MyAnimation::Play(doomed, "curve_test_clip", 1, [&] { ++calls; });
    engine::Object::Destroy(doomed);
    // One and a half seconds is well past the clip's length, so a callback still pending would
    // have run by now.
    Step(90);
    EXPECT_EQ(calls, 0);
    MyAnimation::Play(GameObject::Create("bare"), "no_such_clip", 1, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST_F(CurveMotionTest, ThePlayerCacheDoesNotKeepDestroyedObjects) {
    for (int i = 0; i < 2000; ++i) {
        GameObject* go = GameObject::Create("piece");
        EXPECT_NE(MyAnimation::GetAnimation(go), nullptr);
        engine::Object::DestroyImmediate(go);
    }
    // The bound is far below the 2000 objects made but not zero, so some entries of destroyed
    // objects may linger before they are dropped.
    EXPECT_LT(MyAnimation::CachedPlayers(), 600u);
    GameObject* kept = GameObject::Create("kept");
    engine::Animation* player = MyAnimation::GetAnimation(kept);
    EXPECT_EQ(MyAnimation::GetAnimation(kept), player) << "a live object keeps its player";
}

TEST_F(CurveMotionTest, PackagedMotionCurvesLoadOnce) {
    ConfigCurve::Reset();
    // The log is emptied just before the load, so the search for "member" below sees only what
    // this load reported.
    ClearLog();
    ConfigCurve* config = ConfigCurve::i();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(ConfigCurve::i(), config) << "loaded once";
    EXPECT_FALSE(Logged("member")) << "every packaged member has its field";
    EXPECT_GT(config->exchageTime, 0.f);
    EXPECT_GT(config->collectSpeed, 0.f);
    EXPECT_GT(config->collectAngleSpeed, 0.f);
    EXPECT_GT(config->m_collectScale.length(), 1);
    EXPECT_GT(config->m_collectAlpha.length(), 1);
    EXPECT_NEAR(config->m_collectAlpha.Evaluate(1), 0.f, 1e-4f) << "the icon fades out at the end";
    EXPECT_EQ(config->exchageZ, -10);
    ConfigCurve::Reset();
}

}  // namespace
}  // namespace board_tests
