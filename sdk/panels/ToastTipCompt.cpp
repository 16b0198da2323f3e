/*
 * Shows a text on one reused object by restarting a single tween sequence. init sets the label,
 * switches the object on and calls doAction, which resets the pose, plays rise, hold and leave,
 * and switches the object off again. RegisterTemplate builds that object with the label and canvas
 * group the other two use.
 */
#include "sdk/panels/ToastTipCompt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelTemplates.h"

namespace vantrel {

void ToastTipCompt::init(std::string_view str, const std::optional<std::string>& value1,
                         float duration) {
    if (value1) {
        CommFun::SetLabel(Lb_Tips, str, std::optional<std::string_view>(*value1));
    } else {
        CommFun::SetLabel(Lb_Tips, str);
    }
    gameObject()->SetActive(true);
    // Last among its siblings, the toast is drawn over the other children of the same parent.
    transform()->SetAsLastSibling();
    doAction(duration);
}

void ToastTipCompt::doAction(float duration) {
    // The previous sequence has to go first; otherwise its closing callback would switch off the
    // new toast early.
    engine::Tweens::Kill(kSeqId);
    if (alphaGroup) alphaGroup->set_alpha(0);
    engine::Transform* t = transform();
    // Scale and position are reset because a killed sequence leaves them wherever it stopped, and
    // the moves below are relative.
    t->set_localScale({kStartScale, kStartScale, kStartScale});
    t->set_localPosition(engine::Vector3::zero());
    engine::Ref<engine::GameObject> self(gameObject());
    engine::Sequence seq = engine::Tweens::Sequence();
    seq.SetId(kSeqId);
    // Append starts a step and Join runs beside it. The toast rises from y 0 to 100 in 0.25 s,
    // holds for the duration, then moves on to 150 in 0.5 s while fading, so a duration of 2 takes
    // 2.75 s in all.
    seq.Append(engine::Tweens::DOScale(t, 1.f, kRiseSeconds))
        .Join(engine::Tweens::DOLocalMoveY(t, kRise, kRiseSeconds).SetRelative());
    if (alphaGroup) seq.Join(engine::Tweens::DOFade(alphaGroup.get(), 1.f, kRiseSeconds));
    seq.AppendInterval(duration);
    seq.Append(engine::Tweens::DOLocalMoveY(t, kLeaveRise, kLeaveSeconds).SetRelative());
    if (alphaGroup) seq.Join(engine::Tweens::DOFade(alphaGroup.get(), 0.f, kLeaveSeconds));
    seq.AppendCallback([self] {
        if (engine::GameObject* go = self.get()) go->SetActive(false);
    });
    // Toasts run on real time: they also tell the player things while the game is paused.
    seq.SetUpdate(true).SetLink(this);
}

void ToastTipCompt::RegisterTemplate() {
    engine::Templates::Register(std::string(PanelDefined::ToastTip), [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create(std::string(PanelDefined::ToastTip), parent, true);
        engine::RectTransform* rt = go->rectTransform();
        rt->sizeDelta = {600, 96};
        auto* bg = go->AddComponent<engine::Image>();
        bg->sprite = PanelTemplates::Sprite(PanelTheme::Normal, "toast_bg");
        bg->type = engine::Image::Type::Sliced;
        // Neither the picture nor the canvas group takes raycasts, so presses go through to the
        // panel below.
        bg->raycastTarget = false;
        auto* toast = go->AddComponent<ToastTipCompt>();
        toast->alphaGroup = go->AddComponent<engine::CanvasGroup>();
        toast->alphaGroup->blocksRaycasts = false;
        toast->Lb_Tips = PanelTemplates::Label(go->transform(), "Lb_Tips", "", 32, {0, 0},
                                               {560, 80}, engine::Color::white());
        return go;
    });
}

}  // namespace vantrel
