/*
 * Maps a tween's time fraction to an eased fraction by closed formulas, without any state.
 * Evaluate settles the endpoints first and then picks the curve, so the formulas below only see
 * times strictly between 0 and 1. Most families are built from one base curve: the mirrored form
 * is 1 - f(1 - t), and an in-out form squeezes both into half the time and half the height. Back
 * and Elastic curves can leave the range 0 to 1 on the way.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine::Easing {
namespace {

constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kTwoPi = 6.28318530717958647692f;

// Four parabolas of equal steepness, each shifted to its own lowest point. The first reaches 1 at
// t = 1 / 2.75; the next dips to 0.75 at 1.5 / 2.75 and is back at 1 at 2 / 2.75, since 7.5625 *
// (0.5 / 2.75)^2 = 0.25. The pieces therefore join without a jump, which holds only while offsets
// and divisors stay matched.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.f / d1) return n1 * t * t;
    if (t < 2.f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// Penner's elastic with amplitude a and period p, for t strictly inside (0, 1).
float OutElastic(float t, float a, float p) {
    float s;
    // The phase shift s makes a * sin(-s * 2pi / p) equal -1, so the curve starts at 0. For
    // amplitude 1 that is a quarter period; for larger ones it comes from asin, whose argument
    // must not exceed 1, hence the raise of smaller amplitudes.
    if (a < 1.f) {
        a = 1.f;
        s = p / 4.f;
    } else {
        s = p / kTwoPi * std::asin(1.f / a);
    }
    return a * std::pow(2.f, -10.f * t) * std::sin((t - s) * kTwoPi / p) + 1.f;
}

float InElastic(float t, float a, float p) {
    return 1.f - OutElastic(1.f - t, a, p);
}

// Multiplies n - 1 times, so n must be at least 1 to mean a power.
float PowIn(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
float PowOut(float t, int n) {
    return 1.f - PowIn(1.f - t, n);
}
// With n = 2, t = 0.25 gives 0.5^2 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875; both halves
// meet at 0.5.
float PowInOut(float t, int n) {
    return t < 0.5f ? PowIn(2.f * t, n) / 2.f : 1.f - PowIn(2.f - 2.f * t, n) / 2.f;
}

}  // namespace

// Times outside 0 to 1 are clamped, and NaN gives 0 because the first test is written as a negated
// comparison. Some formulas depend on this: InExpo alone would give 2^-10 at time 0, and the Circ
// roots would turn negative outside the range.
float Evaluate(Ease ease, float t, Shape shape) {
    const float s = shape.overshoot;
    const float a = shape.amplitude;
    const float period = shape.period;
    // Endpoints are exact whatever the curve, so a finished tween lands on its end value.
    if (!(t > 0.f)) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -(std::cos(2.f * kHalfPi * t) - 1.f) / 2.f;
        case Ease::InQuad:
            return PowIn(t, 2);
        case Ease::OutQuad:
            return PowOut(t, 2);
        case Ease::InOutQuad:
            return PowInOut(t, 2);
        case Ease::InCubic:
            return PowIn(t, 3);
        case Ease::OutCubic:
            return PowOut(t, 3);
        case Ease::InOutCubic:
            return PowInOut(t, 3);
        case Ease::InQuart:
            return PowIn(t, 4);
        case Ease::OutQuart:
            return PowOut(t, 4);
        case Ease::InOutQuart:
            return PowInOut(t, 4);
        case Ease::InQuint:
            return PowIn(t, 5);
        case Ease::OutQuint:
            return PowOut(t, 5);
        case Ease::InOutQuint:
            return PowInOut(t, 5);
        case Ease::InExpo:
            return std::pow(2.f, 10.f * t - 10.f);
        case Ease::OutExpo:
            return 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f
                            : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                            : (std::sqrt(1.f - (-2.f * t + 2.f) * (-2.f * t + 2.f)) + 1.f) / 2.f;
        // Starts by moving backwards: with the default overshoot the lowest value is about -0.1,
        // near t = 0.42.
        case Ease::InBack:
            return (s + 1.f) * t * t * t - s * t * t;
        case Ease::OutBack: {
            float u = t - 1.f;
            return 1.f + (s + 1.f) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            // The scaled overshoot cancels out at the midpoint: u is 1 on one side and -1 on the
            // other, and both formulas give 0.5 for any c.
            float c = s * 1.525f;
            float u = 2.f * t;
            if (t < 0.5f) return u * u * ((c + 1.f) * u - c) / 2.f;
            u -= 2.f;
            return (u * u * ((c + 1.f) * u + c) + 2.f) / 2.f;
        }
        case Ease::InElastic:
            // A zero, negative or NaN period selects the default, which also keeps OutElastic from
            // dividing by zero.
            return InElastic(t, a, period > 0.f ? period : 0.3f);
        case Ease::OutElastic:
            return OutElastic(t, a, period > 0.f ? period : 0.3f);
        case Ease::InOutElastic: {
            // The in-out curve runs each half at double speed with a longer period.
            float p = period > 0.f ? period : 0.45f;
            return t < 0.5f ? InElastic(2.f * t, a, p) / 2.f
                            : (OutElastic(2.f * t - 1.f, a, p) + 1.f) / 2.f;
        }
        case Ease::InBounce:
            return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f
                            : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
    }
    // Reached only for a value outside the enumeration, which then runs linearly. Without a
    // default case, compilers can warn about a curve left out of the switch.
    return t;
}

// The returned literals live for the whole program, so callers need not copy or free them. A new
// enumerator needs a case here as well as in Evaluate, or it prints as "?".
const char* Name(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    return "?";
}

}  // namespace engine::Easing
