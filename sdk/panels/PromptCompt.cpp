/*
 * Runs the shared prompt dialog, one panel that each use fills anew. RegisterTemplate builds the
 * objects and stores them in the component's fields; a caller then calls init, which puts looks
 * and texts back to a known start, and applies its own settings after it. A tap runs the stored
 * action or, without one, hides the dialog. onHide drops the stored actions, so the next use does
 * not inherit them.
 */
#include "sdk/panels/PromptCompt.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/Language.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelTemplates.h"

namespace vantrel {

namespace {

constexpr engine::Vector2 kBodySize{600, 560};
// The default 240 wide buttons centred at -140 and 140 span -260 to -20 and 20 to 260, which
// leaves 40 between them and 40 to each edge of the 600 wide body.
constexpr float kButtonsY = -190.f;
constexpr float kButtonsGap = 140.f;

// Tells a missing value from an empty one: an empty string still goes to SetLabel as a value. The
// view made here points into the caller's string for the length of the call.
void SetText(const engine::Ref<engine::Text>& label, std::string_view text,
             const std::optional<std::string>& value) {
    if (value) {
        CommFun::SetLabel(label, text, std::optional<std::string_view>(*value));
    } else {
        CommFun::SetLabel(label, text);
    }
}

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
// Switches the label's whole object, and like the overload above does nothing when the reference
// is empty.
void SetShown(const engine::Ref<engine::Text>& label, bool shown) {
    if (label) label->gameObject()->SetActive(shown);
}

}  // namespace

// Resets the looks left by the previous use, including those of setTipsAdStyle, before setting the
// texts. It leaves the stored actions alone; those are cleared in onHide.
void PromptCompt::init(std::string_view str, std::optional<std::string> value1,
                       std::optional<std::string> tips2, std::optional<std::string> value2) {
    setFontSize(0, 0);
    setAlignment(engine::TextAnchor::MiddleCenter, engine::TextAnchor::MiddleCenter);
    setConfirmText(kConfirmText);
    setCloseText(kCloseText);
    showClose(false);
    showCloseBtnIcon(false);
    showConfirm(true);
    SetShown(Lb_TipsAdContent, false);
    SetShown(Lb_Tips, true);
    SetShown(Lb_Content, true);
    SetText(Lb_Content, str, value1);
    // Without tips2 the tips label is hidden and value2 is ignored.
    if (!tips2) {
        SetShown(Lb_Tips, false);
    } else {
        SetText(Lb_Tips, *tips2, value2);
    }
}

// A size of 0 means the label's normal size, so setFontSize(42, 0) changes the content and puts
// the tips back to normal.
void PromptCompt::setFontSize(int contentFont, int tipsFont) {
    if (Lb_Content) Lb_Content->fontSize = contentFont == 0 ? _normalContentFontSize : contentFont;
    if (Lb_Tips) Lb_Tips->fontSize = tipsFont == 0 ? _normalTipsFontSize : tipsFont;
}

void PromptCompt::setAlignment(engine::TextAnchor content, engine::TextAnchor tips) {
    if (Lb_Content) Lb_Content->alignment = content;
    if (Lb_Tips) Lb_Tips->alignment = tips;
}

void PromptCompt::setConfirmText(std::string_view text) {
    CommFun::SetLabel(Lb_Confirm, text);
}

void PromptCompt::setCloseText(std::string_view text) {
    CommFun::SetLabel(Lb_Close, text);
}

void PromptCompt::showClose(bool opt) {
    SetShown(Obj_CloseBtn, opt);
    // Positions depend on which buttons are shown, so the layout is redone after each change of
    // visibility, never before it.
    layoutButtons();
}

void PromptCompt::showCloseBtnIcon(bool opt) {
    SetShown(Obj_CloseIconBtn, opt);
}

void PromptCompt::showConfirm(bool opt) {
    SetShown(Obj_ConfirmBtn, opt);
    layoutButtons();
}

void PromptCompt::setContentLineSpacing(float gap) {
    if (Lb_Content) Lb_Content->lineSpacing = gap;
}

// Swaps the normal labels for the ad text and touches nothing else, so buttons and font sizes stay
// as the last init and setters left them.
void PromptCompt::setTipsAdStyle() {
    SetShown(Lb_Tips, false);
    SetShown(Lb_Content, false);
    SetShown(Lb_TipsAdContent, true);
    CommFun::SetLabel(Lb_TipsAdContent, Language::G_TIPS_AD());
}

void PromptCompt::layoutButtons() {
    // One button sits in the middle, two share the row.
    const bool both = Obj_CloseBtn && Obj_CloseBtn->activeSelf() && Obj_ConfirmBtn &&
                      Obj_ConfirmBtn->activeSelf();
    // With both shown, confirm goes to x = 140 on the right and close to -140 on the left; alone,
    // either sits at 0.
    if (Obj_ConfirmBtn)
        Obj_ConfirmBtn->rectTransform()->anchoredPosition = {both ? kButtonsGap : 0.f, kButtonsY};
    if (Obj_CloseBtn)
        Obj_CloseBtn->rectTransform()->anchoredPosition = {both ? -kButtonsGap : 0.f, kButtonsY};
}

void PromptCompt::onConfirmClick() {
    CommFun::PlaySound(Sound::BUTTON_CONFIRM);
    if (_confirmCB) {
        Callback cb = _confirmCB;  // a copy: the callback may refill the dialog
        cb();
    } else {
        hide(false);
    }
}

void PromptCompt::onCloseClick() {
    if (_closeCB) {
        // Hiding the dialog from inside the action clears _closeCB. The copy keeps the running
        // closure and its captures alive until it returns.
        Callback cb = _closeCB;
        cb();
    } else {
        hide(false);
    }
}

void PromptCompt::onCloseIconClick() {
    // Runs no action itself: _iconCloseCB is called from onHide, which does so for any close and
    // not just for the icon.
    hide(true);
}

void PromptCompt::onHide() {
    // Taken out and run last, after the other actions are cleared. The callback may therefore fill
    // the dialog again without its new actions being wiped here.
    Callback iconClose = std::exchange(_iconCloseCB, nullptr);
    _closeCB = nullptr;
    _confirmCB = nullptr;
    if (iconClose) iconClose();
}

void PromptCompt::initPrompt(std::string_view content, int fontSize, bool showCloseIcon,
                             std::function<void()> confirmCB, std::function<void()> iconCloseCB) {
    // init must lead, since it resets the font size and hides the icon. A null confirmCB leaves
    // the button with its default hide.
    init(content);
    setFontSize(fontSize, 0);
    showCloseBtnIcon(showCloseIcon);
    setConfirmCB(std::move(confirmCB));
    setIconCloseCallBack(std::move(iconCloseCB));
}

void PromptCompt::setPromptTips(std::string_view tips, int fontSize) {
    // Call this after init, which hides the tips label when it gets no tips2.
    SetShown(Lb_Tips, true);
    CommFun::SetLabel(Lb_Tips, tips);
    if (Lb_Tips) Lb_Tips->fontSize = fontSize == 0 ? _normalTipsFontSize : fontSize;
}

void PromptCompt::setPromptLayout(engine::TextAnchor content, engine::TextAnchor tips,
                                  float lineSpacing) {
    setAlignment(content, tips);
    setContentLineSpacing(lineSpacing);
}

// The builder captures nothing and runs for both themes; only the palette and the sprites differ.
void PromptCompt::RegisterTemplate() {
    PanelTemplates::Register(PanelDefined::PromptPanel, [](engine::Transform* parent,
                                                           PanelTheme theme) {
        const PanelPalette palette = PanelTemplates::Palette(theme);
        PanelFrame frame =
            PanelTemplates::Frame(parent, PanelDefined::PromptPanel, theme, kBodySize, "温馨提示");
        auto* prompt = frame.root->AddComponent<PromptCompt>();
        engine::Transform* body = frame.body;
        prompt->Lb_Content =
            PanelTemplates::Label(body, "Lb_Content", "", 42, {0, 50}, {520, 250}, palette.ink);
        prompt->Lb_TipsAdContent = PanelTemplates::Label(body, "Lb_TipsAdContent", "", 40, {0, 50},
                                                         {520, 250}, palette.accent);
        prompt->Lb_TipsAdContent->gameObject()->SetActive(false);
        prompt->Lb_Tips =
            PanelTemplates::Label(body, "Lb_Tips", "", 32, {0, -95}, {520, 70}, palette.accent);
        // A button of the row with its action, its object and its label.
        auto rowButton = [&](std::string_view name, std::string_view label, PanelButtonStyle style,
                             void (PromptCompt::*action)(), engine::Ref<engine::GameObject>& object,
                             engine::Ref<engine::Text>& text) {
            engine::Button* button =
                PanelTemplates::Button(body, name, label, theme, style, {0, kButtonsY});
            button->onClick.AddListener(engine::Delegate<void()>::Bind(prompt, action));
            object = button->gameObject();
            // Relies on PanelTemplates::Button naming its caption child "Text"; a rename there
            // would make this lookup fail.
            text = button->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
        };
        rowButton("Btn_Confirm", kConfirmText, PanelButtonStyle::Confirm,
                  &PromptCompt::onConfirmClick, prompt->Obj_ConfirmBtn, prompt->Lb_Confirm);
        rowButton("Btn_Close", kCloseText, PanelButtonStyle::Cancel, &PromptCompt::onCloseClick,
                  prompt->Obj_CloseBtn, prompt->Lb_Close);
        // Starts as a one-button dialog: confirm is already at x = 0, so no layout call is needed
        // yet.
        prompt->Obj_CloseBtn->SetActive(false);
        // The icon's centre is at (270, 250), 30 in from the body's top right corner. Being 72
        // wide and high, it reaches 6 past both edges.
        engine::Button* icon = PanelTemplates::CloseIcon(
            body, "Btn_CloseIcon", theme, {kBodySize.x * 0.5f - 30, kBodySize.y * 0.5f - 30});
        icon->onClick.AddListener(
            engine::Delegate<void()>::Bind(prompt, &PromptCompt::onCloseIconClick));
        prompt->Obj_CloseIconBtn = icon->gameObject();
        icon->gameObject()->SetActive(false);
        return frame.root;
    });
}

}  // namespace vantrel
