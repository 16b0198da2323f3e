// The tween family's hand-over to the scheduler's tables (stored, never stepped), what each
// member's step applies, End and Shop; the countdown label over a stepped clock; and the
// canvas-group alpha and translation curves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/DelayFunction.h"
#include "screens/AniBase.h"
#include "screens/AniTimeCD.h"
#include "screens/CurveCabvasGroupAlpha.h"
#include "screens/CurveTranslation.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Compares the distance between the two points rather than each axis, so eps bounds the total
// error. The curve tests pass 1e-3 because their positions are built up over many frames.
bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
    return Vector3::Distance(a, b) <= eps;
}

// Gives each test a live DelayFunction on an object of its own, set up after the base fixture. The
// tests read its tables directly, by the key a member returns from StepKey, to see what was
// registered. Step(n) runs n frames of 1/60 s, so 60 of them make one second.
class TweenFamilyTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scheduler = GameObject::Create("DelayFunction")->AddComponent<DelayFunction>();
    }
    DelayFunction* scheduler = nullptr;
};

TEST_F(TweenFamilyTest, StartedMembersAreStoredAfterTheirDelayAndNeverStepped) {
    GameObject* go = GameObject::Create("box", nullptr, true);
    go->transform()->set_localPosition({1, 2, 3});
    int ended = 0;
    // From 0.5 to 2 over 0.3 s, after a delay of 0.5 s. These numbers must turn up unchanged in
    // the stored entry below.
    AniScale* scale = AniScale::Create(
        go, 0.5f, 2.f, 0.3f, 0.5f, [&] { ++ended; }, nullptr, /*isLoop=*/true);
    // No delay here, so this entry is in its table within the first two frames. The last argument
    // must come back as isIgnoreTime.
    AniOffect* offset = AniOffect::Create(go, Vector2{4, 0}, 1, 0, nullptr, nullptr, false, true);
    ASSERT_NE(scale, nullptr);
    Step(2);
    EXPECT_FALSE(scheduler->m_ProgressFunction.ContainsKey(scale->StepKey())) << "still delayed";
    ASSERT_TRUE(scheduler->m_DeltaFunction.ContainsKey(offset->StepKey()));
    EXPECT_TRUE(scheduler->m_DeltaFunction.Find(offset->StepKey())->isIgnoreTime);
    // 2 + 29 = 31 frames, about 0.517 s, which is just past the 0.5 s delay.
    Step(29);
    auto entry = scheduler->m_ProgressFunction.Find(scale->StepKey());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->value0, 0.5f);
    EXPECT_EQ(entry->value1, 2.f);
    EXPECT_EQ(entry->duration, 0.3f);
    EXPECT_TRUE(entry->isloop);
    // Two more seconds are several times the 0.3 s duration. A stepped entry would have changed
    // the scale by now, and a scale still at one shows that storing the entry does not apply its
    // start value of 0.5 either.
    Step(120);
    EXPECT_EQ(go->transform()->localScale(), Vector3::one()) << "the table is not stepped";
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(ended, 0);

    // Shop takes the entries out and the member off, without its callback.
    const DelayFunction::FloatDelegate scaleKey = scale->StepKey();
    // The key was copied out beforehand because the member is gone after Shop, and scale must not
    // be used to ask for it again.
    AniBase::Shop<AniScale>(go);
    AniBase::Shop<AniOffect>(go);
    // The removals are checked only after a frame has run, as they are after End below.
    Step(1);
    EXPECT_FALSE(scheduler->m_ProgressFunction.ContainsKey(scaleKey));
    // The offset entry was the sole one in this table, so an empty table proves that Shop removed
    // it.
    EXPECT_EQ(scheduler->m_DeltaFunction.size(), 0u);
    EXPECT_EQ(go->GetComponent<AniScale>(), nullptr);
    EXPECT_EQ(go->GetComponent<AniOffect>(), nullptr);
    EXPECT_EQ(ended, 0);

    // End tells the callback once and removes the member.
    auto* fill = AniImageFill::Create(
        go->AddComponent<Image>(), 0, 1, 1, 0, [&] { ++ended; }, nullptr, false);
    // Called before any frame has run, so the callback comes from End itself and not from the
    // tween reaching its end.
    fill->End();
    Step(1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(go->GetComponent<AniImageFill>(), nullptr);
}

// Each row starts a member, lets its whole duration pass, then calls the step by hand with v. The
// same predicate has to fail before that call and hold after it, so a row must expect a value that
// differs from the object's starting state.
TEST_F(TweenFamilyTest, EachMembersStepAppliesItsProperty) {
    struct Case {
        const char* name;
        std::function<AniBase*(GameObject*)> start;
        // What v means depends on the member. For Ani2Pos it is a fraction, so 0.5 of the way to
        // 10 is 5. For AniScaleX and AniAlphaCanvasGroup it is the value itself: 1.25 must give an
        // x scale of 1.25, and 0.25 an alpha of 0.25 on a fade from 1 to 0.
        float v;
        std::function<bool(GameObject*)> holds;
    };
    const std::vector<Case> cases = {
        {"Ani2Pos",
         [](GameObject* g) {
             return Ani2Pos::Create(g, {10, 0, 0}, 1, 0, nullptr, nullptr, false);
         },
         0.5f,
         [](GameObject* g) {
             return Near(g->transform()->position(), {5, 0, 0});
         }},
        {"AniLp2Lp",
         [](GameObject* g) {
             return AniLp2Lp::Create(g, Vector3{0, 0, 0}, Vector3{0, 8, 0}, 1, 0, nullptr, nullptr,
                                     false);
         },
         1.5f,
         [](GameObject* g) {
             // The fraction is not clamped: 1.5 * 8 = 12 runs past the end point.
             return Near(g->transform()->localPosition(), {0, 12, 0});
         }},
        {"AniTranslate",
         [](GameObject* g) {
             // Turned by 90 degrees about z, the object's own x axis points along world y. Half of
             // the offset of 2 along x therefore moves it to (0, 1, 0), which tells a local
             // translation from a world one.
             g->transform()->set_localEulerAngles({0, 0, 90});
             return AniTranslate::Create(g, Vector2{2, 0}, 1, 0, nullptr, nullptr, false);
         },
         0.5f,
         [](GameObject* g) {
             return Near(g->transform()->position(), {0, 1, 0});
         }},
        {"AniScaleX",
         [](GameObject* g) {
             // Unequal y and z values show that only x is written.
             g->transform()->set_localScale({1, 3, 4});
             return AniScaleX::Create(g, 1, 2, 1, 0, nullptr, nullptr, false);
         },
         1.25f,
         [](GameObject* g) {
             return Near(g->transform()->localScale(), {1.25f, 3, 4});
         }},
        {"AniScaleGlobal",
         [](GameObject* g) {
             GameObject* parent = GameObject::Create("parent");
             parent->transform()->set_localScale({2, 2, 2});
             // Attached without keeping its world scale, the child starts at local scale one. A
             // global scale of 4 under a parent of 2 then needs a local scale of 4 / 2 = 2.
             g->transform()->SetParent(parent->transform(), false);
             return AniScaleGlobal::Create(g, 4, 4, 4, 1, 0, nullptr, nullptr, false);
         },
         1.f,
         [](GameObject* g) {
             return Near(g->transform()->localScale(), {2, 2, 2});
         }},
        {"AniLocalRat2Rat",
         [](GameObject* g) {
             return AniLocalRat2Rat::Create(g, {0, 0, 10}, {0, 0, 50}, 1, 0, nullptr, nullptr,
                                            false);
         },
         0.5f,
         [](GameObject* g) {
             // 10 + (50 - 10) * 0.5 = 30 degrees.
             return std::fabs(g->transform()->localEulerAngles().z - 30) < 1e-3f;
         }},
        {"AniAlphaCanvasGroup",
         [](GameObject* g) {
             // The row adds no CanvasGroup, yet the predicate dereferences one, so the object must
             // have it once Create has run.
             return AniAlphaCanvasGroup::Create(g, 1, 0, 1, 0, nullptr, nullptr, false);
         },
         0.25f, [](GameObject* g) { return g->GetComponent<CanvasGroup>()->alpha() == 0.25f; }},
        {"AniColor text",
         [](GameObject* g) {
             return AniColor::Create(g->AddComponent<Text>(), Color{0, 0, 0, 1}, Color{1, 1, 1, 1},
                                     1, 0, nullptr, nullptr, false);
         },
         0.5f, [](GameObject* g) { return g->GetComponent<Text>()->color().r == 0.5f; }},
        {"AniColor light",
         [](GameObject* g) {
             return AniColor::Create(g->AddComponent<Light>(), Color{1, 0, 0, 1}, Color{0, 0, 1, 1},
                                     1, 0, nullptr, nullptr, false);
         },
         0.25f, [](GameObject* g) { return g->GetComponent<Light>()->color.b == 0.25f; }},
        {"AniMatColor",
         [](GameObject* g) {
             auto material = std::make_shared<Material>("tint", false, BlendMode::Alpha);
             return AniMatColor::Create(g, material, "_Color", Color{0, 0, 0, 0}, Color{1, 1, 1, 1},
                                        1, 0, nullptr, nullptr, false);
         },
         0.5f,
         [](GameObject* g) {
             // Read through the member, because the local handle to the material ends with the
             // start function.
             return g->GetComponent<AniMatColor>()->m_material->GetColor("_Color").g == 0.5f;
         }},
    };
    // Objects and entries of earlier rows are left in place, so each lookup has to go by the
    // member's own key and not by the size of a table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create(c.name, nullptr, true);
        AniBase* member = c.start(go);
        ASSERT_NE(member, nullptr);
        // 60 frames are one second, the full duration of each row.
        Step(60);
        EXPECT_FALSE(c.holds(go)) << "nothing steps the table";
        // AniColor registers a step of its own kind; the rest register MyUpdata.
        if (auto* colour = dynamic_cast<AniColor*>(member)) {
            // One class serves both targets. The pointer that is set tells which step to call.
            if (colour->m_text) colour->MyUpdataText(c.v);
            if (colour->m_light) colour->MyUpdataLight(c.v);
        } else {
            // Some members register in the progress table and others in the delta table, so either
            // one counts.
            EXPECT_TRUE(scheduler->m_ProgressFunction.ContainsKey(member->StepKey()) ||
                        scheduler->m_DeltaFunction.ContainsKey(member->StepKey()));
            member->MyUpdata(c.v);
        }
        EXPECT_TRUE(c.holds(go));
    }
}

TEST_F(TweenFamilyTest, BezierDropLandsOnARandomPointOfTheDiscAtTheTargetHeight) {
    // The landing point is random, so the bounds are tried on ten drops.
    for (int i = 0; i < 10; ++i) {
        GameObject* go = GameObject::Create("coin");
        go->transform()->set_position({1, 5, 2});
        // The arguments are the arch height 3, the target height -4 and the radius 2, followed by
        // a duration of 1 s and no delay. The control point's height is 5 + 3 = 8.
        auto* drop = AniBezierDrop::Create(go, 3, -4, 2, 1, 0, nullptr, nullptr, false);
        const Vector3 end = drop->m_end;
        EXPECT_EQ(end.y, -4.f);
        // Horizontal distance from the start at x = 1, z = 2. It must lie between 2 * sqrt(0.7),
        // about 1.673, and 2, so the drop never lands close to the spot below its start.
        const float r = std::hypot(end.x - 1, end.z - 2);
        EXPECT_GE(r, 2 * std::sqrt(0.7f) - 1e-4f);
        EXPECT_LE(r, 2 + 1e-4f);
        EXPECT_EQ(drop->m_control.y, 8.f) << "arches above the start";
        drop->MyUpdata(1);
        EXPECT_TRUE(Near(go->transform()->position(), end));
        // Going back from 1 to 0.5 shows that the step works from the stored points and not from
        // the current position. At 0.5 the weights of a quadratic Bezier curve are 0.25 for the
        // start, 0.5 for the control point and 0.25 for the end.
        drop->MyUpdata(0.5f);
        EXPECT_TRUE(Near(go->transform()->position(),
                         Vector3{1, 5, 2} * 0.25f + drop->m_control * 0.5f + end * 0.25f));
    }
}

TEST_F(TweenFamilyTest, CountdownShowsWholeSecondsAndEndsASecondPastTheEnd) {
    struct Case {
        CDFormat format;
        CDLabel kind;
        // The distinct texts in the order they appear. The last one must be the zero label, since
        // the loop uses it to time when zero is first shown.
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {CDFormat::MMSS, CDLabel::Text, {"00:02", "00:01", "00:00"}},
        {CDFormat::HHMMSS, CDLabel::RichText, {"00:00:02", "00:00:01", "00:00:00"}},
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("label", nullptr, true);
        auto* label = go->AddComponent<Text>();
        int calls = 0;
        float calledAt = -1;
        const float start = Time::unscaledTime();
        AniTimeCD::Create(
            label, 3, c.format, 0,
            [&] {
                ++calls;
                calledAt = Time::unscaledTime() - start;
            },
            c.kind);
        std::vector<std::string> shown;
        float zeroSince = -1;
        // 400 frames are about 6.7 s, well past the expected 4 s, so a callback that never comes
        // fails the checks below and does not hang the test.
        for (int frame = 0; frame < 400 && calls == 0; ++frame) {
            Step(1);
            const std::string text = label->text();
            // Records a text only when it changes, and skips the empty label before the first
            // write. A count of 3 therefore starts at 2: the three texts are for 2, 1 and 0.
            if (!text.empty() && (shown.empty() || shown.back() != text)) {
                shown.push_back(text);
                if (text == c.shown.back()) zeroSince = Time::unscaledTime() - start;
            }
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(calls, 1);
        EXPECT_NEAR(calledAt, 4.f, 0.3f) << "a full second past the end";
        EXPECT_NEAR(calledAt - zeroSince, 2.f, 0.3f) << "zero shows for about two seconds";
        Step(1);
        EXPECT_EQ(go->GetComponent<AniTimeCD>(), nullptr);
        EXPECT_EQ(scheduler->m_LoopFun.size(), 0u) << "its periodic entry is gone";
        // A further second must not bring a second callback.
        Step(60);
        EXPECT_EQ(calls, 1);
    }
    // 90061 = 86400 + 3600 + 60 + 1, one of each unit. 3725 = 3600 + 2 * 60 + 5 shows that MMSS
    // gains an hour field once the time reaches an hour.
    EXPECT_EQ(AniTimeCD::Format(90061, CDFormat::DHHMMSS), "1D 01:01:01");
    EXPECT_EQ(AniTimeCD::Format(3725, CDFormat::MMSS), "01:02:05");
}

TEST_F(TweenFamilyTest, CountdownLabelDestroyedStopsIt) {
    GameObject* go = GameObject::Create("label", nullptr, true);
    int calls = 0;
    AniTimeCD::Create(go->AddComponent<Text>(), 1, CDFormat::MMSS, 0, [&] { ++calls; });
    Step(10);
    Object::Destroy(go);
    // 200 frames are about 3.3 s, long after a one-second countdown would have called back.
    Step(200);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(scheduler->m_LoopFun.size(), 0u);
}

TEST_F(TweenFamilyTest, CanvasGroupAlphaCurveFindsOrAddsItsGroup) {
    GameObject* go = GameObject::Create("panel", nullptr, true);
    auto* fade = go->AddComponent<CurveCabvasGroupAlpha>();
    fade->Play(AnimationCurve::Linear(0, 0, 1, 1), 0.5f);
    // Checked without a frame in between, so Play itself must supply the missing group.
    ASSERT_NE(go->GetComponent<CanvasGroup>(), nullptr);
    // 15 frames are 0.25 s, half of the 0.5 s duration, so the curve is read at 0.5. The curve's
    // own time runs from 0 to 1 whatever the duration is.
    Step(15);
    EXPECT_NEAR(go->GetComponent<CanvasGroup>()->alpha(), 0.5f, 1e-3f);
    // 31 frames in all pass the end at 30, and the last value of the curve must be reached
    // exactly.
    Step(16);
    EXPECT_FLOAT_EQ(go->GetComponent<CanvasGroup>()->alpha(), 1.f);
    fade->Play(AnimationCurve::Linear(0, 1, 1, 0), 1);
    Step(30);
    EXPECT_NEAR(go->GetComponent<CanvasGroup>()->alpha(), 0.5f, 1e-3f) << "a replay restarts";
}

TEST_F(TweenFamilyTest, TranslationAddsCurveChangesOnTopOfOtherMotion) {
    GameObject* go = GameObject::Create("shaker");
    go->transform()->set_localPosition({1, 1, 5});
    auto* shake = go->AddComponent<CurveTranslation>();
    shake->OnPlay(AnimationCurve::Linear(0, 0, 1, 3), AnimationCurve::Linear(0, 0, 1, -2), 0.5f);
    Step(10);
    // Someone else moves it meanwhile; that motion stays.
    go->transform()->set_localPosition(go->transform()->localPosition() + Vector3{100, 0, 0});
    // 10 + 25 = 35 frames, past the 30 that 0.5 s takes. The result is x = 1 + 3 + 100 = 104 and y
    // = 1 - 2 = -1, with z left at 5.
    Step(25);
    EXPECT_TRUE(Near(go->transform()->localPosition(), {104, -1, 5}, 1e-3f));
    // Counts only what the curve added, without the 100 from outside.
    EXPECT_NEAR(shake->AccOffsetX, 3.f, 1e-4f);
    EXPECT_FALSE(shake->IsPlaying());

    struct Case {
        WardType ward;
        Vector3 end;
    };
    for (const Case c : {Case{WardType::Up, {0, 2, 0}}, Case{WardType::Down, {0, -2, 0}},
                         Case{WardType::Left, {-2, 0, 0}}, Case{WardType::Right, {2, 0, 0}}}) {
        SCOPED_TRACE(static_cast<int>(c.ward));
        // A Ref turns false when its object is destroyed, which the last check relies on. The end
        // position has to be read inside the callback, while the object still exists.
        Ref<GameObject> flyer = GameObject::Create("flyer");
        int calls = 0;
        Vector3 endedAt;
        flyer->AddComponent<CurveTranslation>()->OnPlayWard(
            AnimationCurve::Linear(0, 0, 1, 2), c.ward, 0.25f, [&] {
                ++calls;
                endedAt = flyer->transform()->localPosition();
            });
        // 20 frames are about 0.33 s, past the 0.25 s duration.
        Step(20);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(Near(endedAt, c.end, 1e-3f));
        EXPECT_FALSE(flyer) << "the object goes at the end";
    }
}

}  // namespace
