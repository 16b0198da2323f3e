/*
 * Offers one promoted game in a pop-up and keeps its start and loading buttons in step with the
 * download. ShowPushGameInternal checks the day's quota, draws a game and opens the panel, where
 * initData may swap that game for one already downloading. Between onShow and onHide the panel
 * listens for APP_DOWNLOAD_PROGRESS, and onDownLoad turns the progress into button text and a
 * download mark that is cleared at the end. RegisterTemplate builds the objects that the other
 * methods fill in.
 */
#include "sdk/panels/PushInternalCompt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/RingStorage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Report.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/panels/PushGameList.h"

namespace vantrel {

using StorageMgr::RingStorage;

// The quota is checked before a game is drawn and charged only once there is one, so an empty draw
// costs nothing. Without a config the limit is 0, and a count of 0 already returns. With a limit
// of 2, two openings bring the count to 2 and the next call that day stops at the check.
void PushInternalCompt::ShowPushGameInternal(int from) {
    if (!RuntimeData::IsCanShowPushInsert(from)) return;
    const ConfigData* config = VantrelSDK::Config();
    const int limit = config ? config->PushADLimit() : 0;
    if (RingStorage::day().getValue<int>(LOCALKEY::PUSH_TIMES, 0) >= limit) return;
    std::optional<PushGameItem> game = PushGameList::Draw();
    if (!game) return;
    RingStorage::day().addInt(LOCALKEY::PUSH_TIMES, 1);
    // The callback owns its game, so filling the panel does not depend on this function's locals.
    PanelMgr::ins().showUI<PushInternalCompt>(
        PanelDefined::PushInternal,
        [game = std::move(game)](PushInternalCompt& panel) { panel.initData(game); });
}

void PushInternalCompt::initData(std::optional<PushGameItem> data) {
    _currentData = std::move(data);
    // A download already under way takes the place of the drawn game, so the progress shown
    // belongs to the game on the panel.
    if (auto downloading = Downloading()) _currentData = downloading;
    if (!_currentData) {
        CommFun::Log("没拿到推送配置!");
        hide(true);
        return;
    }
    if (auto* r = VantrelSDK::Report())
        r->SubmitPushGame(0, kInternalShowType, _currentData->AppId.value_or(""), false);
    if (Icon) {
        // The default picture goes in first, so a game with a missing or empty InternalIcon does
        // not keep the icon of an earlier one.
        PushGameList::ShowDefaultIcon(*Icon);
        if (_currentData->InternalIcon && !_currentData->InternalIcon->empty())
            PushGameList::ShowWebImage(*_currentData->InternalIcon, Icon.get());
    }
    if (Des) CommFun::SetLabel(Des, _currentData->Des.value_or(""));
    if (Name) CommFun::SetLabel(Name, _currentData->Name.value_or(""));
    updateBtns(this);
}

void PushInternalCompt::onShow() {
    // The flag keeps registrations and removals in pairs: a repeated onShow must not register the
    // handler a second time.
    if (subscribed_) return;
    subscribed_ = true;
    EventMgr::ins().register_(EVENT_KEY::APP_DOWNLOAD_PROGRESS,
                              EventHandler::Bind(this, &PushInternalCompt::onDownLoad), this);
}

void PushInternalCompt::onHide() {
    if (!subscribed_) return;
    subscribed_ = false;
    // Names the same event, method and owner as the registration in onShow; change both together.
    EventMgr::ins().unRegister(EVENT_KEY::APP_DOWNLOAD_PROGRESS,
                               EventHandler::Bind(this, &PushInternalCompt::onDownLoad), this);
}

void PushInternalCompt::onDownLoad(const EventParam* p) {
    if (_currentData && p) {
        // The pointer form of any_cast gives null for a payload that is not a string, where the
        // reference form would throw. This text serves the log only.
        if (const std::string* text = std::any_cast<std::string>(&p->p1))
            CommFun::Log("下载进度:" + *text + " , " + _currentData->AndroidPackage.value_or(""));
    }
    // An event for which ProgressFor yields no value leaves the buttons and the download mark as
    // they are.
    const std::optional<double> progress = ProgressFor(p, _currentData);
    if (!progress) return;
    setProgressText(*progress);
    // Both 100 and -1 end the download and clear the mark, but only -1 shows the failure toast and
    // only 100 or more is reported. A run of 40, 80, 100 marks the game twice, then clears the
    // mark and reports once.
    if (*progress >= 100 || *progress == -1) {
        ClearDownloading();
        if (*progress == -1) {
            UIMgr::ShowToastTip(kFailedToast, std::nullopt, 1);
        } else if (auto* r = VantrelSDK::Report()) {
            r->SubmitPushGame(2, kInternalShowType, _currentData->AppId.value_or(""), false);
        }
    } else {
        MarkDownloading(*_currentData);
    }
    updateBtns(this);
}

void PushInternalCompt::onTryPlayClick() {
    CommFun::Log("onTryPlayClick");
    StartGame(_currentData, kInternalShowType);
}

void PushInternalCompt::RegisterTemplate() {
    PanelTemplates::Register(
        PanelDefined::PushInternal, [](engine::Transform* parent, PanelTheme theme) {
            const PanelPalette palette = PanelTemplates::Palette(theme);
            PanelFrame frame = PanelTemplates::Frame(parent, PanelDefined::PushInternal, theme,
                                                     {600, 760}, "热门推荐");
            auto* panel = frame.root->AddComponent<PushInternalCompt>();

            auto* iconObject = engine::GameObject::Create("Icon", frame.body, true);
            engine::RectTransform* ir = iconObject->rectTransform();
            // Both anchors sit at the centre of the body, so the position below is an offset from
            // there.
            ir->anchorMin = ir->anchorMax = {0.5f, 0.5f};
            ir->anchoredPosition = {0, 170};
            ir->sizeDelta = {200, 200};
            auto* icon = iconObject->AddComponent<engine::RawImage>();
            PushGameList::ShowDefaultIcon(*icon);
            panel->Icon = engine::Ref<engine::RawImage>(icon);
            panel->Name = engine::Ref<engine::Text>(PanelTemplates::Label(
                frame.body, "Name", "", 40, {0, 20}, {520, 60}, palette.accent));
            panel->Des = engine::Ref<engine::Text>(PanelTemplates::Label(
                frame.body, "Des", "", 30, {0, -90}, {500, 140}, palette.ink));

            engine::Button* start = PanelTemplates::Button(
                frame.body, "BtnStart", "立即试玩", theme, PanelButtonStyle::Confirm, {0, -250});
            start->onClick.AddListener(
                engine::Delegate<void()>::Bind(panel, &PushInternalCompt::onTryPlayClick));
            // Start and loading share one position, so only one of them may be active at a time;
            // loading starts out inactive and updateBtns is called whenever the state may have
            // changed.
            engine::Button* loading = PanelTemplates::Button(frame.body, "BtnLoading", "", theme,
                                                             PanelButtonStyle::Cancel, {0, -250});
            engine::Image* spinner = PanelTemplates::Picture(
                loading->transform(), "BtnLoadingZhuanzi",
                PanelTemplates::Sprite(theme, "push_spinner"), {-60, 0}, {48, 48});
            engine::Text* percent = PanelTemplates::Label(
                loading->transform(), "downLoadText", "0%", 30, {30, 0}, {120, 50}, {1, 1, 1, 1});
            loading->gameObject()->SetActive(false);
            panel->BtnStart = engine::Ref<engine::GameObject>(start->gameObject());
            panel->BtnLoading = engine::Ref<engine::GameObject>(loading->gameObject());
            panel->BtnLoadingZhuanzi = engine::Ref<engine::Transform>(spinner->transform());
            panel->downLoadText = engine::Ref<engine::Text>(percent);

            engine::Button* close =
                PanelTemplates::CloseIcon(frame.body, "Btn_Close", theme, {270, 350});
            // The handler holds a Ref and tests it before use, so a click does nothing once the
            // panel is gone.
            close->onClick.AddListener(
                engine::Delegate<void()>::Owned(panel, [p = engine::Ref<PushInternalCompt>(panel)] {
                    if (p) p->hide(true);
                }));
            return frame.root;
        });
}

}  // namespace vantrel
