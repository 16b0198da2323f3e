/*
 * Builds the real-name form in code and carries it from opening to answer. Build wires the
 * controls to the panel, onInit empties the inputs, and onConfirmBtn passes two filled inputs to
 * VantrelSDK::VerifiedStart, whose result comes back through onAnswer. checking_ is set between
 * those last two, so a panel has one check out at a time. A pass closes the form and stores the
 * verified state; closing it while unverified quits the app.
 */
#include "sdk/panels/VerifiedPanel.h"

#include <functional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/IdentityRecord.h"
#include "sdk/core/Language.h"
#include "sdk/core/Report.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PanelTemplates.h"

namespace vantrel {

namespace {

using engine::Vector2;

constexpr Vector2 kBodySize{640, 820};
constexpr Vector2 kInputSize{540, 96};
constexpr Vector2 kInputIconSize{56, 56};
constexpr Vector2 kConfirmSize{400, 112};
constexpr Vector2 kShieldSize{132, 150};
// An identity-card number has 18 characters.
constexpr int kCardNoLength = 18;
constexpr int kNameLength = 30;
constexpr std::string_view kTipsLabel = "Lb_Tips";

void Toast(std::string_view text) {
    UIMgr::ShowToastTip(text, std::nullopt, VerifiedPanel::kToastSeconds);
}

// A press handler that reaches the panel only while it exists.
void OnClick(engine::Button* button, engine::Ref<VerifiedPanel> panel,
             std::function<void(VerifiedPanel&)> handler) {
    button->onClick.AddListener([panel, handler = std::move(handler)] {
        if (VerifiedPanel* p = panel.get()) handler(*p);
    });
}

// Makes one input row: a box picture carrying the InputField, with an icon, the typed text and a
// hint as its children.
engine::InputField* Input(engine::Transform* parent, std::string_view name, PanelTheme theme,
                          std::string_view icon, std::string_view hint, Vector2 position) {
    engine::Image* box = PanelTemplates::Picture(
        parent, name, PanelTemplates::Sprite(theme, "verified_input"), position, kInputSize);
    box->raycastTarget = true;
    engine::Transform* t = box->transform();
    // Positions count from the centre of the box: -540 / 2 + 52 puts the icon at x -218, so its 56
    // units reach from -246 to -190. The text box is 420 wide around x 30 and starts at -180,
    // clear of the icon.
    PanelTemplates::Picture(t, "Icon", PanelTemplates::Sprite(theme, icon),
                            {-kInputSize.x / 2 + 52, 0}, kInputIconSize);
    const PanelPalette palette = PanelTemplates::Palette(theme);
    const Vector2 textBox{kInputSize.x - 120, kInputSize.y - 16};
    const Vector2 textAt{30, 0};
    engine::Text* text = PanelTemplates::Label(t, "Text", "", 34, textAt, textBox, palette.ink,
                                               engine::TextAnchor::MiddleLeft);
    // The hint uses the ink colour at 45% opacity and the same box as the text, so typed words
    // appear exactly where the hint stood.
    engine::Color faint = palette.ink;
    faint.a = 0.45f;
    engine::Text* placeholder = PanelTemplates::Label(t, "Placeholder", hint, 32, textAt, textBox,
                                                      faint, engine::TextAnchor::MiddleLeft);
    auto* field = box->gameObject()->AddComponent<engine::InputField>();
    // The field has to be given its parts: the box as its target graphic, and the two labels for
    // typed text and hint.
    field->targetGraphic = box;
    field->textComponent = text;
    field->placeholder = placeholder;
    return field;
}

engine::GameObject* Build(engine::Transform* parent, PanelTheme theme) {
    const PanelFrame frame =
        PanelTemplates::Frame(parent, VerifiedPanel::kPanelName, theme, kBodySize, "");
    auto* panel = frame.root->AddComponent<VerifiedPanel>();
    // The listeners below capture this reference and not the raw pointer, so an event that arrives
    // after the panel is destroyed does nothing.
    const engine::Ref<VerifiedPanel> ref(panel);
    const PanelPalette palette = PanelTemplates::Palette(theme);
    engine::Transform* body = frame.body;
    // The shared frame brings its own background. It is swapped for this form's picture, and
    // Simple draws that picture whole and not in slices.
    if (auto* bg = body->gameObject()->GetComponent<engine::Image>()) {
        bg->sprite = PanelTemplates::Sprite(theme, "verified_bg");
        bg->type = engine::Image::Type::Simple;
    }

    PanelTemplates::Picture(body, "Shield", PanelTemplates::Sprite(theme, "verified_shield"),
                            {-210, 330}, kShieldSize * 0.72f);
    PanelTemplates::Label(body, "Lb_Title", "实名认证", 50, {0, 334}, {360, 80}, {1, 1, 1, 1});
    engine::Button* close = PanelTemplates::CloseIcon(body, "Btn_Close", theme, {284, 372});
    if (auto* closeImage = close->gameObject()->GetComponent<engine::Image>())
        closeImage->sprite = PanelTemplates::Sprite(theme, "verified_close");
    // The close button goes through the overriding hide, so pressing it while unverified quits the
    // app.
    OnClick(close, ref, [](VerifiedPanel& p) { p.hide(/*isFromClick=*/true); });

    PanelTemplates::Label(body, "Lb_Content",
                          "根据国家相关规定，游戏用户需使用有效身份证件进行实名认证。"
                          "您的信息仅用于身份核验，我们将严格保护您的隐私。",
                          28, {0, 212}, {560, 130}, palette.ink);

    panel->inputName =
        Input(body, "inputName", theme, "verified_icon_name", "请输入您的真实姓名", {0, 82});
    // Caps the name at 30 characters as it is typed; onConfirmBtn itself tests only for empty
    // text.
    panel->inputName->characterLimit = kNameLength;
    panel->inputName->onValueChanged.AddListener([ref](const std::string&) {
        if (VerifiedPanel* p = ref.get()) p->onNameChanged();
    });
    panel->inputNumber =
        Input(body, "inputNumber", theme, "verified_icon_card", "请输入您的身份证号码", {0, -38});
    panel->inputNumber->characterLimit = kCardNoLength;
    // Letters have to be allowed because the last character of an identity-card number can be X.
    panel->inputNumber->contentType = engine::InputField::ContentType::Alphanumeric;
    panel->inputNumber->onValueChanged.AddListener([ref](const std::string&) {
        if (VerifiedPanel* p = ref.get()) p->onNumberChanged();
    });

    auto* look = PanelTemplates::Label(body, "Btn_Look", "《关于防止未成年人沉迷网络游戏的通知》",
                                       26, {0, -128}, {580, 50}, palette.accent);
    // The label is itself the button's press area, so it has to take raycasts.
    look->raycastTarget = true;
    auto* lookButton = look->gameObject()->AddComponent<engine::Button>();
    lookButton->targetGraphic = look;
    OnClick(lookButton, ref, [](VerifiedPanel& p) { p.onLookBtn(); });

    engine::Button* confirm = PanelTemplates::Button(
        body, "Btn_Confirm", "立即认证", theme, PanelButtonStyle::Confirm, {0, -236}, kConfirmSize);
    if (auto* image = confirm->gameObject()->GetComponent<engine::Image>()) {
        image->sprite = PanelTemplates::Sprite(theme, "verified_button");
        image->type = engine::Image::Type::Simple;
    }
    if (auto* label =
            confirm->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>()) {
        // This relies on the button template having a child named "Text". The larger font suits
        // the 400 by 112 button, and OneLine is applied after the size is set.
        label->fontSize = 42;
        PanelTemplates::OneLine(label, 20);
    }
    OnClick(confirm, ref, [](VerifiedPanel& p) { p.onConfirmBtn(); });

    // Filled from the text table on every opening.
    PanelTemplates::Label(body, std::string(kTipsLabel), "", 21, {0, -348}, {580, 96}, palette.ink);
    return frame.root;
}

}  // namespace

void VerifiedPanel::RegisterTemplate() {
    PanelTemplates::Register(kPanelName, Build);
}

void VerifiedPanel::onInit() {
    IsShowBanner = false;
    // The inputs are cleared so that a name or number from an earlier opening does not show again.
    // The silent setter keeps this from running the change listeners, which would log an edit the
    // player never made.
    if (engine::InputField* name = inputName.get()) name->SetTextWithoutNotify("");
    if (engine::InputField* number = inputNumber.get()) number->SetTextWithoutNotify("");
    // The path starts at the panel's root and has to match the frame's "UI/Body" nesting and the
    // label name used in Build. If it is not found, the advice text is left out and the form still
    // opens.
    if (engine::Transform* tips = transform()->Find("UI/Body/" + std::string(kTipsLabel))) {
        if (auto* label = tips->gameObject()->GetComponent<engine::Text>())
            label->set_text(Language::G_MAIN_HEALTH_GAME_ADVICE());
    }
}

void VerifiedPanel::hide(bool isFromClick) {
    if (CommFun::IsVerified()) {
        Panel::hide(isFromClick);
        return;
    }
    // Play needs a verified player: leaving the form unverified ends the app.
    CommFun::Log("实名认证未完成，退出游戏");
    engine::Application::Quit();
}

void VerifiedPanel::onConfirmBtn() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    // A second press while a check is out is dropped here, before the inputs are read, and brings
    // no toast.
    if (checking_) {
        CommFun::Log("实名认证：正在认证，请稍候");
        return;
    }
    // A missing input reads as empty text and so ends in one of the prompts below.
    const std::string realName = inputName ? inputName->text() : "";
    const std::string cardNo = inputNumber ? inputNumber->text() : "";
    // Both empty is tested first; otherwise the number prompt would answer that case and the name
    // would be asked for only on the next press.
    if (cardNo.empty() && realName.empty()) {
        Toast(kAskBoth);
        return;
    }
    if (cardNo.empty()) {
        Toast(kAskNumber);
        return;
    }
    if (realName.empty()) {
        Toast(kAskName);
        return;
    }
    // Set before the call because the answer can come back within it: a busy VerifiedClient
    // refuses at once. Setting it afterwards would undo onAnswer's reset and block the confirm
    // button.
    checking_ = true;
    const engine::Ref<VerifiedPanel> self(this);
    // The texts are captured as copies, so the answer is matched to what was sent and not to what
    // the inputs hold by then. The panel may be gone when it arrives, hence the reference test.
    VantrelSDK::VerifiedStart(cardNo, realName, [self, cardNo, realName](const VerifiedData& data) {
        if (VerifiedPanel* panel = self.get()) panel->onAnswer(data, cardNo, realName);
    });
}

void VerifiedPanel::onAnswer(const VerifiedData& data, const std::string& cardNo,
                             const std::string& /*realName*/) {
    // Cleared before the early exits, so the player can press confirm again after a failure of any
    // kind.
    checking_ = false;
    // A failed or refused check, or an answer without its result, leaves the form as it is.
    if (data.err) return;
    auto result = data.data.find("result");
    if (result == data.data.end() || !result->is_object()) return;
    // At this point the gateway has answered with a result object, so a negative here is a verdict
    // on the identity and gets its own toast. The exits above stay silent.
    if (!data.isok()) {
        Toast(kMismatch);
        return;
    }
    // Calls the base hide directly: the verified flag is set only on the next line, and the
    // overriding hide would still see an unverified player and quit the app.
    Panel::hide(true);
    CommFun::set_IsVerified(true);
    Toast(kPassed);
    // The event is skipped when there is no report object; the pass still counts and the record
    // below is still stored.
    if (Report* report = VantrelSDK::Report()) report->SubmitEvent(kPassedReport);
    // From the identity that was checked, even if the inputs changed meanwhile; only the
    // birth year is kept, the name not at all.
    StorageMgr::Storage::setString(VantrelSDK::kIdentityRecord, IdentityRecord(cardNo));
}

void VerifiedPanel::onLookBtn() {
    (void)CommFun::OpenWebPage(VaAppConfig::Ins().RegulatorNoticeUrl);
}

void VerifiedPanel::onNameChanged() {
    // Never the name itself: it is personal.
    CommFun::Log("实名认证：姓名已修改");
}

}  // namespace vantrel
