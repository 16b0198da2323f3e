// JitterBtnCompt: readiness, the shaking, the press and the cool-down.
#include "sdk/rewards/JitterBtnCompt.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Language.h"
#include "sdk/core/REPORT_PB_EVENT.h"
#include "sdk/core/Report.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/Tools.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/rewards/RedBag.h"
#include "sdk/rewards/RewardRedBagCompt.h"
#include "sdk/rewards/RewardsKit.h"
#include "sdk/rewards/YuanText.h"

namespace vantrel {

// Runs the button's cycle from ready, through shaking, press and rewarded video, to the cool-down
// and back to ready. Awake waits for INIT_OVER or calls onInit directly, which enters the ready
// state through _countDownCompleted. _isCanEnter gates both the press and the shaking; _checkTimer
// holds the pause before a burst and _timer the one-second ticks of the cool-down. A rewarded
// video leads to the wheel or to the envelope, and both are given the same callback, which ends in
// afterReward and starts the cool-down.
void JitterBtnCompt::Awake() {
    _stopAnimation();
    EventMgr::ins().register_(EVENT_KEY::INIT_OVER,
                              EventHandler::Bind(this, &JitterBtnCompt::onInit), this);
    // Hidden until the start-up has told whether the button is on.
    if (VantrelSDK::IsLoaded) {
        // INIT_OVER may already have been sent by now, so the work is done directly. onInit
        // ignores its parameter, which makes null fine here.
        onInit(nullptr);
    } else {
        // The event registration comes before this, so onInit can still switch the hidden button
        // on.
        gameObject()->SetActive(false);
    }
}

// Both timers call back into this component, so they are cancelled together with the event
// registration.
void JitterBtnCompt::OnDestroy() {
    EventMgr::ins().unRegister(EVENT_KEY::INIT_OVER,
                               EventHandler::Bind(this, &JitterBtnCompt::onInit), this);
    vp_Timer::Cancel(_timer);
    vp_Timer::Cancel(_checkTimer);
}

// Without a config the button is hidden, while the video icon's own flag is set to shown. The
// amount and the ready state are set up in either case.
void JitterBtnCompt::onInit(const EventParam* /*p*/) {
    const ConfigData* config = VantrelSDK::Config();
    gameObject()->SetActive(config && config->IsOpenDDHB() &&
                            CommFun::IsCanShow(BtnDefined::JitterBtn));
    _fillAmount();
    _countDownCompleted();
    if (Go_VideoIcon) Go_VideoIcon->SetActive(!(config && config->IsHideVideoIcon()));
}

bool JitterBtnCompt::Critical() {
    // Unparsed settings hold 0 as the critical amount: no balance is critical before them.
    RedBag& bag = RedBag::ins();
    return bag.Config() != nullptr && bag.IsCritical();
}

void JitterBtnCompt::_fillAmount() {
    if (Critical()) {
        // On a critical balance the method ends here and _amount keeps its former value, 0 if none
        // was drawn yet. onOpen draws an amount itself when it finds 0.
        if (Lb_Amount) Lb_Amount->gameObject()->SetActive(false);
        return;
    }
    if (Lb_Amount) Lb_Amount->gameObject()->SetActive(true);
    // The amount is drawn once and kept, so that the press credits the same amount the label has
    // shown.
    _amount = RedBag::ins().getAmount();
    const std::string yuan = YuanText(_amount);
    CommFun::SetLabel(Lb_Amount, Language::G_BALANCE1(), std::optional<std::string_view>(yuan));
}

// Enters the ready state, from onInit as well as from the last cool-down tick. The tick timer is
// cancelled first so that no further tick counts on.
void JitterBtnCompt::_countDownCompleted() {
    vp_Timer::Cancel(_timer);
    _timer = nullptr;
    _cdCount = 0;
    _isCanEnter = true;
    if (Lb_CountDown) Lb_CountDown->gameObject()->SetActive(false);
    _startAnimation();
}

// ---------------------------------------------------------------- shaking

void JitterBtnCompt::_startAnimation() {
    // During the cool-down no burst may be scheduled.
    if (!_isCanEnter) return;
    _jitterCount = 0;
    vp_Timer::Cancel(_checkTimer);
    // One pending timer at a time: the former one is cancelled above. After _jitterCheckGap
    // seconds the animator is enabled, and a button that is hidden by then skips the burst.
    _checkTimer = vp_Timer::In(_jitterCheckGap, vp_Timer::Callback::Owned(this, [this] {
                                   _checkTimer = nullptr;
                                   if (!gameObject()->activeInHierarchy() || !_animation) return;
                                   _animation->set_enabled(true);
                                   _animation->Play(kShakeState);
                               }));
}

// Counts finished shakes. With _jitterTargetCt at 3 the first two calls only count; the third
// stops the animator, lights the red dot and schedules the next burst, which sets the count back
// to 0.
void JitterBtnCompt::onAnimationStopOnce() {
    ++_jitterCount;
    if (_jitterCount < _jitterTargetCt) return;
    _stopAnimation();
    if (RedPoint) RedPoint->SetActive(true);
    _startAnimation();
}

void JitterBtnCompt::_stopAnimation() {
    if (_animation) _animation->set_enabled(false);
    vp_Timer::Cancel(_checkTimer);
    _checkTimer = nullptr;
    // The animator may stop in mid-swing, so the rotation is reset or the button would stay
    // tilted.
    transform()->set_localEulerAngles({0, 0, 0});
}

// ---------------------------------------------------------------- press

bool JitterBtnCompt::WheelAvailable() {
    const ConfigData* config = VantrelSDK::Config();
    return config && config->IsOpenDZP() &&
           PanelMgr::ins().templateOf(PanelDefined::RoulettePanel).has_value();
}

void JitterBtnCompt::onOpen() {
    // Sound and click report come before the readiness check, so presses during the cool-down are
    // heard and counted too.
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    if (Report* report = VantrelSDK::Report()) report->SubmitEvent(REPORT_PB_EVENT::CLICK_DDHB_BTN);
    if (!_isCanEnter) return;
    _stopAnimation();
    // The callbacks can run after the button is gone. They hold a Ref and test it before use
    // instead of capturing this.
    engine::Ref<JitterBtnCompt> self(this);
    auto after = [self] {
        if (JitterBtnCompt* button = self.get()) button->afterReward();
    };
    if (Critical() && WheelAvailable()) {
        Ad::ins().ShowRewardVideo("", kWheelFrom, [after](bool rewarded) {
            if (!rewarded) return;
            // The flag is set before the wheel view is opened, so it is already in place when the
            // view starts.
            RuntimeData::IsAutoStartRoulette = true;
            VantrelSDK::OpenRouletteView(kWheelType, nullptr, after);
        });
        return;
    }
    // Without a wheel to spin a critical balance still gets the envelope.
    Ad::ins().ShowRewardVideo("", kEnvelopeFrom, [self, after](bool rewarded) {
        JitterBtnCompt* button = self.get();
        if (!rewarded || !button) return;
        // The video is over: the amount is kept from here on, even if the game dies before the
        // envelope closes. 0: the amount a red envelope draws.
        const int amount = button->_amount != 0 ? button->_amount : RedBag::ins().getAmount();
        rewards::PrizeEnvelope prize;
        prize.fen = amount;
        prize.alreadyCredited = rewards::CreditPrize(amount, "shaking envelope");
        // If the credit fails the envelope carries 0 instead of an amount that was not booked.
        if (!prize.alreadyCredited) prize.fen = 0;
        rewards::OpenPrizeEnvelope(prize, {nullptr, after});
    });
}

// The balance has changed, so the critical state and the next amount are worked out anew before
// the rest begins.
void JitterBtnCompt::afterReward() {
    _fillAmount();
    _startCountDown();
}

// ---------------------------------------------------------------- cool-down

void JitterBtnCompt::_startCountDown() {
    _isCanEnter = false;
    _cdCount = 0;
    if (RedPoint) RedPoint->SetActive(false);
    if (Lb_CountDown) Lb_CountDown->gameObject()->SetActive(true);
    const ConfigData* config = VantrelSDK::Config();
    const auto bounds = config ? config->DDHBCDTimer() : std::nullopt;
    if (bounds && bounds->size() >= 2) {
        const int lo = CommFun::Str2Int((*bounds)[0]);
        const int hi = CommFun::Str2Int((*bounds)[1]);
        // The two configured bounds may come in either order: 90 and 60 are passed as 60 and 90.
        _cdProgress = Tools::rangeInt(std::min(lo, hi), std::max(lo, hi));
    } else {
        // No cool-down configured: ready again at once.
        _cdProgress = 0;
    }
    // The first tick runs at once, which arms the timer and fills the label. A drawn 60 therefore
    // shows as 59 straight away.
    _onCountDown();
    _stopAnimation();
}

void JitterBtnCompt::_onCountDown() {
    // The timer is armed for GAP ticks at a time. With GAP at 10 the direct call sets the count to
    // 1, nine timer ticks raise it to 10, and the tenth finds 10, arms a new timer and starts
    // again from 1.
    if (_cdCount == 0 || _cdCount >= GAP) {
        vp_Timer::Cancel(_timer);
        _timer = vp_Timer::In(1.f, vp_Timer::Callback::Bind(this, &JitterBtnCompt::_onCountDown),
                              GAP, 1.f);
        _cdCount = 0;
    }
    ++_cdCount;
    --_cdProgress;
    CommFun::SetLabel(Lb_CountDown, DataTimeHelper::conversionTime(static_cast<float>(_cdProgress),
                                                                   /*isDot=*/true, /*havaD=*/false,
                                                                   /*havaH=*/false,
                                                                   /*havaM=*/true));
    // Tested with <= because a drawn 0 is already -1 after the decrement above.
    if (_cdProgress <= 0) _countDownCompleted();
}

}  // namespace vantrel
