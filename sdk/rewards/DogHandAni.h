#pragma once
// A looping pointing-hand hint: the hand fades and shrinks in, a ring pulses under its finger,
// the hand fades out, a pause, again. Owner panels switch it on while they are shown.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
}

namespace vantrel {

class DogHandAni : public engine::Component {
  public:
    static constexpr float kHandStartScale = 3.f;
    static constexpr float kStep = 0.16f;
    static constexpr float kRingScale = 2.5f;
    static constexpr float kPause = 0.88f;

    engine::Ref<engine::CanvasGroup> hand;
    engine::Ref<engine::CanvasGroup> circle;

    // True restarts the hint from its first frame; false pauses it where it is.
    void aniOnOff(bool isOn);

    bool IsPlaying() const { return _seq.IsPlaying(); }

  private:
    void build();

    engine::Sequence _seq;
};

}  // namespace vantrel
