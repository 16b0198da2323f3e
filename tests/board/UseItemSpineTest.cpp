/*
 * Checks when useItemSpine runs the action handed to it and what becomes of its object afterwards.
 * Each test builds an effect with Make, starts a clip on it, then steps frames and looks at how
 * often the action ran. The clips come from a small skeleton registered in SetUp, so their lengths
 * and key events are known, and 60 frames make one second. The tests share the counter calls_,
 * which must be zeroed before each new play in a loop. Throughout, an action must run exactly once
 * unless the effect is destroyed first or the clip loops.
 */
#include "board/useItemSpine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/SkeletonData.h"
#include "engine/anim/SkeletonPlayer.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

// "pop" 0.5 s (30 frames); "boom" 0.5 s with key event "hit" at 0.25 s; "xiaochu" 0.5 s with
// key event "xiaochu" at 0.2 s; "fly" 0.25 s, no events.
constexpr const char* kSkeleton = R"({
  "name": "spine_test",
  "slots": [{"name": "body", "size": [1, 1]}],
  "defaultSkin": "default",
  "skins": {"default": {"body": ""}, "candy1": {"body": ""}},
  "animations": {
    "pop": {"duration": 0.5},
    "boom": {"duration": 0.5, "events": [{"time": 0.25, "name": "hit"}]},
    "xiaochu": {"duration": 0.5, "events": [{"time": 0.2, "name": "xiaochu"}]},
    "fly": {"duration": 0.25}
  }
})";

// Selects the entry point that Play calls: Keep leaves the object alive after the clip, Destroy
// removes it, and Event runs the action at a key event instead of at the clip's end.
enum class Mode { Keep, Destroy, Event };

class UseItemSpineTest : public testing_support::EngineFixture {
  protected:
    // The cache is emptied before registering, so "spine_test" can only mean the skeleton parsed
    // here. A failed parse ends the setup before anything is registered.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::SkeletonData::ClearCache();
        auto data = std::make_shared<engine::SkeletonData>();
        ASSERT_TRUE(engine::ParseSkeletonData(nlohmann::ordered_json::parse(kSkeleton), *data));
        engine::SkeletonData::Register(data);
    }
    void TearDown() override {
        engine::SkeletonData::ClearCache();
        EngineFixture::TearDown();
    }

    // An effect as the board's templates build it: the wrapper on the root, the player on a
    // child; `skeleton` empty builds no player.
    useItemSpine* Make(const std::string& skeleton = "spine_test") {
        engine::GameObject* go = engine::GameObject::Create("effect");
        // Inactive until the child and its skeletonName are in place, so the components first
        // become active on a complete effect. Activating earlier would start the player without
        // its skeleton name.
        go->SetActive(false);
        auto* spine = go->AddComponent<useItemSpine>();
        if (!skeleton.empty()) {
            engine::GameObject* body = engine::GameObject::Create("Body", go->transform());
            // Assigned only when a skeleton is asked for, so it refers to the player of the last
            // effect built with one.
            player_ = body->AddComponent<engine::SkeletonPlayer>();
            player_->skeletonName = skeleton;
        }
        go->SetActive(true);
        return spine;
    }

    // The action captures the fixture, so several effects built in one test add to the same
    // counter.
    engine::Delegate<void()> Count() {
        return [this] { ++calls_; };
    }

    // Event mode always waits for "hit", so giving it a clip without that event tests the fallback
    // to the clip's end. The two flags of playAni are loop and then destroy when finished.
    void Play(useItemSpine* spine, Mode mode, const std::string& clip) {
        switch (mode) {
            case Mode::Keep:
                spine->playAniNoDestory(clip, Count());
                break;
            case Mode::Destroy:
                spine->playAni(clip, Count(), false, true);
                break;
            case Mode::Event:
                spine->showAniWithEvent(clip, "hit", Count());
                break;
        }
    }

    // Frames stepped until the action ran, -1 when it never did within `limit`.
    int FramesUntilCalled(int limit = 120) {
        // Counts from 1 and expects calls_ to be 0 on entry. An action that had already run during
        // the play call would be reported as frame 1, so the timed test checks the counter before
        // it starts stepping.
        for (int frame = 1; frame <= limit; ++frame) {
            Step(1);
            if (calls_ > 0) return frame;
        }
        return -1;
    }

    engine::SkeletonPlayer* player_ = nullptr;
    int calls_ = 0;
};

struct TimedCase {
    Mode mode;
    const char* clip;
    int frames;  // frames until the action runs
    bool destroyed;
};

// At 60 frames a second, 0.5 s is 30 frames and 0.25 s is 15. The extra 120 frames would reveal a
// second run, either from an Event clip that goes on to its end after the key event or from a
// handler left behind.
TEST_F(UseItemSpineTest, ActionRunsOnceAtTheClipsEndOrKeyEvent) {
    const TimedCase cases[] = {
        {Mode::Keep, "pop", 30, false},    // 0.5 s
        {Mode::Destroy, "pop", 30, true},  // 0.5 s, then the object goes
        {Mode::Event, "boom", 15, false},  // the "hit" key event at 0.25 s
        {Mode::Event, "fly", 15, false},   // no such event: the clip's end (0.25 s)
    };
    for (const TimedCase& c : cases) {
        SCOPED_TRACE(c.clip + std::string(" mode ") + std::to_string(static_cast<int>(c.mode)));
        calls_ = 0;
        useItemSpine* spine = Make();
        // A Ref turns false once its object is destroyed, so it can be tested after the play, when
        // the raw spine pointer may no longer be used.
        engine::Ref<engine::GameObject> go = spine->gameObject();
        Play(spine, c.mode, c.clip);
        EXPECT_EQ(calls_, 0) << "a clip that exists takes its time";
        EXPECT_EQ(FramesUntilCalled(), c.frames);
        Step(120);  // past the end and any later completions
        EXPECT_EQ(calls_, 1);
        EXPECT_EQ(!go, c.destroyed);
        if (go) engine::Object::Destroy(go.get());
        Step(1);
    }
}

// Nothing will ever complete in these cases, so the action must run inside the play call itself,
// before a frame passes. Destroy mode must still remove the object, and the other two must still
// keep it.
TEST_F(UseItemSpineTest, MissingPlayerSkeletonOrClipRunsTheActionAtOnce) {
    struct Case {
        const char* what;
        std::string skeleton;
        const char* clip;
    };
    const Case cases[] = {
        {"no player", "", "pop"},
        {"missing skeleton", "no_such_skeleton", "pop"},
        {"missing clip", "spine_test", "no_such_clip"},
    };
    for (const Case& c : cases) {
        for (Mode mode : {Mode::Keep, Mode::Destroy, Mode::Event}) {
            SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(static_cast<int>(mode)));
            calls_ = 0;
            useItemSpine* spine = Make(c.skeleton);
            engine::Ref<engine::GameObject> go = spine->gameObject();
            Play(spine, mode, c.clip);
            EXPECT_EQ(calls_, 1) << "a waiting counter must not wait";
            Step(60);
            EXPECT_EQ(calls_, 1);
            EXPECT_EQ(!go, mode == Mode::Destroy);
            if (go) engine::Object::Destroy(go.get());
            Step(1);
        }
    }
    EXPECT_TRUE(Logged("no_such_clip"));
}

// Five frames is before the earliest trigger, the "hit" event at frame 15, so the action is still
// pending when the destruction comes. It is then dropped, not run early, and the 90 frames that
// follow pass the end of both clips.
TEST_F(UseItemSpineTest, DestroyedMidPlayNoCallbackReachesIt) {
    // Both the whole object and the wrapper alone (its player lives on).
    for (bool wrapperOnly : {false, true}) {
        for (Mode mode : {Mode::Keep, Mode::Destroy, Mode::Event}) {
            SCOPED_TRACE(std::string(wrapperOnly ? "wrapper" : "object") + " mode " +
                         std::to_string(static_cast<int>(mode)));
            calls_ = 0;
            useItemSpine* spine = Make();
            engine::Ref<engine::GameObject> go = spine->gameObject();
            Play(spine, mode, mode == Mode::Event ? "boom" : "pop");
            Step(5);
            // The two pointer types are unrelated to each other, so both are cast to their common
            // base for the conditional expression.
            engine::Object::Destroy(wrapperOnly ? static_cast<engine::Object*>(spine)
                                                : static_cast<engine::Object*>(go.get()));
            Step(90);
            EXPECT_EQ(calls_, 0);
            if (wrapperOnly) {
                ASSERT_TRUE(go) << "the object stays when only the wrapper goes";
                // The surviving player must hold no handler of the dead wrapper, or its next
                // completion or event would call into a destroyed component.
                EXPECT_EQ(player_->state().Complete.count(), 0);
                EXPECT_EQ(player_->state().Event.count(), 0);
                engine::Object::Destroy(go.get());
            }
            Step(1);
        }
    }
}

// setSkin also puts the "xiaochu" clip on its first frame and holds it there: after 60 frames,
// twice the clip's length, the track time is still 0. playElimateAni then lets it run, and the
// action waits for the key event, 0.2 s or 12 frames later.
TEST_F(UseItemSpineTest, HeldClearAnimationRunsOnAtPlayElimateAni) {
    useItemSpine* spine = Make();
    spine->setSkin("candy1");
    Step(60);
    EXPECT_EQ(player_->skinName(), "candy1");
    EXPECT_EQ(player_->currentAnimationName(), "xiaochu");
    EXPECT_FLOAT_EQ(player_->state().GetCurrent(0)->trackTime(), 0.f) << "the first frame holds";

    spine->playElimateAni(Count());
    // A second call registers no second handler: each action runs once, at the event.
    int second = 0;
    // Both actions stay pending behind the one handler, and the later call does not replace the
    // earlier action.
    spine->playElimateAni([&second] { ++second; });
    EXPECT_EQ(player_->state().Event.count(), 1);
    EXPECT_EQ(FramesUntilCalled(), 12);  // the "xiaochu" key event at 0.2 s
    EXPECT_EQ(second, 1);
    Step(60);
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(spine->gameObject()->IsAlive());
}

// Without setSkin there is no held clip to release and no event to wait for, so the action runs
// within the call.
TEST_F(UseItemSpineTest, PlayElimateAniWithoutAHeldClipRunsAtOnce) {
    useItemSpine* spine = Make();
    spine->playElimateAni(Count());
    EXPECT_EQ(calls_, 1);
    Step(60);
    EXPECT_EQ(calls_, 1);
}

// The 40 frames outlast both "pop" (30) and "fly" (15), so each play finishes before the next
// check. A handler added per play would raise the count to 2, and a finished action kept by the
// wrapper would run again with the second clip.
TEST_F(UseItemSpineTest, PooledReuseKeepsOneHandlerAndRunsEachPlaysActionOnce) {
    useItemSpine* spine = Make();
    int first = 0, second = 0;
    spine->playAniNoDestory("pop", [&first] { ++first; });
    Step(40);
    spine->playAniNoDestory("fly", [&second] { ++second; });
    EXPECT_EQ(player_->state().Complete.count(), 1);
    Step(40);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// "pop" has 25 frames left when "fly" replaces it. The first action runs within the replacing
// call, and the new one waits for its own clip. Nothing may run the first again later.
TEST_F(UseItemSpineTest, ReplacedPlayRunsItsPendingActionOnce) {
    useItemSpine* spine = Make();
    int first = 0, second = 0;
    spine->playAniNoDestory("pop", [&first] { ++first; });
    Step(5);
    spine->playAniNoDestory("fly", [&second] { ++second; });
    EXPECT_EQ(first, 1) << "a replaced play must not leave its caller waiting";
    EXPECT_EQ(second, 0);
    Step(60);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// 120 frames are eight passes of the 15-frame clip. The end of a pass counts neither as completion
// for the action nor as a reason to destroy the object.
TEST_F(UseItemSpineTest, LoopWithoutCompletionRunsUntilHandedBack) {
    useItemSpine* spine = Make();
    engine::Ref<engine::GameObject> go = spine->gameObject();
    spine->playAni("fly", Count(), true, false);
    Step(120);
    EXPECT_EQ(calls_, 0);
    ASSERT_TRUE(go);
    EXPECT_EQ(player_->currentAnimationName(), "fly");
    EXPECT_TRUE(player_->state().GetCurrent(0)->loop);
}

}  // namespace
