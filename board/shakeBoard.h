#pragma once
// The shake of one piece before the reshuffle moves it: random offsets around its place for
// the board-shake time, then back in place, a callback, and the component removes itself.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Transform;
}

class shakeBoard : public engine::Component {
  public:
    // Target of the free shake.
    engine::Ref<engine::Transform> Tr;
    float shakeTime = 0.5f;
    float shakespeed = 2.f;
    // Largest offsets along the world right, up and forward axes.
    engine::Vector3 shakeRate{0.02f, 0.02f, 0.02f};
    float shakeDertaTime = 0.02f;

    // Shakes the piece for `ConfigSpeed::boardShakeTime`, then calls `cb`. Asked again while
    // shaking, the running shake calls this `cb` too when it ends.
    void statShake(std::function<void()> cb);
    // Free shake of `Tr` for `shakeTime`; it stays where the shake left it.
    void CamShake();

    bool IsShaking() const { return shaking_; }

  private:
    engine::Routine Shake_Coroutine(std::function<void()> cb);
    engine::Routine CamShake_Coroutine();

    bool shaking_ = false;
    bool finished_ = false;
    std::vector<std::function<void()>> pending_;
};
