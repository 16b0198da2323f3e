/*
 * Checks the easing curves at known points and at both ends, and the parameters that reshape some
 * of them. Evaluate takes a curve, a time and optional settings, and its result depends on these
 * alone, so each check stands by itself. Inner points are compared with a small tolerance, while
 * the ends must be exactly 0 and 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Ease.h"

namespace {

using engine::Ease;
using engine::Easing::Evaluate;

struct EaseCase {
    Ease ease;
    float t;
    // The value may lie outside 0 to 1. For InBack at 0.5 with the usual overshoot of 1.70158,
    // 0.25 * (2.70158 * 0.5 - 1.70158) gives -0.0876975.
    float expected;
};

// Reference values from the closed forms of the standard curves.
const EaseCase kCases[] = {
    {Ease::Linear, 0.25f, 0.25f},
    {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.5f, 0.70710678f},
    {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InOutExpo, 0.75f, 0.984375f},
    {Ease::InCirc, 0.5f, 0.1339746f},
    {Ease::OutCirc, 0.5f, 0.8660254f},
    {Ease::InOutCirc, 0.25f, 0.0669873f},
    {Ease::InOutCirc, 0.75f, 0.9330127f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InOutBack, 0.75f, 1.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.0119694f},
    {Ease::InOutElastic, 0.75f, 0.9880306f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.2f, 0.3025f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.9f, 0.988125f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
    {Ease::InOutBounce, 0.75f, 0.8828125f},
};

TEST(Easing, SpotValuesMatchTheStandardCurves) {
    for (const auto& c : kCases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 2e-6f)
            << engine::Easing::Name(c.ease) << " at " << c.t;
    }
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    // The loop walks the enum by number, so Linear must stay first, InOutBounce last and the
    // values between them without gaps. A curve placed after InOutBounce would not be tested here.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(engine::Easing::Name(ease));
        EXPECT_EQ(Evaluate(ease, 0.f), 0.f);
        // The comparison is exact because some formulas miss the end: 1 - 2^-10 in an exponential
        // curve gives about 0.999 at t = 1.
        EXPECT_EQ(Evaluate(ease, 1.f), 1.f);
        // Out of range input is clamped rather than extrapolated.
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.f);
        // "?" stands for a curve without a name.
        EXPECT_NE(std::string(engine::Easing::Name(ease)), "?");
    }
}

TEST(Easing, InOutCurvesPassThroughTheMiddle) {
    const Ease symmetric[] = {Ease::InOutSine,  Ease::InOutQuad,  Ease::InOutCubic,
                              Ease::InOutQuart, Ease::InOutQuint, Ease::InOutExpo,
                              Ease::InOutCirc,  Ease::InOutBack,  Ease::InOutBounce};
    // At 0.5 the first half has just ended and the second begins, so the two must meet halfway.
    for (Ease e : symmetric) EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-6f) << engine::Easing::Name(e);
}

TEST(Easing, BackOvershootIsAdjustable) {
    // Zero overshoot turns InBack into a plain cubic.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, {.overshoot = 0.f}), 0.125f, 1e-6f);
    // More overshoot dips deeper: 0.09 * (4 * 0.3 - 3) is -0.162, against about -0.080 with the
    // default.
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f, {.overshoot = 3.f}), Evaluate(Ease::InBack, 0.3f));
}

TEST(Easing, ElasticAmplitudeAndPeriodShapeTheWave) {
    // The result is 1 + a * 2^(-10t) * sin((t - s) * 2pi / p), where s is a quarter of the period
    // at amplitude 1. With p = 0.3 the angle is 210 degrees, so 1 - 0.176777 * 0.5 gives
    // 0.9116117.
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.25f), 0.9116117f, 1e-5f);
    // Settings left out of the braces keep their defaults. With the doubled period the angle is 60
    // degrees and the wave is above 1 at this moment.
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.25f, {.period = 0.6f}), 1.1530931f, 1e-5f);
    // Amplitude also moves the phase: s is now a twelfth of the period, the angle 270 degrees, and
    // 1 - 2 * 0.176777 gives 0.6464466.
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.25f, {.amplitude = 2.f}), 0.6464466f, 1e-5f);
    // Amplitudes below 1 count as 1.
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.25f, {.amplitude = 0.5f}), 0.9116117f, 1e-5f);
    // The overshoot belongs to the Back curves and leaves Elastic alone.
    EXPECT_EQ(Evaluate(Ease::OutElastic, 0.25f),
              Evaluate(Ease::OutElastic, 0.25f, {.overshoot = 5.f}));
}

}  // namespace
