// World-space drawing: cameras, sprite renderers, sorting and picking.
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Picking.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace render_tests {
namespace {

SpritePtr SolidSprite(int size, Color c, float ppu = 100.f) {
    auto tex = Texture::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) tex->SetPixel(x, y, c);
    tex->Apply();
    auto s = Sprite::Create(tex, {}, {0.5f, 0.5f}, ppu);
    s->name = "solid";
    return s;
}

class World : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Clears layers left from earlier, so a test sees just the ones it registers.
        SortingLayer::Reset();
    }
    void TearDown() override {
        // The layers are reset before the base fixture is torn down, the reverse of the order in
        // SetUp.
        SortingLayer::Reset();
        RenderFixture::TearDown();
    }

    Camera* MakeCamera(Vector3 position, float size, Color background = Color::black()) {
        GameObject* go = GameObject::Create("Main Camera");
        // Camera::main prefers a camera with this tag, which the main camera test relies on.
        go->set_tag("MainCamera");
        go->transform()->set_position(position);
        auto* cam = go->AddComponent<Camera>();
        // This is half the visible height: 6.4 shows 12.8 world units over 1280 design units, or
        // 100 design units per world unit. The pixel positions in these tests depend on that
        // scale.
        cam->orthographicSize = size;
        cam->backgroundColor = background;
        return cam;
    }

    SpriteRenderer* MakeSprite(const std::string& name, Vector3 position, SpritePtr sprite,
                               Color color = Color::white()) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(position);
        auto* r = go->AddComponent<SpriteRenderer>();
        // The pointer may be null, as in the missing sprite test; it is stored as it comes.
        r->sprite = std::move(sprite);
        r->color = color;
        return r;
    }
};

TEST_F(World, TintedSpriteLandsWhereTheCameraSays) {
    struct Case {
        Vector3 camera;
        float orthoSize;
        Vector3 sprite;
        Vector3 scale;
    };
    // In the last case the scale is 640 / 12.8 = 50 design units per world unit. The sprite is 2
    // units left of the camera and 5 above it, so its centre is at (260, 890), and its half size
    // is 0.32 * 3 * 50 = 48 by 0.32 * 2 * 50 = 32.
    const Case cases[] = {
        {{0, 0, -10}, 6.4f, {0, 0, 0}, {1, 1, 1}},
        {{1, 2, -10}, 6.4f, {2.5f, 0.5f, 0}, {1, 1, 1}},
        {{0, 0, -10}, 3.2f, {-1, 1.5f, 0}, {1, 1, 1}},
        {{-3, 4, -10}, 12.8f, {-5, 9, 0}, {3, 2, 1}},
    };
    const Color tint{1, 0.5f, 0, 1};
    for (const Case& c : cases) {
        Restart();
        Camera* cam = MakeCamera(c.camera, c.orthoSize);
        SpriteRenderer* r = MakeSprite("piece", c.sprite, SolidSprite(64, Color::white()), tint);
        r->transform()->set_localScale(c.scale);
        ASSERT_TRUE(Render());

        // The expected centre comes from the camera's own conversion, which WorldScreenRoundTrip
        // checks against fixed numbers.
        Vector3 center = cam->WorldToScreenPoint(c.sprite);
        // Half the drawn size in design units: 0.64 world units per side at scale 1.
        float hx = 0.32f * c.scale.x * cam->unitsToScreen(),
              hy = 0.32f * c.scale.y * cam->unitsToScreen();
        SCOPED_TRACE(::testing::Message()
                     << "camera (" << c.camera.x << "," << c.camera.y << ") size " << c.orthoSize
                     << " centre " << center.x << "," << center.y);
        EXPECT_TRUE(Near(At(center.x, center.y), tint));
        // Corner samples sit 2 units inside the edge and the outer ones 3 units beyond it, which
        // leaves room for rounding at the border while still catching a wrong size or position.
        EXPECT_TRUE(Near(At(center.x - hx + 2, center.y - hy + 2), tint));
        EXPECT_TRUE(Near(At(center.x + hx - 2, center.y + hy - 2), tint));
        EXPECT_TRUE(Near(At(center.x - hx - 3, center.y), Color::black()));
        EXPECT_TRUE(Near(At(center.x + hx + 3, center.y), Color::black()));
        EXPECT_TRUE(Near(At(center.x, center.y + hy + 3), Color::black()));
        EXPECT_TRUE(Near(At(center.x, center.y - hy - 3), Color::black()));
    }
}

TEST_F(World, CameraBackgroundFillsTheSurface) {
    MakeCamera({0, 0, -10}, 6.4f, {0, 0.5f, 1, 1});
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(5, 5), {0, 0.5f, 1, 1}));
    // The two samples are near opposite corners, so a fill that covers just part of the surface
    // would miss one.
    EXPECT_TRUE(Near(At(715, 1275), {0, 0.5f, 1, 1}));
}

TEST_F(World, SortingLayerThenOrderThenSubmissionDecideOverlap) {
    // The layers are registered once, before the loop, and have to outlive the Restart in each
    // round. Default counts as 0, so Back lies below it and Front above.
    SortingLayer::Register("Back", -1);
    SortingLayer::Register("Front", 5);
    struct Case {
        const char* layerA;
        int orderA;
        const char* layerB;
        int orderB;
        bool aOnTop;
    };
    // The layer is compared before the order: Front at 0 beats Default at 10, and Back at 50 still
    // loses to Default at 0. Order decides within a layer, and submission decides when both are
    // equal.
    const Case cases[] = {
        {"Default", 0, "Default", 0, false},  // same place: the later one (B) is on top
        {"Default", 1, "Default", 0, true},   {"Default", -1, "Default", -2, true},
        {"Front", 0, "Default", 10, true},    {"Back", 50, "Default", 0, false},
        {"Default", 0, "Front", -100, false},
    };
    for (const Case& c : cases) {
        Restart();
        MakeCamera({0, 0, -10}, 6.4f);
        SpriteRenderer* a = MakeSprite("A", {0, 0, 0}, SolidSprite(64, Color::red()));
        // In design units A covers x 328 to 392 and B covers 358 to 422. They share 358 to 392,
        // and 340 and 410 each touch one sprite alone.
        SpriteRenderer* b = MakeSprite("B", {0.3f, 0, 0}, SolidSprite(64, Color::blue()));
        a->sortingLayerName = c.layerA;
        a->sortingOrder = c.orderA;
        b->sortingLayerName = c.layerB;
        b->sortingOrder = c.orderB;
        ASSERT_TRUE(Render());
        SCOPED_TRACE(::testing::Message()
                     << c.layerA << "/" << c.orderA << " vs " << c.layerB << "/" << c.orderB);
        // Overlap at world x 0.15 -> design x 375; A alone at 340, B alone at 410.
        EXPECT_TRUE(Near(At(375, 640), c.aOnTop ? Color::red() : Color::blue()));
        EXPECT_TRUE(Near(At(340, 640), Color::red()));
        EXPECT_TRUE(Near(At(410, 640), Color::blue()));
    }
}

TEST_F(World, UnknownSortingLayerLogsOnceAndCountsAsDefault) {
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("NoSuchLayer"), 0);
    EXPECT_TRUE(Logged("unknown layer 'NoSuchLayer'"));
    // The first lookup's message is cleared, so the check below sees just what the second lookup
    // logs.
    ClearLog();
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("NoSuchLayer"), 0);
    EXPECT_FALSE(Logged("NoSuchLayer"));
    // A registered name gives its own value instead of 0.
    SortingLayer::Register("ui", 10);
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("ui"), 10);
}

TEST_F(World, FlipAndRotationFollowTheTransform) {
    // Left half red, right half blue.
    auto tex = Texture::Create(2, 1);
    tex->SetPixel(0, 0, Color::red());
    tex->SetPixel(1, 0, Color::blue());
    // Smooth filtering would blend the two texels across the sprite, and the samples would no
    // longer be pure red and blue.
    tex->pointFilter = true;
    MakeCamera({0, 0, -10}, 6.4f);
    // Two pixels per unit: 1 x 0.5 units, 100 x 50 design units.
    SpriteRenderer* r = MakeSprite("s", {0, 0, 0}, Sprite::Create(tex, {}, {0.5f, 0.5f}, 2.f));
    ASSERT_TRUE(Render());
    // The sprite covers x 310 to 410 and changes colour at 360, so 330 and 390 each lie well
    // inside one half.
    EXPECT_TRUE(Near(At(330, 640), Color::red()));
    EXPECT_TRUE(Near(At(390, 640), Color::blue()));

    // Flipping mirrors the picture in place; the sprite covers the same area, so the same points
    // are sampled again.
    r->flipX = true;
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(330, 640), Color::blue()));
    EXPECT_TRUE(Near(At(390, 640), Color::red()));

    // 90 degrees counter-clockwise: the left (red) end goes to the bottom.
    r->flipX = false;
    // Turned upright, the sprite covers y 590 to 690, which puts 610 in the lower half and 670 in
    // the upper.
    r->transform()->set_localEulerAngles({0, 0, 90});
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(360, 610), Color::red()));
    EXPECT_TRUE(Near(At(360, 670), Color::blue()));
}

TEST_F(World, SlicedSpriteRendererKeepsItsBorder) {
    // 30 x 30: 10-pixel border of red around a blue centre.
    auto tex = Texture::Create(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            tex->SetPixel(x, y,
                          (x >= 10 && x < 20 && y >= 10 && y < 20) ? Color::blue() : Color::red());
    // The border is given in texture pixels. At 100 pixels per unit and 100 design units per world
    // unit, one pixel is one design unit.
    auto sprite = Sprite::Create(tex, {}, {0.5f, 0.5f}, 100.f, {10, 10, 10, 10});
    MakeCamera({0, 0, -10}, 6.4f);
    SpriteRenderer* r = MakeSprite("s", {0, 0, 0}, sprite);
    r->drawMode = SpriteDrawMode::Sliced;
    // The sprite now covers x 160 to 560 and y 540 to 740.
    r->size = {4, 2};  // 400 x 200 design units, border stays 10
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(165, 545), Color::red()));   // inside the left border
    // Plain stretching would widen the left border to a third of 400, about 133 units, and this
    // point would still be red.
    EXPECT_TRUE(Near(At(180, 640), Color::blue()));  // just past it
    EXPECT_TRUE(Near(At(360, 640), Color::blue()));
    // This point is in the upper right corner, where the border starts at x 550 and y 730.
    EXPECT_TRUE(Near(At(555, 735), Color::red()));
    EXPECT_TRUE(Near(At(150, 640), Color::black()));
}

TEST_F(World, CullingMaskAndDisabledRenderersHideSprites) {
    Camera* cam = MakeCamera({0, 0, -10}, 6.4f);
    SpriteRenderer* r = MakeSprite("s", {0, 0, 0}, SolidSprite(64, Color::white()));
    r->gameObject()->set_layer(5);
    // Clears just bit 5, the layer the sprite was moved to.
    cam->cullingMask = ~(1 << 5);
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(360, 640), Color::black()));
    // All layers are visible again, so a black centre in the next frame is due to the disabled
    // renderer alone.
    cam->cullingMask = ~0;
    r->set_enabled(false);
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(360, 640), Color::black()));
    r->set_enabled(true);
    ASSERT_TRUE(Render());
    // White returns once both are undone, which shows the sprite was in view all along.
    EXPECT_TRUE(Near(At(360, 640), Color::white()));
}

TEST_F(World, MissingSpriteLogsAndDrawsNothing) {
    MakeCamera({0, 0, -10}, 6.4f);
    // The lookup logs the name and gives a null sprite; the renderer stays in the scene, and the
    // frame must still render.
    SpriteRenderer* r = MakeSprite("s", {0, 0, 0}, Sprites::Get("no_such_sprite"));
    EXPECT_EQ(r->sprite, nullptr);
    EXPECT_TRUE(Logged("no sprite named 'no_such_sprite'"));
    ASSERT_TRUE(Render());
    EXPECT_EQ(CountDifferent({0, 0, 720, 1280}, Color::black()), 0);
}

TEST_F(World, WorldScreenRoundTrip) {
    struct Case {
        Vector3 camera;
        float size;
        Vector3 world;
        Vector3 screen;
    };
    // In the second row one unit is 100 design units, giving (460, 740). The fourth has 200 per
    // unit, so x is 360 - 200 = 160. Screen z is the depth from the camera: 5 - (-10) = 15 in the
    // third row. In the last, 12.8 units up at 50 per unit reaches the top edge, 1280.
    const Case cases[] = {
        {{0, 0, -10}, 6.4f, {0, 0, 0}, {360, 640, 10}},
        {{0, 0, -10}, 6.4f, {1, 1, 0}, {460, 740, 10}},
        {{2, -1, -10}, 6.4f, {2, -1, 5}, {360, 640, 15}},
        {{0, 0, -10}, 3.2f, {-1, 0.5f, 0}, {160, 740, 10}},
        {{5, 5, 0}, 12.8f, {5, 17.8f, 0}, {360, 1280, 0}},
    };
    for (const Case& c : cases) {
        Restart();
        Camera* cam = MakeCamera(c.camera, c.size);
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        EXPECT_NEAR(s.z, c.screen.z, 1e-3);
        // The point keeps its depth in z, which is what lets the way back recover the world z.
        Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
        EXPECT_NEAR(back.z, c.world.z, 1e-4);
        // Viewport coordinates are fractions of the surface: x 460 becomes 460 / 720, about 0.639.
        Vector3 vp = cam->WorldToViewportPoint(c.world);
        EXPECT_NEAR(vp.x, c.screen.x / 720.f, 1e-5);
        Vector3 fromVp = cam->ViewportToWorldPoint(vp);
        EXPECT_NEAR(fromVp.y, c.world.y, 1e-4);
        Ray ray = cam->ScreenPointToRay(c.screen);
        EXPECT_NEAR(ray.origin.x, c.world.x, 1e-4);
        EXPECT_NEAR(ray.origin.y, c.world.y, 1e-4);
        // The ray starts at the camera's own depth whatever z the screen point carries, and runs
        // straight along +z because the view is orthographic.
        EXPECT_NEAR(ray.origin.z, c.camera.z, 1e-4);
        EXPECT_EQ(ray.direction, Vector3(0, 0, 1));
    }
}

TEST_F(World, MainCameraPrefersTheTaggedOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* plain = GameObject::Create("Other")->AddComponent<Camera>();
    // An untagged camera serves as long as no enabled tagged one exists; disabling the tagged
    // camera below brings it back.
    EXPECT_EQ(Camera::main(), plain);
    Camera* tagged = MakeCamera({0, 0, -10}, 6.4f);
    EXPECT_EQ(Camera::main(), tagged);
    tagged->set_enabled(false);
    EXPECT_EQ(Camera::main(), plain);
}

TEST_F(World, RayPickingReturnsTheTopMostColliderFirst) {
    SortingLayer::Register("Front", 5);
    MakeCamera({0, 0, -10}, 6.4f);
    // Each collider sits on the same object as its renderer, whose layer and order decide its rank
    // in picking.
    auto make = [&](const char* name, const char* layer, int order, float z) {
        SpriteRenderer* r = MakeSprite(name, {0, 0, z}, SolidSprite(64, Color::white()));
        r->sortingLayerName = layer;
        r->sortingOrder = order;
        return r->gameObject()->AddComponent<BoxCollider2D>();
    };
    BoxCollider2D* low = make("low", "Default", 0, 0);
    BoxCollider2D* front = make("front", "Front", -3, 0);
    BoxCollider2D* high = make("high", "Default", 4, 0);
    // The camera is at z -10 looking along +z, so z -1 is closer to it than 0. That ranks this one
    // above low, which has the same layer and order.
    BoxCollider2D* nearer = make("nearer", "Default", 0, -1);
    // A collider without a renderer ranks as Default/0, and the later of equals comes first.
    BoxCollider2D* bare = GameObject::Create("bare")->AddComponent<BoxCollider2D>();

    auto hits = Picking::RaycastAll({360, 640});
    std::vector<BoxCollider2D*> got;
    for (const auto& h : hits) got.push_back(h.collider);
    // The layer puts front first despite its order of -3, then order 4 puts high next, and depth
    // puts nearer third. The last two tie, and bare was created after low.
    std::vector<BoxCollider2D*> want{front, high, nearer, bare, low};
    EXPECT_EQ(got, want);
    EXPECT_EQ(Picking::Raycast({360, 640}).collider, front);
    EXPECT_NEAR(hits.front().point.x, 0, 1e-4);

    // The boxes are 1 x 1 units: 50 design units out is still a hit, 60 is not.
    EXPECT_EQ(Picking::RaycastAll({410, 640}).size(), 5u);
    // The edge lies at 360 + 0.5 * 100 = 410, and the check above shows that the edge itself
    // counts as a hit.
    EXPECT_TRUE(Picking::RaycastAll({421, 640}).empty());
    // A disabled collider drops out of picking and the next in rank takes its place.
    front->set_enabled(false);
    EXPECT_EQ(Picking::Raycast({360, 640}).collider, high);
}

TEST_F(World, ColliderFollowsOffsetRotationAndScale) {
    MakeCamera({0, 0, -10}, 6.4f);
    GameObject* go = GameObject::Create("box");
    auto* box = go->AddComponent<BoxCollider2D>();
    // With the offset below, the box covers x 0 to 2 and y -0.5 to 0.5 in local space.
    box->size = {2, 1};
    box->offset = {1, 0};
    EXPECT_TRUE(box->OverlapPoint({1.9f, 0.4f}));
    EXPECT_FALSE(box->OverlapPoint({-0.1f, 0}));
    // The offset turns with the object, so the box moves to x -0.5 to 0.5 and y 0 to 2.
    go->transform()->set_localEulerAngles({0, 0, 90});  // the box now runs up the y axis
    EXPECT_TRUE(box->OverlapPoint({0, 1.9f}));
    EXPECT_FALSE(box->OverlapPoint({1.9f, 0}));
    // Scale applies to the offset as well as the size: the box now covers x -1 to 1 and y 0 to 4,
    // which takes in y 3.8.
    go->transform()->set_localScale({2, 2, 1});
    EXPECT_TRUE(box->OverlapPoint({0, 3.8f}));
    // OverlapPoint takes world coordinates, unlike the raycasts above, which take screen
    // positions.
    EXPECT_EQ(Picking::OverlapPoint({0, 3.8f}), box);
    EXPECT_EQ(Picking::OverlapPoint({3, 0}), nullptr);
}

}  // namespace
}  // namespace render_tests
