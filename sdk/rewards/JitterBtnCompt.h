#pragma once
// The shaking envelope on the HUD: offers a red envelope of a prepared amount for a rewarded
// video (a lucky-wheel spin instead once the balance is critical), then rests for a random
// cool-down. While ready it shakes in bursts and lights its red dot after the first burst.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine

namespace vantrel {

class vp_Timer;
struct EventParam;

class JitterBtnCompt : public engine::Component {
  public:
    static constexpr int kEnvelopeFrom = 10027;  // AD_FROM::DDHB
    static constexpr int kWheelFrom = 10014;     // AD_FROM::ZP_START3
    static constexpr int kWheelType = 3;
    static constexpr std::string_view kShakeState = "jitterBtnIdel";
    // The shake animation's end-of-shake event.
    static constexpr std::string_view kShakeEvent = "onAnimationStopOnce";

    engine::Ref<engine::Animator> _animation;
    engine::Ref<engine::Text> Lb_Amount;
    engine::Ref<engine::Text> Lb_CountDown;
    engine::Ref<engine::GameObject> RedPoint;
    engine::Ref<engine::GameObject> Go_VideoIcon;
    int GAP = 10;
    int _jitterTargetCt = 3;
    float _jitterCheckGap = 3.f;

    void onOpen();
    void onAnimationStopOnce();

    bool isCanEnter() const { return _isCanEnter; }
    int cdProgress() const { return _cdProgress; }
    int amount() const { return _amount; }
    int jitterCount() const { return _jitterCount; }

    void Awake() override;
    void OnDestroy() override;

  private:
    void onInit(const EventParam* p);
    void _fillAmount();
    void _countDownCompleted();
    void _startAnimation();
    void _stopAnimation();
    void _startCountDown();
    void _onCountDown();
    // The wheel can take the critical-balance path: switched on and in the UI bundle.
    static bool WheelAvailable();
    static bool Critical();
    void afterReward();

    bool _isCanEnter = false;
    int _cdProgress = 0;
    int _cdCount = 0;
    int _amount = 0;
    int _jitterCount = 0;
    engine::Ref<vp_Timer> _timer;
    engine::Ref<vp_Timer> _checkTimer;
};

}  // namespace vantrel
