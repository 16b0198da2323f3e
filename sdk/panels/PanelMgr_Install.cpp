// PanelMgr: its place in the core's seams.
#include <utility>

#include "sdk/core/CommFun.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/panels/PushGamesCompt.h"

namespace vantrel {

// Templates are registered before the hooks go in, so the names the hooks look up already exist
// when the core first calls one.
void PanelMgr::Install() {
    PanelTemplates::RegisterAll();

    UIMgr::Hooks hooks;
    hooks.showUI = [](std::string_view panelName, UIMgr::PanelCallback callback,
                      UIMgr::Callback onShow, UIMgr::Callback onHide) {
        std::function<void(Panel&)> fill;
        // An empty callback must stay an empty fill. Wrapped, it would look set and throw when
        // called.
        if (callback) fill = [cb = std::move(callback)](Panel& panel) { cb(panel); };
        ins().showUI<Panel>(panelName, std::move(fill), std::move(onShow), std::move(onHide));
    };
    hooks.showToastTip = [](std::string_view str, const std::optional<std::string>& value1,
                            float duration) { ins().ShowToastTip(str, value1, duration); };
    hooks.showForceUpdateView = [] { ins().ShowForceUpdateView(); };
    hooks.showUpdateView = [] { ins().ShowUpdateView(); };
    hooks.preLoadAB = [](UIMgr::Callback cb) { ins().PreLoadAB(std::move(cb)); };
    hooks.resetAB = [] { ins().ResetAB(); };
    hooks.getExistUI = [](std::string_view panelName) -> UIPanelAccess* {
        return ins().getExistUI<Panel>(panelName);
    };
    hooks.showReceivePropAni = [](int propType, int count, const engine::Vector3& targetPos,
                                  std::shared_ptr<engine::Sprite> icon, UIMgr::Callback callback) {
        ins().ShowReceivePropAni(propType, count, targetPos, std::move(icon), std::move(callback));
    };
    hooks.showPushGameInternal = [](int from) {
        // Read from the services on each call, so one set after Install is used; without one the
        // call does nothing.
        if (const auto& show = services().showPushGameInternal) show(from);
    };
    hooks.hasPanel = [](std::string_view panelName) {
        return ins().templateOf(panelName).has_value();
    };
    UIMgr::Install(std::move(hooks));

    // Starts from the current set and replaces one entry, so gate services installed earlier are
    // kept. The SDK services below are handled the same way.
    CommFun::GateServices gates = CommFun::gateServices();
    gates.showTXFail = [](std::string_view panelName) {
        // No caller callbacks here, yet the interstitial still follows the closed dialog.
        ins().ShowTXFail(panelName, nullptr, nullptr);
    };
    CommFun::SetGateServices(std::move(gates));

    VantrelSDK::Services services = VantrelSDK::services();
    services.showAntiAddiction = [](bool isMinor, UIMgr::Callback cb) {
        // A minor gets type 1, which has no verify button; others get type 0.
        ins().ShowAntiAddiction(isMinor ? 1 : 0, std::move(cb));
    };
    VantrelSDK::SetServices(std::move(services));

    PushGamesCompt::Install();
}

}  // namespace vantrel
