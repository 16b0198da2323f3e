/*
 * Runs the life of a pop-up: init prepares the objects and the opener's callbacks, show animates
 * it in, hide animates it out and _hideEnd switches it off. An opening ends through one shared
 * callback that runs onShow, answers the opener, sends UI_SHOW and picks the ad strip. opener_,
 * hiding_, the tween handles and _safeTimer carry the state between these steps, so that
 * reopening, closing early or destroying the panel still answers the opener in order.
 */
#include "sdk/panels/Panel.h"

#include <exception>
#include <memory>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/TaskQueue.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Report.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/PanelMgr.h"

namespace vantrel {

namespace {

// Built on first use, so it is ready whenever the first panel asks. Services that were not set are
// empty functions, which Call skips.
PanelStripServices& Strip() {
    static PanelStripServices services;
    return services;
}

void Call(const std::function<void()>& fn) {
    if (fn) fn();
}

std::string ErrorText(const std::exception& e) {
    const std::string text = e.what();
    return text.empty() ? "unknown error" : text;
}

}  // namespace

// ---------------------------------------------------------------- opener callbacks

OpenerCallbacks::OpenerCallbacks(OpenerCallbacks&& other) noexcept
    : onShow_(std::move(other.onShow_)),
      onHide_(std::move(other.onHide_)),
      showDone_(other.showDone_),
      hideDone_(other.hideDone_) {
    // A moved-from std::function has an unspecified value, so it is cleared by hand. Marking the
    // source as done makes RunShow and RunHide on it do nothing.
    other.onShow_ = nullptr;
    other.onHide_ = nullptr;
    other.showDone_ = other.hideDone_ = true;
}

OpenerCallbacks& OpenerCallbacks::operator=(OpenerCallbacks&& other) noexcept {
    if (this == &other) return *this;
    onShow_ = std::exchange(other.onShow_, nullptr);
    onHide_ = std::exchange(other.onHide_, nullptr);
    showDone_ = std::exchange(other.showDone_, true);
    hideDone_ = std::exchange(other.hideDone_, true);
    return *this;
}

void OpenerCallbacks::RunShow() {
    if (showDone_) return;
    showDone_ = true;
    // Taken out first: the callback may reopen the panel, which replaces this record.
    Callback cb = std::exchange(onShow_, nullptr);
    if (cb) cb();
}

void OpenerCallbacks::RunHide() {
    if (hideDone_) return;
    // An opener hears of the show before the hide. If the panel closes before its opening has
    // ended, the show callback that is still owed runs here first.
    RunShow();
    hideDone_ = true;
    Callback cb = std::exchange(onHide_, nullptr);
    if (cb) cb();
}

// ---------------------------------------------------------------- panel

void Panel::SetStripServices(PanelStripServices services) {
    Strip() = std::move(services);
}

const PanelStripServices& Panel::stripServices() {
    return Strip();
}

void Panel::init(std::string_view name, Callback onShowComplet, Callback onHideComplet) {
    // A panel switched off by other means never finished its last opening: answer that
    // opener before taking the new one.
    if (opener_.pending()) {
        // Held in a local variable, so a callback that opens this panel again does not replace the
        // record while it runs.
        OpenerCallbacks previous = takeOpener();
        previous.RunHide();
    }
    // Stops a closing animation as well: its _hideEnd would otherwise switch off the panel that is
    // being reopened. hiding_ is reset by hand because _hideEnd no longer runs.
    stopAnimations();
    hiding_ = false;
    PanelName = std::string(name);
    // Set again for each opening; _hideEnd sends the value on with UI_HIDE.
    IsAutoOpenRedBag = true;
    isShowVideo_ = false;

    root = transform();
    rootGroup = gameObject()->GetOrAddComponent<engine::CanvasGroup>();
    mask = transform()->Find("Mask");
    ui = transform()->Find("UI");
    if (ui) uiGroup = ui->gameObject()->GetOrAddComponent<engine::CanvasGroup>();
    maskImg = mask ? mask->gameObject()->GetComponent<engine::Image>() : nullptr;

    transform()->set_localScale(engine::Vector3::one());
    transform()->set_localPosition(engine::Vector3::zero());
    PanelMgr::ins().AddUI(name);
    if (maskImg) maskImg->set_alpha(0);
    // The UI starts at scale zero and the opening tween grows it to 1.
    if (ui) ui->set_localScale(engine::Vector3::zero());
    // Stored before onInit and show, since the opening may end inside show and needs the callbacks
    // by then.
    opener_ = OpenerCallbacks(std::move(onShowComplet), std::move(onHideComplet));
    transform()->SetAsLastSibling();
    if (engine::RectTransform* rt = gameObject()->rectTransform()) {
        // Anchors at the corners with zero offset and size stretch the panel over its whole
        // parent.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->anchoredPosition = {0, 0};
        rt->sizeDelta = {0, 0};
    }
    // Runs on each init, not once per object, so one-time binding needs its own guard, as
    // GMPanel's bindOnce has. It comes before show so that the strip flags it sets are in place.
    onInit();
    show();
}

void Panel::show() {
    // The flag keeps a panel that is opened again without a hide from registering twice.
    if (!nativeSubscribed_) {
        EventMgr::ins().register_(EVENT_KEY::SHOW_NATIVE_AD,
                                  EventHandler::Bind(this, &Panel::OnNativeShow), this);
        nativeSubscribed_ = true;
    }
    gameObject()->SetActive(true);
    // The end may come after the panel was destroyed; the Ref then gives null and nothing runs.
    engine::Ref<Panel> self(this);
    _playShowAni([self] {
        Panel* panel = self.get();
        if (!panel) return;
        panel->_showEnd();
        panel->showStrip();
    });
}

void Panel::_playShowAni(Callback callback) {
    // Whichever finishes the opening first (the tween, the safety timer or the panel's own
    // animation) runs the end; the others find it gone.
    auto end = std::make_shared<Callback>(std::move(callback));
    // Each caller shares the one Callback behind end. The first takes it and leaves null, so later
    // calls find nothing to run.
    auto once = [end] {
        Callback cb = std::exchange(*end, nullptr);
        if (cb) cb();
    };
    try {
        // An override that returns true takes over the whole opening: it has to call once itself
        // and undo the zero scale and clear mask from init. No safety timer is started for it.
        if (ShowAnimation(once)) {
            IsPlaying = false;
            return;
        }
        CommFun::Log("_playShowAni 1");
        if (rootGroup) rootGroup->set_alpha(kShowStartAlpha);
        if (maskImg)
            maskFade_ = engine::Tweens::DOFade(maskImg.get(), kMaskAlpha, kMaskFadeSeconds)
                            .SetLink(this)
                            .SetUpdate(true);
        engine::Ref<Panel> self(this);
        showSeq_ = engine::Tweens::Sequence();
        if (ui)
            showSeq_.Append(engine::Tweens::DOScale(ui.get(), 1.f, kShowSeconds)
                                .SetEase(engine::Ease::OutBack));
        if (rootGroup)
            showSeq_.Join(engine::Tweens::DOFade(rootGroup.get(), 1.f, kShowSeconds)
                              .SetEase(engine::Ease::OutBack));
        showSeq_.AppendCallback([self, once] {
            // Cancelling the timer here keeps it from forcing the end state on a panel that opened
            // normally.
            if (Panel* panel = self.get()) {
                panel->showSeq_ = {};
                panel->IsPlaying = false;
                vp_Timer::Cancel(panel->_safeTimer);
                panel->_safeTimer = nullptr;
            }
            once();
        });
        showSeq_.SetLink(this).SetUpdate(true);
        // Steps in when the sequence has not finished within kSafeSeconds. It kills the sequence
        // and sets the final scale and alphas directly, since a panel stuck halfway would stay
        // small or faint.
        _safeTimer = vp_Timer::In(kSafeSeconds, vp_Timer::Callback::Owned(this, [this, once] {
                                      _safeTimer = nullptr;
                                      CommFun::Log("_playShowAni 3");
                                      showSeq_.Kill();
                                      showSeq_ = {};
                                      IsPlaying = false;
                                      if (ui) ui->set_localScale(engine::Vector3::one());
                                      if (maskImg) maskImg->set_alpha(kMaskAlpha);
                                      if (rootGroup) rootGroup->set_alpha(1.f);
                                      once();
                                  }));
    } catch (const std::exception& e) {
        CommFun::OnError(kShowErrorCode, "show()->" + PanelName + "|" + ErrorText(e));
        IsPlaying = false;
    }
}

void Panel::_showEnd() {
    try {
        // The panel's own onShow comes first, so the opener's callback finds it filled. If onShow
        // throws, the error is reported, UI_SHOW is still sent and the opener's show callback
        // stays owed until RunHide.
        onShow();
        opener_.RunShow();
    } catch (const std::exception& e) {
        CommFun::OnError(kShowErrorCode, "show()->" + PanelName + "|" + ErrorText(e));
    }
    EventParam param;
    param.p1 = PanelName;
    EventMgr::ins().send(EVENT_KEY::UI_SHOW, param);
}

void Panel::showStrip() {
    const PanelStripServices& s = Strip();
    Call(s.hidePushGames);
    // Only the first match wins: push games, then the long native ad, then the short one. Each
    // branch also calls nativeHideAll, so strips do not pile up.
    if (IsShowPushGame && RuntimeData::IsCanShowPushBanner()) {
        Call(s.showPushGames);
        Call(s.nativeHideAll);
    } else if (IsShowNative) {
        Call(s.nativeHideAll);
        Call(s.nativeShow);
    } else if (IsShowBanner) {
        Call(s.nativeHideAll);
        Call(s.nativeShowShort);
    }
}

void Panel::OnNativeShow(const EventParam* p) {
    float value = 0;
    if (p) {
        // The pointer form of any_cast gives null for any type but float, so an int or a double
        // leaves the value at 0.
        if (const float* f = std::any_cast<float>(&p->p1)) value = *f;
    }
    _setUIBottom(value);
}

void Panel::_setUIBottom(float /*value*/) {}

void Panel::hide(bool isFromClick) {
    // A second close while the first one animates would end the panel twice.
    if (hiding_ || !gameObject()->activeSelf()) return;
    try {
        if (nativeSubscribed_) {
            EventMgr::ins().unRegister(EVENT_KEY::SHOW_NATIVE_AD,
                                       EventHandler::Bind(this, &Panel::OnNativeShow), this);
            nativeSubscribed_ = false;
        }
        if (isFromClick) CommFun::PlaySound(Sound::BUTTON_CLOSE);
        const PanelStripServices& s = Strip();
        Call(s.nativeHideAll);
        Call(s.bannerHide);
        if (IsShowPushGame) Call(s.hidePushGames);
        // An opening still under way ends here, so its end never follows the close.
        showSeq_.Kill();
        showSeq_ = {};
        vp_Timer::Cancel(_safeTimer);
        _safeTimer = nullptr;
        // Set before the tweens start and cleared in _hideEnd. The catch below clears it too, so a
        // failed close can be tried again.
        hiding_ = true;
        if (maskImg)
            maskFade_ = engine::Tweens::DOFade(maskImg.get(), 0.f, kMaskFadeSeconds)
                            .SetLink(this)
                            .SetUpdate(true);
        engine::Ref<Panel> self(this);
        hideSeq_ = engine::Tweens::Sequence();
        if (ui)
            hideSeq_.Append(
                engine::Tweens::DOScale(ui.get(), 0.f, kHideSeconds).SetEase(engine::Ease::InBack));
        if (rootGroup)
            hideSeq_.Join(engine::Tweens::DOFade(rootGroup.get(), 0.f, kHideSeconds)
                              .SetEase(engine::Ease::InBack));
        // The panel stays active until this callback; onHide and the opener's hide callback wait
        // for the animation.
        hideSeq_.AppendCallback([self] {
            if (Panel* panel = self.get()) panel->_hideEnd();
        });
        hideSeq_.SetLink(this).SetUpdate(true);
    } catch (const std::exception& e) {
        hiding_ = false;
        CommFun::OnError(kHideErrorCode, "hide()->" + PanelName + "|" + ErrorText(e));
    }
}

void Panel::_hideEnd() {
    hiding_ = false;
    hideSeq_ = {};
    try {
        PanelMgr::ins().HideUI(PanelName);
        // The opener is answered before onHide. If its callback throws, onHide is skipped, but the
        // panel is still switched off and UI_HIDE still sent.
        OpenerCallbacks opener = takeOpener();
        opener.RunHide();
        onHide();
    } catch (const std::exception& e) {
        const std::string err = ErrorText(e);
        CommFun::Log("hide Error : " + err);
        CommFun::OnError(kHideErrorCode, "Name:" + PanelName + " | Err:" + err);
        if (Report* report = VantrelSDK::Report())
            report->SubmitEvent("pb_hide_panel_err", "Name", PanelName, "Err", err);
    }
    if (ui) ui->set_localScale(engine::Vector3::zero());
    gameObject()->SetActive(false);
    // Sent last, so listeners find the panel already inactive.
    EventParam param;
    param.p1 = PanelName;
    param.p2 = IsAutoOpenRedBag;
    EventMgr::ins().send(EVENT_KEY::UI_HIDE, param);
}

void Panel::stopAnimations() {
    showSeq_.Kill();
    showSeq_ = {};
    hideSeq_.Kill();
    hideSeq_ = {};
    maskFade_.Kill();
    vp_Timer::Cancel(_safeTimer);
    _safeTimer = nullptr;
}

void Panel::destroy() {
    engine::Object::Destroy(this);
}

void Panel::OnDestroy() {
    stopAnimations();
    if (nativeSubscribed_) {
        EventMgr::ins().unRegister(EVENT_KEY::SHOW_NATIVE_AD,
                                   EventHandler::Bind(this, &Panel::OnNativeShow), this);
        nativeSubscribed_ = false;
    }
    // An empty name means init never ran, so PanelMgr was never told of this panel.
    if (!PanelName.empty()) PanelMgr::ins().panelDestroyed(*this);
    if (opener_.pending()) {
        // Not during the destruction: the opener's flow may open panels of its own.
        auto left = std::make_shared<OpenerCallbacks>(takeOpener());
        // The task owns the record and does not touch the panel, which is gone by then. The shared
        // pointer lets the task be copied although OpenerCallbacks can only be moved.
        engine::TaskQueue::Main().Post([left] { left->RunHide(); });
    }
}

}  // namespace vantrel
