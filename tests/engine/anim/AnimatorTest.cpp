/*
 * Checks a state machine that picks which clip plays on an object, driven by named parameters. The
 * tests set int, float, bool and trigger parameters, run frames of 1/60 s with Step, and look at
 * the current state, the y position and the number of key events. Within a frame the transitions
 * are tested first and the clip of the resulting state is advanced after that, which explains the
 * expected frame counts. One controller, parsed from the JSON below, serves the fixture tests; the
 * last test feeds broken controllers to the parser.
 */
#include "engine/anim/Animator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

// idle (looping) <-> hit (0.5 s, once, key event "Hit" at 0.25 s) by the int "playState";
// a trigger "pop" and a bool "open"; a float "speed" above 2 goes to "run".
constexpr const char* kController = R"({
  "name": "cell",
  "parameters": [{"name": "playState", "type": "int", "default": 0},
                 {"name": "pop", "type": "trigger"},
                 {"name": "open", "type": "bool"},
                 {"name": "speed", "type": "float", "default": 0.5}],
  "defaultState": "idle",
  "states": [
    {"name": "idle", "loop": true,
     "clip": {"length": 1, "curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 0]]}]}},
    {"name": "hit",
     "clip": {"length": 0.5, "curves": [{"property": "localPosition.y", "keys": [[0, 1], [0.5, 1]]}],
              "events": [{"time": 0.25, "functionName": "Hit"}]}},
    {"name": "popped", "clip": {"length": 0.2}},
    {"name": "opened", "loop": true, "clip": {"length": 0.2}},
    {"name": "run", "loop": true, "clip": {"length": 0.2}}
  ],
  "transitions": [
    {"from": "any", "to": "hit", "conditions": [{"parameter": "playState", "mode": "equals", "threshold": 1}]},
    {"from": "hit", "to": "idle", "hasExitTime": true, "exitTime": 1,
     "conditions": [{"parameter": "playState", "mode": "notequal", "threshold": 1}]},
    {"from": "idle", "to": "popped", "conditions": [{"parameter": "pop", "mode": "if"}]},
    {"from": "popped", "to": "idle", "hasExitTime": true},
    {"from": "idle", "to": "opened", "conditions": [{"parameter": "open", "mode": "if"}]},
    {"from": "opened", "to": "idle", "conditions": [{"parameter": "open", "mode": "ifnot"}]},
    {"from": "idle", "to": "run", "conditions": [{"parameter": "speed", "mode": "greater", "threshold": 2}]},
    {"from": "run", "to": "idle", "conditions": [{"parameter": "speed", "mode": "less", "threshold": 1}]}
  ]
})";

// Parses the JSON anew for each call. The check is an EXPECT because an ASSERT returns without a
// value and cannot be used in a function that returns one; on failure the tests go on with
// whatever was parsed.
std::shared_ptr<const AnimatorController> Controller() {
    auto c = std::make_shared<AnimatorController>();
    std::string error;
    EXPECT_TRUE(ParseAnimatorController(Json::parse(kController), *c, &error)) << error;
    return c;
}

// Holds an object with an Animator and an event receiver, and records the states entered and the
// "Hit" events seen.
class AnimatorTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        go_ = GameObject::Create("cell");
        auto* events = go_->AddComponent<AnimationEvents>();
        events->On("Hit", [this] { ++hits_; });
        animator_ = go_->AddComponent<Animator>();
        // Subscribed before the controller is assigned, because the assignment itself enters the
        // default state. The other way round, the first "idle" would be missing from entered_.
        animator_->StateEntered += [this](const std::string& s) { entered_.push_back(s); };
        animator_->set_runtimeAnimatorController(Controller());
    }
    // The idle clip keeps y at 0 and the hit clip keeps it at 1, so y tells which clip was last
    // applied.
    float Y() const { return go_->transform()->localPosition().y; }

    GameObject* go_ = nullptr;
    Animator* animator_ = nullptr;
    int hits_ = 0;
    std::vector<std::string> entered_;
};

TEST_F(AnimatorTest, StartsInTheDefaultState) {
    EXPECT_EQ(animator_->currentStateName(), "idle");
    // Entered without any frame having run.
    EXPECT_THAT(entered_, ElementsAre("idle"));
    EXPECT_EQ(animator_->GetInteger("playState"), 0);
    EXPECT_FLOAT_EQ(animator_->GetFloat("speed"), 0.5f);
    Step(120);
    EXPECT_TRUE(animator_->IsInState("idle"));
    // 120 frames are 2 s of a looping 1 s clip, so the normalized time counts two passes.
    EXPECT_NEAR(animator_->GetCurrentAnimatorStateInfo().normalizedTime, 2, 1e-3f);
}

TEST_F(AnimatorTest, AnIntParameterSwitchesTheState) {
    Step(5);
    animator_->SetInteger("playState", 1);
    EXPECT_TRUE(animator_->IsInState("idle")) << "states change on the animator's update";
    // The transition is taken at the start of this update and the new clip gets its first 1/60 s
    // in the same one.
    Step(1);
    EXPECT_TRUE(animator_->IsInState("hit"));
    EXPECT_FLOAT_EQ(Y(), 1) << "the new state's clip is applied in the same frame";

    // With the frame that entered the state this makes 14 frames, 0.233 s, just short of the key.
    Step(13);
    EXPECT_EQ(hits_, 0);
    Step(1);
    EXPECT_EQ(hits_, 1)
        << "the key event fires 0.25 s (15 frames, the first included) into the state";

    // The clip is now far past its 0.5 s end, but the way back to idle also asks for playState to
    // differ from 1. Exit time and conditions must hold together.
    Step(60);
    EXPECT_TRUE(animator_->IsInState("hit"))
        << "the any-state transition does not restart its own state; the exit waits for the value";
    EXPECT_EQ(hits_, 1);

    // The exit time has long been passed, so the new value is enough and the state changes on the
    // very next frame.
    animator_->SetInteger("playState", 0);
    Step(1);
    EXPECT_TRUE(animator_->IsInState("idle")) << "past its exit time, the condition lets it go";
    EXPECT_FLOAT_EQ(Y(), 0);
    EXPECT_THAT(entered_, ElementsAre("idle", "hit", "idle"));
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheClip) {
    animator_->SetInteger("playState", 1);
    Step(1);
    // With 2 the condition for leaving already holds, since it asks for any value but 1. What
    // keeps the state is the exit time alone.
    animator_->SetInteger("playState", 2);
    Step(28);  // 29 frames in "hit": 0.483 s
    EXPECT_TRUE(animator_->IsInState("hit"));
    Step(1);  // the clip reaches its end in this frame's update
    EXPECT_TRUE(animator_->IsInState("hit"));
    // On the frame before, the transitions were tested while the clip stood at 0.483 s, and the
    // end was reached after that test. The exit is therefore seen here, on frame 31.
    Step(1);
    EXPECT_TRUE(animator_->IsInState("idle"));
}

TEST_F(AnimatorTest, TriggersAreUsedUp) {
    animator_->SetTrigger("pop");
    // A trigger can be read like a bool, and it stays set until a transition uses it or it is
    // reset.
    EXPECT_TRUE(animator_->GetBool("pop"));
    Step(1);
    EXPECT_TRUE(animator_->IsInState("popped"));
    EXPECT_FALSE(animator_->GetBool("pop")) << "the transition took the trigger";
    // The 0.2 s clip needs 12 frames, the entering one included, and the exit is taken at the
    // latest on the next. 14 frames in total leave one to spare.
    Step(13);
    EXPECT_TRUE(animator_->IsInState("idle")) << "back after its 0.2 s";
    Step(30);
    EXPECT_TRUE(animator_->IsInState("idle")) << "no second trip without a new trigger";

    animator_->SetTrigger("pop");
    // Reset before an update has looked at it, the trigger leaves no trace.
    animator_->ResetTrigger("pop");
    Step(1);
    EXPECT_TRUE(animator_->IsInState("idle"));
}

TEST_F(AnimatorTest, BoolAndFloatConditions) {
    animator_->SetBool("open", true);
    Step(1);
    EXPECT_TRUE(animator_->IsInState("opened"));
    animator_->SetBool("open", false);
    // The way out of "opened" has no exit time, so it is taken after one frame, in the middle of
    // the clip.
    Step(1);
    EXPECT_TRUE(animator_->IsInState("idle"));

    // The threshold into "run" is 2 and the one back is 1. Values between them keep whichever
    // state is current, so a speed that wavers there does not switch back and forth.
    animator_->SetFloat("speed", 2);
    Step(1);
    EXPECT_TRUE(animator_->IsInState("idle")) << "greater is strict";
    animator_->SetFloat("speed", 2.5f);
    Step(1);
    EXPECT_TRUE(animator_->IsInState("run"));
    animator_->SetFloat("speed", 0.9f);
    Step(1);
    EXPECT_TRUE(animator_->IsInState("idle"));
}

TEST_F(AnimatorTest, PlayJumpsAndSpeedScalesTime) {
    // Play changes the state at once, without waiting for an update or a transition. The offset is
    // a fraction of the clip: 0.6 of 0.5 s is 0.3 s, behind the key at 0.25 s.
    animator_->Play("hit", 0.6f);
    EXPECT_TRUE(animator_->IsInState("hit"));
    EXPECT_NEAR(animator_->GetCurrentAnimatorStateInfo().normalizedTime, 0.6f, 1e-5f);
    Step(1);
    EXPECT_EQ(hits_, 0) << "started past the key event";

    // Play on the current state starts it over from 0, so the key lies ahead again.
    animator_->Play("hit");
    animator_->speed = 2;
    // 7 frames would reach 0.233 s and miss the key. The count also stays well below the 0.5 s
    // end, where the state would be left, since playState is 0.
    Step(8);  // 8 frames at double speed: 0.267 s
    EXPECT_EQ(hits_, 1);

    animator_->Play("hit");
    animator_->speed = 0;
    // The clip stands still at 0, so the key is not reached and the exit time does not come
    // either.
    Step(60);
    EXPECT_EQ(hits_, 1) << "speed 0 holds";
    EXPECT_FLOAT_EQ(animator_->GetCurrentAnimatorStateInfo().normalizedTime, 0);

    // An unknown name is logged and the current state stays as it was.
    animator_->Play("nowhere");
    EXPECT_TRUE(Logged("no state 'nowhere'"));
    EXPECT_TRUE(animator_->IsInState("hit"));
}

TEST_F(AnimatorTest, DisabledAnimatorHolds) {
    animator_->SetInteger("playState", 1);
    // The parameter is set and would lead to "hit", but a disabled animator does not test its
    // transitions.
    animator_->set_enabled(false);
    Step(60);
    EXPECT_TRUE(animator_->IsInState("idle"));
    EXPECT_EQ(hits_, 0);
}

TEST_F(AnimatorTest, WrongParametersAreReportedAndIgnored) {
    animator_->SetInteger("nothing", 1);
    EXPECT_TRUE(Logged("parameter 'nothing' does not exist"));
    // A setter of the wrong type logs the real type and leaves the value alone, so "open" is still
    // false afterwards.
    animator_->SetInteger("open", 1);
    EXPECT_TRUE(Logged("'open' is a bool parameter"));
    EXPECT_FALSE(animator_->GetBool("open"));
    // "speed" holds 0.5, but a getter of the wrong type gives 0.
    EXPECT_EQ(animator_->GetInteger("speed"), 0);
    EXPECT_TRUE(animator_->HasParameter("pop"));
    EXPECT_FALSE(animator_->HasParameter("nothing"));
    EXPECT_TRUE(animator_->HasState("run"));

    // An Animator with no controller accepts these calls and updates without effect, and its state
    // name is empty.
    auto* bare = GameObject::Create("bare")->AddComponent<Animator>();
    bare->SetBool("x", true);
    bare->Play("idle");
    Step(1);
    EXPECT_EQ(bare->currentStateName(), "");
}

TEST_F(AnimatorTest, RebindRestoresDefaults) {
    animator_->SetInteger("playState", 1);
    Step(2);
    // Resets the parameters along with the state, and does so without a frame. With playState left
    // at 1, the next update would go straight back to "hit".
    animator_->Rebind();
    EXPECT_TRUE(animator_->IsInState("idle"));
    EXPECT_EQ(animator_->GetInteger("playState"), 0);
}

TEST_F(AnimatorTest, DestroyedFromAKeyEventIsSafe) {
    auto* events = go_->GetComponent<AnimationEvents>();
    // Destroys the object while its Animator is still in the update that raised the event. The
    // update must not touch the component after the handler returns, and neither may this test, so
    // the check goes by name.
    events->On("Hit", [this] { Object::DestroyImmediate(go_); });
    animator_->SetInteger("playState", 1);
    Step(60);
    EXPECT_EQ(Find("cell"), nullptr);
}

TEST(AnimatorControllerDataTest, RejectsMalformedControllers) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each row is valid JSON that breaks one rule, and the fragment shows which one. A fault
    // inside a state's own clip is reported with the name of that state. A transition needs a
    // condition or an exit time, as it would otherwise have nothing to wait for.
    const Case cases[] = {
        {"[]", "must be an object"},
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"loop": true}]})", "needs a \"name\""},
        {R"({"states": [{"name": "a"}, {"name": "a"}]})", "listed twice"},
        {R"({"states": [{"name": "a"}], "defaultState": "b"})", "defaultState"},
        {R"({"states": [{"name": "a", "clip": 3}]})", "a name or a clip"},
        {R"({"states": [{"name": "a", "clip": {"length": -1}}]})", "state 'a'"},
        {R"({"parameters": [{"name": "p", "type": "vector"}], "states": [{"name": "a"}]})",
         "unknown type"},
        {R"({"parameters": [{"name": "p", "type": "int", "default": true}], "states": [{"name": "a"}]})",
         "wrong type"},
        {R"({"states": [{"name": "a"}], "transitions": [{"to": "b", "hasExitTime": true}]})",
         "unknown state 'b'"},
        {R"({"states": [{"name": "a"}], "transitions": [{"from": "c", "to": "a", "hasExitTime": true}]})",
         "unknown state 'c'"},
        {R"({"states": [{"name": "a"}], "transitions": [{"to": "a"}]})",
         "a condition or an exit time"},
        {R"({"states": [{"name": "a"}], "transitions": [{"to": "a", "conditions": [{"parameter": "q"}]}]})",
         "unknown parameter 'q'"},
        {R"({"parameters": [{"name": "q"}], "states": [{"name": "a"}],
             "transitions": [{"to": "a", "conditions": [{"parameter": "q", "mode": "about"}]}]})",
         "unknown mode"},
    };
    for (const Case& c : cases) {
        // A new controller for each row, so that nothing parsed from an earlier one can affect the
        // result.
        AnimatorController controller;
        std::string error;
        EXPECT_FALSE(ParseAnimatorController(Json::parse(c.json), controller, &error)) << c.json;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.json;
    }
}

}  // namespace
}  // namespace engine
