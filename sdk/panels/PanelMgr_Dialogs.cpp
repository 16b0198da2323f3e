// PanelMgr: the stock dialogs (toast and the uses of the prompt) and the notice opener.
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/NotifyPanel.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PromptCompt.h"
#include "sdk/panels/ToastTipCompt.h"

namespace vantrel {

namespace {

using StorageMgr::Storage;

// Storage key for how many times this dialog was opened. The count is compared with the configured
// cap.
constexpr std::string_view kAutoPopDialogCt = "AUTO_POP_DIALOG_CT";
constexpr std::string_view kVerifyText = "认证";
constexpr std::string_view kQuitText = "退出";
constexpr std::string_view kDownloadText = "点击下载!";
constexpr std::string_view kNoThanksText = "不用了!";

// After a closed withdrawal-failure chain: the caller, then the interstitial.
void FinishTXFail(const PanelMgr::Callback& onHide) {
    // The caller's callback may be null, as it is when the gate service opens the chain. It runs
    // at once, while the interstitial waits for kPushInternalDelay.
    if (onHide) onHide();
    vp_Timer::In(PanelMgr::kPushInternalDelay, vp_Timer::Callback([] {
                     // The service is looked up when the timer fires, so one set during the delay
                     // still counts, and with none set nothing opens.
                     if (const auto& show = PanelMgr::services().showPushGameInternal)
                         show(PanelMgr::kPushInternalFrom);
                 }));
}

}  // namespace

// The toast is not opened through showUI: its object is expected as a direct child of the UI root.
// Without a root, child or component the text goes to the log and value1 and duration are dropped.
void PanelMgr::ShowToastTip(std::string_view str, const std::optional<std::string>& value1,
                            float duration) {
    engine::Transform* parent = root();
    engine::Transform* child = parent ? parent->Find(std::string(PanelDefined::ToastTip)) : nullptr;
    ToastTipCompt* toast = child ? child->gameObject()->GetComponent<ToastTipCompt>() : nullptr;
    if (!toast) {
        CommFun::Log("toast: " + std::string(str));
        return;
    }
    toast->init(str, value1, duration);
}

void PanelMgr::ShowPromptDialog(std::string_view content,
                                std::function<void(PromptCompt&)> callback, bool ShowCloseBtn) {
    // The fill owns copies of the text and the callback, so it does not depend on the caller's
    // string_view still being valid when the panel is filled.
    showUI<PromptCompt>(PanelDefined::PromptPanel,
                        [text = std::string(content), callback = std::move(callback),
                         ShowCloseBtn](PromptCompt& prompt) {
                            // init comes first because it resets font sizes, the buttons and the
                            // corner icon. Called later, it would undo the two lines below it.
                            prompt.init(text);
                            prompt.setFontSize(kPromptFontSize, 0);
                            prompt.showCloseBtnIcon(ShowCloseBtn);
                            // The prompt stores the confirm closure, so the closure refers back
                            // through a Ref and checks it before each use instead of holding a
                            // bare pointer.
                            engine::Ref<PromptCompt> self(&prompt);
                            // A given callback replaces the closing: the dialog stays open after
                            // the tap unless the callback hides it. With no callback, confirm
                            // closes it with hide(true), as the corner icon does.
                            if (callback) {
                                prompt.setConfirmCB([self, callback] {
                                    if (PromptCompt* p = self.get()) callback(*p);
                                });
                            } else {
                                prompt.setConfirmCB([self] {
                                    if (PromptCompt* p = self.get()) p->hide(true);
                                });
                            }
                        });
}

// Opens one dialog or a chain of two. Without the tips ad, closing the first goes straight to
// FinishTXFail; with it, the first close leads after kTipsAdDelay to a second prompt, whose close
// leads there. Either way onHide waits for the last dialog, while onShow belongs to the first.
void PanelMgr::ShowTXFail(std::string_view paneName, Callback onShow, Callback onHide) {
    const bool tipsAd = VantrelSDK::IsOpenTipsAd(paneName);
    const std::string text = CommFun::GetTXFailTips(paneName, true);
    Callback afterFirst;
    if (!tipsAd) {
        afterFirst = [onHide] { FinishTXFail(onHide); };
    } else {
        afterFirst = [onHide] {
            CommFun::Log("ShowTXFail:onHide");
            // The first dialog finishes its own close before the same panel opens again.
            vp_Timer::In(kTipsAdDelay, vp_Timer::Callback([onHide] {
                             ins().showUI<PromptCompt>(
                                 PanelDefined::PromptPanel,
                                 [](PromptCompt& prompt) { prompt.setTipsAdStyle(); }, nullptr,
                                 [onHide] { FinishTXFail(onHide); });
                         }));
        };
    }
    // No confirm action is set, so the confirm button falls back to PromptCompt's own hide, and
    // that close drives afterFirst.
    showUI<PromptCompt>(
        PanelDefined::PromptPanel,
        [text](PromptCompt& prompt) {
            prompt.init(text);
            prompt.setFontSize(kPromptFontSize, 0);
        },
        std::move(onShow), std::move(afterFirst));
}

// Type 0 offers verification and quitting; any other type hides the confirm button and leaves
// quitting alone, centred in the row.
void PanelMgr::ShowAntiAddiction(int type, Callback cb) {
    showUI<PromptCompt>(PanelDefined::PromptPanel, [type, cb = std::move(cb)](PromptCompt& prompt) {
        prompt.init(type == 0 ? Language::G_TIPS_24() : Language::G_TIPS_25());
        prompt.showConfirm(type == 0);
        prompt.setFontSize(kPromptFontSize, 0);
        prompt.showClose(true);
        prompt.setConfirmText(kVerifyText);
        prompt.setCloseText(kQuitText);
        engine::Ref<PromptCompt> self(&prompt);
        prompt.setConfirmCB([self, cb] {
            // The prompt stays open beneath the verification panel. If that panel closes without
            // success, the player is back at the stop and can tap confirm again.
            ins().showUI<Panel>(PanelDefined::VerifiedPanel, nullptr, nullptr, [self, cb] {
                // Only a verified player gets past the stop.
                if (!CommFun::IsVerified()) return;
                if (PromptCompt* p = self.get()) p->hide(true);
                // cb is held by this closure as well as by the prompt's confirm action, so it
                // survives the prompt clearing its actions on hide.
                if (cb) cb();
            });
        });
        prompt.setCloseCB([self] {
            if (PromptCompt* p = self.get()) p->hide(true);
            engine::Application::Quit();
        });
    });
}

void PanelMgr::ShowUpdateView() {
    showUI<PromptCompt>(PanelDefined::PromptPanel, [](PromptCompt& prompt) {
        prompt.init(Language::G_TIPS_7());
        prompt.showClose(true);
        prompt.setConfirmText(kDownloadText);
        prompt.setCloseText(kNoThanksText);
        // Only confirm gets an action, and it does not hide the dialog, so the prompt is still
        // there after the jump. The close button has none and falls back to hiding.
        prompt.setConfirmCB([] { VantrelSDK::JumpToUpdateView(); });
    });
}

void PanelMgr::ShowForceUpdateView() {
    // The switch is set before INIT_OVER goes out, so listeners of that event run after the
    // change.
    if (ConfigData* config = VantrelSDK::Config()) config->ManuallySetConf("IsOpenRedBag", 0);
    EventMgr::ins().send(EVENT_KEY::INIT_OVER);
    showUI<PromptCompt>(PanelDefined::PromptPanel, [](PromptCompt& prompt) {
        prompt.init(Language::G_TIPS_7());
        // With the close button and the corner icon hidden and a confirm action that never hides,
        // none of the dialog's own buttons closes it.
        prompt.showClose(false);
        prompt.setConfirmText(kDownloadText);
        prompt.setConfirmCB([] { VantrelSDK::JumpToUpdateView(); });
    });
}

void PanelMgr::CheckAndShowAutoPopTipsDialog() {
    const ConfigData* config = VantrelSDK::Config();
    if (!config || config->isScoreModel()) return;
    const std::optional<std::vector<std::string>> cfg = config->AutoPopTipsCfg();
    if (!cfg) return;
    // The fields are, in order, the first qualifying video count, the spacing, the cap on openings
    // and the text. Fields past the fourth are ignored.
    if (cfg->size() < 4) {
        CommFun::Log("AutoPopTips: 4 fields needed");
        return;
    }
    const int minVideos = CommFun::Str2Int((*cfg)[0]);
    const int spacing = CommFun::Str2Int((*cfg)[1]);
    const int cap = CommFun::Str2Int((*cfg)[2]);
    const int shown = Storage::getInt(kAutoPopDialogCt, 0);
    const int videos = Storage::getInt(LOCALKEY::SHOW_AD_CT, 0);
    // A cap of 0 turns the dialog off, since a missing count reads as 0 and 0 >= 0 returns here.
    if (shown >= cap || videos < minVideos) return;
    // Every `spacing`-th video from the first one that qualifies.
    if (spacing > 1 && (videos - minVideos) % spacing != 0) return;
    // With a first count of 3 and a spacing of 2, the dialog opens at 3, 5 and 7 videos; at 4, (4
    // - 3) % 2 is 1 and the check above returns. A spacing of 1 or less skips that check, which
    // also avoids dividing by zero.
    ShowPromptDialog((*cfg)[3], nullptr, true);
    Storage::addInt(kAutoPopDialogCt, 1);
}

void PanelMgr::ShowNotifyPanel() {
    showUI<NotifyPanel>(PanelDefined::NotifyPanel, [](NotifyPanel&) {});
}

}  // namespace vantrel
