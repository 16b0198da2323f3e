// The shortcuts against the real UI and sprite components.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace {

using engine::Color;
using engine::Tweens;

class UiTargetsTest : public tween_test::TweenFixture {};

TEST_F(UiTargetsTest, ImagesTextsGroupsAndSpritesFadeAndTint) {
    auto* ui = engine::GameObject::Create("Panel", nullptr, true);
    auto* image = ui->AddComponent<engine::Image>();
    auto* label =
        engine::GameObject::Create("Label", ui->transform(), true)->AddComponent<engine::Text>();
    auto* group = ui->AddComponent<engine::CanvasGroup>();
    auto* sprite = engine::GameObject::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
    image->set_color(Color{0.5f, 0.5f, 0.5f, 1.f});
    image->set_fillAmount(0.f);

    // Alpha and fill amount are tweened on the same image at once, so neither tween may stop or
    // overwrite the other. The fade must also leave the 0.5 grey channels alone, which the full
    // colour comparison below confirms.
    Tweens::DOFade(image, 0.58f, 0.2f);
    Tweens::DOFillAmount(image, 0.75f, 0.2f);
    Tweens::DOColor(label, Color::red(), 0.2f);
    Tweens::DOFade(group, 0.1f, 0.2f);
    Tweens::DOFade(sprite, 0.f, 0.2f);
    // Twelve frames cover the 0.2 second duration at 60 frames a second. The checks that follow
    // use exact equality, so a finished tween must land on its end value and not merely close to
    // it.
    Step(12);
    EXPECT_EQ(image->color(), (Color{0.5f, 0.5f, 0.5f, 0.58f}));
    EXPECT_EQ(image->fillAmount(), 0.75f);
    EXPECT_EQ(label->color(), Color::red());
    EXPECT_EQ(group->alpha(), 0.1f);
    EXPECT_EQ(sprite->color, (Color{1, 1, 1, 0}));

    Tweens::DOColor(sprite, Color::blue(), 0.2f);
    Step(12);
    EXPECT_EQ(sprite->color, Color::blue());
}

}  // namespace
