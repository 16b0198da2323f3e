/*
 * Fills the notice panel from the remote message, remembers a "do not show again" choice and
 * builds the panel's template. onInit runs before each opening and puts id, title and content in
 * place. The confirm button calls hide, and once the closing animation is over onHide stores the
 * choice under the id that onInit kept in gid.
 */
#include "sdk/panels/NotifyPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/text/Numbers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PanelTemplates.h"

namespace vantrel {

void NotifyPanel::onInit() {
    // Panel::showStrip reads these flags after the opening, so they have to be set before it. With
    // both off, neither the push games nor the banner strip appears.
    IsShowBanner = false;
    IsShowPushGame = false;
    const ConfigData* config = VantrelSDK::Config();
    // A missing config is treated like a missing message: gid and the labels stay as they are.
    const std::optional<std::vector<std::string>> msg = config ? config->NotifyMsg() : std::nullopt;
    if (!msg) return;
    // Guards the three index reads below. A message with only an id and a title is reported with
    // the count 2, and the labels are left alone.
    if (msg->size() < 3) {
        CommFun::OnError(PanelMgr::kConfigErrorCode,
                         "NotifyPanel:NotifyMsg holds " +
                             engine::FormatInt(static_cast<int>(msg->size())) +
                             " entries, 3 needed");
        return;
    }
    gid = (*msg)[0];
    CommFun::SetLabel(Lb_Title, (*msg)[1]);
    CommFun::SetLabel(Lb_Content, (*msg)[2]);
}

void NotifyPanel::onHide() {
    // With gid "7" and the toggle on, "nf-7" is set to true. With the toggle off nothing is
    // written, so an earlier answer is not overwritten.
    if (tog_isclose && tog_isclose->isOn())
        StorageMgr::Storage::setBool(std::string(kStoredPrefix) + gid, true);
}

void NotifyPanel::RegisterTemplate() {
    PanelTemplates::Register(PanelDefined::NotifyPanel, [](engine::Transform* parent,
                                                           PanelTheme theme) {
        const PanelPalette palette = PanelTemplates::Palette(theme);
        PanelFrame frame =
            PanelTemplates::Frame(parent, PanelDefined::NotifyPanel, theme, {620, 820}, "公告");
        // The component goes on the frame's root first, because the labels, toggle and button
        // below are wired into it.
        auto* panel = frame.root->AddComponent<NotifyPanel>();
        panel->Lb_Title =
            frame.body->Find("Title/Lb_Title")->gameObject()->GetComponent<engine::Text>();
        PanelTemplates::Picture(frame.body, "Icon", PanelTemplates::Sprite(theme, "notice_bell"),
                                {0, 250}, {120, 120});
        panel->Lb_Content =
            PanelTemplates::Label(frame.body, "Lb_Content", "欢迎来到kovakova，祝您游戏愉快！", 32,
                                  {0, 20}, {540, 320}, palette.ink, engine::TextAnchor::UpperLeft);

        auto* toggleObject = engine::GameObject::Create("tog_isclose", frame.body, true);
        engine::RectTransform* rt = toggleObject->rectTransform();
        rt->anchoredPosition = {-60, -220};
        rt->sizeDelta = {300, 56};
        auto* box = PanelTemplates::Picture(toggleObject->transform(), "Box",
                                            PanelTemplates::Sprite(theme, "check_box"), {-120, 0},
                                            {48, 48});
        // The box takes the touches for the Toggle, which sits on its parent object.
        box->raycastTarget = true;
        auto* mark =
            PanelTemplates::Picture(box->transform(), "Checkmark",
                                    PanelTemplates::Sprite(theme, "check_mark"), {0, 0}, {48, 48});
        PanelTemplates::Label(toggleObject->transform(), "Label", "不再提示", 30, {30, 0},
                              {220, 50}, palette.ink, engine::TextAnchor::MiddleLeft);
        auto* toggle = toggleObject->AddComponent<engine::Toggle>();
        toggle->targetGraphic = box;
        toggle->graphic = mark;
        // Starts unticked without calling listeners, so a notice is silenced only by the player's
        // own tick.
        toggle->SetIsOnWithoutNotify(false);
        panel->tog_isclose = toggle;

        engine::Button* confirm = PanelTemplates::Button(
            frame.body, "Btn_Confirm", "我知道了", theme, PanelButtonStyle::Confirm, {0, -320});
        confirm->onClick.AddListener(
            engine::Delegate<void()>::Bind(panel, &NotifyPanel::onConfirmClick));
        return frame.root;
    });
}

}  // namespace vantrel
