#pragma once
// The SDK panel manager as the core sees it: panels opened by template name, the toast and the
// stock prompts, the UI bundle switch. The panels library installs the working manager
// (Install); until then every call logs and behaves like a UI bundle without that template:
// nothing opens and no callback runs, except the bundle preload, which continues at once.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
enum class TextAnchor;
class Sprite;
}  // namespace engine

namespace vantrel {

// What the core sets on a panel it opened; the panels library's panel base implements it.
class UIPanelAccess {
  public:
    virtual ~UIPanelAccess() = default;
    // Panel: a red envelope opens by itself when this panel closes.
    virtual void set_IsAutoOpenRedBag(bool) {}
    // Reward envelope: on hide it may open the hourly or surprise feature once a day.
    virtual void set_IsAutoPop(bool) {}
    // Reward envelope: the amount shown (fen); with isHideAddBalance it adds it when closed.
    virtual void setAmount(int /*amount*/, bool /*isHideAddBalance*/) {}
    // Prompt ("PromptPanel"): content at a font size, the close icon, the confirm action (run
    // by the confirm button instead of hiding) and the action run whenever it hides.
    virtual void initPrompt(std::string_view /*content*/, int /*fontSize*/, bool /*showCloseIcon*/,
                            std::function<void()> /*confirmCB*/,
                            std::function<void()> /*iconCloseCB*/) {}
    // Prompt: the tips line under the content, at its own font size.
    virtual void setPromptTips(std::string_view /*tips*/, int /*fontSize*/) {}
    // Prompt: alignment of the content and of the tips, and the content's line spacing.
    virtual void setPromptLayout(engine::TextAnchor /*content*/, engine::TextAnchor /*tips*/,
                                 float /*lineSpacing*/) {}
    virtual void hide() {}
    // Lucky wheel ("RoulettePanel"): the entry kind, and the prize icon of a prize kind.
    virtual void SetType(int /*type*/) {}
    virtual std::shared_ptr<engine::Sprite> getAwardIconByType(int /*type*/) { return nullptr; }
    // Wheel and envelopes: start the panel's video path by itself.
    virtual void ForcedStart() {}
    // A rewarded video was watched in this showing of the panel.
    virtual bool IsShowVideo() const { return false; }
};

class UIMgr {
  public:
    using Callback = std::function<void()>;
    using PanelCallback = std::function<void(UIPanelAccess& panel)>;

    struct Hooks {
        std::function<void(std::string_view panelName, PanelCallback callback, Callback onShow,
                           Callback onHide)>
            showUI;
        std::function<void(std::string_view str, const std::optional<std::string>& value1,
                           float duration)>
            showToastTip;
        std::function<void()> showForceUpdateView;
        std::function<void()> showUpdateView;
        std::function<void(Callback cb)> preLoadAB;
        std::function<void()> resetAB;
        // The cached panel of that name, or null.
        std::function<UIPanelAccess*(std::string_view panelName)> getExistUI;
        std::function<void(int propType, int count, const engine::Vector3& targetPos,
                           std::shared_ptr<engine::Sprite> icon, Callback callback)>
            showReceivePropAni;
        std::function<void(int from)> showPushGameInternal;
        // The loaded UI bundle can open a panel of that name.
        std::function<bool(std::string_view panelName)> hasPanel;
    };
    // Replaces every hook; an empty member keeps its fallback.
    static void Install(Hooks hooks);

    // Opens the panel of that template name; `callback` gets the panel once it is set up.
    static void showUI(std::string_view panelName, PanelCallback callback = nullptr,
                       Callback onShow = nullptr, Callback onHide = nullptr);
    static void ShowToastTip(std::string_view str, const std::optional<std::string>& value1,
                             float duration);
    // Fallback: red envelopes off for the run (manual layer IsOpenRedBag 0) and INIT_OVER,
    // without a prompt.
    static void ShowForceUpdateView();
    static void ShowUpdateView();
    // "NotifyPanel".
    static void ShowNotifyPanel();
    // Fallback: `cb` at once (the bundle counts as the loaded one).
    static void PreLoadAB(Callback cb);
    static void ResetAB();
    // A panel manager is installed (showUI opens panels).
    static bool HasPanelManager();
    // Fallback: null (no panel was ever created).
    static UIPanelAccess* getExistUI(std::string_view panelName);
    // Whether a panel of that name can open; true when the manager installed does not say.
    static bool HasPanel(std::string_view panelName);
    // The fly-in of `count` prize icons toward `targetPos`, then `callback`. Fallback:
    // `callback` at once, so the caller goes on without the animation.
    static void ShowReceivePropAni(int propType, int count, const engine::Vector3& targetPos,
                                   std::shared_ptr<engine::Sprite> icon, Callback callback);
    // The cross-promotion interstitial when allowed; `from` 1 after a withdrawal succeeded, 2
    // after one failed. Fallback: nothing opens.
    static void ShowPushGameInternal(int from);
};

}  // namespace vantrel
