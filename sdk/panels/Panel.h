#pragma once
// Base of every SDK pop-up: a darkening mask, a scale-and-fade opening and closing, the strip
// below the panel (cross-promotion banner or native ad), a fixed order of callbacks and the bus
// events UI_SHOW and UI_HIDE. Panels are opened only through PanelMgr::showUI.
//
// The opener's two callbacks of one opening each run exactly once, on the main thread, the
// show callback first: the show callback when the opening animation has ended, the hide
// callback when the panel has hidden. An opening that cannot finish still answers its opener:
// a refused or failed opening runs both at once (after its error report); a panel destroyed
// while open (the bundle switch, its root going away) runs whatever is left of them, the bundle
// switch at once, any other destruction at the next main-queue drain.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "sdk/core/UIMgr.h"

namespace engine {
class CanvasGroup;
class Image;
class Transform;
}  // namespace engine

namespace vantrel {

class vp_Timer;
struct EventParam;

class IPanel {
  public:
    virtual ~IPanel() = default;
    virtual void init(std::string_view name, std::function<void()> onShowComplet,
                      std::function<void()> onHideComplet) = 0;
    virtual void show() = 0;
    virtual void hide(bool isFromClick) = 0;
};

// The opener's show and hide callbacks of one opening: each runs at most once, show first.
class OpenerCallbacks {
  public:
    using Callback = std::function<void()>;
    OpenerCallbacks() = default;
    OpenerCallbacks(Callback onShow, Callback onHide)
        : onShow_(std::move(onShow)), onHide_(std::move(onHide)) {}
    OpenerCallbacks(OpenerCallbacks&& other) noexcept;
    OpenerCallbacks& operator=(OpenerCallbacks&& other) noexcept;
    OpenerCallbacks(const OpenerCallbacks&) = delete;
    OpenerCallbacks& operator=(const OpenerCallbacks&) = delete;

    // The show callback, unless it ran.
    void RunShow();
    // What is left: the show callback when it never ran, then the hide callback.
    void RunHide();
    // Some callback has not run yet.
    bool pending() const { return !hideDone_; }

  private:
    Callback onShow_, onHide_;
    bool showDone_ = false, hideDone_ = false;
};

// What the panel base asks of the cross-promotion strip and the native and banner ads, which
// live elsewhere; an empty member does nothing.
struct PanelStripServices {
    std::function<void()> hidePushGames;    // PushGamesCompt::Hide
    std::function<void()> showPushGames;    // PushGamesCompt::Show
    std::function<void()> nativeHideAll;    // NativeAd::HideAll
    std::function<void()> nativeShow;       // NativeAd::show (the long native ad)
    std::function<void()> nativeShowShort;  // NativeAd::showShort
    std::function<void()> bannerHide;       // Banner::hide
};

class Panel : public engine::Component, public IPanel, public UIPanelAccess {
  public:
    using Callback = std::function<void()>;

    static constexpr float kMaskAlpha = 0.58f;
    static constexpr float kMaskFadeSeconds = 0.2f;
    static constexpr float kShowStartAlpha = 0.1f;
    static constexpr float kShowSeconds = 0.38f;
    static constexpr float kHideSeconds = 0.28f;
    static constexpr float kSafeSeconds = 1.f;
    static constexpr int kShowErrorCode = 10005;
    static constexpr int kHideErrorCode = 10004;

    static void SetStripServices(PanelStripServices services);
    static const PanelStripServices& stripServices();

    engine::Ref<engine::Transform> root;
    engine::Ref<engine::CanvasGroup> rootGroup;
    engine::Ref<engine::CanvasGroup> uiGroup;
    engine::Ref<engine::Transform> mask;
    engine::Ref<engine::Transform> ui;
    // Set by the lucky wheel when it closes; nothing reads it.
    bool IsNeedDestory = false;
    std::string PanelName;
    engine::Ref<engine::Image> maskImg;
    // The strip below the panel, first match: cross-promotion, long native ad, short native ad.
    bool IsShowNative = false;
    bool IsShowBanner = true;
    bool IsShowPushGame = false;
    // Sent with UI_HIDE: false keeps the HUD's red envelope from opening after this panel.
    bool IsAutoOpenRedBag = true;
    bool IsPlaying = false;

    // ------------------------------------------------------------ slots
    // After the opening animation.
    virtual void onShow() = 0;
    // After the closing animation, after the opener's hide callback.
    virtual void onHide() = 0;
    // Every opening, before the animation: fills the panel.
    virtual void onInit() = 0;
    // True when the panel plays its own opening (mask, scale and alpha included) and calls
    // `callback` once when done; false for the base animation.
    virtual bool ShowAnimation(Callback callback) = 0;
    void init(std::string_view name, Callback onShowComplet, Callback onHideComplet) override;
    void show() override;
    void hide(bool isFromClick) override;
    // Bound to a tap on the mask by templates that want it.
    virtual void OnMaskClick() {}

    // ------------------------------------------------------------ what the core sets
    void set_IsAutoOpenRedBag(bool value) override { IsAutoOpenRedBag = value; }
    bool IsShowVideo() const override { return isShowVideo_; }
    // A rewarded video was completed while this panel was open; reset by every opening.
    void set_IsShowVideo(bool value) { isShowVideo_ = value; }
    void hide() override { hide(false); }

    // SHOW_NATIVE_AD while shown: p1 the native ad's height (0 when it closed).
    void OnNativeShow(const EventParam* p);
    // Destroys this component.
    void destroy();

    // The panel is between its opening and the end of its closing.
    bool IsOpen() const { return opener_.pending(); }
    bool IsHiding() const { return hiding_; }

    void OnDestroy() override;

  protected:
    // The opener's callbacks of this opening, taken out: a panel that hands its opener on to
    // another panel answers it no more itself.
    OpenerCallbacks takeOpenerCallbacks() { return takeOpener(); }
    void _playShowAni(Callback callback);
    void _showEnd();
    void _hideEnd();
    virtual void _setUIBottom(float value);

  private:
    friend class PanelMgr;
    void showStrip();
    // The opener's callbacks, taken out of the panel (the bundle switch runs them itself).
    OpenerCallbacks takeOpener() { return std::move(opener_); }
    void stopAnimations();

    OpenerCallbacks opener_;
    engine::Sequence showSeq_;
    engine::Sequence hideSeq_;
    engine::Tween maskFade_;
    engine::Ref<vp_Timer> _safeTimer;
    bool isShowVideo_ = false;
    bool hiding_ = false;
    bool nativeSubscribed_ = false;
};

}  // namespace vantrel
