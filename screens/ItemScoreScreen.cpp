/*
 * Shows a score as a label that fades in while growing, and fades it out again on a timer. Since
 * the pop-up is pooled, init can run again while an earlier showing is still pending; it stops the
 * old tweens and takes a new showing number, and FadeOut acts for the latest number alone. The
 * template builder makes the label that init animates.
 */
#include "screens/ItemScoreScreen.h"

#include <string>

#include "board/BoardEffects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/DelayFunction.h"
#include "screens/ScreenUi.h"

namespace {
// The label is drawn large and shown at 0.55, so the number stays sharp.
constexpr int kFontSize = 72;
// At the shown scale of 0.55 this box covers 143 x 55 canvas units.
constexpr engine::Vector2 kLabelBox{260, 100};
}  // namespace

void ItemScoreScreen::init(int _score) {
    ItemScore::init(_score);
    engine::Text* label = scoreText.get();
    if (!label) return;
    // If init runs at 0 s and again at 0.5 s, the first timer fires at 0.8 s with number 1 while
    // showing_ is 2 and is ignored; the second fades the label at 1.3 s.
    const std::uint64_t showing = ++showing_;
    engine::Transform* t = label->transform();
    // The scale tween targets the transform and the fade targets the label, so both have to be
    // killed.
    engine::Tweens::Kill(t);
    engine::Tweens::Kill(label);
    label->set_text(std::to_string(_score));
    label->set_color({1, 1, 1, 0});
    t->set_localScale(engine::Vector3::zero());
    engine::Tweens::DOFade(label, 1.f, kFadeSeconds);
    engine::Tweens::DOScale(t, kShownScale, kFadeSeconds);
    engine::Ref<ItemScoreScreen> self = this;
    DelayFunction::Static_RunFunctionForSeconds(
        DelayFunction::VoidDelegate::Owned(this,
                                           [self, showing] {
                                               if (self) self->FadeOut(showing);
                                           }),
        gameObject(), kFadeOutAfter);
}

void ItemScoreScreen::FadeOut(std::uint64_t showing) {
    // A later showing of this pop-up owns the label now.
    if (showing != showing_) return;
    // The fade takes 0.3 s, so the label is gone about 1.1 s after init.
    if (engine::Text* label = scoreText.get()) engine::Tweens::DOFade(label, 0.f, kFadeSeconds);
}

namespace {

engine::GameObject* BuildItemScore(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("ItemScore", parent);
    auto* pop = root->AddComponent<ItemScoreScreen>();
    // The pool scales the first child to the board's scale.
    engine::GameObject* canvasObject =
        engine::GameObject::Create("Canvas", root->transform(), true);
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::WorldSpace;
    canvas->sortingOrder = kScoreOrder;
    canvasObject->rectTransform()->sizeDelta = kLabelBox;
    engine::Text* label = screen_ui::Label("scoreText", canvasObject->transform(), "", kFontSize,
                                           {0, 0}, kLabelBox, screen_ui::kWhite);
    label->fontStyle = engine::FontStyle::Bold;
    auto* outline = label->gameObject()->AddComponent<engine::Outline>();
    outline->effectColor = {0.55f, 0.25f, 0.05f, 1};
    outline->effectDistance = {3, -3};
    pop->scoreText = label;
    // Scale zero keeps a fresh pop-up invisible until init animates it.
    label->transform()->set_localScale(engine::Vector3::zero());
    return root;
}

}  // namespace

void ItemScoreScreen::RegisterTemplate() {
    engine::Templates::Register("ItemScore", BuildItemScore);
}
