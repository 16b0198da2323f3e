/*
 * Runs the hourly cash event as two panels that hand over to each other through stored values and
 * events. A watched sign-up video stores a time; once that is set, the end of the countdown opens
 * the withdrawal panel instead of starting the next hour. There, each finished attempt, paid or
 * failed, raises a stored count of used attempts. When none are left, the event's keys are removed
 * and a message sends the player back to the sign-up panel. Because this state lives in storage,
 * it outlasts either panel.
 */
#include "sdk/rewards/HourlyKillCompt.h"

#include <algorithm>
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
#include "sdk/core/Tools.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/rewards/SignInCompt.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;

// Set whenever a countdown reaches the full hour, with or without a sign-up, and removed together
// with the other event keys in _clearState.
constexpr std::string_view kHourlyOpen = "HourlyOpen";

// Tier rows keyed by tier index, or nothing without a config. Column 1 is the required number of
// sign-in days, column 2 the amount in fen; columns 3 and 4 are passed on to the withdrawal.
std::optional<ConfigRecords> Tiers() {
    const ConfigData* cfg = VantrelSDK::Config();
    return cfg ? cfg->HourlyContent() : std::nullopt;
}

int BaseCount() {
    const ConfigData* cfg = VantrelSDK::Config();
    return cfg ? cfg->HourlyBaseCount() : 0;
}

// The result only points into the given string. Callers pass temporaries, which live until the end
// of the full statement, so use it directly as an argument and do not store it.
std::optional<std::string_view> Value(const std::string& text) {
    return std::optional<std::string_view>(text);
}

}  // namespace

// ---------------------------------------------------------------- sign-up panel

int HourlyEnterCompt::_remainCount() {
    // Used attempts are not subtracted here, unlike in HourlyKillCompt::_remainCount. With a base
    // of 3, two extra and one used, this gives 5 and the other gives 4.
    return BaseCount() + Storage::getInt(LOCALKEY::HOURLY_TX_ADDITIONAL_CT, 0);
}

// The stored sign-up time serves as a flag: a missing key reads as 0, meaning not signed up. Its
// age is not checked, so a sign-up holds until _clearState removes it.
bool HourlyEnterCompt::_isCanEnter() {
    return Storage::getInt(LOCALKEY::HOURLY_KILL_ENTER_TIME, 0) != 0;
}

void HourlyEnterCompt::Start() {
    EventMgr::ins().register_(kInitEnterView,
                              EventHandler::Bind(this, &HourlyEnterCompt::_initView), this);
}

void HourlyEnterCompt::OnDestroy() {
    EventMgr::ins().unRegister(kInitEnterView,
                               EventHandler::Bind(this, &HourlyEnterCompt::_initView), this);
    countdown_.Stop();
    Panel::OnDestroy();
}

void HourlyEnterCompt::onInit() {
    IsShowPushGame = true;
    countdown_._cdCount = 0;
    _initView();
}

// Also handles kInitEnterView, so a completed sign-up swaps the two buttons at the bottom while
// the panel stays open.
void HourlyEnterCompt::_initView(const EventParam*) {
    rewards::ShowAll(AdIcons, !rewards::VideoIconsHidden());
    // The headline shows the largest tier: amounts of 30, 100 and 200 give 200. Without a config
    // it stays 0.
    int maxAmount = 0;
    if (auto tiers = Tiers())
        for (const auto& [k, row] : *tiers)
            maxAmount = std::max(maxAmount, rewards::FieldInt(row, 2));
    CommFun::SetLabel(Lb_AmountTips, rewards::Template("HOURLY_MAX_AMOUNT", "最高可%t%s元"),
                      Value(rewards::Yuan(maxAmount)));
    _countDown();
    CommFun::SetLabel(Lb_BottomTips, rewards::Text("TIPS_3", "报名后整点开抢"));
    CommFun::SetLabel(Lb_BottomTxTips, rewards::Text("TIPS_21", "整点准时开放%t"));
    CommFun::SetLabel(Lb_RightUpTips, rewards::Text("TIPS_22", "每小时一场"));
    CommFun::SetLabel(Lb_MoreGamesBtn, "增加%t次数");
    rewards::SetShown(Btn_Enter, !_isCanEnter());
    rewards::SetShown(Btn_MoreGames, _isCanEnter());
    _updateRemainCount(false);
}

void HourlyEnterCompt::_updateRemainCount(bool pulse) {
    CommFun::SetLabel(Lb_DailyRemainCount,
                      rewards::Template("HOURLY_ENTER_COUNT_TIPS", "可%t次数：%s"),
                      Value(engine::FormatInt(_remainCount())));
    // The sound and the short swell to 1.1 and back are for a count that has just grown; a plain
    // redraw passes false and stops here.
    if (!pulse || !Lb_DailyRemainCount) return;
    CommFun::PlaySound(Sound::TIMES_ADD);
    engine::Transform* t = Lb_DailyRemainCount->transform();
    engine::Sequence seq = engine::Tweens::Sequence();
    seq.Append(engine::Tweens::DOScale(t, 1.1f, 0.15f));
    seq.Append(engine::Tweens::DOScale(t, 1.f, 0.15f));
    seq.SetLink(this);
}

void HourlyEnterCompt::_countDown() {
    const int now = DataTimeHelper::getTimestamp();
    // The target is worked out once and then kept. Deriving it on every tick would always give a
    // time in the future, and the countdown would never end.
    if (countdown_._targetSec == 0) {
        const DateTime local = DataTimeHelper::GetTimeBySec(now);
        // Goes back to the start of the current local hour and adds one hour. At 14:20:30 that is
        // now - 1200 - 30 + 3600, which is 15:00:00 with 2370 seconds left; at exactly 14:00:00 a
        // full 3600 remain.
        countdown_._targetSec = now - local.minute * 60 - local.second + 3600;
    }
    countdown_._remainSec = countdown_._targetSec - now;
    CommFun::SetLabel(Lb_CountDown, rewards::Template("HOURLY_ENTER_CD", "距离开抢：%s"),
                      Value(rewards::Clock(countdown_._remainSec)));
    if (countdown_._remainSec <= 0) {
        countdown_.Stop();
        Storage::setBool(kHourlyOpen, true);
        _enterHourlyKill();
        return;
    }
    countdown_.Keep(this, [this] { _countDown(); });
}

void HourlyEnterCompt::_enterHourlyKill() {
    // A signed-up player moves on to the withdrawal panel; anyone else stays here for the next
    // hour.
    if (_isCanEnter()) {
        hide(false);
        rewards::OpenPanel(PanelDefined::HourlyKillPanel);
        return;
    }
    countdown_._cdCount = 0;
    // Zero makes _countDown derive a new target. That target is at least one second ahead, so the
    // nested call does not end up here again; with the old target kept, the two methods would call
    // each other without end.
    countdown_._targetSec = 0;
    _countDown();
}

void HourlyEnterCompt::onEnterClick() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    if (_remainCount() <= 0) return;
    rewards::Submit("pb_ms_bm_cl");
    // The callback captures no panel, so the sign-up is stored even if this one has closed during
    // the video. The time must be written before the event is sent, because _initView reads it to
    // choose the button.
    rewards::PlayVideo(HOURLY_ENTER, [](bool watched) {
        if (!watched) return;
        Storage::setInt(LOCALKEY::HOURLY_KILL_ENTER_TIME, DataTimeHelper::getTimestamp());
        EventMgr::ins().send(kInitEnterView);
    });
}

void HourlyEnterCompt::onMoreGames() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    engine::Ref<HourlyEnterCompt> self(this);
    rewards::PlayVideo(HOURLY_ADD_CT, [self](bool watched) {
        // The extra attempt is credited before the panel is looked up, so it counts even if the
        // panel is gone; only the label update needs the panel.
        if (watched) Storage::addInt(LOCALKEY::HOURLY_TX_ADDITIONAL_CT, 1);
        if (HourlyEnterCompt* panel = self.get()) panel->_updateRemainCount(watched);
    });
}

// ---------------------------------------------------------------- withdrawal panel

int HourlyKillCompt::_remainCount() {
    return BaseCount() + Storage::getInt(LOCALKEY::HOURLY_TX_ADDITIONAL_CT, 0) -
           Storage::getInt(LOCALKEY::HOURLY_TX_CT, 0);
}

// Amounts are in fen. Of the eleven possible draws, 0 to 10, nine win for amounts up to 50, seven
// for amounts up to 150 and three above that.
int HourlyKillCompt::ScoreThreshold(int amount) {
    if (amount <= 50) return 2;
    if (amount <= 150) return 4;
    return 8;
}

int HourlyKillCompt::ScoreDraw() {
    return Tools::rangeInt(0, kScoreDrawTop);
}

void HourlyKillCompt::Start() {
    EventMgr::ins().register_(kShowEnterView,
                              EventHandler::Bind(this, &HourlyKillCompt::_onShowEnterView), this);
}

void HourlyKillCompt::OnDestroy() {
    EventMgr::ins().unRegister(kShowEnterView,
                               EventHandler::Bind(this, &HourlyKillCompt::_onShowEnterView), this);
    Panel::OnDestroy();
}

void HourlyKillCompt::onInit() {
    tx_.Reset();
    // Without this, a panel set up again before a review video has reported back would refuse
    // every tap as busy.
    scoring_ = false;
    _initView();
}

void HourlyKillCompt::_initView() {
    rewards::ShowAll(AdIcons, !rewards::VideoIconsHidden());
    if (auto tiers = Tiers()) {
        for (const auto& [k, row] : *tiers) {
            // Tier keys come from the config, so keys without a label are skipped. The sign is
            // tested first because a negative key would turn into a huge index in the cast.
            if (k < 0 || static_cast<std::size_t>(k) >= Lbs_rewardCount.size()) continue;
            const auto i = static_cast<std::size_t>(k);
            if (i < Lbs_taskTarget.size())
                CommFun::SetLabel(Lbs_taskTarget[i],
                                  rewards::Template("HOURLY_TASK_TIPS", "签到%s天"),
                                  Value(rewards::Field(row, 1)));
            CommFun::SetLabel(Lbs_rewardCount[i], rewards::Template("HOURLY_REWARD", "%s元"),
                              Value(rewards::Yuan(rewards::FieldInt(row, 2))));
        }
    }
    if (Lb_RemainCount) Lb_RemainCount->gameObject()->SetActive(true);
    CommFun::SetLabel(Lb_RemainCount, rewards::Template("HOURLY_COUNT_TIPS", "剩余%t次数：%s"),
                      Value(engine::FormatInt(_remainCount())));
}

// The checks run in a fixed order: busy, tier present, review mode, sign-in days. Being turned
// away by one of them uses no attempt, and review mode branches off before the sign-in days are
// looked at.
void HourlyKillCompt::_tx(int index) {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    if (isTxing()) {
        ReservedWithdrawal::RefuseBusy();
        return;
    }
    const auto tiers = Tiers();
    if (!tiers || !tiers->count(index)) return;
    const std::vector<std::string>& row = tiers->at(index);
    const int amount = rewards::FieldInt(row, 2);
    const ConfigData* cfg = VantrelSDK::Config();
    if (cfg && cfg->isScoreModel()) {
        _showScoreRewardView(amount);
        return;
    }
    const int days = rewards::FieldInt(row, 1);
    if (SignInCompt::SignedDays() < days) {
        rewards::OpenPrompt(rewards::Template("HOURLY_TASK_UNDONE_TIPS", "需累计签到%s天才能%t"),
                            engine::FormatInt(days),
                            [] { rewards::OpenPanel(PanelDefined::SignInPanel); });
        ReservedWithdrawal::ReportOutcome(kReportId, ReservedWithdrawal::Outcome::Precondition,
                                          amount);
        return;
    }
    // Marks that a withdrawal was tapped today, before its outcome is known; it does not mean that
    // money was paid.
    RingStorage::day().setBool(LOCALKEY::IS_HOURLY_TX, true);
    EventMgr::ins().send(EVENT_KEY::HOURLY_TX_CLICK);
    // Both outcomes use up one attempt: success through _clearState directly, failure through
    // _txFail.
    const bool started = tx_.StartReported<HourlyKillCompt>(
        this, kReportId, {amount, rewards::Field(row, 3), rewards::Field(row, 4)},
        [](HourlyKillCompt& panel) {
            if (panel._clearState()) _showEnterView();
        },
        [](HourlyKillCompt& panel) { panel._txFail(); });
    (void)started;
}

void HourlyKillCompt::_txFail() {
    // The attempt is used before the failure panel opens. Its callback carries only this flag and
    // calls a static method, so it does not depend on the panel still existing.
    const bool last = _clearState();
    PanelMgr::ins().ShowTXFail(PanelDefined::HourlyKillPanel, nullptr, [last] {
        if (last) _showEnterView();
    });
}

bool HourlyKillCompt::_clearState() {
    // Counted first so that the redraw shows the new number, and redrawn before the keys are
    // removed so that the last attempt shows 0 and not the refilled base. With a base of 1 and one
    // extra, the first call leaves 1 and returns false; the second reaches 0 and resets.
    Storage::addInt(LOCALKEY::HOURLY_TX_CT, 1);
    _initView();
    if (_remainCount() > 0) return false;
    // These keys go together. A leftover used count would eat into the next sign-up's attempts,
    // and a leftover sign-up time would let the player skip signing up.
    for (std::string_view key : {LOCALKEY::HOURLY_TX_ADDITIONAL_CT, LOCALKEY::HOURLY_TX_CT,
                                 LOCALKEY::HOURLY_KILL_ENTER_TIME, std::string_view(kHourlyOpen)})
        Storage::removeStorage(key);
    return true;
}

void HourlyKillCompt::_showScoreRewardView(int amount) {
    scoring_ = true;
    engine::Ref<HourlyKillCompt> self(this);
    rewards::PlayVideo(HOURLY_TX, [self, amount](bool watched) {
        HourlyKillCompt* panel = self.get();
        // If the panel is gone, nothing is drawn, credited or counted.
        if (!panel) return;
        panel->scoring_ = false;
        // An unfinished video makes no draw and is treated as a loss, so it uses an attempt too.
        // For an amount of 100 the threshold is 4: a draw of 4 wins, a 3 does not.
        const bool win = watched && ScoreDraw() >= ScoreThreshold(amount);
        if (!win) {
            panel->_txFail();
            return;
        }
        // The video is over: the points are kept from here on, even if the game dies before
        // the envelope closes.
        rewards::PrizeEnvelope prize;
        prize.alreadyCredited = rewards::CreditPrize(amount, "hourly review draw");
        // The envelope carries the amount only if the credit went through, otherwise 0.
        prize.fen = prize.alreadyCredited ? amount : 0;
        // On a win the attempt is counted in this later callback, not at the credit above, so the
        // panel is looked up once more.
        rewards::OpenPrizeEnvelope(prize, {nullptr, [self] {
                                               HourlyKillCompt* p = self.get();
                                               if (p && p->_clearState()) _showEnterView();
                                           }});
    });
}

// Static, so callbacks without a panel can use it; the hide and the switch happen in
// _onShowEnterView of the listening panel.
void HourlyKillCompt::_showEnterView() {
    EventMgr::ins().send(kShowEnterView);
}

void HourlyKillCompt::_onShowEnterView(const EventParam*) {
    hide(false);
    rewards::OpenPanel(PanelDefined::HourlyKillEnterPanel);
}

}  // namespace vantrel
