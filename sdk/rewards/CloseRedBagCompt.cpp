// CloseRedBagCompt: the drawn amount, the tip, the video and the hand-over to the reward
// envelope.
#include "sdk/rewards/CloseRedBagCompt.h"

#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/Language.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/rewards/RedBag.h"
#include "sdk/rewards/RewardRedBagCompt.h"
#include "sdk/rewards/RewardsKit.h"
#include "sdk/rewards/YuanText.h"

namespace vantrel {

using StorageMgr::Storage;

void CloseRedBagCompt::onInit() {
    ++_opening;
    _handedOver = false;
    _initView();
}

void CloseRedBagCompt::_initView() {
    if (Go_BtnClose) Go_BtnClose->SetActive(false);
    if (Lb_CountDown) Lb_CountDown->gameObject()->SetActive(true);
    _amount = RedBag::ins().getAmount();
    CommFun::SetLabel(Lb_Title, Language::G_TITLE_1());
    const ConfigData* config = VantrelSDK::Config();
    const int standard = config ? config->CloseRBShowTipsTarget() : 0;
    const bool tip = Storage::getBool(kFirstCloseRedBag, true) || _amount > standard;
    if (Lb_Tips) Lb_Tips->gameObject()->SetActive(tip);
    if (tip) {
        Storage::setBool(kFirstCloseRedBag, false);
        const std::string yuan = YuanText(_amount);
        CommFun::SetLabel(Lb_Tips, Language::G_CLOSE_RED_TIPS(),
                          std::optional<std::string_view>(yuan));
    }
    startCountDown();
    if (Go_VideoIcon) Go_VideoIcon->SetActive(!(config && config->IsHideVideoIcon()));
}

void CloseRedBagCompt::onShow() {
    handOnOff(true);
}

void CloseRedBagCompt::onOpenRedBag() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    engine::Ref<CloseRedBagCompt> self(this);
    const int opening = _opening;
    Ad::ins().ShowRewardVideo("", kOpenFrom, [self, opening](bool rewarded) {
        CommFun::Log(std::string("onOpenRedBag ShowRewardVideo : ") +
                     (rewarded ? "True" : "False"));
        CloseRedBagCompt* panel = self.get();
        if (!rewarded || !panel || panel->_opening != opening || panel->_handedOver ||
            !panel->IsOpen() || panel->IsHiding())
            return;
        panel->_handedOver = true;
        panel->set_IsShowVideo(true);
        // The opener's callbacks go with the envelope: the show callback has run, so only the
        // hide callback is left, and it runs once, when the reward envelope has closed.
        auto left = std::make_shared<OpenerCallbacks>(panel->takeOpenerCallbacks());
        // The video is over: the amount is kept from here on, even if the game dies before the
        // envelope closes. 0: the amount a red envelope draws.
        const int amount = panel->_amount != 0 ? panel->_amount : RedBag::ins().getAmount();
        rewards::PrizeEnvelope prize;
        prize.fen = amount;
        prize.alreadyCredited = rewards::CreditPrize(amount, "closed envelope");
        if (!prize.alreadyCredited) prize.fen = 0;
        rewards::OpenPrizeEnvelope(prize, {nullptr, [left] { left->RunHide(); }});
        panel->hide(false);
    });
}

void CloseRedBagCompt::onHide() {
    stopCountDown();
    handOnOff(false);
}

void CloseRedBagCompt::handOnOff(bool on) {
    engine::Transform* hand = DogHandAni.get();
    engine::RectTransform* rt = hand ? hand->gameObject()->rectTransform() : nullptr;
    if (!rt) return;
    hand_.Kill();
    if (!handHome_) handHome_ = rt->anchoredPosition;
    rt->anchoredPosition = *handHome_;
    hand->gameObject()->SetActive(on);
    if (!on) return;
    hand_ = engine::Tweens::DOAnchorPos(rt, *handHome_ + engine::Vector2(-kHandNudge, kHandNudge),
                                        kHandSeconds)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetLink(this);
}

}  // namespace vantrel
