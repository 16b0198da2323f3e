/*
 * Builds a tips panel whose texts come partly from the remote configuration, and drives the button
 * that opens it. The registered builder lays out the widgets, stores the two changeable labels in
 * the panel and wires its three buttons; onInit fills those labels, so it needs them assigned
 * first. The copy handlers go back to the configuration when tapped instead of reading the labels.
 * The help button listens for one event for its whole life and switches its own object on or off
 * from it.
 */
#include "sdk/panels/WxTipPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Clipboard.h"
#include "engine/text/Strings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PanelTemplates.h"

namespace vantrel {

namespace {

// Takes a pointer to the getter so one null check serves all callers: a missing configuration and
// an unset value both come back as an empty string.
std::string Remote(std::optional<std::string> (ConfigData::*getter)() const) {
    const ConfigData* config = VantrelSDK::Config();
    return config ? (config->*getter)().value_or("") : "";
}

}  // namespace

void WxTipPanel::onInit() {
    IsShowPushGame = true;
    const std::string content = Remote(&ConfigData::WxPanelContent);
    // An empty content keeps the text the template gave the label. The temporary group number
    // lives until SetLabel returns, so the view into it holds for the whole call.
    if (!content.empty())
        CommFun::SetLabel(Lb_Content, content,
                          std::optional<std::string_view>(Remote(&ConfigData::ChatGroupID)));
    // Set without an emptiness test, since the template creates this label blank and there is no
    // default text to keep.
    CommFun::SetLabel(Lb_AppName, Remote(&ConfigData::WxOfficialName));
}

void WxTipPanel::Copy(const std::string& text) {
    engine::Clipboard::Set(text);
    // The toast quotes what the clipboard holds after the write, not the text passed in.
    PanelMgr::ins().ShowToastTip("复制【" + engine::Clipboard::Get() + "】成功!", std::nullopt, 1);
}

void WxTipPanel::onCopyGroup() {
    Copy(Remote(&ConfigData::ChatGroupID));
}

void WxTipPanel::onCopyWxName() {
    Copy(Remote(&ConfigData::WxOfficialName));
}

void WxTipPanel::RegisterTemplate() {
    PanelTemplates::Register(PanelDefined::WxTipPanel, [](engine::Transform* parent,
                                                          PanelTheme theme) {
        const PanelPalette palette = PanelTemplates::Palette(theme);
        PanelFrame frame =
            PanelTemplates::Frame(parent, PanelDefined::WxTipPanel, theme, {620, 780}, "小贴士");
        auto* panel = frame.root->AddComponent<WxTipPanel>();
        PanelTemplates::Picture(frame.body, "Icon", PanelTemplates::Sprite(theme, "chat_bubble"),
                                {0, 230}, {120, 120});
        panel->Lb_Content = PanelTemplates::Label(
            frame.body, "Lb_Content", "遇到问题？欢迎加入玩家交流群，客服会尽快为您解答。", 32,
            {0, 60}, {540, 180}, palette.ink);
        PanelTemplates::Label(frame.body, "Lb_AppNameTitle", "官方公众号：", 30, {-130, -70},
                              {220, 50}, palette.ink, engine::TextAnchor::MiddleRight);
        panel->Lb_AppName =
            PanelTemplates::Label(frame.body, "Lb_AppName", "", 30, {40, -70}, {220, 50},
                                  palette.accent, engine::TextAnchor::MiddleLeft);
        engine::Button* copyName =
            PanelTemplates::Button(frame.body, "Btn_CopyWxName", "复制", theme,
                                   PanelButtonStyle::Cancel, {220, -70}, {120, 64});
        copyName->onClick.AddListener(
            engine::Delegate<void()>::Bind(panel, &WxTipPanel::onCopyWxName));
        PanelTemplates::Label(frame.body, "Lb_GroupTitle", "玩家交流群", 30, {-130, -150},
                              {220, 50}, palette.ink, engine::TextAnchor::MiddleRight);
        engine::Button* copyGroup =
            PanelTemplates::Button(frame.body, "Btn_CopyGroup", "复制群号", theme,
                                   PanelButtonStyle::Cancel, {120, -150}, {200, 64});
        copyGroup->onClick.AddListener(
            engine::Delegate<void()>::Bind(panel, &WxTipPanel::onCopyGroup));
        engine::Button* confirm = PanelTemplates::Button(
            frame.body, "Btn_Confirm", "我知道了", theme, PanelButtonStyle::Confirm, {0, -290});
        confirm->onClick.AddListener(
            engine::Delegate<void()>::Bind(panel, &WxTipPanel::onConfirmClick));
        return frame.root;
    });
}

// ---------------------------------------------------------------- help button

void HelpBtnCompt::Awake() {
    // Paired with OnDestroy and not with showing or hiding: onInitOver may switch this object off,
    // and it has to stay registered for a later event to switch it back on.
    EventMgr::ins().register_(EVENT_KEY::INIT_OVER,
                              EventHandler::Bind(this, &HelpBtnCompt::onInitOver), this);
}

void HelpBtnCompt::OnDestroy() {
    // Binds the same method and owner as Awake did, so the two calls name the same registration.
    EventMgr::ins().unRegister(EVENT_KEY::INIT_OVER,
                               EventHandler::Bind(this, &HelpBtnCompt::onInitOver), this);
}

void HelpBtnCompt::onInitOver(const EventParam* /*p*/) {
    const ConfigData* config = VantrelSDK::Config();
    // The null test comes first because IsOpenHelp is called through the pointer; with no
    // configuration the button is hidden.
    const bool shown = config && config->IsOpenHelp() && CommFun::IsCanShow(BtnDefined::HelpBtn);
    gameObject()->SetActive(shown);
}

void HelpBtnCompt::onOpenWxTips() {
    CommFun::Log("打开小贴士");
    PanelMgr::ins().showUI<Panel>(PanelDefined::WxTipPanel);
    CommFun::PlaySound(Sound::BUTTON_CLICK);
}

}  // namespace vantrel
