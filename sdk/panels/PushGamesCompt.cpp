/*
 * Runs the promotion strip: two picture slots behind a mask, one in view and one waiting a strip
 * width to the right. Show fills the first slot, arms the rolling timer and opens the strip after
 * a short delay. When the timer fires, startRolling slides both slots left; then fillAdData makes
 * the arrived slot current, sends the other back to the right with the following game, and the
 * timer is armed again. Pausing or the start of a download cancels the timer, and resuming or the
 * end of the download arms it.
 */
#include "sdk/panels/PushGamesCompt.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "sdk/core/AsyncDownload.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/IOSBridge.h"
#include "sdk/core/Report.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/Panel.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/panels/PushGameList.h"
#include "sdk/panels/PushInternalCompt.h"

namespace vantrel {

// Publishes the strip as the instance that the services set by Install look up, and hides it until
// Show asks for it.
void PushGamesCompt::Awake() {
    Ins = engine::Ref<PushGamesCompt>(this);
    gameObject()->SetActive(false);
}

void PushGamesCompt::Start() {
    // Show may have armed the timer already; a running one keeps its due time.
    if (!_rollingTimer) startRollingTimer();
}

void PushGamesCompt::OnDestroy() {
    cancelRolling();
    subscribe(false);
    if (Ins.get() == this) Ins = {};
}

// The guard makes repeated calls harmless, so several Show calls in a row register each handler
// once. Both directions walk the same table, so what is removed is exactly what was added.
void PushGamesCompt::subscribe(bool on) {
    if (on == subscribed_) return;
    subscribed_ = on;
    EventMgr& bus = EventMgr::ins();
    const struct {
        std::string_view key;
        void (PushGamesCompt::*fn)(const EventParam*);
    } events[] = {{EVENT_KEY::ON_PAUSE, &PushGamesCompt::onPause},
                  {EVENT_KEY::ON_RESUME, &PushGamesCompt::onResume},
                  {EVENT_KEY::TIMER_TRIGGER, &PushGamesCompt::onTimer},
                  {EVENT_KEY::APP_DOWNLOAD_PROGRESS, &PushGamesCompt::onDownLoad}};
    for (const auto& e : events) {
        if (on)
            bus.register_(e.key, EventHandler::Bind(this, e.fn), this);
        else
            bus.unRegister(e.key, EventHandler::Bind(this, e.fn), this);
    }
}

void PushGamesCompt::Show() {
    if (!RuntimeData::IsCanShowPushBanner()) {
        Hide();
        return;
    }
    _isPause = false;
    if (!_isInit) {
        if (auto* rt = gameObject()->rectTransform()) {
            // Half of the height that the root scale adds: a height of 200 at a scale of 1.2 gives
            // 200 / 2 * 0.2 = 20. _isInit lets this run once, and onTimer counts only after it.
            float y = rt->sizeDelta.y / 2.f * (RuntimeData::CurrentRootScale - 1.f);
            if (IOSBridge::Ins().IsIpx()) y += kNotchLift;
            rt->anchoredPosition = {rt->anchoredPosition.x, y};
        }
        _isInit = true;
    }
    // The waiting slot stays off until the first slide switches both on. Each Show starts over
    // with the first slot, whichever was current when the strip was hidden.
    if (NextGameADIcon) NextGameADIcon->gameObject()->SetActive(false);
    fillAdData(GameADIcon.get());
    updateBtns(this);
    startRollingTimer();
    _isClose = false;
    engine::Ref<PushGamesCompt> self(this);
    // Hide can come during the delay. It sets _isClose, and the delayed step then hides the strip
    // instead of opening it. The strip may also be gone by then, hence the test of self.
    vp_Timer::In(kOpenDelay, vp_Timer::Callback::Owned(this, [self] {
                     PushGamesCompt* s = self.get();
                     if (!s) return;
                     if (s->_isClose) {
                         s->Hide();
                         return;
                     }
                     // Over the mask of the panel that asked for it.
                     s->transform()->SetAsLastSibling();
                     s->gameObject()->SetActive(true);
                     // Starts from nothing, so the tween grows the strip to full size; OutBack
                     // overshoots a little before it settles.
                     s->transform()->set_localScale({0, 0, 0});
                     s->openTween_ = engine::Tweens::DOScale(s->transform(), 1.f, kOpenSeconds)
                                         .SetEase(engine::Ease::OutBack)
                                         .SetLink(s);
                 }));
    updateBtns(this);
    subscribe(true);
}

void PushGamesCompt::Hide() {
    cancelRolling();
    _isClose = true;
    // Without a next game, the following Show takes a new weighted draw instead of going on
    // through the list.
    _nextData.reset();
    gameObject()->SetActive(false);
    subscribe(false);
}

void PushGamesCompt::cancelRolling() {
    vp_Timer::Cancel(_rollingTimer);
    _rollingTimer = {};
}

// Seconds until the next slide, or none while no timer is armed, as during a slide. Due at 50 and
// asked at 47 it gives 3; a late timer gives 0, not a negative number.
std::optional<float> PushGamesCompt::slideDueIn() const {
    if (!_rollingTimer) return std::nullopt;
    return std::max(0.f, rollingDueAt_ - engine::Time::time());
}

// Anything but the first slot, null included, leads to the first slot.
engine::RawImage* PushGamesCompt::otherSlot(const engine::RawImage* image) const {
    return image == GameADIcon.get() ? NextGameADIcon.get() : GameADIcon.get();
}

void PushGamesCompt::showPicture(engine::RawImage* image, const std::optional<PushGameItem>& game) {
    if (!image) return;
    // The placeholder goes in first, so the slot does not keep the previous game's picture while
    // the web one loads.
    PushGameList::ShowDefaultBanner(*image);
    if (game && game->BannerPic && !game->BannerPic->empty())
        PushGameList::ShowWebImage(*game->BannerPic, image);
}

void PushGamesCompt::fillAdData(engine::RawImage* image) {
    const std::vector<PushGameItem> list = PushGameList::Games();
    if (list.empty()) return;
    // The game under download wins over the planned next one, which wins over a new draw. Keeping
    // the downloading game in view lets onDownLoad match its progress messages.
    std::optional<PushGameItem> game = _nextData ? _nextData : PushGameList::Draw();
    if (auto downloading = Downloading()) game = downloading;
    _currentImage = engine::Ref<engine::RawImage>(image);
    // Has to be set before resetImagesPos, which works out the next game from it.
    _currentData = game;
    resetImagesPos(image, true);
    if (!game) return;
    if (auto* r = VantrelSDK::Report())
        r->SubmitPushGame(0, kStripShowType, game->AppId.value_or(""), /*isDownload=*/false);
    // The next startRollingTimer reads this gap, so callers fill the slot first and arm the timer
    // afterwards.
    _rollingGapTime = game->DurationTime;
    showPicture(image, game);
}

// Puts the given slot in view and the other one a strip width to the right, then picks the game
// after the current one. With isLoad, the waiting slot gets its picture now, while the mask hides
// it, so it has time to load before the slide.
void PushGamesCompt::resetImagesPos(engine::RawImage* image, bool isLoad) {
    engine::RawImage* other = otherSlot(image);
    if (image) image->rectTransform()->anchoredPosition = {0, 0};
    if (other) other->rectTransform()->anchoredPosition = {kWidth, 0};
    _nextData = _currentData ? PushGameList::After(*_currentData) : std::nullopt;
    if (isLoad && _nextData) showPicture(other, _nextData);
}

void PushGamesCompt::startRollingTimer() {
    if (_isPause) return;
    cancelRolling();
    const int gap = _rollingGapTime;
    // Waits for the rest of the current gap, not a full one: with a gap of 30 and a counter of 50,
    // 30 - 50 % 30 = 10 seconds remain, while a counter of 60 gives the full 30. A gap of 0 would
    // divide by zero, so it skips the remainder and gives no delay.
    const float delay = gap > 0 ? static_cast<float>(gap - (_timeCounter % gap)) : 0.f;
    rollingDueAt_ = engine::Time::time() + delay;
    engine::Ref<PushGamesCompt> self(this);
    _rollingTimer = vp_Timer::In(std::max(delay, 0.f), vp_Timer::Callback::Owned(this, [self] {
                                     if (PushGamesCompt* s = self.get()) {
                                         // Dropped before the slide starts, so slideDueIn reports
                                         // nothing until the timer is armed again.
                                         s->_rollingTimer = {};
                                         s->startRolling();
                                     }
                                 }));
}

void PushGamesCompt::startRolling() {
    if (!GameADIcon || !NextGameADIcon) return;
    GameADIcon->gameObject()->SetActive(true);
    NextGameADIcon->gameObject()->SetActive(true);
    _isChanging = true;
    engine::RectTransform* a = GameADIcon->rectTransform();
    engine::RectTransform* b = NextGameADIcon->rectTransform();
    engine::Ref<PushGamesCompt> self(this);
    slide_.Kill();
    slide_ = engine::Tweens::Sequence();
    // Both moves are relative, so it does not matter which slot is current: the one at 0 goes to
    // -kWidth and the one at kWidth goes to 0. Join runs the second move alongside the first.
    slide_.Append(engine::Tweens::DOAnchorPosX(a, -kWidth, _changeAdMoveSpeed).SetRelative());
    slide_.Join(engine::Tweens::DOAnchorPosX(b, -kWidth, _changeAdMoveSpeed).SetRelative());
    slide_.AppendInterval(kSlideSettle);
    slide_.AppendCallback([self] {
        PushGamesCompt* s = self.get();
        if (!s) return;
        // The slot that just slid in becomes the current one and takes the planned next game. The
        // slot that left is moved from -kWidth back to kWidth for the game after it.
        s->fillAdData(s->otherSlot(s->_currentImage.get()));
        s->startRollingTimer();
        s->_isChanging = false;
    });
    slide_.SetLink(this);
}

void PushGamesCompt::onPause(const EventParam*) {
    CommFun::Log("pushGames onPause-------------------");
    cancelRolling();
    // Cancelling alone would not be enough: a slide under way arms the timer when it ends, and
    // startRollingTimer refuses that while this flag is set.
    _isPause = true;
}

void PushGamesCompt::onResume(const EventParam*) {
    _isPause = false;
    startRollingTimer();
}

void PushGamesCompt::onTimer(const EventParam*) {
    if (_isInit) _timeCounter += kTimerStep;
}

void PushGamesCompt::onDownLoad(const EventParam* p) {
    // A value comes back only when _currentData is set and its package is the one downloading, so
    // _currentData can be dereferenced below.
    const std::optional<double> progress = ProgressFor(p, _currentData);
    if (!progress) return;
    setProgressText(*progress);
    // Either outcome frees the download state, refreshes the buttons and lets the strip roll
    // again; only a finished download is reported, and a failed one shows a toast.
    if (*progress >= 100 || *progress == -1) {
        ClearDownloading();
        if (*progress == -1) {
            UIMgr::ShowToastTip(kFailedToast, std::nullopt, 1);
        } else if (auto* r = VantrelSDK::Report()) {
            r->SubmitPushGame(2, kStripShowType, _currentData->AppId.value_or(""), false);
        }
        // Needed because the first progress message cancelled the timer.
        startRollingTimer();
    } else if (!RuntimeData::IsDownloadingApp) {
        // The first progress message marks the download, not the tap. A message of 12 with no mark
        // yet stores the current game and stops the rolling, so the strip stays on that game;
        // later ones only update the percentage and the buttons.
        MarkDownloading(*_currentData);
        cancelRolling();
    }
    updateBtns(this);
}

void PushGamesCompt::OnClick() {
    CommFun::Log("onClick!");
    StartGame(_currentData, kStripShowType);
}

// ---------------------------------------------------------------- placement and template

void PushGamesCompt::Install() {
    // Takes the present services, replaces only its own entries and sets them back, so entries set
    // elsewhere stay. The callbacks look up Ins when called, so Install may run before a strip
    // exists; until then they do nothing.
    PanelStripServices strips = Panel::stripServices();
    strips.showPushGames = [] {
        if (PushGamesCompt* s = Ins.get()) s->Show();
    };
    strips.hidePushGames = [] {
        if (PushGamesCompt* s = Ins.get()) s->Hide();
    };
    Panel::SetStripServices(std::move(strips));

    PanelMgrServices services = PanelMgr::services();
    services.showPushGameInternal = [](int from) { PushInternalCompt::ShowPushGameInternal(from); };
    PanelMgr::SetServices(std::move(services));
}

void PushGamesCompt::RegisterTemplate() {
    engine::Templates::Register(std::string(kObjectName), [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create(std::string(kObjectName), parent, true);
        engine::RectTransform* rt = go->rectTransform();
        // Anchored and pivoted at the bottom centre, so the y that Show works out lifts the strip
        // from the bottom edge.
        rt->anchorMin = rt->anchorMax = {0.5f, 0.f};
        rt->pivot = {0.5f, 0.f};
        rt->sizeDelta = {kWidth, kHeight};
        rt->anchoredPosition = {0, 0};

        auto* view = engine::GameObject::Create("View", go->transform(), true);
        engine::RectTransform* vr = view->rectTransform();
        vr->anchorMin = {0, 0};
        vr->anchorMax = {1, 1};
        vr->sizeDelta = {0, 0};
        // Cuts off whatever lies outside the strip; without it the waiting slot at kWidth would be
        // visible beside it.
        view->AddComponent<engine::RectMask2D>();
        auto slot = [&](const char* name) {
            auto* o = engine::GameObject::Create(name, view->transform(), true);
            engine::RectTransform* r = o->rectTransform();
            r->anchorMin = r->anchorMax = {0.5f, 0.5f};
            r->sizeDelta = {kWidth, kHeight};
            auto* image = o->AddComponent<engine::RawImage>();
            PushGameList::ShowDefaultBanner(*image);
            return image;
        };
        engine::RawImage* first = slot("GameADIcon");
        engine::RawImage* second = slot("NextGameADIcon");
        second->rectTransform()->anchoredPosition = {kWidth, 0};

        const PanelTheme theme = PanelTheme::Normal;
        // The buttons hang on the strip itself and not on View, so they stay in place while the
        // pictures slide. Both take the same spot and size because updateBtns shows one at a time.
        engine::Button* start =
            PanelTemplates::Button(go->transform(), "BtnStart", "开始玩", theme,
                                   PanelButtonStyle::Confirm, {kWidth / 2 - 110, 0}, {180, 72});
        engine::Button* loading =
            PanelTemplates::Button(go->transform(), "BtnLoading", "", theme,
                                   PanelButtonStyle::Cancel, {kWidth / 2 - 110, 0}, {180, 72});
        engine::Image* spinner = PanelTemplates::Picture(
            loading->transform(), "BtnLoadingZhuanzi",
            PanelTemplates::Sprite(theme, "push_spinner"), {-52, 0}, {44, 44});
        engine::Text* percent = PanelTemplates::Label(loading->transform(), "downLoadText", "0%",
                                                      28, {24, 0}, {110, 48}, {1, 1, 1, 1});
        loading->gameObject()->SetActive(false);

        // Awake may run inside this call, before the references below are set, so it must not use
        // them.
        auto* strip = go->AddComponent<PushGamesCompt>();
        strip->GameADIcon = engine::Ref<engine::RawImage>(first);
        strip->NextGameADIcon = engine::Ref<engine::RawImage>(second);
        strip->BtnStart = engine::Ref<engine::GameObject>(start->gameObject());
        strip->BtnLoading = engine::Ref<engine::GameObject>(loading->gameObject());
        strip->BtnLoadingZhuanzi = engine::Ref<engine::Transform>(spinner->transform());
        strip->downLoadText = engine::Ref<engine::Text>(percent);
        start->onClick.AddListener(engine::Delegate<void()>::Bind(strip, &PushGamesCompt::OnClick));
        return go;
    });
}

}  // namespace vantrel
