// EnvelopePanel: the opening flip and the countdown of the two envelopes, and their frame.
#include "sdk/rewards/EnvelopePanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/vp_Timer.h"

namespace vantrel {

namespace {

constexpr engine::Vector2 kEnvelopeSize{560, 760};

}  // namespace

// Returns false before anything is changed, and then the callback is not called here. Otherwise
// the callback comes at the end of the flip, after five steps of 0.08 s, which is 0.4 s and as
// long as the punch.
bool EnvelopePanel::ShowAnimation(Callback callback) {
    engine::Transform* kai = BgHBKaiTrans.get();
    engine::Transform* guan = BgHBGuanTrans.get();
    engine::Transform* content = LayerContentTrans.get();
    if (!kai || !guan || !content) return false;
    using engine::Tweens;
    if (maskImg) maskImg->set_alpha(kMaskAlpha);
    if (ui) ui->set_localScale(engine::Vector3::one());
    if (rootGroup) rootGroup->set_alpha(1.f);
    // Both backgrounds start edge-on and the content at zero size, so nothing of the envelope
    // shows until the first step widens one of them.
    kai->set_localScale({0, 1, 1});
    guan->set_localScale({0, 1, 1});
    content->set_localScale(engine::Vector3::zero());

    // A second opening drops the running flip, so its callback cannot fire in addition to the new
    // one.
    flipSeq_.Kill();
    flipSeq_ = Tweens::Sequence();
    flipSeq_.Append(Tweens::DOScaleX(kai, 1, kFlipSeconds))
        .Append(Tweens::DOScaleX(kai, 0, kFlipSeconds))
        .Append(Tweens::DOScaleX(guan, 1, kFlipSeconds))
        .Append(Tweens::DOScaleX(guan, 0, kFlipSeconds))
        .AppendCallback(engine::TweenCallback::Owned(this,
                                                     [this] {
                                                         // Runs after four steps, at 0.32 s, while both
                                                         // backgrounds are at zero width; the opened one then
                                                         // widens as the content's backdrop.
                                                         if (LayerContentTrans)
                                                             LayerContentTrans->set_localScale(
                                                                 engine::Vector3::one());
                                                     }))
        .Append(Tweens::DOScaleX(kai, 1, kFlipSeconds))
        .AppendCallback(engine::TweenCallback::Owned(this, [callback] {
            if (callback) callback();
        }));
    flipSeq_.SetLink(this).SetUpdate(true);
    if (ui) {
        // Starts at one and a half times the size and settles at 1.
        ui->set_localScale(engine::Vector3::one() * kPunchScale);
        punch_ = Tweens::DOScale(ui.get(), 1.f, kPunchSeconds).SetLink(this).SetUpdate(true);
    }
    return true;
}

// The alpha stays at 0 after this; ShowAnimation sets it back to 1 at the next opening.
void EnvelopePanel::closeUnseen() {
    flipSeq_.Kill();
    punch_.Kill();
    stopCountDown();
    if (rootGroup) rootGroup->set_alpha(0.f);
    Panel::hide(false);
}

void EnvelopePanel::OnDestroy() {
    flipSeq_.Kill();
    punch_.Kill();
    stopCountDown();
    Panel::OnDestroy();
}

// Stopping first keeps a repeated call from leaving two timers that tick the same counter. The
// close button is not hidden here, so the subclass has to have it hidden already.
void EnvelopePanel::startCountDown() {
    stopCountDown();
    CommFun::SetLabel(Lb_CountDown, CD_COUNT);
    if (Lb_CountDown) Lb_CountDown->gameObject()->SetActive(true);
    _timer = vp_Timer::In(1.f, vp_Timer::Callback::Bind(this, &EnvelopePanel::_countDown), CD_COUNT,
                          1.f);
}

// Also resets the counter, so the next start counts from the beginning again.
void EnvelopePanel::stopCountDown() {
    vp_Timer::Cancel(_timer);
    _timer = nullptr;
    _cdCount = 0;
}

void EnvelopePanel::_countDown() {
    // The label is computed before the counter moves: counters 0, 1 and 2 give "2", "1" and "0".
    // The third tick goes on to hide the label and show the close button, so "0" is not left
    // standing.
    CommFun::SetLabel(Lb_CountDown, CD_COUNT - 1 - _cdCount);
    ++_cdCount;
    if (_cdCount < CD_COUNT) return;
    stopCountDown();
    if (Lb_CountDown) Lb_CountDown->gameObject()->SetActive(false);
    if (engine::GameObject* close = countdownCloseButton()) close->SetActive(true);
}

// Only builds objects and adds no panel component. The caller must copy kai, guan and content into
// its EnvelopePanel fields, or ShowAnimation finds them empty and declines.
EnvelopeFrame BuildEnvelopeFrame(engine::Transform* parent, std::string_view name,
                                 PanelTheme theme) {
    EnvelopeFrame env;
    env.frame = PanelTemplates::Frame(parent, name, theme, kEnvelopeSize, "");
    // The envelope draws itself: the framed body only holds its layers.
    if (auto* body = env.frame.body->gameObject()->GetComponent<engine::Image>()) {
        body->set_color({1, 1, 1, 0});
        body->raycastTarget = false;
    }
    env.guan =
        PanelTemplates::Picture(env.frame.body, "BgHBGuan",
                                PanelTemplates::Sprite(theme, "hb_guan_bg"), {0, 0}, kEnvelopeSize)
            ->transform();
    env.kai =
        PanelTemplates::Picture(env.frame.body, "BgHBKai",
                                PanelTemplates::Sprite(theme, "hb_kai_bg"), {0, 0}, kEnvelopeSize)
            ->transform();
    auto* content = engine::GameObject::Create("LayerContent", env.frame.body, true);
    // With both anchors on one point, sizeDelta is the layer's own size and not an offset from a
    // stretched parent.
    content->rectTransform()->anchorMin = content->rectTransform()->anchorMax = {0.5f, 0.5f};
    content->rectTransform()->sizeDelta = kEnvelopeSize;
    env.content = content->transform();
    return env;
}

}  // namespace vantrel
