/*
 * Runs a timed prize draw: a panel signs the player up, counts down and draws, and a HUD button
 * marks the open window. The sign-up time in Storage and two counters in the day store hold the
 * event's state; buttons, labels and countdown are derived from them and the server clock. A draw
 * goes from onOpen through a video and the server's answer to _onDraw, and _drawOver charges it
 * once a prize was granted. The countdown's target is computed once and kept, so a changed sign-up
 * or clock must reset it to zero.
 */
#include "sdk/rewards/SurpriseBoxCompt.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/text/Numbers.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/rewards/RedBag.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;

constexpr int kDay = 86400;

// 0 stands for no stored sign-up.
int EnterTime() {
    return Storage::getInt(LOCALKEY::SURPRISE_BOX_ENTER_TIME, 0);
}

int DayNumber(const DateTime& d) {
    return DataTimeHelper::DayNumber(d);
}

// The view borrows the string's memory. A temporary passed in lives until the end of the full
// expression, so use the result inside the same call and never store it.
std::optional<std::string_view> Value(const std::string& text) {
    return std::optional<std::string_view>(text);
}

}  // namespace

// Configured limit plus extra draws earned by video, less draws used: a limit of 3 with 1 extra
// and 4 used gives 0. Without a config the limit counts as 0. The result can go below zero, for
// example if the limit drops, so test for <= 0.
int SurpriseBoxCompt::_remainCount() {
    const ConfigData* cfg = VantrelSDK::Config();
    const int limit = cfg ? cfg->SurpriseCountLimit() : 0;
    RingStorage& day = RingStorage::day();
    return limit + day.getValue<int>(LOCALKEY::SBOX_TX_ADDITIONAL_CT, 0) -
           day.getValue<int>(LOCALKEY::SURPRISE_DAILY_COUNT, 0);
}

// Compares calendar days, not elapsed hours: a sign-up at 23:50 opens 20 hours and 10 minutes
// later, one at 00:10 almost 44 hours later. From the second midnight after the sign-up the day
// numbers differ by 2 and the window is shut.
bool SurpriseBoxCompt::IsDrawWindowOpen() {
    if (!RuntimeData::IsSurpriseBoxCanEnter()) return false;
    const DateTime now = DataTimeHelper::ServerTimeDate();
    const DateTime entered = DataTimeHelper::GetTimeBySec(EnterTime());
    return DayNumber(now) == DayNumber(entered) + 1 && now.hour >= kWindowHour;
}

// ---------------------------------------------------------------- view

void SurpriseBoxCompt::onInit() {
    rewards::ShowAll(AdIcons, !rewards::VideoIconsHidden());
    IsShowPushGame = true;
    countdown_._cdCount = 0;
    (void)RuntimeData::IsSurpriseBoxCanEnter();
    _initView();
}

// Rebuilds the whole view from stored state; it runs on opening, after a charged draw and after a
// failed withdrawal. Zeroing the target forces _countDown to work it out again.
void SurpriseBoxCompt::_initView() {
    countdown_._targetSec = 0;
    countdown_._cdCount = 0;
    // Comes before _countDown, which may itself bring up the draw button when no time remains.
    _showBtns();
    // The countdown runs on the server clock at once; a sync that answers later (or fails)
    // only recomputes the target.
    _countDown();
    engine::Ref<SurpriseBoxCompt> self(this);
    CommFun::SyncServerTime([self](bool) {
        SurpriseBoxCompt* box = self.get();
        // The answer may arrive after the panel was destroyed or hidden; it is then ignored.
        if (!box || !box->gameObject()->activeInHierarchy()) return;
        box->countdown_._targetSec = 0;
    });
    const ConfigData* cfg = VantrelSDK::Config();
    // The configured top prize is whole yuan; shown like every other amount.
    const std::string amount = CommFun::YuanF2Text(std::int64_t{cfg ? cfg->MHAmount() : 0} * 100);
    _updateRemainCount(false);
    CommFun::SetLabel(Lb_AmountTitle, rewards::Template("BALANCE1", "最高可得%s元"), Value(amount));
    CommFun::SetLabel(Lb_AmountTips, rewards::Template("TIPS_10", "开盒最高得%s元"), Value(amount));
    CommFun::SetLabel(Lb_BottomTips, rewards::Text("TIPS_11", "报名后次日20:00开启，当天有效"));
    CommFun::SetLabel(Lb_TxBtn, rewards::Text("BTN_T_3", "增加次数"));
    CommFun::SetLabel(Lb_UpTips, rewards::Text("TIPS_23", "每日20点准时开盒"));
}

void SurpriseBoxCompt::_showBtns() {
    if (EnterTime() != 0 && IsDrawWindowOpen()) {
        _showDrawBtn();
    } else {
        _hideDrawBtn();
    }
}

// The count label is hidden along with the other buttons because the draw button's caption already
// carries the remaining draws.
void SurpriseBoxCompt::_showDrawBtn() {
    _updateDrawBtn();
    rewards::SetShown(Btn_Enter, false);
    rewards::SetShown(Btn_State, false);
    rewards::SetShown(Btn_AddCt, false);
    rewards::SetShown(Btn_Draw, true);
    if (Lb_TxCt) Lb_TxCt->gameObject()->SetActive(false);
}

// Before the window opens a valid sign-up shows the state button, the extra-draw button and the
// count; without one, just the sign-up button.
void SurpriseBoxCompt::_hideDrawBtn() {
    rewards::SetShown(Btn_Draw, false);
    const bool entered = RuntimeData::IsSurpriseBoxCanEnter();
    rewards::SetShown(Btn_State, entered);
    rewards::SetShown(Btn_AddCt, entered);
    rewards::SetShown(Btn_Enter, !entered);
    if (Lb_TxCt) Lb_TxCt->gameObject()->SetActive(entered);
}

void SurpriseBoxCompt::_updateDrawBtn() {
    CommFun::SetLabel(Lb_DrawBtn, rewards::Template("SURPRISE_FULL", "开盒(剩余%s次)"),
                      Value(engine::FormatInt(_remainCount())));
    _updateRemainCount(false);
}

void SurpriseBoxCompt::_updateRemainCount(bool pulse) {
    CommFun::SetLabel(Lb_TxCt, rewards::Template("TIPS_8", "今日剩余%s次"),
                      Value(engine::FormatInt(_remainCount())));
    // The sound and the pulse, up to 1.1 and back in 0.3 seconds, mark a draw just gained; plain
    // refreshes stop here.
    if (!pulse || !Lb_TxCt) return;
    CommFun::PlaySound(Sound::TIMES_ADD);
    engine::Transform* t = Lb_TxCt->transform();
    engine::Sequence seq = engine::Tweens::Sequence();
    seq.Append(engine::Tweens::DOScale(t, 1.1f, 0.15f));
    seq.Append(engine::Tweens::DOScale(t, 1.f, 0.15f));
    seq.SetLink(this);
}

// One tick of the countdown. The target is an absolute server second, so each tick subtracts the
// current time and a late or skipped tick causes no drift.
void SurpriseBoxCompt::_countDown() {
    const int now = DataTimeHelper::ServerTime();
    if (countdown_._targetSec == 0) {
        const DateTime d = DataTimeHelper::GetTimeBySec(now);
        const bool entered = RuntimeData::IsSurpriseBoxCanEnter();
        // True when the sign-up was made on another day than today, so today's 20:00 is the one to
        // wait for.
        const bool windowToday =
            entered && DayNumber(DataTimeHelper::GetTimeBySec(EnterTime())) != DayNumber(d);
        if (windowToday && d.hour >= kWindowHour) {
            countdown_._targetSec = now;
        } else {
            // Seconds until 20:00 today. At 18:30:15 this is 3600 + 1740 + 45 = 5385, or 01:29:45.
            // After 20:00 it turns negative: 21:00:00 gives -3600, and with the added day 82800,
            // the 23 hours to tomorrow's opening.
            const int untilEight = (19 - d.hour) * 3600 + (59 - d.minute) * 60 + (60 - d.second);
            countdown_._targetSec = now + untilEight + (windowToday ? 0 : kDay);
        }
    }
    countdown_._remainSec = countdown_._targetSec - now;
    const std::string cd = rewards::Template("SURPRISE_ENTER_CD", "距离开盒：%s");
    if (countdown_._remainSec < 1) {
        countdown_.Stop();
        CommFun::SetLabel(Lb_CountDown, cd, Value("00:00:00"));
        // The sign-up is read again, since the target may have been set long before; without a
        // valid one the clock rests at zero and the buttons stay as they are.
        if (RuntimeData::IsSurpriseBoxCanEnter()) _showDrawBtn();
        return;
    }
    CommFun::SetLabel(Lb_CountDown, cd, Value(rewards::Clock(countdown_._remainSec)));
    countdown_.Keep(this, [this] { _countDown(); });
}

// ---------------------------------------------------------------- buttons

void SurpriseBoxCompt::onEnterClick() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    rewards::Submit("pb_sprs_bm_cl");
    engine::Ref<SurpriseBoxCompt> self(this);
    rewards::PlayVideo(SURPRISE_ENTER, [self](bool watched) {
        if (!watched) return;
        // Stored before the panel is looked up, so a watched video counts even if the panel has
        // gone meanwhile. The target is then cleared for the next tick to recompute.
        Storage::setInt(LOCALKEY::SURPRISE_BOX_ENTER_TIME, DataTimeHelper::ServerTime());
        if (SurpriseBoxCompt* box = self.get()) {
            box->_showBtns();
            box->countdown_._targetSec = 0;
        }
    });
}

void SurpriseBoxCompt::onAddClick() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    engine::Ref<SurpriseBoxCompt> self(this);
    rewards::PlayVideo(SUPRICEBOX_ADD_CT, [self](bool watched) {
        if (!watched) return;
        // As with the sign-up, the extra draw is saved first and the panel is merely refreshed if
        // it still exists.
        RingStorage::day().addInt(LOCALKEY::SBOX_TX_ADDITIONAL_CT, 1);
        if (SurpriseBoxCompt* box = self.get()) box->_updateRemainCount(true);
    });
}

void SurpriseBoxCompt::onOpen() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    // Checked before the video, so nobody watches one without a draw left.
    if (_remainCount() <= 0) {
        rewards::Submit(kResultId, "Rst", 1);
        rewards::Toast("次数不够,请明天再来!", 1.f);
        return;
    }
    engine::Ref<SurpriseBoxCompt> self(this);
    rewards::PlayVideo(SURPRISE_START, [self](bool watched) {
        if (!watched) {
            rewards::Submit(kResultId, "Rst", 2);
            return;
        }
        // The server is asked for a prize only after a fully watched video. If the panel is gone
        // when the answer comes, the answer is dropped and no draw is charged.
        VantrelSDK::SurpriseStart([self](const LotteryData& answer) {
            if (SurpriseBoxCompt* box = self.get()) box->_onDraw(answer);
        });
    });
}

void SurpriseBoxCompt::_onDraw(const LotteryData& answer) {
    if (answer.err || !answer.data.is_object()) {
        // The server gave no prize: nothing is granted and the draw is not used.
        rewards::Submit(kResultId, "Rst", 3);
        rewards::Toast("开盒失败，请稍后再试", 1.f);
        return;
    }
    const LotteryData& prize = answer;
    // A valid answer without awards still pays a locally drawn red-envelope amount, and that uses
    // up a draw.
    if (prize.awards() == 0) {
        rewards::Submit(kResultId, "Rst", 3);
        const int fen = RedBag::ins().getAmount();
        if (fen <= 0) {
            CommFun::LogErr("surprise box: no consolation amount could be drawn");
            return;
        }
        // The draw is charged only if the credit succeeded; the red-envelope branch below keeps
        // the same rule.
        if (_giveOutRedBag(fen)) _drawOver();
        return;
    }
    if (prize.objId() == 6) {
        engine::Ref<SurpriseBoxCompt> self(this);
        CommFun::GiveOutTX(
            1, prize.ttoken().value_or(""), prize.tx_act_id(), prize.tx_award_id(),
            prize.tx_amount(),
            CommFun::TXCallback::Owned(this, [self](const std::optional<std::string>& err) {
                SurpriseBoxCompt* box = self.get();
                if (!box) return;
                // The optional holds an error: empty means the withdrawal succeeded and the draw
                // is charged. On failure the view is rebuilt and the draw stays available.
                if (err) {
                    box->_initView();
                } else {
                    box->_drawOver();
                }
            }));
    } else if (prize.objId() == 4) {
        // The amount is checked against TopPrize. An empty result or a final amount of zero or
        // less ends the draw with a toast and no charge.
        std::optional<int> fen =
            rewards::CheckedPrizeFen(prize.data, "objCount", TopPrize(), "surprise box draw");
        // 0: the amount a red envelope draws.
        if (fen && *fen == 0) fen = RedBag::ins().getAmount();
        if (!fen || *fen <= 0) {
            rewards::Toast("开盒失败，请稍后再试", 1.f);
            return;
        }
        rewards::Submit(kResultId, "Rst", -1);
        if (_giveOutRedBag(*fen)) _drawOver();
    } else {
        // An unknown prize kind is logged and costs no draw.
        CommFun::LogErr("surprise box: prize kind " + engine::FormatInt(prize.objId()) +
                        " grants nothing");
    }
}

int SurpriseBoxCompt::TopPrize() {
    const ConfigData* config = VantrelSDK::Config();
    // The box's own cap is in whole yuan; without it the red-envelope bands bound a prize.
    const std::int64_t shown = config ? static_cast<std::int64_t>(config->MHAmount()) * 100 : 0;
    // Worked out in 64 bits and then clamped to int: 30,000,000 yuan would be 3,000,000,000 fen,
    // above the int limit of 2,147,483,647.
    if (shown > 0)
        return static_cast<int>(std::min<std::int64_t>(shown, std::numeric_limits<int>::max()));
    return rewards::TopBandFen();
}

bool SurpriseBoxCompt::_giveOutRedBag(int fen) {
    // The draw's video is over: the prize is kept from here on, even if the game dies before
    // its envelope closes.
    if (!rewards::CreditPrize(fen, "surprise box")) return false;
    rewards::PrizeEnvelope prize;
    prize.fen = fen;
    // Tells the envelope that the amount was paid above, so that opening it does not pay again.
    prize.alreadyCredited = true;
    rewards::OpenPrizeEnvelope(prize, rewards::ShareOpener(takeOpenerCallbacks()));
    return true;
}

// The order matters: count the draw, then test what is left, then rebuild. With a limit of 3 and 2
// used, this draw makes 3, nothing remains, the sign-up is removed and _initView offers a new one.
void SurpriseBoxCompt::_drawOver() {
    RingStorage::day().addInt(LOCALKEY::SURPRISE_DAILY_COUNT, 1);
    if (_remainCount() <= 0) Storage::removeStorage(LOCALKEY::SURPRISE_BOX_ENTER_TIME);
    _initView();
    _updateDrawBtn();
}

void SurpriseBoxCompt::OnDestroy() {
    // Stopped before the base teardown so that no tick runs on a dying panel.
    countdown_.Stop();
    Panel::OnDestroy();
}

// ---------------------------------------------------------------- HUD button

void SurpriseBtnCompt::Awake() {
    EventMgr::ins().register_(EVENT_KEY::INIT_OVER,
                              EventHandler::Bind(this, &SurpriseBtnCompt::onInit), this);
}

void SurpriseBtnCompt::Start() {
    if (VantrelSDK::IsLoaded) onInit(nullptr);
}

void SurpriseBtnCompt::OnDestroy() {
    // Must name the same event, object and method as in Awake to match that registration.
    EventMgr::ins().unRegister(EVENT_KEY::INIT_OVER,
                               EventHandler::Bind(this, &SurpriseBtnCompt::onInit), this);
    vp_Timer::Cancel(_timer);
}

// Any call settles the button's visibility. The red point and the loop start only when p is null
// and the button is shown; a call with a parameter ends after the visibility.
void SurpriseBtnCompt::onInit(const EventParam* p) {
    const ConfigData* cfg = VantrelSDK::Config();
    const bool shown = cfg && cfg->IsOpenMH() && CommFun::IsCanShow(BtnDefined::SurpriseBtn);
    gameObject()->SetActive(shown);
    if (p || !shown) return;
    _checkRedPoint();
    _loop();
}

// Each run arms the next one five seconds ahead. Cancelling the previous timer first keeps a
// repeated onInit from leaving two loops running. The loop also sends TIMER_TRIGGER, so changing
// its interval changes the pace for that event's listeners.
void SurpriseBtnCompt::_loop() {
    vp_Timer::Cancel(_timer);
    _timer = vp_Timer::In(kLoopSeconds, vp_Timer::Callback::Owned(this, [this] {
                              _loop();
                              _checkRedPoint();
                              EventMgr::ins().send(EVENT_KEY::TIMER_TRIGGER);
                          }));
}

void SurpriseBtnCompt::_checkRedPoint() {
    if (RedPoint) RedPoint->SetActive(SurpriseBoxCompt::IsDrawWindowOpen());
}

void SurpriseBtnCompt::onOpen() {
    rewards::Submit("pb_gk_sprs_icon");
    VantrelSDK::OpenSurpriseBox(nullptr, nullptr);
}

void SurpriseBtnCompt::onOpenWxTips() {
    CommFun::Log("打开小贴士");
    PanelMgr::ins().showUI<Panel>(PanelDefined::WxTipPanel);
    CommFun::PlaySound(Sound::BUTTON_CLICK);
}

}  // namespace vantrel
