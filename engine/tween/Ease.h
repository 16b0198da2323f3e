#pragma once
// The standard easing set (Penner's curves) used by tweens: a normalised time 0..1 in, an
// eased fraction out. Every curve gives exactly 0 at 0 and exactly 1 at 1.
#include <functional>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// A caller-supplied curve: normalised time in, eased fraction out.
using EaseFunction = std::function<float(float)>;

namespace Easing {

constexpr float kDefaultOvershoot = 1.70158f;

// Shape parameters: the overshoot of the Back curves; the amplitude (below 1 counts as 1) and
// period (0 picks the usual 0.3, or 0.45 for InOut) of the Elastic ones.
struct Shape {
    float overshoot = kDefaultOvershoot;
    float amplitude = 1.f;
    float period = 0.f;
};

float Evaluate(Ease ease, float t, Shape shape = {});

// The name as written in code ("OutSine"), for logs.
const char* Name(Ease ease);

}  // namespace Easing
}  // namespace engine
