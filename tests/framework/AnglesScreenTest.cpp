/*
 * Checks the angle, distance, segment, plane and screen-position helpers of CommonFunction and
 * Commonfun, partly through tables of inputs and expected results. The pure arithmetic runs as
 * plain tests, while the cases that need transforms, a camera, canvases or input use the Geometry
 * fixture, which builds them in a clean engine. GeometryProbe opens two inner functions, so rays
 * and screen sizes the engine's own camera would not produce can be passed in directly. Several
 * tests call a helper before a camera exists or with null arguments, to fix the fallback results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/device/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "framework/CommonFunction.h"
#include "framework/Commonfun.h"
#include "framework/Rigidbody.h"
#include "tests/support/EngineFixture.h"

// Reaches the reference-screen and plane arithmetic behind the camera and pointer reads.
class GeometryProbe : public CommonFunction {
  public:
    using CommonFunction::PlanePoint;
    using CommonFunction::ReferenceScreenPoint;
};

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Compares axis by axis, so a failure shows which one is off. Screen-point checks pass a wider
// tolerance, as their values run into the hundreds and beyond.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Geometry : public testing_support::EngineFixture {
  protected:
    // Makes a root object, so the position given is its world position. The engine owns it, and
    // tests hold only the raw pointer.
    static Transform* At(Vector3 position, const char* name = "point") {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(position);
        return go->transform();
    }
    // The helpers under test take no camera argument and look up the main one themselves, which is
    // why the tag is set here. Tests call this late when they first check the result without a
    // camera.
    static engine::Camera* MakeCamera(Vector3 position) {
        GameObject* go = GameObject::Create("Main Camera");
        go->set_tag("MainCamera");
        go->transform()->set_position(position);
        return go->AddComponent<engine::Camera>();
    }
};

TEST(Angles, HeadingsAndVectors) {
    struct Case {
        Vector2 v;
        float angle;
    };
    // Headings run clockwise from +y, so (1, 0) is 90. Straight up gives 360, not 0, and so does
    // the zero vector.
    const Case cases[] = {
        {{0, 1}, 360.f},  {{1, 0}, 90.f}, {{0, -1}, 180.f},
        {{-1, 0}, 270.f}, {{1, 1}, 45.f}, {{0, 0}, 360.f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(CommonFunction::XYToAngle(c.v), c.angle);

    // The way back from a heading: 90 degrees at force 2 is (2, 0).
    const Vector2 east = CommonFunction::AngleForceToXY(90.f, 2.f);
    EXPECT_NEAR(east.x, 2.f, 1e-6f);
    EXPECT_NEAR(east.y, 0.f, 1e-6f);
    const Vector2 west = Commonfun::AngleForceToXY(270.f, 3.f);
    EXPECT_NEAR(west.x, -3.f, 1e-6f);
    EXPECT_NEAR(west.y, 0.f, 1e-6f);
    // The list holds 360 but not 0, because a heading of 0 would come back as 360.
    for (float a : {10.f, 90.f, 135.f, 200.f, 359.f, 360.f})
        EXPECT_NEAR(CommonFunction::XYToAngle(CommonFunction::AngleForceToXY(a, 1.f)), a, 1e-3f);
}

TEST(Angles, DifferencesWrapOnce) {
    struct Case {
        float a, b, difference, diff;
    };
    // AngleDifference has no sign, DiffValue is a minus b with its sign. For 10 and 350 the raw
    // -340 becomes 20 by adding 360. Taking off 360 happens once only, so 720 against 0 still
    // leaves 360.
    const Case cases[] = {
        {10, 350, 20, 20}, {350, 10, 20, -20},  {90, 30, 60, 60},
        {30, 90, 60, -60}, {0, 180, 180, -180}, {720, 0, 360, 360},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CommonFunction::AngleDifference(c.a, c.b), c.difference)
            << c.a << "," << c.b;
        EXPECT_FLOAT_EQ(Commonfun::DiffValue(c.a, c.b), c.diff) << c.a << "," << c.b;
    }
}

TEST_F(Geometry, TransformHeadings) {
    Transform* origin = At({0, 0, 0});
    EXPECT_FLOAT_EQ(CommonFunction::PostionToAngle(At({1, 0, 0}), origin), 90.f);
    // This heading is measured on the ground plane, x against z, so the height of 7 plays no part.
    EXPECT_FLOAT_EQ(CommonFunction::PostionToAngle(At({0, 7, -1}), origin), 180.f);
    // The second variant works in x and y instead, and here the depth of 5 is ignored.
    EXPECT_FLOAT_EQ(Commonfun::PostionToAngle2(At({0, 1, 5}), origin), 360.f);
    EXPECT_FLOAT_EQ(Commonfun::PostionToAngle2(At({-1, 0, 0}), origin), 270.f);
    // Null gives 0, a value the headings above do not use, since straight ahead is 360.
    EXPECT_EQ(CommonFunction::PostionToAngle(nullptr, origin), 0.f);

    // This angle starts at +x and falls towards +z, as a turn about the y axis does: (1, 0, 1) is
    // -45 and (0, 0, -1) is 90.
    EXPECT_FLOAT_EQ(CommonFunction::LookAtTarget(origin, At({1, 0, 1})), -45.f);
    EXPECT_FLOAT_EQ(CommonFunction::LookAtTarget(origin, At({0, 0, -1})), 90.f);
    EXPECT_EQ(Commonfun::LookAtTarget(origin, nullptr), 0.f);
}

TEST_F(Geometry, UILookAtTargetPointsTheArrowsUpAxis) {
    Transform* arrow = At({1, 1, 0}, "arrow");
    // The arrow keeps its rotation from one target to the next, so the result must not depend on
    // where it pointed before. For the first target the offset is (4, 0, 0) and up must become (1,
    // 0, 0).
    for (Vector3 target :
         {Vector3{5, 1, 0}, Vector3{1, 4, 0}, Vector3{-2, -3, 0}, Vector3{0, 2, 0}}) {
        CommonFunction::UILookAtTarget(arrow, At(target));
        ExpectNear(arrow->up(), (target - arrow->position()).normalized(), 1e-4f);
    }
    // A missing target must leave the rotation as the loop left it.
    const Vector3 before = arrow->eulerAngles();
    Commonfun::UILookAtTarget(arrow, nullptr);
    ExpectNear(arrow->eulerAngles(), before);
}

TEST_F(Geometry, DistancesAndNearestTransform) {
    Transform* self = At({0, 0, 0}, "self");
    // The result is the squared distance: 3 * 3 + 4 * 4 = 25, not 5.
    EXPECT_FLOAT_EQ(CommonFunction::Distance(self, At({3, 4, 0})), 25.f);
    EXPECT_EQ(CommonFunction::Distance(self, nullptr), 0.f);

    Transform* far = At({2000, 0, 0}, "far");
    Transform* a = At({10, 0, 0}, "a");
    Transform* b = At({-10, 0, 0}, "b");
    Transform* gone = At({1, 0, 0}, "gone");
    // The entry for gone is stored before its object is destroyed, so the list holds a dead
    // reference beside the null one. At distance 1 it would otherwise win.
    std::vector<engine::Ref<Transform>> list{far, nullptr, a, b, gone};
    engine::Object::DestroyImmediate(gone->gameObject());
    EXPECT_EQ(CommonFunction::NearestTransform(list, self), a);  // tie: the earlier entry

    // Both lie just over 1000 units away, too far to count, so the search falls back to self. An
    // empty or null list ends the same way.
    std::vector<engine::Ref<Transform>> allFar{At({1000.1f, 0, 0}), At({0, -1000.1f, 0})};
    EXPECT_EQ(Commonfun::NearestTransform(allFar, self), self);
    const std::vector<engine::Ref<Transform>> none;
    EXPECT_EQ(CommonFunction::NearestTransform(none, self), self);
    EXPECT_EQ(CommonFunction::NearestTransform(nullptr, self), self);
    // The fallback is self, so a null self gives null even with usable entries in the list.
    EXPECT_EQ(CommonFunction::NearestTransform(list, nullptr), nullptr);
}

TEST(Segments, PointToLine) {
    struct Case {
        Vector2 p1, p2, position;
        double distance;
    };
    // The distance is to the segment, not to the endless line. From (-4, 3) the nearest point is
    // the end (0, 0), and the root of 16 + 9 is 5. A segment of zero length counts as a point,
    // which gives 5 for offsets 3 and 4.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {5, 3}, 3.0},  {{0, 0}, {10, 0}, {-4, 3}, 5.0},
        {{0, 0}, {10, 0}, {14, 3}, 5.0}, {{0, 0}, {10, 0}, {0, 0}, 0.0},
        {{0, 0}, {10, 0}, {10, 0}, 0.0}, {{1, 1}, {1, 1}, {4, 5}, 5.0},
        {{0, 0}, {10, 0}, {5, 0}, 0.0},  {{0, 0}, {0, 8}, {-2, 4}, 2.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CommonFunction::pointToLine(c.p1, c.p2, c.position), c.distance, 1e-5)
            << c.position.x << "," << c.position.y;
}

TEST(Segments, CrossingLines) {
    struct Case {
        Vector2 a, b, c, d;
        bool crossing;
    };
    // The first pair meets at (1, 1), the middle of both. In the fourth, the line through c and d
    // reaches y = 0 at x = -1, outside the segment from 0 to 1.
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {{0, 0}, {1, 1}, {1, 1}, {2, 0}, true},           // a shared end counts
        {{10, 10}, {12, 10}, {10, 12}, {12, 12}, false},  // parallel, far from the origin
        {{0, 0}, {1, 0}, {0, 1}, {1, 2}, false},          // the lines meet outside
        {{-1, 0}, {1, 0}, {-2, 0}, {2, 0}, true},         // collinear over the origin
        {{5, 0}, {6, 0}, {5.5f, 0}, {7, 0}, false},       // collinear away from it
        {{0, 0}, {4, 0}, {2, -1}, {2, 3}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::IsCrossingLine(c.a, c.b, c.c, c.d), c.crossing)
            << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
        // The same on the ground plane, heights ignored.
        EXPECT_EQ(Commonfun::IsCrossingLineV3({c.a.x, 3, c.a.y}, {c.b.x, -7, c.b.y},
                                              {c.c.x, 1, c.c.y}, {c.d.x, 9, c.d.y}),
                  c.crossing);
    }
}

TEST(Segments, IntersectionsIn3D) {
    struct Case {
        Vector3 a, b, c, d;
        bool hit;
    };
    // Stricter than the flat test above: a shared end or an end touching the other segment is no
    // hit here. The last row lies in the plane x = 0 and crosses at (0, 1, 2), so the test must
    // not rely on x and y alone.
    const Case cases[] = {
        {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true},
        {{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}, false},  // a shared end
        {{0, 0, 0}, {2, 2, 0}, {0, 2, 1}, {2, 0, 1}, false},  // skew
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false},  // parallel
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, false},  // collinear overlap
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 2, 0}, false},  // boxes apart
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, false},  // touches the inside
        {{0, 0, 1}, {0, 2, 3}, {0, 2, 1}, {0, 0, 3}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonFunction::TryGetIntersectPoint(c.a, c.b, c.c, c.d), c.hit)
            << c.c.x << "," << c.c.y << "," << c.c.z;
}

TEST_F(Geometry, PlanePoints) {
    ExpectNear(CommonFunction::GetPlaneInteractivePoint(2.f), {0, 0, 0});  // no camera
    MakeCamera({0, 0, -10});
    // The injected position reaches the input state in the Step that follows.
    engine::Input::InjectPointerMove({100, 200});
    Step();
    // The engine's camera looks along +z: its rays never meet a horizontal plane.
    ExpectNear(Commonfun::GetPlaneInteractivePoint(2.f), {0, 0, 0});

    // The ray has to drop 8 units, from height 10 to 2, and moves 8 along z meanwhile. The next
    // ray needs a factor of -8, and the point behind its start is still returned. A level ray has
    // no crossing and gives zero.
    ExpectNear(GeometryProbe::PlanePoint({0, 10, 0}, {0, -1, 1}, 2.f), {0, 2, 8});
    ExpectNear(GeometryProbe::PlanePoint({0, 10, 0}, {0, 1, 0}, 2.f), {0, 2, 0});  // behind
    ExpectNear(GeometryProbe::PlanePoint({1, 10, 1}, {1, 0, 0}, 2.f), {0, 0, 0});
}

TEST_F(Geometry, ImpulsesAlongThePlayersAxes) {
    GameObject* body = GameObject::Create("body");
    auto* rigidbody = body->AddComponent<Rigidbody>();
    // The impulse is divided by the mass: 4 forward and 6 up become speeds of 2 and 3.
    rigidbody->mass = 2.f;
    Transform* player = At({0, 0, 0}, "player");
    player->set_eulerAngles({0, 90, 0});  // forward now along +x
    CommonFunction::RigidbodyAddFroce(rigidbody, player, 4.f, 6.f);
    ExpectNear(rigidbody->velocity, {2, 3, 0});

    // With either argument null the call does nothing, so the velocity stays as it was.
    Commonfun::RigidbodyAddFroce(rigidbody, nullptr, 4.f, 6.f);
    CommonFunction::RigidbodyAddFroce(nullptr, player, 4.f, 6.f);
    ExpectNear(rigidbody->velocity, {2, 3, 0});

    Step(30);  // the body drifts by its velocity in fixed steps
    EXPECT_GT(body->transform()->position().x, 0.f);
    // Comparing y with x, 3 / 2 = 1.5, keeps the check free of how many fixed steps ran. Gravity
    // would bend the path and break the ratio.
    EXPECT_NEAR(body->transform()->position().y / body->transform()->position().x, 1.5f, 1e-3f);
}

TEST(ScreenPositions, ReferenceScreen) {
    struct Case {
        Vector3 screen;
        int width, height;
        bool behind;
        Vector3 expected;
    };
    // Both axes scale by 1080 / width: on 720 x 1600 the factor is 1.5, so (360, 800) becomes
    // (540, 1200) and the height plays no part. Depth is dropped. Behind the camera, x is thrown
    // far off screen to the opposite side while y is kept. A zero width gives zero instead of a
    // division.
    const Case cases[] = {
        {{540, 1170, 5}, 1080, 2340, false, {540, 1170, 0}},
        {{360, 800, 5}, 720, 1600, false, {540, 1200, 0}},
        {{360, 640, 5}, 720, 1280, false, {540, 960, 0}},
        {{700, 100, -5}, 1080, 2340, true, {-1000000, 100, 0}},
        {{300, 100, -5}, 1080, 2340, true, {1000000, 100, 0}},
        {{360, 100, -5}, 1080, 2340, true, {1000000, 100, 0}},
        {{1, 1, 1}, 0, 100, false, {0, 0, 0}},
    };
    for (const Case& c : cases)
        ExpectNear(GeometryProbe::ReferenceScreenPoint(c.screen, c.width, c.height, c.behind),
                   c.expected, 1e-2f);
}

TEST_F(Geometry, Pos3DToScreenPositionThroughTheMainCamera) {
    Transform* centre = At({0, 0, 0});
    ExpectNear(CommonFunction::Pos3DToScreenPosition(centre), {0, 0, 0});  // no camera
    MakeCamera({0, 0, -10});
    // The world centre lands mid-screen at (360, 640), and times 1.5 that is (540, 960).
    ExpectNear(CommonFunction::Pos3DToScreenPosition(centre), {540, 960, 0}, 1e-2f);
    // One world unit is 100 screen points: (1, 2) lands at (460, 840) of 720 x 1280.
    ExpectNear(Commonfun::Pos3DToScreenPosition(At({1, 2, 5})), {690, 1260, 0}, 1e-2f);
    // At z -20 the point is behind the camera at -10. It lies to the right, so x goes far to the
    // left, and the next point shows the mirrored case.
    ExpectNear(CommonFunction::Pos3DToScreenPosition(At({2, 0, -20})), {-1000000, 960, 0}, 1e-2f);
    ExpectNear(CommonFunction::Pos3DToScreenPosition(At({-3, 0, -20})), {1000000, 960, 0}, 1e-2f);
    ExpectNear(CommonFunction::Pos3DToScreenPosition(nullptr), {0, 0, 0});
    EXPECT_NEAR(CommonFunction::ScreenHegiht(), 1.f, 1e-6f);
}

TEST_F(Geometry, NormalisedScreenPositions) {
    MakeCamera({0, 0, -10});
    Transform* world = At({1, 2, 0});
    // No canvas stands above this object, so its position goes through the camera and is divided
    // by the screen size. UIScreenPos must agree exactly.
    const Vector2 viaCamera = Commonfun::ScreenPos(world);
    EXPECT_NEAR(viaCamera.x, 460.f / 720.f, 1e-5f);
    EXPECT_NEAR(viaCamera.y, 840.f / 1280.f, 1e-5f);
    const Vector2 direct = Commonfun::UIScreenPos(world);
    EXPECT_EQ(direct.x, viaCamera.x);
    EXPECT_EQ(direct.y, viaCamera.y);

    // Under an overlay canvas (through a camera-mode canvas, which does not stop the walk).
    GameObject* overlay = GameObject::Create("Overlay", nullptr, true);
    overlay->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    GameObject* nested = GameObject::Create("Nested", overlay->transform(), true);
    nested->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::ScreenSpaceCamera;
    GameObject* element = GameObject::Create("Element", nested->transform(), true);
    // Lays the canvases out at once, so the element's position can be read without a Step.
    engine::Canvas::ForceUpdateCanvases();
    const Vector3 p = element->transform()->position();
    const Vector2 onOverlay = Commonfun::ScreenPos(element->transform());
    // Under an overlay canvas the position is already in screen points, so it is only divided by
    // 720 and 1280.
    EXPECT_FLOAT_EQ(onOverlay.x, p.x / 720.f);
    EXPECT_FLOAT_EQ(onOverlay.y, p.y / 1280.f);
    const Vector2 overlayDirect = Commonfun::UIScreenPosOverlay(element->transform());
    EXPECT_EQ(overlayDirect.x, onOverlay.x);
    // UIScreenPos does not look for a canvas: it sends the same position through the camera and so
    // ends up elsewhere.
    EXPECT_NE(Commonfun::UIScreenPos(element->transform()).x, onOverlay.x);

    EXPECT_EQ(Commonfun::ScreenPos(nullptr).x, 0.f);
    EXPECT_EQ(Commonfun::UIScreenPosOverlay(nullptr).y, 0.f);

    // 360 / 720 = 0.5 and 320 / 1280 = 0.25, which shows that each axis is divided by its own
    // size.
    engine::Input::InjectPointerMove({360, 320});
    Step();
    const Vector2 mouse = Commonfun::MousePosition();
    EXPECT_FLOAT_EQ(mouse.x, 0.5f);
    EXPECT_FLOAT_EQ(mouse.y, 0.25f);
}

}  // namespace
