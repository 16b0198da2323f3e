/*
 * Forwards panel requests to a table of hooks and supplies a fallback where a hook is empty. The
 * table is one static object for the whole program and is looked up again on every call, so a
 * manager installed late takes effect from the next call on. Hooks are tested one by one, so a
 * partly filled table mixes installed behaviour with fallbacks.
 */
#include "sdk/core/UIMgr.h"

#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {
// Built on first use, so a call made while other files' statics are still being initialised finds
// a valid, empty table.
UIMgr::Hooks& Installed() {
    static UIMgr::Hooks hooks;
    return hooks;
}
}  // namespace

void UIMgr::Install(Hooks hooks) {
    // The old hooks are destroyed by this assignment, so Install() must not be called from inside
    // a running hook.
    Installed() = std::move(hooks);
}

void UIMgr::showUI(std::string_view panelName, PanelCallback callback, Callback onShow,
                   Callback onHide) {
    if (Installed().showUI) {
        Installed().showUI(panelName, std::move(callback), std::move(onShow), std::move(onHide));
        return;
    }
    CommFun::Log("UIMgr: no panel manager, not opened: " + std::string(panelName));
}

void UIMgr::ShowToastTip(std::string_view str, const std::optional<std::string>& value1,
                         float duration) {
    if (Installed().showToastTip) {
        Installed().showToastTip(str, value1, duration);
        return;
    }
    CommFun::Log("toast: " + std::string(str));
}

void UIMgr::ShowForceUpdateView() {
    if (Installed().showForceUpdateView) {
        Installed().showForceUpdateView();
        return;
    }
    // The override is set before INIT_OVER goes out, so its listeners already find red envelopes
    // off. Without a configuration object the override is skipped, but the event is still sent.
    if (ConfigData* config = VantrelSDK::Config()) config->ManuallySetConf("IsOpenRedBag", 0);
    EventMgr::ins().send(EVENT_KEY::INIT_OVER);
    CommFun::Log("UIMgr: forced update required");
}

void UIMgr::ShowUpdateView() {
    if (Installed().showUpdateView) {
        Installed().showUpdateView();
        return;
    }
    CommFun::Log("UIMgr: optional update available");
}

void UIMgr::ShowNotifyPanel() {
    showUI("NotifyPanel");
}

void UIMgr::PreLoadAB(Callback cb) {
    if (Installed().preLoadAB) {
        Installed().preLoadAB(std::move(cb));
        return;
    }
    // The check is needed because calling an empty std::function throws.
    if (cb) cb();
}

bool UIMgr::HasPanelManager() {
    return static_cast<bool>(Installed().showUI);
}

UIPanelAccess* UIMgr::getExistUI(std::string_view panelName) {
    return Installed().getExistUI ? Installed().getExistUI(panelName) : nullptr;
}

bool UIMgr::HasPanel(std::string_view panelName) {
    // An empty hook answers true, so before Install() this says yes although showUI() opens
    // nothing; HasPanelManager() tells the two cases apart.
    return !Installed().hasPanel || Installed().hasPanel(panelName);
}

void UIMgr::ShowReceivePropAni(int propType, int count, const engine::Vector3& targetPos,
                               std::shared_ptr<engine::Sprite> icon, Callback callback) {
    if (Installed().showReceivePropAni) {
        Installed().showReceivePropAni(propType, count, targetPos, std::move(icon),
                                       std::move(callback));
        return;
    }
    CommFun::Log("UIMgr: no prize fly-in, skipped");
    if (callback) callback();
}

void UIMgr::ShowPushGameInternal(int from) {
    if (Installed().showPushGameInternal) {
        Installed().showPushGameInternal(from);
        return;
    }
    CommFun::Log("UIMgr: no cross-promotion interstitial");
}

void UIMgr::ResetAB() {
    if (Installed().resetAB) {
        Installed().resetAB();
        return;
    }
    // No bundle is switched in this fallback, but the event still goes out so that its listeners
    // run.
    EventMgr::ins().send(EVENT_KEY::AB_CHANGED);
}

}  // namespace vantrel
