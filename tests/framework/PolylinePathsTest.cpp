/*
 * Checks the geometry helpers of CommonFunction and Commonfun: positions along a polyline, curves
 * and interpolation, random points, and conversions of text and transforms. The polyline tests
 * share the constant path kPath, whose leg lengths give round numbers, and compare points through
 * ExpectNear. Pure calculations run as plain tests. Those that draw random numbers, read the log
 * or build game objects use the RandomPoints fixture, which brings up the engine. Several cases
 * pin results for empty, single-point and zero-length paths, where the two classes do not agree
 * throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "framework/CommonFunction.h"
#include "framework/Commonfun.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Compares axis by axis, so the tolerance applies to each coordinate and not to the distance
// between the points. A not-a-number coordinate fails the check. Failures are reported at a line
// in here, not at the caller's.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The legs are 5 (a 3-4-5 triangle) and 12 long, 17 together, so the middle point sits at 5/17,
// about 0.294 of the path.
const std::vector<Vector3> kPath{{0, 0, 0}, {3, 4, 0}, {3, 4, 12}};

TEST(PolylinePaths, LengthsAndPercentages) {
    EXPECT_FLOAT_EQ(CommonFunction::NavDistance(kPath), 17.f);
    EXPECT_EQ(CommonFunction::NavDistance({}), 0.f);
    EXPECT_EQ(Commonfun::NavDistance({{1, 2, 3}}), 0.f);

    const std::vector<float> table = CommonFunction::GetPointPercent(kPath);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0], 0.f);
    EXPECT_FLOAT_EQ(table[1], 5.f / 17.f);
    EXPECT_EQ(table[2], 1.f);  // exactly, so the end of the path is reachable

    EXPECT_EQ(CommonFunction::GetPointPercent({}), std::vector<float>{0.f});
    EXPECT_EQ(CommonFunction::GetPointPercent({{1, 1, 1}}), std::vector<float>{0.f});
    const std::vector<float> flat = Commonfun::GetPointPercent({{1, 1, 1}, {1, 1, 1}});
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_EQ(flat[0], 0.f);
    // Both points coincide, so the share is zero divided by zero. isnan is needed because
    // not-a-number is unequal even to itself.
    EXPECT_TRUE(std::isnan(flat[1]));
}

TEST(PolylinePaths, PointByDistanceAndPercent) {
    // Also used for the percentage table below, where value is a share of the path and byDis the
    // point expected for it.
    struct Case {
        float value;
        Vector3 byDis;
    };
    // Distances are clamped to the path: -3 gives the first point and 40 the last. A distance of
    // 11 uses up the first leg of 5 and goes 6 into the second, which ends at z 6.
    const Case byDis[] = {
        {5.f, {3, 4, 0}},  {11.f, {3, 4, 6}},    {40.f, {3, 4, 12}}, {17.f, {3, 4, 12}},
        {-3.f, {0, 0, 0}}, {2.5f, {1.5f, 2, 0}}, {0.f, {0, 0, 0}},
    };
    for (const Case& c : byDis) {
        ExpectNear(CommonFunction::GetVector3ByDis(kPath, c.value), c.byDis);
        ExpectNear(Commonfun::GetVector3ByDis(kPath, c.value), c.byDis);
    }
    // Unlike distances, a share above 1 is not clamped to the end. 11/17 of the path is distance
    // 11 and so gives the same point as in the table above.
    const Case byPercent[] = {
        {1.2f, {0, 0, 0}},  // beyond the end: zero, not the last point
        {0.f, {0, 0, 0}},        {-0.5f, {0, 0, 0}},       {1.f, {3, 4, 12}},
        {5.f / 17.f, {3, 4, 0}}, {11.f / 17.f, {3, 4, 6}},
    };
    for (const Case& c : byPercent)
        ExpectNear(CommonFunction::GetVector3ByPercent(kPath, c.value), c.byDis);
    // Degenerate paths give the zero vector.
    ExpectNear(CommonFunction::GetVector3ByPercent({{5, 5, 5}}, 0.f), {0, 0, 0});
    ExpectNear(Commonfun::GetVector3ByPercent({{5, 5, 5}, {5, 5, 5}}, 0.5f), {0, 0, 0});
}

// With a single point CommonFunction returns that point, while Commonfun returns the zero vector.
// Code moved from one class to the other changes its result here; for an empty list both give
// zero.
TEST(PolylinePaths, ShortListsDifferBetweenTheClasses) {
    const std::vector<Vector3> single{{2, 3, 4}};
    ExpectNear(CommonFunction::GetVector3ByDis(single, 1.f), {2, 3, 4});
    ExpectNear(Commonfun::GetVector3ByDis(single, 1.f), {0, 0, 0});
    ExpectNear(CommonFunction::GetVector3ByDis({}, 1.f), {0, 0, 0});
    ExpectNear(Commonfun::GetVector3ByDis({}, 1.f), {0, 0, 0});
}

TEST(PolylinePaths, PointIndicesAndRanges) {
    struct Case {
        float p;
        int index;
    };
    // The index is that of the first point whose share is not below p. With shares 0, 0.294 and 1,
    // a p of 0.2 gives 1 and 0.9 gives 2. Values outside 0 to 1 give 0.
    const Case cases[] = {{0.f, 0}, {0.2f, 1}, {0.9f, 2}, {1.f, 2}, {1.5f, 0}, {-1.f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CommonFunction::GetPointByProgress(kPath, c.p), c.index) << c.p;

    using Points = std::vector<Vector3>;
    // The bounds are not a plain filter on the shares: 0.1 to 0.5 includes the first point, whose
    // share is 0, yet 0 to 0.1 below returns nothing.
    EXPECT_EQ(CommonFunction::GetRangeVector3(kPath, 0.1f, 0.5f), (Points{kPath[0], kPath[1]}));
    EXPECT_EQ(CommonFunction::GetRangeVector3(kPath, 0.5f, 1.f), (Points{kPath[2]}));
    // Reversed bounds give the same points as 0.5 to 1.
    EXPECT_EQ(Commonfun::GetRangeVector3(kPath, 1.f, 0.5f), (Points{kPath[2]}));
    EXPECT_EQ(CommonFunction::GetRangeVector3(kPath, -1.f, 3.f), kPath);
    EXPECT_TRUE(CommonFunction::GetRangeVector3(kPath, 0.f, 0.1f).empty());
    EXPECT_TRUE(CommonFunction::GetRangeVector3({{1, 1, 1}, {1, 1, 1}}, 0.f, 1.f).empty());
}

TEST(PolylinePaths, NearestPointAndProgress) {
    const std::vector<Vector3> pair{{-1, 0, 0}, {1, 0, 0}};
    ExpectNear(CommonFunction::GetNearestPoint(pair, {0, 5, 0}), {-1, 0, 0});  // tie: earlier
    ExpectNear(CommonFunction::GetNearestPoint(pair, {0.5f, 0, 0}), {1, 0, 0});
    ExpectNear(CommonFunction::GetNearestPoint({}, {1, 1, 1}), {0, 0, 0});
    // A point 1e7 away is too far to be picked, so the result is the zero vector, just as for an
    // empty list.
    ExpectNear(Commonfun::GetNearestPoint({{1e7f, 0, 0}}, {0, 0, 0}), {0, 0, 0});

    // Around point 1: neighbours 0 and 2, weighed by their distances to the point.
    const Vector3 curr{3, 4, 3};
    // The distance from curr to point 0 is the root of 9 + 16 + 9, and to point 2 it is 12 - 3 =
    // 9. The result is about 0.393, a ratio of straight distances; the share of path length at
    // curr would be 8/17, about 0.47.
    const float da = std::sqrt(34.f);
    const float db = 9.f;
    EXPECT_NEAR(CommonFunction::GetProgressByPoint(kPath, {3, 4, 0}, curr), da / (da + db), 1e-5f);
    // GetProgress finds the nearest point itself. Here that is point 1, at distance 3, so the
    // result equals the call above that names it.
    EXPECT_NEAR(Commonfun::GetProgress(kPath, curr), da / (da + db), 1e-5f);
    // At the first point the two neighbours are point 0 itself and point 1.
    EXPECT_NEAR(CommonFunction::GetProgress(kPath, {0, 0, 0}), 0.f, 1e-6f);
    // A nearest point that is not on the path gives 0, or not-a-number for the origin.
    EXPECT_EQ(CommonFunction::GetProgressByPoint(kPath, {9, 9, 9}, {1, 1, 1}), 0.f);
    EXPECT_TRUE(std::isnan(CommonFunction::GetProgressByPoint(kPath, {9, 9, 9}, {0, 0, 0})));
}

TEST(Curves, BezierAndLerp) {
    const Vector3 p0{0, 0, 0}, p1{1, 2, 0}, p2{2, 0, 0};
    ExpectNear(Commonfun::Bezier_2(p0, p1, p2, 0.f), p0);
    ExpectNear(Commonfun::Bezier_2(p0, p1, p2, 1.f), p2);
    ExpectNear(Commonfun::Bezier_2(p0, p1, p2, 0.5f), {1, 1, 0});
    // At t = 2 the weights are 1, -4 and 4, so x is -4 x 1 + 4 x 2 = 4, beyond the last control
    // point.
    ExpectNear(Commonfun::Bezier_2({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 2.f), {4, 0, 0});  // unclamped
    ExpectNear(Commonfun::Bezier_3({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, 0.5f),
               {0.5f, 0.75f, 0});
    ExpectNear(Commonfun::Bezier_3({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, 1.f), {1, 0, 0});

    // Factors outside 0 to 1 extrapolate: 1.5 goes half the distance past the end, and -1 in the
    // next line goes one full distance back before the start.
    ExpectNear(CommonFunction::Vector3Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), {3, 6, 9});
    ExpectNear(Commonfun::Vector3Lerp({1, 1, 1}, {2, 2, 2}, -1.f), {0, 0, 0});
    const Vector2 v = Commonfun::Vector2Lerp({1, 2}, {3, 6}, 0.5f);
    EXPECT_FLOAT_EQ(v.x, 2.f);
    EXPECT_FLOAT_EQ(v.y, 4.f);
    EXPECT_FLOAT_EQ(CommonFunction::getOnePoint(2.f, 6.f, -0.5f), 0.f);
    EXPECT_FLOAT_EQ(CommonFunction::getOnePoint(2.f, 6.f, 0.25f), 3.f);

    ExpectNear(Commonfun::Vector3MulVector3({1, 2, 3}, {4, -5, 0.5f}), {4, -10, 1.5f});
    ExpectNear(Commonfun::CombineVector2({7, -8}), {7, -8, 0});
}

class RandomPoints : public testing_support::EngineFixture {};

TEST_F(RandomPoints, DiscPointsFollowTheirDraws) {
    const Vector3 origin{1, 2, 3};
    // A copy of the shared generator, taken before the call under test. It replays the same draws
    // without advancing the shared one, so the exact points can be predicted.
    engine::RandomGenerator predictor = engine::Random::Shared();
    const std::vector<Vector3> points = Commonfun::RandonCircular(origin, 2.f, 300);
    ASSERT_EQ(points.size(), 300u);
    for (const Vector3& p : points) {
        // Each point uses two draws, radius and then angle. Changing their order or number in
        // RandonCircular would shift the points that follow as well.
        const float u = predictor.Range(0.f, 1.f);  // radius draw first
        const float v = predictor.Range(0.f, 1.f);
        // The square root spreads points evenly over the area: a draw of 0.25 gives radius 1 of 2,
        // and that inner disc holds a quarter of the area.
        const double r = 2.0 * std::sqrt(static_cast<double>(u));
        const double theta = 2.0 * std::numbers::pi * v;
        EXPECT_FLOAT_EQ(p.x, origin.x + static_cast<float>(r * std::cos(theta)));
        EXPECT_FLOAT_EQ(p.y, origin.y + static_cast<float>(r * std::sin(theta)));
        EXPECT_EQ(p.z, origin.z);
        EXPECT_LE(Vector3::Distance(p, origin), 2.f + 1e-5f);
    }
    EXPECT_TRUE(Commonfun::RandonCircular(origin, 2.f, 0).empty());
    EXPECT_TRUE(Commonfun::RandonCircular(origin, 2.f, -3).empty());
}

TEST_F(RandomPoints, RingsLeaveAHole) {
    const Vector3 origin{0, 5, 0};
    for (int i = 0; i < 300; ++i) {
        // The last argument is the lower limit of the radius draw. With 1 the root is 1 as well,
        // so the points lie on the circle itself.
        const Vector3 onCircle = Commonfun::RandonCircularXZ(origin, 3.f, 1.f);
        EXPECT_EQ(onCircle.y, 5.f);
        EXPECT_NEAR(Vector3::Distance(onCircle, origin), 3.f, 1e-4f);

        const Vector3 ring = Commonfun::RandonCircularXY(origin, 4.f, 0.25f);
        EXPECT_EQ(ring.z, 0.f);
        const float d = Vector3::Distance(ring, origin);
        EXPECT_GE(d, 2.f - 1e-4f);  // 4 x sqrt(0.25)
        EXPECT_LE(d, 4.f + 1e-4f);
    }
}

TEST_F(RandomPoints, StringAndTransformConversions) {
    ExpectNear(CommonFunction::String2Vector3("1.5", "-2", "0.25"), {1.5f, -2, 0.25f});
    EXPECT_FALSE(Logged("强转<float>失败"));
    // A component that cannot be read, or is absent, becomes 0 and is logged; the others keep
    // their values.
    ExpectNear(CommonFunction::String2Vector3("1", "x", std::nullopt), {1, 0, 0});
    EXPECT_TRUE(Logged("--(⊙︿⊙)--<string>强转<float>失败"));
    ClearLog();
    ExpectNear(Commonfun::String2Vector3("bad", "2", "3"), {0, 2, 3});
    EXPECT_TRUE(Logged("尝试将 \"bad\" <string>强转<float>失败"));

    engine::GameObject* root = engine::GameObject::Create("root");
    root->transform()->set_localScale({2, 3, 1});
    root->transform()->set_localEulerAngles({0, 0, 45});
    engine::GameObject* child = engine::GameObject::Create("child", root->transform());
    child->transform()->set_localScale({0.5f, 2, 4});
    // Scales are multiplied axis by axis up the parents: 2 x 0.5, 3 x 2 and 1 x 4. The root's 45
    // degree turn has no influence.
    ExpectNear(Commonfun::GlobalScale(child->transform()), {1, 6, 4});
    ExpectNear(Commonfun::GlobalScale(nullptr), {1, 1, 1});

    engine::GameObject* parent = engine::GameObject::Create("parent");
    parent->transform()->set_position({10, 0, 0});
    parent->transform()->set_localEulerAngles({0, 0, 90});
    parent->transform()->set_localScale({2, 2, 2});
    engine::GameObject* item = engine::GameObject::Create("item");
    item->transform()->set_position({10, 2, 0});
    // The offset from the parent is (0, 2, 0). Undoing the 90 degree turn gives (2, 0, 0), and
    // dividing by the scale of 2 gives (1, 0, 0).
    ExpectNear(CommonFunction::InverseTransformPoint(parent->transform(), item->transform()),
               {1, 0, 0});
    // Without a parent the item's world position comes back unchanged; without an item the result
    // is zero.
    ExpectNear(Commonfun::InverseTransformPoint(nullptr, item->transform()), {10, 2, 0});
    ExpectNear(CommonFunction::InverseTransformPoint(parent->transform(), nullptr), {0, 0, 0});
}

}  // namespace
