// Spotlight masks: the pointer filter and its re-aiming, the box and circle holes shrinking
// onto their targets, the step list, the camera's dark effect data and the sprite dimmer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Mask.h"
#include "framework/DelayFunction.h"
#include "screens/BlackColor.h"
#include "screens/DarkEffect.h"
#include "screens/GuidanceEventPenetrate.h"
#include "screens/GuideManagers.h"
#include "screens/RectGuidance.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::GameObject;
using engine::Vector2;

class Guidance : public ui_test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject::Create("DelayFunction")->AddComponent<DelayFunction>();
        canvas = MakeCanvas("Canvas");
        // The template must be registered before Mask can create anything from it.
        GuideManagers::RegisterMaskTemplate();
    }
    // A full-screen box mask as the template makes it.
    GameObject* Mask() {
        GameObject* go =
            engine::Templates::Instantiate(GuideManagers::kMaskTemplate, canvas->transform());
        // The new mask gets a frame to start up before a test uses its components.
        Step();
        return go;
    }
    engine::Canvas* canvas = nullptr;
};

TEST_F(Guidance, TouchesPassOnlyInsideEveryTargetAndReAimingForgetsTheOldOnes) {
    // The buttons cover heights 150 to 250 and -250 to -150, so they share no point. The case that
    // demands both targets at once relies on this.
    engine::Button* a = MakeButton("A", canvas->transform(), {0, 200}, {100, 100});
    engine::Button* b = MakeButton("B", canvas->transform(), {0, -200}, {100, 100});
    int aClicks = 0, bClicks = 0;
    a->onClick.AddListener([&] { ++aClicks; });
    b->onClick.AddListener([&] { ++bClicks; });
    auto* filter = Mask()->GetComponent<GuidanceEventPenetrate>();
    ASSERT_NE(filter, nullptr);
    auto* imageA = a->GetComponent<engine::Image>();
    auto* imageB = b->GetComponent<engine::Image>();

    // The trailing underscore keeps the type apart from the fixture's Step method, which this test
    // also calls.
    struct Step_ {
        const char* what;
        std::function<void()> aim;
        int a, b;  // clicks that reach the buttons
    };
    // The order matters, since every case starts from the targets left by the one before: B
    // replaces A, then A is added to B, then both are cleared.
    const Step_ steps[] = {
        {"no target: the mask takes every touch", [] {}, 0, 0},
        {"aimed at A", [&] { filter->SetTargetImage(imageA); }, 1, 0},
        {"re-aimed at B", [&] { filter->SetTargetImage(imageB); }, 0, 1},
        {"A added to B: no point lies in both", [&] { filter->SetTargetImageByList(imageA); }, 0,
         0},
        {"cleared", [&] { filter->clearnImageList(); }, 0, 0},
    };
    for (const Step_& s : steps) {
        // The counters restart for every case, so the expected values are clicks per case and not
        // running totals.
        aClicks = bClicks = 0;
        s.aim();
        Click(Screen({0, 200}));
        Click(Screen({0, -200}));
        EXPECT_EQ(aClicks, s.a) << s.what;
        EXPECT_EQ(bClicks, s.b) << s.what;
    }
    // True means that the mask itself takes the touch; false lets it through to whatever lies
    // below.
    EXPECT_TRUE(filter->IsRaycastLocationValid(Screen({300, 0})));
    filter->SetTargetImage(imageA);
    EXPECT_TRUE(filter->IsRaycastLocationValid(Screen({300, 0})));
    // The flag is set when the point misses the target, the reverse of what its name suggests.
    EXPECT_TRUE(filter->isInner) << "outside the target";
    EXPECT_FALSE(filter->IsRaycastLocationValid(Screen({0, 200})));

    // A target that is gone no longer counts.
    engine::Object::Destroy(a->gameObject());
    Step();
    // With its only target dead, the filter is back to taking every touch, even where the button
    // used to be. The dead entry has also left the list by the time the call returns.
    EXPECT_TRUE(filter->IsRaycastLocationValid(Screen({0, 200})));
    EXPECT_TRUE(filter->imageList.empty());
}

TEST_F(Guidance, BoxHoleStartsOverTheCanvasAndShrinksOntoItsTarget) {
    engine::Image* target = MakeImage("Target", canvas->transform(), {100, 200}, {200, 100});
    GameObject* mask = Mask();
    auto* box = mask->GetComponent<RectGuidance>();
    EXPECT_EQ(RectGuidance::instance.get(), box);
    box->Init(target);
    // The offsets are half sizes: a target of 200 by 100 gives 100 and 50.
    EXPECT_FLOAT_EQ(box->targetOffsetX, 100);
    EXPECT_FLOAT_EQ(box->targetOffsetY, 50);
    const engine::Vector4 c = box->material->GetVector("_Center");
    EXPECT_NEAR(c.x, 100, 1e-3f);
    EXPECT_NEAR(c.y, 200, 1e-3f);
    // The farthest canvas corners from the centre, across (bottom-left) and up (bottom-right).
    EXPECT_NEAR(box->currentOffsetX, std::hypot(460.f, 840.f), 0.01f);
    // The canvas reaches 360 and 640 from its middle and the target sits at (100, 200). Bottom
    // left is therefore 460 and 840 away, about 957.7 in a straight line, and bottom right is 260
    // and 840 away, about 879.3. Using these distances as half sizes makes the first hole cover
    // the whole canvas.
    EXPECT_NEAR(box->currentOffsetY, std::hypot(260.f, 840.f), 0.01f);
    EXPECT_FLOAT_EQ(box->material->GetFloat("_SliderX"), box->currentOffsetX);
    // The mask draws its hole from the same material.
    auto* spot = mask->GetComponent<engine::SpotlightMask>();
    // Asserted, not just expected, because the first hole is indexed further down.
    ASSERT_EQ(spot->ShownHoles().size(), 1u);

    float previous = box->currentOffsetX;
    Step(6);
    EXPECT_LT(box->currentOffsetX, previous) << "shrinking";
    // The smoothing approaches its goal without having to hit it exactly, so the checks after
    // three seconds allow half a unit.
    Step(180);
    EXPECT_NEAR(box->material->GetFloat("_SliderX"), 100, 0.5f);
    EXPECT_NEAR(box->material->GetFloat("_SliderY"), 50, 0.5f);
    EXPECT_NEAR(spot->ShownHoles()[0].halfSize.x, 100, 0.5f);

    // Aimed at a larger target the hole keeps the larger start it has and grows to it.
    engine::Image* wide = MakeImage("Wide", canvas->transform(), {0, 0}, {600, 300});
    box->Init(wide);
    Step(180);
    // Half of the wide target's 600. Init can therefore aim a mask that has already settled at a
    // new target.
    EXPECT_NEAR(box->currentOffsetX, 300, 0.5f);

    engine::Object::Destroy(mask);
    Step();
    EXPECT_FALSE(RectGuidance::instance) << "the static goes with its mask";
}

TEST_F(Guidance, CircleHoleShrinksOntoTheTargetsHalfDiagonal) {
    engine::Image* target = MakeImage("Target", canvas->transform(), {0, 0}, {200, 100});
    GameObject* go = MakeRect("Circle", canvas->transform(), {0, 0}, {720, 1280});
    // The circle mask is put together by hand; the box mask gets its SpotlightMask from the
    // template.
    go->AddComponent<engine::SpotlightMask>();
    auto* circle = go->AddComponent<CircleGuidance>();
    Step();
    EXPECT_EQ(CircleGuidance::instance.get(), circle);
    circle->Init(target);
    // The circle must enclose the target's corners, so its radius is half the diagonal: about
    // 111.8 for 200 by 100, where half the width would be only 100.
    EXPECT_NEAR(circle->radius, std::hypot(200.f, 100.f) / 2, 1e-3f);
    // Each canvas corner's canvas point against its screen point.
    EXPECT_NEAR(circle->currentRadius, std::hypot(360.f, 640.f), 0.01f);
    EXPECT_EQ(circle->material->shader(), engine::kGuideCircleShader);
    Step(180);  // three seconds of a 0.5 s smoothing
    EXPECT_NEAR(circle->material->GetFloat("_Slider"), circle->radius, 0.5f);
}

TEST_F(Guidance, StepListAimsOneMaskAtEachStepInTurn) {
    GameObject* host = MakeRect("Guide", canvas->transform(), {0, 0}, {720, 1280});
    auto* guide = host->AddComponent<GuideManagers>();
    std::vector<engine::Image*> targets;
    for (int i = 0; i < 3; ++i) {
        targets.push_back(MakeImage("Step" + std::to_string(i), canvas->transform(),
                                    {0, -300.f + 300.f * static_cast<float>(i)}, {100, 100}));
        // Each step is itself a list of objects, here with a single one.
        guide->guideList.push_back({targets.back()->gameObject()});
    }
    for (int i = 0; i < 3; ++i) {
        // Next aims at the step under currentIndex and then advances it, so after the first call
        // the mask is on target 0 and the index is 1.
        guide->Next();
        ASSERT_TRUE(guide->maskPrefabs);
        auto* mask = guide->maskPrefabs->GetComponent<RectGuidance>();
        EXPECT_EQ(mask->target.get(), targets[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(guide->currentIndex, i + 1);
    }
    // The object is remembered so that the call past the end can be shown to keep the same mask,
    // still aimed at the last target.
    GameObject* made = guide->maskPrefabs.get();
    guide->Next();
    EXPECT_EQ(guide->currentIndex, 3) << "past the last step nothing happens";
    EXPECT_EQ(guide->maskPrefabs.get(), made) << "one mask for every step";
    EXPECT_EQ(made->GetComponent<RectGuidance>()->target.get(), targets[2]);
}

TEST_F(Guidance, DarkEffectSendsLiveTargetsInScreenUnitsFromTheTopAndCapsThem) {
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->transform()->set_position({0, 0, -10});
    auto* camera = camObject->AddComponent<engine::Camera>();
    auto* dark = camObject->AddComponent<DarkEffect>();
    GameObject* near = GameObject::Create("near");
    near->transform()->set_position({1, 2, 0});
    GameObject* gone = GameObject::Create("gone");
    dark->_items.push_back({near->transform(), 40});
    dark->_items.push_back({gone->transform(), 10});
    engine::Object::Destroy(gone);
    // The destroyed item stays in the effect's list, so the render call has to leave it out by
    // itself.
    Step();
    dark->OnRenderImage(*camera);
    // The reference is read again after the second render call, so the effect must keep using the
    // same material.
    const engine::Material& m = *dark->_mainMaterial;
    EXPECT_EQ(m.shader(), engine::kDarkEffectShader);
    EXPECT_EQ(m.GetInt("_ItemCnt"), 1);
    EXPECT_EQ(m.GetInt("_SmoothLength"), 20);
    EXPECT_EQ(m.GetColor("_DarkColor"), engine::Color(0, 0, 0, 1));
    const std::vector<engine::Vector4> items = m.GetVectorArray("_Item");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].x, 460, 1e-3f);
    // The point (1, 2) lies 100 and 200 pixels from the middle of a 720 by 1280 screen, at (460,
    // 840) counted from the bottom. The effect counts from the top, which gives 440.
    EXPECT_NEAR(items[0].y, 1280 - 840, 1e-3f);
    EXPECT_FLOAT_EQ(items[0].z, 40);

    // Together with the first there are now 31 live items. That is enough to reach the cap only
    // while kMaxDarkItems is not above 31, so raising it means adding more here.
    for (int i = 0; i < 30; ++i) dark->_items.push_back({near->transform(), 5});
    dark->OnRenderImage(*camera);
    EXPECT_EQ(m.GetInt("_ItemCnt"), engine::Darkening::kMaxDarkItems);
}

TEST_F(Guidance, DimmerHoldsJustUnderHalfDarkForHalfASecondThenGoes) {
    GameObject* go = GameObject::Create("dim");
    auto* dim = go->AddComponent<BlackColor>();
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->color = {0, 0, 0, 0};
    dim->darkImg = sprite;
    // The dimmer destroys its own object, so its end is watched through a reference that turns
    // false.
    engine::Ref<GameObject> ref = go;
    dim->playDark();
    // Five frames at 60 per second are about 0.083 s, just short of the 0.1 s delay.
    Step(5);
    EXPECT_FALSE(dim->isupdate) << "it starts 0.1 s later";
    // A negative time means that the moment has not been seen yet, so only the first frame of the
    // hold and of the fade is recorded.
    float peak = 0, heldFrom = -1, fadingFrom = -1;
    for (int frame = 0; frame < 1200 && ref; ++frame) {
        Step();
        // The sprite and the dimmer are raw pointers into the watched object, so the loop must
        // leave before touching them once it is gone.
        if (!ref) break;
        const float a = sprite->color.a;
        peak = std::max(peak, a);
        if (heldFrom < 0 && a > BlackColor::kHoldFrom) heldFrom = engine::Time::time();
        if (fadingFrom < 0 && !dim->isAdd) fadingFrom = engine::Time::time();
    }
    EXPECT_FALSE(ref) << "gone once faded out";
    EXPECT_LE(peak, BlackColor::kMaxAlpha);
    // The hold ends on the first frame more than half a second after it began.
    EXPECT_GT(fadingFrom - heldFrom, BlackColor::kHoldSeconds);
    // Time advances in whole frames, so the hold may overrun by up to one frame; the small extra
    // term absorbs float rounding.
    EXPECT_LE(fadingFrom - heldFrom, BlackColor::kHoldSeconds + kFrame + 1e-4f);
}

}  // namespace
