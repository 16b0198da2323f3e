// The canvas fitters for device sizes (empty screens included), the particle slow-down, the
// pointer relay, the click shield and the sprite click flag.
#include <gtest/gtest.h>

#include <optional>

#include "engine/anim/ParticleEmitter.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Picking.h"
#include "screens/CanvasFullScreen.h"
#include "screens/SmallScreenParts.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::GameObject;
using engine::Vector2;

// The first tests call the two size calculations directly with plain numbers; the later ones
// attach components to real objects and check what they change. Several components act as soon as
// they are added, so the window size and the object tree must be ready before AddComponent.
// Pointer behaviour is driven through the UI fixture's Press, Release and Click, with Screen
// turning offsets from the middle into screen points. The window size is shared, so the fixture
// restores it after each of its tests.
class SmallComponents : public ui_test::UiFixture {
  protected:
    void TearDown() override {
        engine::Screen::SetWindowSize(0, 0);  // back to the design size
        UiFixture::TearDown();
    }
};

TEST(CanvasFitters, FullScreenRectKeepsTheDesignWidthOrHeightForTheScreensAspect) {
    struct Case {
        int w, h;
        std::optional<Vector2> size;
    };
    // The smallest rectangle with the screen's proportions that covers 900 by 1600. For 1080x2340
    // the width stays 900 and the height becomes 900 * 2340 / 1080 = 1950; for 1536x2048 the
    // height stays 1600 and the width becomes 1600 * 0.75 = 1200. A zero side gives no size.
    const Case cases[] = {
        {1080, 1920, Vector2{900, 1600}},  {1080, 2340, Vector2{900, 1950}},
        {1536, 2048, Vector2{1200, 1600}}, {0, 0, std::nullopt},
        {1080, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto size = CanvasFullScreen::FitSize(900, 1600, c.w, c.h);
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.w << "x" << c.h;
        // Both are empty here, and reading through them would be invalid.
        if (!size) continue;
        EXPECT_NEAR(size->x, c.size->x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(size->y, c.size->y, 0.01f) << c.w << "x" << c.h;
    }
}

TEST(CanvasFitters, ScalerReferenceOnlyForScreensLessThanTwiceAsTallAsWide) {
    struct Case {
        int w, h;
        std::optional<Vector2> ref;
    };
    // The height stays 1000 and the width follows the aspect at 1136 times width over height:
    // 0.5625 gives 639 and 0.75 gives 852. 1080x2340 is 2.17 times as tall as wide, so it gets no
    // reference.
    const Case cases[] = {
        {1080, 1920, Vector2{639, 1000}},
        {1536, 2048, Vector2{852, 1000}},
        {1080, 2340, std::nullopt},
        {0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto ref = CanvasWidth::ReferenceFor(c.w, c.h);
        ASSERT_EQ(ref.has_value(), c.ref.has_value()) << c.w << "x" << c.h;
        if (ref) {
            EXPECT_EQ(*ref, *c.ref) << c.w << "x" << c.h;
        }
    }
}

TEST_F(SmallComponents, FittersActOnTheirObjectsWhenCreated) {
    engine::Screen::SetWindowSize(1080, 1920);
    engine::Canvas* canvas = MakeCanvas("Canvas");
    // Starts at 10 by 10, so the size checked below must come from the fitter.
    GameObject* full = MakeRect("Full", canvas->transform(), {0, 0}, {10, 10});
    auto* fit = full->AddComponent<CanvasFullScreen>();
    EXPECT_FLOAT_EQ(fit->device_width, 900);
    EXPECT_FLOAT_EQ(fit->device_height, 1600);
    EXPECT_EQ(full->rectTransform()->rect().size(), Vector2(900, 1600));

    canvas->gameObject()->AddComponent<CanvasWidth>();
    EXPECT_EQ(canvas->GetComponent<engine::CanvasScaler>()->referenceResolution,
              Vector2(639, 1000));

    // A tall screen keeps the scaler's own setting.
    engine::Screen::SetWindowSize(1080, 2340);
    // A new canvas, because the first one's scaler has already been changed.
    engine::Canvas* tall = MakeCanvas("Tall");
    tall->gameObject()->AddComponent<CanvasWidth>();
    EXPECT_EQ(tall->GetComponent<engine::CanvasScaler>()->referenceResolution, Vector2(720, 1280));
}

TEST_F(SmallComponents, ParticleSlowDownReachesEveryEffectBelowButNotItsOwn) {
    GameObject* root = GameObject::Create("fx", nullptr, false);
    auto* own = root->AddComponent<engine::ParticleEmitter>();
    GameObject* child = GameObject::Create("child", root->transform(), false);
    auto* inner = child->AddComponent<engine::ParticleEmitter>();
    GameObject* deeper = GameObject::Create("deeper", child->transform(), false);
    auto* deepest = deeper->AddComponent<engine::ParticleEmitter>();
    // Added last, once the whole tree exists, since it sets the speeds of the effects it finds
    // below when it is created.
    root->AddComponent<ParticleSystemSpeed>();
    EXPECT_FLOAT_EQ(own->simulationSpeed, 1);
    EXPECT_FLOAT_EQ(inner->simulationSpeed, 0.3f);
    EXPECT_FLOAT_EQ(deepest->simulationSpeed, 0.3f);
}

TEST_F(SmallComponents, PointerRelayShieldAndSpriteClick) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::Image* pad = MakeImage("Pad", canvas->transform(), {0, 0}, {200, 200});
    auto* relay = pad->gameObject()->AddComponent<OnPointerUpDown>();
    int downs = 0, ups = 0;
    relay->DownEvent.AddListener([&] { ++downs; });
    relay->UpEvent.AddListener([&] { ++ups; });
    Step();
    Press(Screen({0, 0}));
    // Checked between press and release, so that each event is shown to fire at its own moment.
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);
    Release(Screen({0, 0}));
    EXPECT_EQ(ups, 1);

    GameObject* shield = MakeRect("Shield", canvas->transform(), {0, 0}, {720, 1280});
    engine::Ref<GameObject> shieldRef = shield;
    // Lives for 0.5 s: still there after 20 frames (0.33 s), gone after 40 (0.67 s).
    shield->AddComponent<OnClickShield>()->Dur(0.5f);
    Step(20);
    EXPECT_TRUE(shieldRef);
    Step(20);
    EXPECT_FALSE(shieldRef);

    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->set_tag("MainCamera");
    camObject->transform()->set_position({0, 0, -10});
    camObject->AddComponent<engine::Camera>();
    // The sprite sits at the world origin, where the camera looks, so the middle of the screen
    // hits its 1 by 1 box.
    GameObject* sprite = GameObject::Create("Sprite");
    sprite->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
    auto* click = sprite->AddComponent<SpriteClick>();
    // Armed by hand; a click on the sprite uses the flag up, and a click elsewhere must leave it
    // set.
    click->isCanclick = true;
    Click(Screen({300, 300}));  // far from the sprite
    EXPECT_TRUE(click->isCanclick);
    Click(Screen({0, 0}));
    EXPECT_FALSE(click->isCanclick);
}

}  // namespace
