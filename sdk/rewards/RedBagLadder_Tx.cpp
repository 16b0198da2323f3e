// RedBagLadder: the withdraw button, the reserved withdrawal with its video, the direct
// withdrawal, the review-mode payout and the bookkeeping of a paid tier.
#include <utility>

#include "engine/core/GameObject.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/StepStateData.h"
#include "sdk/core/SyncData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/ADBase.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/rewards/RedBagItem.h"
#include "sdk/rewards/RedBagLadder.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;

// Missing columns read as 0 instead of running past the row's end. The withdraw path uses column 1
// as the amount in fen, 5 and 6 as the activity and reward ids, and 11 as the tier id.
int Col(const RedBagLadder::Row& row, std::size_t i) {
    return i < row.size() ? CommFun::Str2Int(row[i]) : 0;
}

std::string Text(const RedBagLadder::Row& row, std::size_t i) {
    return i < row.size() ? row[i] : std::string();
}

std::string Yuan(int fen) {
    return CommFun::YuanF2Text(fen);
}

void Toast(const std::string& text, const std::optional<std::string>& value = std::nullopt) {
    UIMgr::ShowToastTip(text, value, RedBagLadder::kToastSeconds);
}

void ShowFailure() {
    PanelMgr::ins().ShowTXFail(RedBagLadder::kFailPanel, nullptr, nullptr);
}

}  // namespace

// The panel keeps only a weak pointer and the pending callbacks share the strong one, so IsBusy
// turns false by itself when the last callback holding the flow is destroyed. No exit path has to
// clear a flag, but each new asynchronous step must capture `flow`, or the button opens again too
// early.
RedBagLadder::Flow RedBagLadder::beginFlow() {
    Flow flow = std::make_shared<int>(0);
    flow_ = flow;
    return flow;
}

// Runs the refusals in a fixed order: busy, no selection, tier not yet next, unfinished task, day
// limit. Only then does it choose between the score payout, the reserved withdrawal with a video
// and the direct one. A flow is begun only when one of these really starts, so a refusal never
// blocks the button.
void RedBagLadder::onTxClick() {
    if (IsBusy()) {
        if (TXTime != 0) Toast(Language::G_TIPS_12(), std::string("3"));
        return;
    }
    if (!_currentSelectCfg) return;
    // Copied because recordPaid resets `_currentSelectCfg`, and the values below must outlast
    // that.
    const Row row = *_currentSelectCfg;
    const int tier = Col(row, 11);
    const int amount = Col(row, 1);

    if (_isPreItemOpt) {
        Toast(Language::G_TIPS_1());
        reportTx(TxRst::NotNext, amount);
        return;
    }
    // Judged now, not at the last refresh: the counters may have moved since.
    _fillTaskProgress();
    // -1 stands for no unfinished task; 0 to 2 index the task lines. Nothing is reported here, as
    // the reaction is left to the subclass.
    if (_firstNotCompletTask >= 0) {
        onTaskUnfinished(_firstNotCompletTask);
        return;
    }
    if (dayLimitReached()) {
        const ConfigData* config = VantrelSDK::Config();
        // Both a missing config and an unset text become empty here, and the built-in language
        // text then takes over.
        std::string text = config ? config->RedBagTxDayLimitTips().value_or("") : "";
        if (text.empty()) text = Language::G_DAILY_TX_LIMIT();
        PanelMgr::ins().ShowPromptDialog(text, nullptr, false);
        reportTx(TxRst::DayLimit, amount);
        return;
    }
    std::string actId = Text(row, 5);
    std::string rewardId = Text(row, 6);
    const int now = DataTimeHelper::getTimestamp();
    // Backs up the timer that normally clears TXTime after 3 seconds. With TXTime at 100, a tap at
    // 105 still finds it set (5 is not above 5), while a tap at 106 clears it.
    if (TXTime != 0 && now - TXTime > kTxStaleSeconds) TXTime = 0;

    const ConfigData* config = VantrelSDK::Config();
    // Decided before the balance check: the score payout neither needs a sufficient balance nor
    // sends a reservation or withdrawal.
    if (config && config->isScoreModel()) {
        _giveScore(beginFlow(), amount, tier);
        return;
    }
    // An exact match passes: 1000 fen covers a tier of 1000, 999 does not.
    if (SDKManager::GetBalance() < amount) {
        Toast(Language::G_TIPS_2(), Yuan(amount));
        reportTx(TxRst::LowBalance, amount);
        return;
    }
    // Tier 1 has its own switch and the other tiers share one. Without a config no video is asked
    // for.
    const bool needVideo =
        config && (tier == 1 ? config->IsLadderFirstTXNeedAd() : config->IsLadderTXNeedAd());
    if (needVideo) {
        const Videos& seam = videos();
        const bool ready = seam.ready ? seam.ready() : Ad::ins().IsRewardVideoReady();
        if (ready) {
            execTx(beginFlow(), std::move(actId), std::move(rewardId), amount, tier);
            return;
        }
        // Leaves before a flow exists, so the next tap is judged afresh.
        if (!canLoadVideo()) return;
        // Begun before the load so that further taps are refused while it runs. `loaded` carries
        // the flow on into execTx.
        Flow flow = beginFlow();
        engine::Ref<RedBagLadder> self(this);
        auto loaded = [self, flow, actId, rewardId, amount, tier] {
            if (RedBagLadder* panel = self.get())
                panel->execTx(flow, actId, rewardId, amount, tier);
        };
        if (seam.load) {
            seam.load(std::move(loaded));
        } else {
            Ad::ins().rewardVideo().Load(Ad::ins().rewardVideo().GetID(), std::move(loaded));
        }
        return;
    }
    // The flow may already be over when the server answers quickly; TXTime still holds off a
    // second direct withdrawal for the rest of the guard time.
    if (TXTime != 0) {
        Toast(Language::G_TIPS_12(), std::string("3"));
        return;
    }
    TXTime = now;
    // A timer left from an earlier withdrawal would otherwise clear the new TXTime before its 3
    // seconds are up.
    vp_Timer::Cancel(txTimer_);
    txTimer_ =
        vp_Timer::In(kTxGuardSeconds, vp_Timer::Callback::Owned(this, [this] { TXTime = 0; }));
    // The empty token marks a withdrawal made without a reservation.
    _tx(beginFlow(), std::move(actId), std::move(rewardId), amount, tier, "");
}

// Chains reservation, video and withdrawal, passing the reservation's token to `_tx`. `flow`
// travels through each callback to keep the button blocked. If the panel is gone at either step,
// or the video earns no reward, the chain simply ends and no withdrawal is sent.
void RedBagLadder::execTx(Flow flow, std::string actId, std::string rewardId, int amount,
                          int tier) {
    engine::Ref<RedBagLadder> self(this);
    VantrelSDK::WithTxReserve(
        actId, rewardId, amount,
        [self, flow, actId, rewardId, amount, tier](const TXResp& reserve) {
            RedBagLadder* panel = self.get();
            if (!panel) return;
            // No token means no withdrawal: the player is told now, not after a video.
            if (reserve.err || reserve.token.empty()) {
                ShowFailure();
                panel->reportTx(TxRst::NoToken, amount);
                return;
            }
            RedBagLadder::PlayVideo(
                static_cast<int>(AD_FROM::RBB_TX),
                [self, flow, actId, rewardId, amount, tier, token = reserve.token](bool rewarded) {
                    RedBagLadder* p = self.get();
                    if (!p || !rewarded) return;
                    p->_tx(flow, actId, rewardId, amount, tier, token);
                });
        });
}

void RedBagLadder::_tx(Flow flow, std::string actId, std::string rewardId, int amount, int tier,
                       std::string token) {
    engine::Ref<RedBagLadder> self(this);
    // Recorded as soon as the server pays, before the success panel: a panel that never
    // closes must not leave the tier open for a second withdrawal.
    auto paid = [self, amount, tier](const TXResp&) {
        if (RedBagLadder* panel = self.get()) {
            panel->reportTx(TxRst::Ok, amount);
            panel->recordPaid(tier);
        } else {
            RedBagLadder::RecordPaidWithoutPanel(tier);
        }
    };
    VantrelSDK::WithTX(actId, rewardId, amount, token, paid,
                       [self, flow, amount](const TXResp& resp) {
                           // Success is left to `paid`, so it gets no second report here.
                           if (!resp.err) return;
                           if (RedBagLadder* panel = self.get())
                               panel->reportTx(TxRst::RequestFailed, amount);
                           // Shown even when the panel has gone; only the report needs the panel.
                           ShowFailure();
                       });
}

// The video is the only condition here. Once rewarded, the tier is recorded first and the amount
// credited after, both even if the panel closed meanwhile. The credit is skipped when no balance
// service is set.
void RedBagLadder::_giveScore(Flow flow, int amount, int tier) {
    engine::Ref<RedBagLadder> self(this);
    PlayVideo(static_cast<int>(AD_FROM::RBB_TX), [self, flow, amount, tier](bool rewarded) {
        if (!rewarded) return;
        if (RedBagLadder* panel = self.get()) {
            panel->recordPaid(tier);
        } else {
            RedBagLadder::RecordPaidWithoutPanel(tier);
        }
        if (VantrelSDK::services().redBagAddBalance)
            VantrelSDK::services().redBagAddBalance(amount);
    });
}

void RedBagLadder::RecordPaidWithoutPanel(int tier) {
    RingStorage::day().addInt(LOCALKEY::RED_DAY_TX_CT, 1);
    // A non-zero tier moves the ladder: paying tier 3 adds its step and stores index 3. Tier 0
    // leaves the index alone and sets a flag in the day bag instead, so that mark belongs to the
    // current day. The day count above grows in both cases.
    if (tier != 0) {
        if (!VantrelSDK::StepData) VantrelSDK::StepData = std::make_shared<StepStateData>();
        VantrelSDK::StepData->AddStep(tier, 0);
        Storage::setInt(LOCALKEY::RED_TX_INDEX, tier);
    } else {
        RingStorage::day().setBool(LOCALKEY::RED_TX_DAYLY_SP, true);
    }
    SyncData::postStepStatus(nullptr, tier);
}

// Storage is updated first, through the same code that serves a closed panel, then the views. The
// selection and the hidden row are cleared before `_selectNextItem`, so the paid tier does not
// linger as the current one.
void RedBagLadder::recordPaid(int tier) {
    RecordPaidWithoutPanel(tier);
    if (_currentHideItem) _currentHideItem->gameObject()->SetActive(true);
    if (RedBagItem* view = RowView(tier)) view->updateView();
    _currentSelectCfg.reset();
    _currentHideItem = {};
    _selectNextItem();
}

}  // namespace vantrel
