/*
 * Builds two panels, a consent form and an age notice, from registered templates and handles their
 * buttons. Where the language table gives an empty text, a Chinese default written here takes its
 * place. Accepting stores a flag and closes the form, while refusing raises a toast and changes
 * nothing. Both agreement links go through one helper that joins the configured base address to a
 * fixed page path.
 */
#include "sdk/panels/YSCompt.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/Language.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PanelTemplates.h"

namespace vantrel {

namespace {

constexpr std::string_view kConsentText =
    "欢迎来到kovakova！\n我们非常重视您的个人信息和隐私保护。在您开始游戏前，请仔细阅读"
    "《用户协议》与《隐私政策》，了解我们如何收集、使用和保护您的信息。\n"
    "点击“同意并继续”即表示您已阅读并同意上述协议的全部内容。";
constexpr std::string_view kConsentFallbackTips = "请阅读并同意用户协议与隐私政策";
constexpr std::string_view kAgeText =
    "1. 本游戏是一款休闲益智类消除游戏，适用于年满8周岁及以上的用户。\n"
    "2. 游戏中没有暴力、恐怖的内容，画面色彩明快，音乐轻松。\n"
    "3. 游戏中有基于消除规则的挑战，有助于锻炼观察力与思考能力。\n"
    "4. 未成年人请在监护人的陪同下合理安排游戏时间，注意休息，保护视力。";

// Joins base and page with exactly one slash: the page paths start with one, so trailing slashes
// are cut from the base first. A base ending in "//" plus "/xy.html" therefore ends in a single
// "/xy.html". An empty base is passed on as an empty string, because the page path alone is no
// address.
void OpenPage(std::string_view page) {
    std::string base = VaAppConfig::Ins().MyAgreementPageUrl();
    if (base.empty()) CommFun::LogErr("YSPanel: AgreementPageUrl is not set, the page cannot open");
    while (!base.empty() && base.back() == '/') base.pop_back();
    (void)CommFun::OpenWebPage(base.empty() ? base : base + std::string(page));
}

// A text that is a button: the agreement links.
engine::Button* Link(engine::Transform* parent, std::string_view name, std::string_view text,
                     engine::Color color, engine::Vector2 position) {
    // Label and button sit on the same object, so the text is both what takes the tap and the
    // graphic the button acts on. The text has to be a raycast target, or pointer hits would pass
    // through it. The button is returned so that the caller can attach its handler.
    engine::Text* label = PanelTemplates::Label(parent, name, text, 32, position, {220, 60}, color);
    label->raycastTarget = true;
    auto* button = label->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = label;
    return button;
}

}  // namespace

void YSCompt::OnYHXY() {
    OpenPage(kUserAgreementPage);
}

void YSCompt::OnYSXY() {
    OpenPage(kPrivacyPage);
}

void YSCompt::OnConfirm() {
    // Stored before hide, so that whatever runs on closing already finds the flag set; swapped, it
    // could still read the player as not having agreed.
    StorageMgr::Storage::setBool(kConsentKey, true);
    hide(true);
}

void YSCompt::OnReject() {
    PanelMgr::ins().ShowToastTip(kRejectToast, std::nullopt, 1);
}

void YSCompt::RegisterTemplate() {
    // The builder captures nothing and takes parent and theme as arguments, so it does not depend
    // on anything from the moment of registration.
    PanelTemplates::Register(
        PanelDefined::YSPanel, [](engine::Transform* parent, PanelTheme theme) {
            const PanelPalette palette = PanelTemplates::Palette(theme);
            PanelFrame frame = PanelTemplates::Frame(parent, PanelDefined::YSPanel, theme,
                                                     {640, 900}, "用户协议与隐私政策");
            auto* panel = frame.root->AddComponent<YSCompt>();
            engine::Transform* body = frame.body;
            PanelTemplates::Picture(body, "Icon", PanelTemplates::Sprite(theme, "privacy_shield"),
                                    {0, 280}, {130, 150});
            PanelTemplates::Label(body, "Lb_Content", kConsentText, 30, {0, 40}, {560, 300},
                                  palette.ink, engine::TextAnchor::UpperLeft);
            // Read while the panel is being built, so it follows the language in force then. The
            // choice below yields a view, so the text is held in a named string that outlives the
            // call.
            const std::string tips = Language::G_YSXY_TIPS();
            PanelTemplates::Label(body, "Lb_Tips", tips.empty() ? kConsentFallbackTips : tips, 28,
                                  {0, -140}, {560, 50}, palette.ink);
            Link(body, "Btn_YHXY", "《用户协议》", palette.accent, {-120, -200})
                ->onClick.AddListener(engine::Delegate<void()>::Bind(panel, &YSCompt::OnYHXY));
            Link(body, "Btn_YSXY", "《隐私政策》", palette.accent, {120, -200})
                ->onClick.AddListener(engine::Delegate<void()>::Bind(panel, &YSCompt::OnYSXY));
            PanelTemplates::Button(body, "Btn_Reject", "不同意", theme, PanelButtonStyle::Cancel,
                                   {-140, -330})
                ->onClick.AddListener(engine::Delegate<void()>::Bind(panel, &YSCompt::OnReject));
            PanelTemplates::Button(body, "Btn_Confirm", "同意并继续", theme,
                                   PanelButtonStyle::Confirm, {140, -330})
                ->onClick.AddListener(engine::Delegate<void()>::Bind(panel, &YSCompt::OnConfirm));
            return frame.root;
        });
}

void AgeTipCompt::RegisterTemplate() {
    PanelTemplates::Register(PanelDefined::AgeTipPanel, [](engine::Transform* parent,
                                                           PanelTheme theme) {
        const PanelPalette palette = PanelTemplates::Palette(theme);
        PanelFrame frame =
            PanelTemplates::Frame(parent, PanelDefined::AgeTipPanel, theme, {640, 900}, "适龄提示");
        auto* panel = frame.root->AddComponent<AgeTipCompt>();
        engine::Transform* body = frame.body;
        PanelTemplates::Picture(body, "Badge", PanelTemplates::Sprite(theme, "age_badge"), {0, 270},
                                {150, 150});
        // Same fallback as the consent tips: an empty language text gives way to the built-in
        // headline.
        const std::string headline = Language::G_MAIN_AGE_TIPS();
        PanelTemplates::Label(body, "Lb_Headline",
                              headline.empty() ? "本游戏适合8岁以上玩家" : headline, 34, {0, 150},
                              {560, 60}, palette.accent);
        PanelTemplates::Label(body, "Lb_Content", kAgeText, 28, {0, -40}, {560, 320}, palette.ink,
                              engine::TextAnchor::UpperLeft);
        // The close icon and the button below share one handler, so both ways out behave alike and
        // hide the panel as a click.
        PanelTemplates::CloseIcon(body, "Btn_CloseIcon", theme, {290, 420})
            ->onClick.AddListener(engine::Delegate<void()>::Bind(panel, &AgeTipCompt::OnBtnClose));
        PanelTemplates::Button(body, "Btn_Close", "我知道了", theme, PanelButtonStyle::Confirm,
                               {0, -340})
            ->onClick.AddListener(engine::Delegate<void()>::Bind(panel, &AgeTipCompt::OnBtnClose));
        return frame.root;
    });
}

}  // namespace vantrel
