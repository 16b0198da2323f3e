// The surprise box's template.
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/rewards/RewardTemplates.h"
#include "sdk/rewards/SurpriseBoxCompt.h"

namespace vantrel {

// Builds the panel in its widest state, with every button active; _showBtns later picks the set
// that fits the sign-up. Labels created with an empty text get theirs from _initView or the
// countdown, so text changes for those belong there.
void SurpriseBoxCompt::RegisterTemplate() {
    PanelTemplates::Register(PanelDefined::SurpriseBox, [](engine::Transform* parent,
                                                           PanelTheme theme) {
        const PanelPalette palette = PanelTemplates::Palette(theme);
        PanelFrame frame =
            PanelTemplates::Frame(parent, PanelDefined::SurpriseBox, theme, {640, 980}, "惊喜盲盒");
        auto* panel = frame.root->AddComponent<SurpriseBoxCompt>();
        engine::Transform* body = frame.body;
        rewards::OnClick(PanelTemplates::CloseIcon(body, "Btn_Close", theme, {290, 460}), panel,
                         [panel] { panel->hide(true); });
        panel->Lb_UpTips =
            PanelTemplates::Label(body, "Lb_UpTips", "", 28, {0, 390}, {560, 40}, palette.accent);
        // Decoration only, so it takes no touches.
        PanelTemplates::Picture(body, "Box", rewards::Art(theme, "surprise_box"), {0, 200},
                                {300, 300})
            ->raycastTarget = false;
        panel->Lb_AmountTitle = PanelTemplates::Label(body, "Lb_AmountTitle", "", 40, {0, 20},
                                                      {560, 56}, palette.accent);
        panel->Lb_AmountTips =
            PanelTemplates::Label(body, "Lb_AmountTips", "", 28, {0, -35}, {560, 40}, palette.ink);
        panel->Lb_CountDown =
            PanelTemplates::Label(body, "Lb_CountDown", "", 34, {0, -100}, {560, 50}, palette.ink);

        // Sits on the same spot and has the same size as the draw button below. The two must never
        // show together, which _showDrawBtn and _hideDrawBtn ensure.
        engine::Button* enter =
            PanelTemplates::Button(body, "Btn_Enter", "看视频报名", theme,
                                   PanelButtonStyle::Confirm, {0, -200}, {380, 104});
        rewards::OnClick(enter, panel, [panel] { panel->onEnterClick(); });
        panel->Btn_Enter = enter->gameObject();
        // Each of the three video buttons adds its mark to AdIcons, so onInit can show or hide all
        // marks at once.
        panel->AdIcons.push_back(rewards::VideoMark(enter->transform(), theme, {-150, 0}));

        // Shares the row with the extra-draw button: at 240 wide and centred on -140 and 140, they
        // leave a gap of 40 between them.
        engine::Button* state = PanelTemplates::Button(
            body, "Btn_State", "已报名", theme, PanelButtonStyle::Cancel, {-140, -200}, {240, 96});
        // A status sign in button form: it cannot be pressed and has no handler.
        state->set_interactable(false);
        panel->Btn_State = state->gameObject();
        engine::Button* add = PanelTemplates::Button(
            body, "Btn_AddCt", "", theme, PanelButtonStyle::Confirm, {140, -200}, {240, 96});
        // Relies on the button having a child named "Text" even with an empty caption; the lookup
        // is used unchecked. The draw button below does the same.
        panel->Lb_TxBtn =
            add->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
        // Moved 18 to the right to make room for the video mark at -88.
        panel->Lb_TxBtn->rectTransform()->anchoredPosition = {18, 2};
        panel->AdIcons.push_back(rewards::VideoMark(add->transform(), theme, {-88, 0}));
        rewards::OnClick(add, panel, [panel] { panel->onAddClick(); });
        panel->Btn_AddCt = add->gameObject();
        // Centred under the extra-draw button, whose effect it shows; both appear and vanish
        // together.
        panel->Lb_TxCt =
            PanelTemplates::Label(body, "Lb_TxCt", "", 26, {140, -275}, {260, 36}, palette.ink);

        engine::Button* draw = PanelTemplates::Button(
            body, "Btn_Draw", "", theme, PanelButtonStyle::Confirm, {0, -200}, {380, 104});
        panel->Lb_DrawBtn =
            draw->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
        // Shifted right for its video mark, like the extra-draw caption.
        panel->Lb_DrawBtn->rectTransform()->anchoredPosition = {24, 2};
        panel->AdIcons.push_back(rewards::VideoMark(draw->transform(), theme, {-150, 0}));
        rewards::OnClick(draw, panel, [panel] { panel->onOpen(); });
        panel->Btn_Draw = draw->gameObject();

        panel->Lb_BottomTips =
            PanelTemplates::Label(body, "Lb_BottomTips", "", 24, {0, -380}, {560, 70}, palette.ink);
        return frame.root;
    });
}

// Registered as a plain template because it is a piece of the HUD and needs no panel frame or
// theme; its art is taken from the Normal theme.
void SurpriseBtnCompt::RegisterTemplate() {
    engine::Templates::Register("SurpriseBtn", [](engine::Transform* parent) {
        engine::Button* button = PanelTemplates::PictureButton(
            parent, "SurpriseBtn", rewards::Art(PanelTheme::Normal, "surprise_box"), {0, 0},
            {80, 80});
        auto* compt = button->gameObject()->AddComponent<SurpriseBtnCompt>();
        // Centred at 30, 30 on an 80 by 80 button, the dot reaches 41 and so just overlaps the
        // upper right corner.
        compt->RedPoint =
            PanelTemplates::Picture(button->transform(), "RedPoint",
                                    rewards::Art(PanelTheme::Normal, "event_red_point"), {30, 30},
                                    {22, 22})
                ->gameObject();
        // Off until _checkRedPoint finds the draw window open.
        compt->RedPoint->SetActive(false);
        rewards::OnClick(button, compt, [compt] { compt->onOpen(); });
        return button->gameObject();
    });
}

}  // namespace vantrel
