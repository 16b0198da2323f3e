#pragma once
// The SDK's panel manager behind vantrel::UIMgr: opens panels by template name from the UI
// bundle ("wz", or "jf" in review mode), keeps one instance per name for the whole run,
// tracks which names are open and swaps the bundle when the SDK changes between the normal
// and the review UI. Install() puts it into the core's seams, so every UIMgr caller opens real
// panels. The stock dialogs (toast, prompt uses) and the notice opener are here too.
// Main thread only. Callback guarantees: see Panel.h.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "sdk/panels/Panel.h"

namespace engine {
class AssetBundle;
class Transform;
}  // namespace engine

namespace vantrel {

class PromptCompt;

// What the manager asks of the fly-in animations and the cross-promotion interstitial, which
// live in higher libraries; an empty member skips the animation (its callback runs at once)
// or shows nothing.
struct PanelMgrServices {
    // Starts the envelope fly-in on the root child "MulRedBagAni"; false when the child has no
    // fly-in component.
    std::function<bool(engine::GameObject* child, int count, engine::Vector3 originPos,
                       engine::Vector3 targetPos, std::function<void()> callback)>
        startMulRedBagAni;
    // Starts the prize fly-in on the root child "ReceivePropAni"; false as above.
    std::function<bool(engine::GameObject* child, int count, engine::Vector3 targetPos,
                       engine::SpritePtr icon, std::function<void()> callback)>
        startReceivePropAni;
    // UIMgr::ShowPushGameInternal(from): the cross-promotion interstitial.
    std::function<void(int from)> showPushGameInternal;
};

class PanelMgr {
  public:
    using Callback = std::function<void()>;
    using BundlePtr = std::shared_ptr<engine::AssetBundle>;

    static constexpr int kStackSize = 3;
    static constexpr int kDuplicateErrorCode = 10005;
    static constexpr int kBundleErrorCode = 10008;
    static constexpr int kConfigErrorCode = 10002;
    static constexpr std::string_view kPopErrReport = "pb_dl_popui_err";
    // The SDK root draws over the game's canvases.
    static constexpr int kRootSortingOrder = 100;
    // Envelopes of the fly-in: fewer below 0.58 yuan.
    static constexpr float kMulRedBagSmallAmount = 0.58f;
    static constexpr int kMulRedBagFew = 10;
    static constexpr int kMulRedBagMany = 15;

    static PanelMgr& ins();

    // Registers the panel templates and fills UIMgr::Install, the gates' withdrawal-failure
    // prompt and the SDK's anti-addiction prompt. Calling it again changes nothing.
    static void Install();
    static void SetServices(PanelMgrServices services);
    static const PanelMgrServices& services();

    // Opens the panel of that template name; T is the component the template must carry.
    // `callback` gets the panel right after its init (before any animation frame).
    template <class T = Panel>
    void showUI(std::string_view panelName,
                std::type_identity_t<std::function<void(T&)>> callback = nullptr,
                Callback onShow = nullptr, Callback onHide = nullptr) {
        std::function<void(Panel&)> fill;
        if (callback)
            fill = [cb = std::move(callback)](Panel& panel) { cb(static_cast<T&>(panel)); };
        open(
            panelName, [](engine::GameObject* go) -> Panel* { return go->GetComponent<T>(); },
            std::move(fill), std::move(onShow), std::move(onHide));
    }
    // The cached panel of that name as T, or null.
    template <class T = Panel>
    T* getExistUI(std::string_view panelName) const {
        return dynamic_cast<T*>(cached(panelName));
    }

    // The parent of every panel: the SDK root (RuntimeData::VantrelRootPath), made a canvas
    // over the game's UI and given its fixed children on first use. Null without a root.
    engine::Transform* root();

    void AddUI(std::string_view name);
    void HideUI(std::string_view name);
    // In the open set and, when the root has a child of that name, that child is active.
    bool IsOpened(std::string_view name);
    bool IsHavaOpendUI() const { return !_panelPool.empty(); }
    // Drops the cache entry.
    void RemoveUi(std::string_view panelName);
    // Destroys every cached panel and forgets them; openers of open panels get their
    // callbacks at once, without hide steps or UI_HIDE.
    void RemoveAllExistingUi();
    // The bundle of the current mode, loaded unless it is the loaded one; then `cb`.
    void PreLoadAB(Callback cb);
    // The bundle file of that name from the packaged folder (synchronous), or null.
    void LoadRemoteAB(std::string_view name, std::function<void(BundlePtr)> cb);
    void ResetAB();
    // A template could not be taken: type 1 no bundle, 0 no template (or no bundle file).
    void onGetABError(std::string_view panelName, int type);
    const BundlePtr& AB() const { return _mainAB; }
    // The engine template named by the loaded bundle's entry of that name (a panel, or an item
    // of the fly-ins), when that template exists.
    std::optional<std::string> templateOf(std::string_view entryName) const;
    const std::vector<std::string>& PanelStack() const { return _panelStack; }

    // ------------------------------------------------------------ stock dialogs
    // A toast over everything; `value1` replaces "%s"; `duration` is the hold in seconds.
    void ShowToastTip(std::string_view str, const std::optional<std::string>& value1,
                      float duration);
    // A message; `callback` is the confirm action (the dialog stays open), without one the
    // confirm button closes it.
    void ShowPromptDialog(std::string_view content, std::function<void(PromptCompt&)> callback,
                          bool ShowCloseBtn);
    // The withdrawal-failure dialog of the feature panel, with the tips-ad dialog after it
    // when VantrelSDK::IsOpenTipsAd allows; `onHide` after the last dialog closed.
    void ShowTXFail(std::string_view paneName, Callback onShow, Callback onHide);
    // Type 0: play time used up (verification offered); 1: a minor outside the allowed hours.
    // `cb` runs once the player passed the verification.
    void ShowAntiAddiction(int type, Callback cb);
    void ShowUpdateView();
    // Cash features off for the run, INIT_OVER, then a dialog that cannot be closed.
    void ShowForceUpdateView();
    // After each finished rewarded video: the configured tip, spaced and capped.
    void CheckAndShowAutoPopTipsDialog();
    void ShowNotifyPanel();

    // Fly-ins of the fixed root children.
    void ShowMulRedBagAni(float amount, engine::Vector3 originPos, engine::Vector3 targetPos,
                          Callback callback);
    void ShowReceivePropAni(int propType, int receiveCount, engine::Vector3 targetPos,
                            engine::SpritePtr propIcon, Callback callback);

    // Forgets panels, bundle and stack (tests, a new run).
    void _reset();

    // Seconds between a closed dialog and the next step of ShowTXFail.
    static constexpr float kTipsAdDelay = 0.1f;
    static constexpr float kPushInternalDelay = 0.3f;
    static constexpr int kPushInternalFrom = 2;
    static constexpr int kPromptFontSize = 32;

  private:
    friend class Panel;
    PanelMgr() = default;
    using Finder = Panel* (*)(engine::GameObject*);
    void open(std::string_view panelName, Finder finder, std::function<void(Panel&)> fill,
              Callback onShow, Callback onHide);
    void _putStack(std::string_view panelName);
    std::string stackText() const;
    Panel* cached(std::string_view panelName) const;
    void dressRoot(engine::GameObject* rootObject);
    // A destroyed panel leaves the cache and the open set, if it is still the cached one.
    void panelDestroyed(Panel& panel);
    void report(std::string_view errMsg) const;

    engine::Ref<engine::Transform> _root;
    std::map<std::string, engine::Ref<Panel>, std::less<>> _panelDict;
    std::set<std::string, std::less<>> _panelPool;
    BundlePtr _mainAB;
    std::optional<std::string> _currentLoadABName;
    std::vector<std::string> _panelStack;
};

}  // namespace vantrel
