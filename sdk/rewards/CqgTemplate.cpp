// The piggy bank's template: three tier blocks and the watch-video button.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/UIGray.h"
#include "sdk/rewards/CqgCompt.h"
#include "sdk/rewards/RewardTemplates.h"

namespace vantrel {

namespace {
// The click handler in the tier loop names tiers 0, 1 and 2 one by one, so raising this count
// alone would draw a fourth tier whose button does nothing.
constexpr int kTiers = 3;
constexpr float kFirstTierY = 170.f;
constexpr float kTierGap = 190.f;
}  // namespace

void CqgCompt::RegisterTemplate() {
    PanelTemplates::Register(PanelDefined::CQGPanel, [](engine::Transform* parent,
                                                        PanelTheme theme) {
        const PanelPalette palette = PanelTemplates::Palette(theme);
        PanelFrame frame =
            PanelTemplates::Frame(parent, PanelDefined::CQGPanel, theme, {640, 1000}, "储钱罐");
        // Added before any child is built, because the steps below store their labels, bars and
        // buttons in it and every click handler captures it.
        auto* panel = frame.root->AddComponent<CqgCompt>();
        engine::Transform* body = frame.body;
        rewards::OnClick(PanelTemplates::CloseIcon(body, "Btn_Close", theme, {290, 470}), panel,
                         [panel] { panel->hide(true); });
        // The picture is decoration, so it is taken out of the pointer's targets and cannot catch
        // a click.
        PanelTemplates::Picture(body, "Piggy", rewards::Art(theme, "piggy"), {0, 340}, {170, 140})
            ->raycastTarget = false;
        panel->Lb_Lv = PanelTemplates::Label(body, "Lb_Lv", "", 22, {-230, 400}, {140, 32},
                                             palette.ink, engine::TextAnchor::MiddleLeft);
        for (int k = 0; k < kTiers; ++k) {
            // The centres come out at 170, -20 and -210. With cards 170 high and a step of 190, a
            // gap of 20 stays between two tiers.
            const float y = kFirstTierY - k * kTierGap;
            engine::GameObject* block =
                rewards::Node(body, "Tier" + std::to_string(k), {0, y}, {580, 170});
            PanelTemplates::Picture(block->transform(), "Bg", rewards::Art(theme, "tier_card"),
                                    {0, 0}, {580, 170})
                ->type = engine::Image::Type::Sliced;
            engine::Transform* t = block->transform();
            // The five vectors of the panel are filled by push_back in one pass, so index k means
            // the same tier in each of them. Skipping a push for one tier would shift the later
            // ones against the rest.
            panel->Lbs_rb.push_back(PanelTemplates::Label(t, "Lb_Amount", "", 44, {-190, 30},
                                                          {180, 60}, palette.accent));
            panel->Lbs_pg.push_back(PanelTemplates::Label(t, "Lb_Caption", "", 26, {40, 45},
                                                          {280, 40}, palette.ink,
                                                          engine::TextAnchor::MiddleLeft));
            panel->Img_progress.push_back(
                rewards::FillBar(t, "Progress", theme, {-40, -35}, {330, 34}));
            // Shares the bar's centre at (-40, -35) and is 20 narrower, so the figures sit inside
            // the bar.
            panel->Text_progress.push_back(PanelTemplates::Label(
                t, "Lb_Progress", "", 24, {-40, -35}, {310, 30}, {1, 1, 1, 1}));
            engine::Button* button = PanelTemplates::Button(
                t, "Btn_Tx", "", theme, PanelButtonStyle::Confirm, {200, 0}, {120, 76});
            // Find is used unchecked: the button must come with a child called "Text". From here
            // on the child answers only to "text", and a lookup by the old name fails.
            button->transform()->Find("Text")->gameObject()->set_name("text");
            panel->Btn_tx.push_back(button->gameObject()->AddComponent<UIGray>());
            // k is captured by value, since the loop variable is gone by the time of a click.
            rewards::OnClick(button, panel, [panel, k] {
                if (k == 0) panel->onClick1();
                if (k == 1) panel->onClick2();
                if (k == 2) panel->onClick3();
            });
        }
        engine::Button* watch =
            PanelTemplates::Button(body, "Btn_ShowAD", "看视频存钱", theme,
                                   PanelButtonStyle::Confirm, {0, -400}, {360, 100});
        // No field keeps this UIGray; code that wants to grey the button has to fetch it from the
        // object of Btn_ShowADBtn.
        watch->gameObject()->AddComponent<UIGray>();
        rewards::VideoMark(watch->transform(), theme, {-140, 0});
        rewards::OnClick(watch, panel, [panel] { panel->onShowADClick(); });
        panel->Btn_ShowADBtn = watch;
        // A child of the button, so the cool-down moves and hides together with it.
        panel->Lbs_CD = PanelTemplates::Label(watch->transform(), "Lbs_CD", "", 30, {150, 0},
                                              {60, 50}, {1, 1, 1, 1});
        return frame.root;
    });
}

void CqgBtnCompt::RegisterTemplate() {
    engine::Templates::Register("CqgBtn", [](engine::Transform* parent) {
        // This factory gets no theme, unlike the panel's, so the HUD button uses the Normal
        // picture.
        engine::Button* button = PanelTemplates::PictureButton(
            parent, "CqgBtn", rewards::Art(PanelTheme::Normal, "piggy"), {0, 0}, {84, 70});
        auto* compt = button->gameObject()->AddComponent<CqgBtnCompt>();
        rewards::OnClick(button, compt, [compt] { compt->onClick(); });
        return button->gameObject();
    });
}

}  // namespace vantrel
