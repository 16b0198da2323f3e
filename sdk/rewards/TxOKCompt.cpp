/*
 * Fills the success panel and schedules what follows it. onInit() sets the fixed texts and shows
 * either the close button or the invite buttons, while the amount arrives separately through
 * setAmount(). The delayed steps capture nothing from the panel, so they do not depend on it still
 * existing when the timer fires.
 */
#include "sdk/rewards/TxOKCompt.h"

#include "engine/core/GameObject.h"
#include "engine/device/Clipboard.h"
#include "engine/ui/Text.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/PanelMgr.h"

namespace vantrel {

void TxOKCompt::onInit() {
    CommFun::SetLabel(Lb_Title, Language::G_TX_SUC());
    CommFun::SetLabel(Lb_Tips, Language::G_TX_SUC2());
    const ConfigData* config = VantrelSDK::Config();
    // Without a configuration the invite counts as off, which leaves Btn_Close2 as the visible
    // choice.
    const bool invite = config && config->IsOpenFission() && config->IsOpenTXSucFission();
    if (Btn_Close2) Btn_Close2->SetActive(!invite);
    for (const auto& b : Btns)
        if (b) b->SetActive(invite);
    // Counts initialisations of the panel, starting from 0 when nothing is stored.
    StorageMgr::Storage::setInt(LOCALKEY::TX_COUNT,
                                StorageMgr::Storage::getInt(LOCALKEY::TX_COUNT, 0) + 1);
}

void TxOKCompt::setAmount(int amount, bool) {
    CommFun::SetLabel(Lb_Amount, Language::G_BALANCE1(),
                      std::optional<std::string_view>(CommFun::YuanF2Text(amount)));
}

void TxOKCompt::share() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    hide(false);
    engine::Clipboard::Set(CommFun::InvitationUrl());
    UIMgr::ShowToastTip(Language::G_COPY_URL_SUCCESS(), std::nullopt, kToastSeconds);
    vp_Timer::In(kJumpDelay, vp_Timer::Callback([] { CommFun::JumpToOtherApp(); }));
}

void TxOKCompt::onHide() {
    // The service is looked up when the timer fires, so one installed during the delay is still
    // used.
    vp_Timer::In(kInterstitialDelay, vp_Timer::Callback([] {
                     // Nothing is offered until the interstitial is installed.
                     if (const auto& show = PanelMgr::services().showPushGameInternal)
                         show(kInterstitialFrom);
                 }));
}

}  // namespace vantrel
