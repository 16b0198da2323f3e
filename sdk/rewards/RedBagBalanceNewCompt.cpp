/*
 * Runs the newer withdrawal panel: the balance with its progress towards the target, the choice of
 * the next panel on a click, and a ticker of reward messages. Balance and target are both in fen,
 * and comparing them decides which buttons show and where a click leads. The ticker is a loop:
 * startRoll waits, roll moves two labels up, and its end callback places them again and restarts
 * the wait. initTicker stops a running loop before it starts one on new data.
 */
#include "sdk/rewards/RedBagBalanceNewCompt.h"

#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/REPORT_PB_EVENT.h"
#include "sdk/core/Report.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;

// Storage key of a flag: cleared when the entry panel opens with no entry time stored, set once
// the withdrawal panel has been opened.
constexpr std::string_view kGuogOpen = "GuogOpen";

std::string Yuan(int fen) {
    return CommFun::YuanF2Text(fen);
}

int TargetAmount() {
    // The hook may be unset; the target is then 0, which updateView treats as "no target".
    const auto& target = VantrelSDK::services().redBagTargetAmount;
    return target ? target() : 0;
}

void ShowObject(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

float LabelHeight(const engine::Ref<engine::Text>& label) {
    return label ? label->rectTransform()->sizeDelta.y : 0.f;
}

std::string TickerText(const LatestRewardInfo& info) {
    std::string tail = Language::G_YQ_SUCEESS();
    const std::string amount = CommFun::FormatNumber(info.amount, "F2");
    // The search goes on behind the inserted amount, so inserted text is not scanned again and the
    // loop ends. With the amount "5.00", "got %s" becomes "got 5.00".
    for (auto at = tail.find("%s"); at != std::string::npos;
         at = tail.find("%s", at + amount.size()))
        tail.replace(at, 2, amount);
    return info.Name + tail;
}

}  // namespace

bool RedBagBalanceNewCompt::belowTarget() const {
    return SDKManager::GetBalance() < TargetAmount();
}

void RedBagBalanceNewCompt::onInit() {
    updateView();
    _initList();
    // Shrunk once here so that the first onShow has something to grow; its tweens run to 1 from
    // whatever the scale is then.
    for (const auto& t : ScaleTransList)
        if (t) t->set_localScale(engine::Vector3::zero());
    initDayLimits();
    initTicker();
}

// Puts the panel in its final state at once and calls back before returning. True tells the caller
// that the opening was handled here, where the older panel answers false to keep the base pop-in.
bool RedBagBalanceNewCompt::ShowAnimation(Callback callback) {
    if (maskImg) maskImg->set_alpha(kMaskAlpha);
    if (ui) ui->set_localScale(engine::Vector3::one());
    if (rootGroup) rootGroup->set_alpha(1.f);
    if (uiGroup) uiGroup->set_alpha(1.f);
    if (callback) callback();
    return true;
}

void RedBagBalanceNewCompt::onShow() {
    if (SC_RedBagView) SC_RedBagView->set_enabled(true);
    CommFun::SetLabel(Lb_Title, Language::G_TX_RD());
    CommFun::SetLabel(Lb_Title1, Language::G_MY_QB());
    CommFun::SetLabel(Lb_BtnText, Language::G_BTN_T_1());
    reselect();
    // Tweens from an earlier show are stopped first, otherwise two could drive the same transform.
    for (auto& pop : pops_) pop.Kill();
    pops_.clear();
    // The delay follows the position in the list: entry 0 starts at once, entry 2 after two
    // staggers. A null entry is skipped but still leaves its gap.
    for (std::size_t i = 0; i < ScaleTransList.size(); ++i) {
        const auto& t = ScaleTransList[i];
        if (!t) continue;
        pops_.push_back(engine::Tweens::DOScale(t.get(), 1.f, kPopSeconds)
                            .SetEase(engine::Ease::OutBack)
                            .SetDelay(static_cast<float>(i) * kPopStagger)
                            .SetLink(this));
    }
}

void RedBagBalanceNewCompt::updateView() {
    const int balance = SDKManager::GetBalance();
    CommFun::SetLabel(Lb_Balance, Language::G_BALANCE1(),
                      std::optional<std::string_view>(CommFun::YuanF2Text(balance)));
    const int target = TargetAmount();
    // Keeps the division below from a zero target. Only the balance text is refreshed then;
    // progress, buttons and ad icons stay as they are.
    if (target <= 0) return;
    const float p = static_cast<float>(balance) / static_cast<float>(target);
    // Rounded down, so 29999 of 30000 fen shows 99%. The text is not capped: 45000 of 30000 shows
    // 150%.
    CommFun::SetLabel(Lb_Progress, std::to_string(static_cast<int>(std::floor(p * 100.f))) + "%");
    const bool below = balance < target;
    if (ProgressBar) {
        ProgressBar->set_fillAmount(p);
        // The parent is switched, so the whole bar disappears once the target is reached, not just
        // its fill.
        engine::Transform* bar = ProgressBar->transform()->parent();
        if (bar) bar->gameObject()->SetActive(below);
    }
    // The two buttons swap: sharing below the target, withdrawing from the target on.
    ShowObject(BtnShareFriend, below);
    ShowObject(ImageYuan, below);
    ShowObject(BtnTx2, !below);
    CommFun::SetLabel(Lb_BtnTxText, Language::G_TI_Y(),
                      std::optional<std::string_view>(CommFun::YuanF2Text(target)));
    const ConfigData* config = VantrelSDK::Config();
    const bool videoIcon = config && config->IsLadderTXNeedAd() && !config->IsHideVideoIcon();
    for (const auto& icon : AdIcons) SetShown(icon, videoIcon);
}

void RedBagBalanceNewCompt::onTaskUnfinished(int task) {
    const bool signedToday = RingStorage::day().getBool(LOCALKEY::IS_BALANCE_SGINED, false);
    // Task 1 has a message of its own when today's sign-in flag is already set; every other case
    // gets the text for its task number.
    UIMgr::ShowToastTip(
        task == 1 && signedToday ? Language::G_TIPS_19() : Language::G_RB_TASK_NOTC_TIPS(task),
        std::nullopt, kToastSeconds);
    reportTx(TxRst::TaskUnfinished, SelectedAmount());
}

// Below the target a prompt names the amount needed. From the target on, the stored entry time and
// the flag choose between the entry panel and the withdrawal panel.
void RedBagBalanceNewCompt::onTx2BtnClick() {
    const int target = TargetAmount();
    if (belowTarget()) {
        std::string content = Language::G_TX_TIPS();
        const std::string yuan = Yuan(target);
        for (auto at = content.find("%s"); at != std::string::npos;
             at = content.find("%s", at + yuan.size()))
            content.replace(at, 2, yuan);
        const std::string tips = Language::G_TX_TIPS2();
        // The texts are captured by value, so they stay valid even if the prompt is filled after
        // this method has returned.
        UIMgr::showUI(PanelDefined::PromptPanel, [content, tips](UIPanelAccess& prompt) {
            prompt.initPrompt(content, PanelMgr::kPromptFontSize, false, nullptr, nullptr);
            prompt.setPromptTips(tips, PanelMgr::kPromptFontSize);
        });
        return;
    }
    // 0 stands for "no entry yet". The time is not written here, so clicks keep leading to the
    // entry panel until it is stored elsewhere. Clearing the flag makes the isHourly test count
    // again after that.
    const int enter = Storage::getInt(LOCALKEY::GUOG_KILL_ENTER_TIME, 0);
    if (enter == 0) {
        UIMgr::showUI(PanelDefined::GuogKillEnter);
        Storage::setBool(kGuogOpen, false);
        return;
    }
    // The flag is tested first: once it is set, isHourly is no longer asked and the withdrawal
    // panel opens directly.
    if (!Storage::getBool(kGuogOpen, false) && !CommFun::isHourly(enter)) {
        UIMgr::showUI(PanelDefined::GuogKillEnter);
    } else {
        UIMgr::showUI(PanelDefined::GuogKillTxPanel);
        Storage::setBool(kGuogOpen, true);
    }
}

// One button with two roles: an invitation below the target, otherwise the same path as the
// withdraw button. The report is optional, and its absence does not stop the navigation.
void RedBagBalanceNewCompt::onShareToFriend() {
    vantrel::Report* report = VantrelSDK::Report();
    if (belowTarget()) {
        if (report) report->SubmitEvent(REPORT_PB_EVENT::CLICK_GUOGKILL_INVITE);
        UIMgr::showUI(PanelDefined::ScanCodePanel);
        return;
    }
    if (report) report->SubmitEvent(REPORT_PB_EVENT::CLICK_GUOGKILL_ENTERBTN);
    onTx2BtnClick();
}

// ---------------------------------------------------------------- ticker

void RedBagBalanceNewCompt::initTicker() {
    latestRewardData.clear();
    if (!VantrelSDK::ApprenticeData) return;
    latestRewardData = ApprenticeData(*VantrelSDK::ApprenticeData).allLogs;
    // Both halves of a running loop are stopped, the movement and the wait, so that two loops
    // never move the same labels.
    rollSeq_.Kill();
    vp_Timer::Cancel(_rollingTimer);
    _rollingTimer = nullptr;
    if (latestRewardData.empty()) {
        if (GameRewardLabel) GameRewardLabel->gameObject()->SetActive(false);
        if (NextGameRewardLabel) NextGameRewardLabel->gameObject()->SetActive(false);
        return;
    }
    placeLabels();
    // A single message stands still; rolling needs a second one.
    if (latestRewardData.size() > 1) startRoll();
}

void RedBagBalanceNewCompt::placeLabels() {
    if (latestRewardData.empty()) return;
    const int count = static_cast<int>(latestRewardData.size());
    // A new list may be shorter than the old one, so an index outside it starts again at 0.
    if (IndexLabel < 0 || IndexLabel >= count) IndexLabel = 0;
    if (GameRewardLabel) {
        GameRewardLabel->gameObject()->SetActive(true);
        GameRewardLabel->rectTransform()->anchoredPosition = {0, 0};
        CommFun::SetLabel(GameRewardLabel, TickerText(latestRewardData[IndexLabel]));
    }
    // Leaves the index on the lower label's message, which the next call puts on top. With three
    // messages the pairs are 0 and 1, 1 and 2, 2 and 0.
    IndexLabel = (IndexLabel + 1) % count;
    if (NextGameRewardLabel) {
        // One label height below, the distance roll moves both labels. The lower label ends where
        // the upper one began, so placing them again with the texts moved on shows no jump.
        NextGameRewardLabel->rectTransform()->anchoredPosition = {0, -LabelHeight(GameRewardLabel)};
        CommFun::SetLabel(NextGameRewardLabel, TickerText(latestRewardData[IndexLabel]));
    }
}

void RedBagBalanceNewCompt::startRoll() {
    vp_Timer::Cancel(_rollingTimer);
    _rollingTimer = vp_Timer::In(kRollSeconds, vp_Timer::Callback::Owned(this, [this] {
                                     // The timer has fired, so its handle is dropped before roll;
                                     // a later Cancel then does not get a spent one.
                                     _rollingTimer = nullptr;
                                     roll();
                                 }));
}

void RedBagBalanceNewCompt::roll() {
    // Both labels are needed; without one the loop ends here, since nothing calls startRoll again.
    if (!GameRewardLabel || !NextGameRewardLabel) return;
    GameRewardLabel->gameObject()->SetActive(true);
    NextGameRewardLabel->gameObject()->SetActive(true);
    const float h = LabelHeight(GameRewardLabel);
    engine::RectTransform* a = GameRewardLabel->rectTransform();
    engine::RectTransform* b = NextGameRewardLabel->rectTransform();
    rollSeq_ = engine::Tweens::Sequence();
    // Append and Join move the two labels together. Despite its name, _changeLabelMoveSpeed is
    // passed as the duration of the move.
    rollSeq_.Append(
        engine::Tweens::DOAnchorPosY(a, a->anchoredPosition.y + h, _changeLabelMoveSpeed));
    rollSeq_.Join(
        engine::Tweens::DOAnchorPosY(b, b->anchoredPosition.y + h, _changeLabelMoveSpeed));
    // Pauses as long as the move took, so a full cycle lasts kRollSeconds plus twice that
    // duration.
    rollSeq_.AppendInterval(_changeLabelMoveSpeed);
    // Holds a reference and tests it, so the loop stops quietly when the panel is gone.
    rollSeq_.AppendCallback([self = engine::Ref<RedBagBalanceNewCompt>(this)] {
        if (RedBagBalanceNewCompt* panel = self.get()) {
            panel->placeLabels();
            panel->startRoll();
        }
    });
    rollSeq_.SetLink(this);
}

}  // namespace vantrel
