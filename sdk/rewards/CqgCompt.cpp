/*
 * Shows withdrawal tiers whose bars fill first by watched ads and then by the wdb balance, and a
 * watch-video button that rests for a random time after each video. A withdrawal goes from _tx
 * through tx_, and its success callback lowers wdb and redraws. The video button goes from
 * onShowADClick, usually by way of a dialog, to _showAD and then _countDown, which calls itself
 * once a second until _countDownEnd. _cdProgress holds the seconds left, so that onInit can resume
 * the rest period. CqgBtnCompt is the separate button that opens the panel and works out its own
 * visibility.
 */
#include "sdk/rewards/CqgCompt.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vendors/DirectAdClient.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/Tools.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PromptCompt.h"
#include "sdk/panels/UIGray.h"
#include "sdk/rewards/RewardsKit.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;
// Counts the dialogs shown today in the daily ring storage; it serves both the day limit and the
// choice of the line to show.
constexpr std::string_view kWdbShowCt = "WDBShowCt";
// Levels are displayed turned round: a level of 5 is shown as 20 - 5 = 15.
constexpr int kMaxLevel = 20;

// Callers treat a result of -1 as no level and display 0 for it.
int EcpmLevel(int ecpm) {
    return CommFun::Str2Int(CommFun::GetEcpmLv(ecpm, /*isStr=*/false));
}

}  // namespace

// ---------------------------------------------------------------- tiers

float CqgCompt::TierFill(const std::vector<std::string>& row, int watched, float wdbYuan) {
    // Field 4 is the share of the bar, in percent, that watching ads can fill. With 80 there and
    // 10 ads needed, 5 watched ads give 0.8 * 5 / 10 = 0.4.
    const float base = static_cast<float>(rewards::FieldInt(row, 4)) / 100.f;
    const float needed = CommFun::Str2Float(rewards::Field(row, 5));
    if (needed > static_cast<float>(watched)) return base * static_cast<float>(watched) / needed;
    const int amount = rewards::FieldInt(row, 1);
    // Guards the division below: a tier without a positive amount is full once its ads are
    // watched.
    if (amount <= 0) return 1.f;
    // The balance fills the rest: with a base of 0.8, an amount of 3000 fen and 15 yuan held, the
    // result is 0.8 + 0.2 * 0.5 = 0.9. A balance above the amount gives more than 1, so the caller
    // clamps it for display.
    return base + (1.f - base) * (wdbYuan * 100.f / static_cast<float>(amount));
}

void CqgCompt::_updateLv() {
    const int ecpm = Storage::getInt(LOCALKEY::ECPM, -1);
    const int a = EcpmLevel(ecpm);
    const int loaded = Storage::getInt(LOCALKEY::LOADED_AD_CT, 0);
    int b = 0;
    // The average needs at least one loaded ad; without any, the second number stays 0.
    if (loaded != 0) {
        const int sum = Storage::getInt(LOCALKEY::ECPM_COUNT, 1);
        // Integer division drops the fraction: a sum of 1000 over 3 ads gives 333.
        const int average = sum / loaded;
        CommFun::Log("_updateLv: " + engine::FormatInt(sum) + "," + engine::FormatInt(loaded) +
                     "," + engine::FormatInt(average));
        const int level = EcpmLevel(average);
        b = level == -1 ? 0 : kMaxLevel - level;
    }
    CommFun::SetLabel(
        Lb_Lv, "Lv." + engine::FormatInt(a == -1 ? 0 : kMaxLevel - a) + "," + engine::FormatInt(b));
}

void CqgCompt::_initView() {
    _updateLv();
    const ConfigData* cfg = VantrelSDK::Config();
    const auto tiers = cfg ? cfg->WDBContent() : std::nullopt;
    // The level label is already updated by now; without tiers the rows keep what they last
    // showed.
    if (!tiers) return;
    const int watched = Storage::getInt(LOCALKEY::SHOW_AD_CT, 0);
    const float wdb = UserInfo::ins().wdb();
    for (const auto& [k, row] : *tiers) {
        // The key doubles as the index into the widget arrays, so a negative one must go before
        // the cast to an unsigned type. Keys past the end of an array are skipped by the size
        // check at each use.
        if (k < 0) continue;
        const auto i = static_cast<std::size_t>(k);
        const std::string yuan = rewards::Yuan(rewards::FieldInt(row, 1));
        if (i < Lbs_rb.size()) CommFun::SetLabel(Lbs_rb[i], yuan + "%y");
        if (i < Lbs_pg.size())
            CommFun::SetLabel(Lbs_pg[i], "提 <color=#ff0000>" + yuan + "</color> %y");
        const float fill = TierFill(row, watched, wdb);
        const float shown = std::clamp(fill, 0.f, 1.f);
        if (i < Img_progress.size() && Img_progress[i]) {
            Img_progress[i]->set_fillAmount(shown);
            if (row.size() > 6) {
                // The block to show or hide is two levels above the progress image; if either
                // parent is missing, this step is skipped.
                engine::Transform* block = Img_progress[i]->transform()->parent();
                block = block ? block->parent() : nullptr;
                // Compares the unclamped fill, so a field 6 of 120 asks for a fill of 1.2, beyond
                // a full bar.
                if (block)
                    block->gameObject()->SetActive(fill * 100.f >= rewards::FieldInt(row, 6));
            }
        }
        // The cast drops the fraction, so a fill of 0.996 reads 99% and not 100%.
        if (i < Text_progress.size())
            CommFun::SetLabel(Text_progress[i],
                              engine::FormatInt(static_cast<int>(shown * 100.f)) + "%");
        if (i < Btn_tx.size() && Btn_tx[i]) {
            // The grey look and the button's response to presses are set separately and have to
            // change together; both open only at a full bar.
            Btn_tx[i]->set_isGray(shown < 1.f);
            if (auto* button = Btn_tx[i]->gameObject()->GetComponent<engine::Button>())
                button->set_interactable(shown >= 1.f);
        }
    }
}

void CqgCompt::_updateView(const EventParam*) {
    // Updates that arrive while the panel is inactive are dropped; onInit redraws everything
    // anyway.
    if (gameObject()->activeInHierarchy()) _initView();
}

void CqgCompt::Start() {
    EventMgr::ins().register_(EVENT_KEY::UPDATE_CQG,
                              EventHandler::Bind(this, &CqgCompt::_updateView), this);
}

void CqgCompt::OnDestroy() {
    EventMgr::ins().unRegister(EVENT_KEY::UPDATE_CQG,
                               EventHandler::Bind(this, &CqgCompt::_updateView), this);
    // A running cooldown would otherwise still have its next tick pending after the panel is gone.
    vp_Timer::Cancel(cdTimer_);
    Panel::OnDestroy();
}

void CqgCompt::onInit() {
    tx_.Reset();
    for (const auto& button : Btn_tx) {
        if (!button) continue;
        if (engine::Transform* label = button->transform()->Find("text"))
            CommFun::SetLabel(label->gameObject()->GetComponent<engine::Text>(), "%t");
    }
    _initView();
    // A cooldown left over from an earlier opening goes on from its last second. Zero has to take
    // the other branch, because _countDown(0) would draw a new cooldown.
    if (_cdProgress != 0) {
        _countDown(_cdProgress);
    } else {
        _countDownEnd();
    }
}

// ---------------------------------------------------------------- withdrawal

void CqgCompt::_tx(int index) {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    if (tx_.busy()) {
        ReservedWithdrawal::RefuseBusy();
        return;
    }
    const ConfigData* cfg = VantrelSDK::Config();
    const auto tiers = cfg ? cfg->WDBContent() : std::nullopt;
    // The lookup is checked first because at() throws for a missing key.
    if (!tiers || !tiers->count(index)) return;
    const std::vector<std::string>& row = tiers->at(index);
    const ReservedWithdrawal::Tier tier{rewards::FieldInt(row, 1), rewards::Field(row, 2),
                                        rewards::Field(row, 3)};
    // The callbacks run after this function has returned, so the amount is captured by value and
    // the panel is handed in as an argument.
    const bool started = tx_.StartReported<CqgCompt>(
        this, kReportId, tier,
        [amount = tier.amount](CqgCompt& panel) {
            // Subtracts from the balance as it is when the withdrawal succeeds, so changes made
            // since the press are kept. 2050 fen take off 20.5 yuan.
            UserInfo::ins().set_wdb(UserInfo::ins().wdb() - static_cast<float>(amount) / 100.f);
            panel._initView();
        },
        [](CqgCompt& panel) { panel._txFail(); });
    (void)started;
}

void CqgCompt::_txFail() {
    PanelMgr::ins().ShowTXFail(PanelDefined::CQGPanel, nullptr, nullptr);
}

// ---------------------------------------------------------------- watch-video button

std::optional<std::string> CqgCompt::_pickDialog() const {
    // The first matching row decides. Mode 0 matches unconditionally, a positive mode needs a
    // click rate above the threshold and a negative one a rate below it; a rate equal to the
    // threshold matches neither.
    const ConfigData* cfg = VantrelSDK::Config();
    const auto rows = cfg ? cfg->WDBPop() : std::nullopt;
    if (!rows) return std::nullopt;
    RingStorage& day = RingStorage::day();
    // The rate is in percent: 3 clicks on 40 shows give 7.5. With either count at 0 it is 0, which
    // also avoids dividing by zero.
    const int clicks = day.getValue<int>(LOCALKEY::VT_DAILY_CLICK_AD_CT, 0);
    const int shows = day.getValue<int>(LOCALKEY::VT_DAILY_SHOW_AD_CT, 0);
    const float rate = clicks == 0 || shows == 0
                           ? 0.f
                           : static_cast<float>(clicks) / static_cast<float>(shows) * 100.f;
    const int shownToday = day.getValue<int>(kWdbShowCt, 0);
    for (const auto& [key, row] : *rows) {
        (void)key;
        const int mode = rewards::FieldInt(row, 0);
        const float threshold = CommFun::Str2Float(rewards::Field(row, 1));
        const std::string text = rewards::Field(row, 2);
        if (mode == 0) {
            const std::vector<std::string> lines = engine::Split(text, "\n");
            // Without this check, lines.size() - 1 would wrap round to a huge index.
            if (lines.empty()) return text;
            // Fewer lines than dialogs today: the last line stays.
            const auto line =
                std::min<std::size_t>(static_cast<std::size_t>(shownToday), lines.size() - 1);
            return lines[line];
        }
        if ((mode > 0 && threshold < rate) || (mode < 0 && rate < threshold)) return text;
    }
    return std::nullopt;
}

void CqgCompt::onShowADClick() {
    const ConfigData* cfg = VantrelSDK::Config();
    if (!cfg || !cfg->WDBPop()) return;
    RingStorage& day = RingStorage::day();
    // With a limit of 3, three dialogs may appear in a day; after that a click leads straight to
    // the video.
    if (day.getValue<int>(kWdbShowCt, 0) >= cfg->WDBPopDayLimit()) {
        _showAD();
        return;
    }
    const std::optional<std::string> text = _pickDialog();
    // When no row matches, the click ends here, with neither dialog nor video.
    if (!text) return;
    day.addInt(kWdbShowCt, 1);
    engine::Ref<CqgCompt> self(this);
    PanelMgr::ins().ShowPromptDialog(
        *text,
        [self](PromptCompt& prompt) {
            prompt.hide(true);
            // The video waits until the prompt has had time to close. The panel may go in the
            // meantime, hence the check of self inside the timer.
            vp_Timer::In(kDialogVideoDelay, vp_Timer::Callback([self] {
                             if (CqgCompt* panel = self.get()) panel->_showAD();
                         }));
        },
        true);
}

void CqgCompt::_showAD() {
    engine::Ref<CqgCompt> self(this);
    engine::DirectAdClient::Post([self] {
        // The result is ignored: the cooldown starts whether or not the video earned its reward.
        // The 0 asks _countDown to draw a length.
        rewards::PlayVideo(CQG_TX, [self](bool) {
            if (CqgCompt* panel = self.get()) panel->_countDown(0);
        });
    });
}

int CqgCompt::DrawCoolDown() {
    const ConfigData* cfg = VantrelSDK::Config();
    const auto limits = cfg ? cfg->WDBShowLimit() : std::nullopt;
    int low = kDefaultCdLow, high = kDefaultCdHigh;
    if (limits && !limits->empty()) {
        // A single value fixes both ends, so {30} always gives 30, and a reversed pair such as
        // {90, 60} is read as 60 to 90.
        low = (*limits)[0];
        high = limits->size() > 1 ? (*limits)[1] : low;
        if (high < low) std::swap(low, high);
    }
    return Tools::rangeInt(low, high);
}

// A target of 0 means a new cooldown; any other value is the number of seconds left. From 3 the
// label shows 3, 2 and 1, one second each, before the button opens again.
void CqgCompt::_countDown(int target) {
    if (target == 0) target = DrawCoolDown();
    if (Btn_ShowADBtn) {
        Btn_ShowADBtn->set_interactable(false);
        if (auto* gray = Btn_ShowADBtn->gameObject()->GetComponent<UIGray>())
            gray->set_isGray(true);
    }
    if (Lbs_CD) {
        Lbs_CD->gameObject()->SetActive(true);
        CommFun::SetLabel(Lbs_CD, target);
    }
    _cdProgress = target;
    // Only one chain of ticks may run; a second one would overwrite the label and _cdProgress with
    // its own count.
    vp_Timer::Cancel(cdTimer_);
    cdTimer_ = vp_Timer::In(1.f, vp_Timer::Callback::Owned(this, [this, target] {
                                // Stopping at 1 keeps the recursive call from passing 0, which
                                // would start a fresh cooldown without end.
                                if (target > 1) {
                                    _countDown(target - 1);
                                } else {
                                    _countDownEnd();
                                }
                            }));
}

void CqgCompt::_countDownEnd() {
    vp_Timer::Cancel(cdTimer_);
    if (Lbs_CD) Lbs_CD->gameObject()->SetActive(false);
    if (Btn_ShowADBtn) {
        Btn_ShowADBtn->set_interactable(true);
        if (auto* gray = Btn_ShowADBtn->gameObject()->GetComponent<UIGray>())
            gray->set_isGray(false);
    }
    _cdProgress = 0;
}

// ---------------------------------------------------------------- HUD button

void CqgBtnCompt::Awake() {
    // The subscriptions last until OnDestroy and not just while the button is visible: _refresh
    // may deactivate this object, and a later event is what leads to the next check.
    for (std::string_view id :
         {EVENT_KEY::INIT_OVER, EVENT_KEY::UPDATE_USERINFO, EVENT_KEY::CHILD_COUNT_CHANGED})
        EventMgr::ins().register_(id, EventHandler::Bind(this, &CqgBtnCompt::onUpdateView), this);
}

void CqgBtnCompt::Start() {
    // If the SDK finished loading earlier, INIT_OVER may already have been sent, so the first
    // check is made here.
    if (VantrelSDK::IsLoaded) _refresh();
}

void CqgBtnCompt::OnDestroy() {
    for (std::string_view id :
         {EVENT_KEY::INIT_OVER, EVENT_KEY::UPDATE_USERINFO, EVENT_KEY::CHILD_COUNT_CHANGED})
        EventMgr::ins().unRegister(id, EventHandler::Bind(this, &CqgBtnCompt::onUpdateView), this);
}

void CqgBtnCompt::onClick() {
    CommFun::Log("打开储钱罐");
    PanelMgr::ins().showUI<Panel>(PanelDefined::CQGPanel);
    CommFun::PlaySound(Sound::BUTTON_CLICK);
}

void CqgBtnCompt::onUpdateView(const EventParam*) {
    // Each event starts its own delayed refresh, so two events close together lead to two;
    // _refresh reads everything anew, which makes the repeat harmless.
    vp_Timer::In(kRefreshDelay, vp_Timer::Callback::Owned(this, [this] { _refresh(); }));
}

void CqgBtnCompt::_refresh() {
    const ConfigData* cfg = VantrelSDK::Config();
    if (!cfg) return;
    const bool canShow = CommFun::IsCanShow(BtnDefined::CQGBtn);
    engine::GameObject* go = gameObject();
    // The first switch that is on decides: open to everyone, only to players with a non-empty pid,
    // or only to those with at least one apprentice. With none on, the object keeps its current
    // state.
    if (cfg->IsOpenCQG()) {
        go->SetActive(canShow);
    } else if (cfg->IsOpenCQGForChildren()) {
        go->SetActive(!UserInfo::ins().pid().empty() && canShow);
    } else if (cfg->IsOpenCQGForParent()) {
        // An unknown count hides the button just as a count of 0 does.
        const std::optional<int> children = RuntimeData::ApprenticeCount();
        go->SetActive(children && *children >= 1 && canShow);
    }
    if (!go->activeSelf()) return;
    // This last test can only hide a button that passed the switches. If 10 ads and 1 withdrawal
    // are required, 10 ads with no successful withdrawal still hide it.
    const bool ready =
        canShow && Storage::getInt(LOCALKEY::SHOW_AD_CT, 0) >= cfg->RequestCQGRewardAdsCount() &&
        Storage::getInt(LOCALKEY::TX_SUC_CT, 0) >= cfg->RequestCQGDrawCount();
    go->SetActive(ready);
}

}  // namespace vantrel
