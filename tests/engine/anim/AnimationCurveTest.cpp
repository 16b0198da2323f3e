/*
 * Checks how an animation curve is evaluated, edited, read from JSON and loaded as a data asset.
 * Evaluation is compared with values worked out by hand for segments, steps and times outside the
 * keys. Editing and reading share one rule: keys stay sorted by time, and adding or moving a key
 * onto another's time is refused. A curve that cannot be read must give an error text and leave
 * the target as it was.
 */
#include "engine/anim/AnimationCurve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/assets/DataAssets.h"
#include "engine/assets/Paths.h"
#include "tests/support/TestFolder.h"

namespace engine {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

// As an outgoing tangent this marks a step: the segment holds its first key's value until the next
// key.
constexpr float kInf = std::numeric_limits<float>::infinity();

// The curve is a straight line from 0 to 10 over one second, so the result is ten times the
// wrapped time and shows directly where the time was folded to.
AnimationCurve Wrapped(WrapMode pre, WrapMode post) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 10);
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

struct EvalCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};

TEST(AnimationCurveTest, EvaluatesLikeThePhoneEngines) {
    // A key lists time, value, incoming and outgoing tangent. Both values are 0 here, so only the
    // tangents lift the middle: 0.125 * 1 + (-0.125) * (-1) = 0.25.
    const AnimationCurve hermite({Keyframe{0, 0, 0, 1}, Keyframe{1, 0, -1, 0}});
    const AnimationCurve step({Keyframe{0, 1, 0, kInf}, Keyframe{1, 5, 0, 0}});
    const AnimationCurve threeKeys(
        {Keyframe{0, 0, 0, 0}, Keyframe{1, 4, 0, 0}, Keyframe{3, 0, 0, 0}});
    const EvalCase cases[] = {
        {"no keys", AnimationCurve(), 0.5f, 0},
        {"one key holds", AnimationCurve({Keyframe{2, 7, 1, 1}}), -10, 7},
        {"linear start", AnimationCurve::Linear(0, 0, 1, 10), 0, 0},
        {"linear quarter", AnimationCurve::Linear(0, 0, 1, 10), 0.25f, 2.5f},
        {"linear half", AnimationCurve::Linear(0, 0, 1, 10), 0.5f, 5},
        {"linear end", AnimationCurve::Linear(0, 0, 1, 10), 1, 10},
        {"clamped before", AnimationCurve::Linear(0, 0, 1, 10), -1, 0},
        {"clamped after", AnimationCurve::Linear(0, 0, 1, 10), 3, 10},
        {"ease in-out quarter (smooth-step)", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f,
         0.15625f},
        {"ease in-out half", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease over other times", AnimationCurve::EaseInOut(2, 10, 4, 20), 3, 15},
        {"tangents shape the segment", hermite, 0.5f, 0.25f},
        {"infinite tangent steps", step, 0.99f, 1},
        {"step reaches its next key", step, 1, 5},
        {"middle key is exact", threeKeys, 1, 4},
        {"second segment", threeKeys, 2, 2},
        {"constant", AnimationCurve::Constant(0, 1, 3), 0.7f, 3},
        {"loop after", Wrapped(WrapMode::ClampForever, WrapMode::Loop), 1.25f, 2.5f},
        {"loop far after", Wrapped(WrapMode::ClampForever, WrapMode::Loop), 7.5f, 5},
        {"loop before", Wrapped(WrapMode::Loop, WrapMode::ClampForever), -0.25f, 7.5f},
        {"ping-pong after", Wrapped(WrapMode::ClampForever, WrapMode::PingPong), 1.25f, 7.5f},
        {"ping-pong second pass", Wrapped(WrapMode::ClampForever, WrapMode::PingPong), 2.25f, 2.5f},
        {"ping-pong before", Wrapped(WrapMode::PingPong, WrapMode::ClampForever), -0.25f, 2.5f},
        {"once clamps", Wrapped(WrapMode::Once, WrapMode::Once), 5, 10},
    };
    for (const EvalCase& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
}

// AddKey and MoveKey return the index where the key ends up, or -1 when they refuse. Time 0 added
// after time 1 therefore gets index 0 and pushes the other key up.
TEST(AnimationCurveTest, KeysStaySortedAndUnique) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(2, 0), 2);
    EXPECT_EQ(c.AddKey(1, 99), -1) << "a second key at the same time is refused";
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c[1].value, 10);

    // The times 0, 1, 2 become 0, 2, 3, so the moved key is now last and indices taken before the
    // call are stale. The next move is refused because a key already sits at 2, and the start time
    // stays 0.
    EXPECT_EQ(c.MoveKey(1, Keyframe{3, 1, 0, 0}), 2) << "moved past the last key";
    EXPECT_EQ(c.MoveKey(0, Keyframe{2, 1, 0, 0}), -1) << "onto another key's time";
    EXPECT_EQ(c.MoveKey(7, Keyframe{5, 1, 0, 0}), -1);
    EXPECT_EQ(c.startTime(), 0);
    EXPECT_EQ(c.endTime(), 3);

    c.RemoveKey(0);
    // An index out of range is ignored, so only the first removal shortens the curve.
    c.RemoveKey(42);
    EXPECT_EQ(c.length(), 2);

    AnimationCurve s({Keyframe{0, 0, 0, 0}, Keyframe{1, 1, 0, 0}, Keyframe{2, 4, 0, 0}});
    // The slopes on either side of the middle key are 1 and 3, and both of its tangents become
    // their mean, 2.
    s.SmoothTangents(1);
    EXPECT_FLOAT_EQ(s[1].inTangent, 2);
    EXPECT_FLOAT_EQ(s[1].outTangent, 2);
}

// A key may be [time, value], the same with both tangents, or an object, where a tangent left out
// is 0. Infinity is written as the text "inf", since JSON has no such number, and wrap mode names
// are accepted as both "loop" and "PingPong".
TEST(AnimationCurveTest, ReadsEveryKeyForm) {
    const Json json = Json::parse(R"({
        "keys": [[0, 0], [0.5, 1, 2, "inf"], {"time": 1, "value": 3, "inTangent": -1}],
        "preWrapMode": "loop", "postWrapMode": "PingPong"})");
    AnimationCurve c;
    std::string error;
    ASSERT_TRUE(ParseAnimationCurve(json, c, &error)) << error;
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c[1].inTangent, 2);
    EXPECT_TRUE(std::isinf(c[1].outTangent));
    EXPECT_EQ(c[2].inTangent, -1);
    EXPECT_EQ(c[2].outTangent, 0);
    EXPECT_EQ(c.preWrapMode, WrapMode::Loop);
    EXPECT_EQ(c.postWrapMode, WrapMode::PingPong);
    EXPECT_EQ(c.Evaluate(0.75f), 1) << "the step holds the key's value";

    AnimationCurve bare;
    ASSERT_TRUE(ParseAnimationCurve(Json::parse("[[1, 2], [0, 1]]"), bare));
    EXPECT_EQ(bare[0].time, 0) << "keys are sorted on load";

    AnimationCurve back;
    // Writing and reading back must give equal keys, including the infinite tangent, or a step
    // would turn into a slope.
    ASSERT_TRUE(ParseAnimationCurve(ToJson(c), back));
    EXPECT_EQ(back.keys(), c.keys());
    EXPECT_EQ(back.postWrapMode, c.postWrapMode);
}

// Time and value must be finite, so "inf" is accepted for tangents only. Three numbers are refused
// because a lone tangent would be ambiguous.
TEST(AnimationCurveTest, RejectsMalformedCurves) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"preWrapMode": "loop"})", "needs \"keys\""},
        {R"({"keys": 3})", "must be an array"},
        {R"([[0]])", "2 or 4 numbers"},
        {R"([[0, 1, 2]])", "2 or 4 numbers"},
        {R"([["a", 1]])", "finite numbers"},
        {R"([[0, "inf"]])", "finite numbers"},
        {R"([[0, 1, "up", 0]])", "tangents"},
        {R"([{"time": 0}])", "\"time\" and \"value\""},
        {R"([7])", "array or an object"},
        {R"({"keys": [], "postWrapMode": "bounce"})", "postWrapMode"},
    };
    for (const Case& c : cases) {
        // Starts with two keys, so a reader that cleared or partly filled its target before
        // failing would change the length.
        AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
        std::string error;
        EXPECT_FALSE(ParseAnimationCurve(Json::parse(c.json), curve, &error)) << c.json;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.json;
        EXPECT_EQ(curve.length(), 2) << "a rejected curve leaves the target alone: " << c.json;
    }
}

// The asset name is a path below "resources" without its extension. A file that exists but does
// not parse as a curve gives an empty result, not a curve without keys.
TEST(AnimationCurveTest, LoadsAsADataAsset) {
    engine_test::TestFolder folder;
    folder.Put("resources/anim/curves/collect_scale.json",
               R"({"keys": [[0, 0, 0, 2], [1, 1, 0, 0]]})");
    folder.Put("resources/anim/curves/broken.json", R"({"keys": [[0]]})");
    // The folder must be set before the first load, and the cache is cleared so that the curves
    // come from these files.
    Paths::SetAssetsDir(folder.path());
    DataAssets::Clear();

    auto curve = DataAssets::Load<AnimationCurve>("anim/curves/collect_scale");
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->length(), 2);
    EXPECT_EQ(curve->Evaluate(1), 1);
    EXPECT_FALSE(DataAssets::Load<AnimationCurve>("anim/curves/broken"));

    // Undoes the shared state, so later tests find neither the cached curve nor a path to the
    // temporary folder.
    DataAssets::Clear();
    Paths::SetAssetsDir("");
}

}  // namespace
}  // namespace engine
