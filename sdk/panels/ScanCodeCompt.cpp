/*
 * Turns the invitation link into a label, a QR picture and clipboard text, each taken from the
 * same link builder. RegisterTemplate builds the object tree and fills the label references;
 * onInit then writes the label on its first run and redraws the code on every run, finding the
 * picture by its path rather than by a stored reference. The three action buttons all go through
 * the copy step, and the two share buttons add a delayed jump to another app.
 */
#include "sdk/panels/ScanCodeCompt.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Clipboard.h"
#include "engine/text/Numbers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/Storage.h"
#include "framework/UrlToQRCode.h"
#include "framework/UrlToScanCode.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PanelTemplates.h"

namespace vantrel {

std::string ScanCodeCompt::myInvitationUrl() {
    return VaAppConfig::Ins().MyInvitationUrl() + VantrelSDK::Ic();
}

engine::Color ScanCodeCompt::getColorByeCpmLv() {
    // A missing eCPM is read as -1 and still goes through the level lookup. The level comes back
    // as text, hence the conversion to a number before the table index is chosen.
    const float lv = CommFun::Str2Float(
        CommFun::GetEcpmLv(StorageMgr::Storage::getInt(LOCALKEY::ECPM, -1), false));
    const int index = UrlToScanCode::ColorIndexOfLevel(lv);
    CommFun::Log("lv" + engine::FormatFloat(lv) + ",index:" + engine::FormatInt(index));
    // With n colours, indexes 0 to n - 1 pass, while -1 or n gives black. The test must come
    // before the cast to size_t below, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(UrlToScanCode::kColors.size())) {
        CommFun::LogErr("_getColorByeCpmLv:Index was outside the bounds of the array.");
        return engine::Color::black();
    }
    const std::optional<engine::Color> color =
        UrlToScanCode::ParseHtmlColor(UrlToScanCode::kColors[static_cast<size_t>(index)]);
    if (!color) {
        CommFun::LogErr("_getColorByeCpmLv:the colour text is not an HTML colour");
        return engine::Color::black();
    }
    return *color;
}

void ScanCodeCompt::onInit() {
    // The label is written once, so text put there through setMyInvitationUrl survives later runs.
    // The code stays outside this guard because its colour follows the stored eCPM, which may have
    // changed since the last run.
    if (!isInit) {
        isInit = true;
        CommFun::SetLabel(myInvitationUrlLabel, myInvitationUrl());
    }
    setQRCode();
    CommFun::SetLabel(tip2, Language::G_TIPS_18());
}

void ScanCodeCompt::setQRCode() {
    // A missing ui, holder or image component ends the method quietly and leaves the picture as it
    // was.
    engine::Transform* holder = ui ? ui->Find(std::string(kRawImagePath)) : nullptr;
    auto* image = holder ? holder->gameObject()->GetComponent<engine::RawImage>() : nullptr;
    if (!image) return;
    image->texture = UrlToQRCode::GenerateQRImageWithColor(myInvitationUrl(), kCodeSize, kCodeSize,
                                                           getColorByeCpmLv());
}

void ScanCodeCompt::setMyInvitationUrl(std::string_view value) {
    CommFun::SetLabel(myInvitationUrlLabel, value);
}

void ScanCodeCompt::CopyLink() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    engine::Clipboard::Set(myInvitationUrl());
    PanelMgr::ins().ShowToastTip(Language::G_COPY_URL_SUCCESS(), std::nullopt, 1);
}

void ScanCodeCompt::ShareLink(std::string_view log) {
    CommFun::Log(log);
    CopyLink();
    // The callback captures nothing of the panel, so it can still run when the panel is closed
    // within that second.
    vp_Timer::In(kJumpDelay, vp_Timer::Callback([] { CommFun::JumpToOtherApp(); }));
}

void ScanCodeCompt::onCopyBtn() {
    CommFun::Log("复制");
    CopyLink();
}

void ScanCodeCompt::onPyqBtn() {
    ShareLink("朋友圈");
}

void ScanCodeCompt::onShareFriendBtn() {
    ShareLink("分享好友");
}

void ScanCodeCompt::RegisterTemplate() {
    PanelTemplates::Register(
        PanelDefined::ScanCodePanel, [](engine::Transform* parent, PanelTheme theme) {
            const PanelPalette palette = PanelTemplates::Palette(theme);
            PanelFrame frame = PanelTemplates::Frame(parent, PanelDefined::ScanCodePanel, theme,
                                                     {620, 860}, "面对面邀请");
            auto* panel = frame.root->AddComponent<ScanCodeCompt>();
            PanelTemplates::Label(frame.body, "Lb_Hint", "好友扫一扫，立即加入", 32, {0, 320},
                                  {540, 50}, palette.ink);

            // The code sits on its own card above the body, where the template path expects it.
            auto* plugin = PanelTemplates::Picture(frame.ui, "ScanCodePlugin",
                                                   PanelTemplates::Sprite(theme, "qr_card"),
                                                   {0, 110}, {360, 360});
            panel->urlToScanCode = plugin->gameObject()->AddComponent<UrlToScanCode>();
            // This name is the second half of kRawImagePath. If it or the card's name changes
            // alone, setQRCode finds no picture and draws nothing.
            auto* codeObject = engine::GameObject::Create("RawImage", plugin->transform(), true);
            engine::RectTransform* rt = codeObject->rectTransform();
            // With both anchors on one point, sizeDelta is the picture's full size: 256 units
            // inside the 360 card.
            rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
            rt->sizeDelta = {kCodeSize, kCodeSize};
            codeObject->AddComponent<engine::RawImage>()->raycastTarget = false;

            panel->myInvitationUrlLabel = PanelTemplates::Label(
                frame.body, "myInvitationUrlLabel", "", 24, {0, -100}, {560, 40}, palette.accent);
            panel->tip2 = PanelTemplates::Label(frame.body, "tip2", "长按保存二维码，发给好友扫码",
                                                28, {0, -160}, {540, 80}, palette.ink);

            struct ButtonSpec {
                const char* name;
                const char* label;
                PanelButtonStyle style;
                float x;
                void (ScanCodeCompt::*action)();
            };
            // The buttons stand 190 apart and are 176 wide, which leaves 14 between neighbours.
            const ButtonSpec buttons[] = {
                {"Btn_Copy", "复制链接", PanelButtonStyle::Cancel, -190, &ScanCodeCompt::onCopyBtn},
                {"Btn_Pyq", "朋友圈", PanelButtonStyle::Confirm, 0, &ScanCodeCompt::onPyqBtn},
                {"Btn_ShareFriend", "分享好友", PanelButtonStyle::Confirm, 190,
                 &ScanCodeCompt::onShareFriendBtn},
            };
            for (const ButtonSpec& b : buttons) {
                engine::Button* button = PanelTemplates::Button(frame.body, b.name, b.label, theme,
                                                                b.style, {b.x, -290}, {176, 84});
                button->onClick.AddListener(engine::Delegate<void()>::Bind(panel, b.action));
            }
            engine::Button* close =
                PanelTemplates::CloseIcon(frame.body, "Btn_Close", theme, {282, 402});
            close->onClick.AddListener(
                engine::Delegate<void()>::Bind(panel, &ScanCodeCompt::onCloseBtn));
            return frame.root;
        });
}

}  // namespace vantrel
