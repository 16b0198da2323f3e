/*
 * Runs the target-amount event through three panels: progress towards the target, sign-up by
 * video, and withdrawal by tier. They pass state to each other through storage, not pointers: the
 * sign-up time and the GuogOpen flag. A finished video stores the time, the next full hour sets
 * the flag and opens the withdrawal panel, and a withdrawal that ends, well or badly, removes both
 * and uses up one of the day's tries. The player then starts again at the sign-up.
 */
#include "sdk/rewards/GuogKillCompt.h"

#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PromptCompt.h"
#include "sdk/panels/UIGray.h"
#include "sdk/rewards/RedBag.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;

constexpr std::string_view kGuogOpen = "GuogOpen";
constexpr std::string_view kFriendAmountPrefix = "ivAmount_";

// The view points into `text`, which has to live until the label is set; a temporary must not be
// kept this way.
std::optional<std::string_view> Value(const std::string& text) {
    return std::optional<std::string_view>(text);
}

// Rows are keyed by tier index. The code below reads field 1 as the level to pass and field 2 as
// the amount, and hands fields 3 and 4 to the withdrawal. Without a configuration there are no
// tiers.
std::optional<ConfigRecords> Tiers() {
    const ConfigData* cfg = VantrelSDK::Config();
    return cfg ? cfg->GuogContent() : std::nullopt;
}

std::string TargetYuan() {
    return rewards::Yuan(rewards::TargetAmount());
}

void SetText(const engine::Ref<engine::Text>& label, std::string_view key,
             std::string_view fallback, const std::string& value) {
    CommFun::SetLabel(label, rewards::Template(key, fallback), Value(value));
}

}  // namespace

// ---------------------------------------------------------------- routing

void GuogKillCompt::OpenWithdrawal() {
    // Zero means not signed up, because a sign-up stores the current timestamp and a finished
    // withdrawal removes it.
    const int enter = Storage::getInt(LOCALKEY::GUOG_KILL_ENTER_TIME, 0);
    if (enter == 0) {
        rewards::OpenPanel(PanelDefined::GuogKillEnter);
        // A leftover flag would let the player past the wait for the full hour right after the
        // next sign-up.
        Storage::setBool(kGuogOpen, false);
        return;
    }
    // Once a visit has got through, the flag keeps the withdrawal panel reachable whatever
    // isHourly answers later, until _clearState removes it.
    if (Storage::getBool(kGuogOpen, false) || CommFun::isHourly(enter)) {
        rewards::OpenPanel(PanelDefined::GuogKillTxPanel);
        Storage::setBool(kGuogOpen, true);
        return;
    }
    // Signed up but not open yet: the sign-up panel shows the time left.
    rewards::OpenPanel(PanelDefined::GuogKillEnter);
}

// ---------------------------------------------------------------- progress panel

bool GuogKillCompt::reached() const {
    // The exact target is enough, and a target of 0 counts as reached, in line with the full bar
    // in updateView.
    return rewards::Balance() >= rewards::TargetAmount();
}

void GuogKillCompt::Start() {
    // The credit of a friend or any other change of the balance refreshes the open panel.
    // OnDestroy has to name the same method and owner to take the handler out again.
    EventMgr::ins().register_(EVENT_KEY::UPDATE_RED_BALANCE,
                              EventHandler::Bind(this, &GuogKillCompt::updateView), this);
}

void GuogKillCompt::OnDestroy() {
    EventMgr::ins().unRegister(EVENT_KEY::UPDATE_RED_BALANCE,
                               EventHandler::Bind(this, &GuogKillCompt::updateView), this);
    Panel::OnDestroy();
}

void GuogKillCompt::onInit() {
    IsShowPushGame = true;
    updateView();
}

void GuogKillCompt::updateView(const EventParam*) {
    const int balance = rewards::Balance();
    const int target = rewards::TargetAmount();
    SetText(Lb_Balance, "BALANCE1", "余额：%s元", rewards::Yuan(balance));
    // The guard avoids a division by zero and shows a target of 0 as full.
    const double x = target > 0 ? static_cast<double>(balance) / target : 1.0;
    // Rounded down so that 100% does not appear too early: 2999 of 3000 gives 99%. The figure is
    // not capped, so 4500 of 3000 reads 150%.
    CommFun::SetLabel(Lb_Progress,
                      engine::FormatInt(static_cast<std::int64_t>(std::floor(x * 100))) + "%");
    if (ProgressBar) ProgressBar->set_fillAmount(static_cast<float>(x));
    const ConfigData* cfg = VantrelSDK::Config();
    // The button has no field of its own; it is found as the parent of its label, and hiding the
    // parent hides both.
    engine::GameObject* btnParent = Lb_BtnText && Lb_BtnText->transform()->parent()
                                        ? Lb_BtnText->transform()->parent()->gameObject()
                                        : nullptr;
    // With invitations open the button stays visible and its text tells whether it withdraws or
    // invites. Otherwise it appears only once the target is reached, and the remaining time is
    // shown until then.
    if (cfg && cfg->IsOpenFission()) {
        if (Lb_RemainTime) Lb_RemainTime->gameObject()->SetActive(false);
        if (btnParent) btnParent->SetActive(true);
        CommFun::SetLabel(Lb_BtnText, reached()
                                          ? rewards::Text("REDVIEW_FULL", "立即%t")
                                          : rewards::Text("REDVIEW_NOT_FULL", "邀请好友加速"));
    } else {
        if (Lb_RemainTime) Lb_RemainTime->gameObject()->SetActive(!reached());
        SetText(Lb_RemainTime, "REDVIEW_REMAIN_TIME", "活动剩余：%s",
                std::string(RedBag::RemainActivityTime));
        if (btnParent) btnParent->SetActive(reached());
    }
    // Rebuilt at each balance change, which is also when friends whose amount could not be drawn
    // earlier get another try.
    _initList();
    CommFun::SetLabel(Lb_Title, rewards::Text("TITLE_2", "满额%t"));
    CommFun::SetLabel(Lb_BtnTxText, "%t");
    SetText(Lb_TxTips, "REDVIEW_BALANCE_TIPS", "满%s元即可%t", TargetYuan());
}

// A friend's amount is drawn and credited once, then read back from storage under the friend's id.
// Listing the same friend again therefore changes nothing in the balance.
int GuogKillCompt::FriendAmount(const std::string& friendId) {
    const std::string key = std::string(kFriendAmountPrefix) + friendId;
    const std::string stored = Storage::getString(key, "");
    if (!stored.empty()) return CommFun::Str2Int(stored);
    // Stored before it is credited: the credit announces the balance, which lists the friends
    // again, and a friend must never be credited twice.
    const int amount = RedBag::ins().getAmount();
    if (amount <= 0) return 0;  // nothing could be drawn yet: tried again at the next listing
    Storage::setString(key, engine::FormatInt(amount));
    // Anything but the full amount counts as a failure. Removing the key makes the next listing
    // draw and credit anew; keeping it would show an amount the player never received.
    if (RedBag::ins().AddBalance(amount) != amount) {
        CommFun::LogErr("target event: the speed-up of a friend could not be credited");
        Storage::removeStorage(key);
        return 0;
    }
    return amount;
}

void GuogKillCompt::_initList() {
    if (!Ob_Content) return;
    // Works on a copy, because destroying a child changes the list being walked. The rows must be
    // gone at once, since _createItem places a new row by the number of children.
    const std::vector<engine::Transform*> old(Ob_Content->children().begin(),
                                              Ob_Content->children().end());
    for (engine::Transform* child : old) engine::Object::DestroyImmediate(child->gameObject());
    const RedBag::BaseConfig* redBag = RedBag::ins().Config();
    // The player's own row comes first and does not count towards kMaxFriends. It shows 0 while
    // there is no configuration.
    _createItem("我", redBag ? redBag->SelfSpeedUpAmount : 0, UserInfo::ins().userIcon);
    const auto& data = VantrelSDK::InvitChildrenData;
    if (!data || !data->is_object() || !data->contains("children") ||
        !(*data)["children"].is_array())
        return;
    // Counts rows made, not entries read, so entries without an id do not use up the limit.
    // Friends beyond the limit are not credited by this listing either, as FriendAmount is called
    // only for a row.
    int shown = 0;
    for (const auto& child : (*data)["children"]) {
        if (shown >= kMaxFriends) break;
        if (!child.is_object()) continue;
        // A numeric id is written out and a text id taken without quotes, so 42 and "42" lead to
        // the same key, ivAmount_42.
        const std::string id =
            child.contains("id")
                ? (child["id"].is_string() ? child["id"].get<std::string>() : child["id"].dump())
                : std::string();
        // Without an id there is no key to remember the credit by, so the friend is neither shown
        // nor credited.
        if (id.empty()) continue;
        const std::string name = child.value("Name", std::string());
        const std::string head = CommFun::UrlDeCode(child.value("Head", std::string()));
        _createItem(name, FriendAmount(id), head);
        ++shown;
    }
}

void GuogKillCompt::_createItem(const std::string& name, int amount, const std::string& icon) {
    engine::GameObject* row = engine::Templates::Instantiate(Pb_Item, Ob_Content.get());
    if (!row) return;
    row->transform()->set_localScale(engine::Vector3::one());
    // Rows stack downwards from the top of the list.
    if (engine::RectTransform* rt = row->rectTransform()) {
        // The new row is already among the children, hence the minus one. In a list 400 high with
        // rows of 80, the first centre is at 200 - 40 = 160 and the second at 80.
        const float index = static_cast<float>(Ob_Content->children().size() - 1);
        const float top = Ob_Content->gameObject()->rectTransform()->sizeDelta.y * 0.5f;
        rt->anchoredPosition = {0, top - (index + 0.5f) * rt->sizeDelta.y};
    }
    auto text = [row](const char* child) -> engine::Ref<engine::Text> {
        engine::Transform* t = row->transform()->Find(child);
        return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    };
    CommFun::SetLabel(text("name"), name);
    CommFun::SetLabel(text("amount"), engine::Concat({"+", rewards::Yuan(amount), "%y"}));
    (void)icon;
}

void GuogKillCompt::onTxBtnClick() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    // The balance is checked at the click, not taken from the last drawn view.
    if (reached()) {
        OpenWithdrawal();
        hide(false);
        return;
    }
    rewards::OpenPrompt(rewards::Template("TX_TIPS", "满%s元才能%t哦"), TargetYuan(), nullptr,
                        rewards::Text("TX_TIPS2", "邀请好友可加速"));
}

void GuogKillCompt::onShareToFriend() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    // Same way out as onTxBtnClick when the target is reached, but reported; below the target it
    // leads to the invitation code in place of a prompt.
    if (reached()) {
        rewards::Submit("pb_qt_tx_res");
        OpenWithdrawal();
        hide(false);
        return;
    }
    rewards::Submit("pb_qt_yq_cl");
    rewards::OpenPanel(PanelDefined::ScanCodePanel);
}

void GuogKillCompt::onOpenShoutu() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    rewards::OpenPanel(PanelDefined::ApprenticePanel);
}

void GuogKillCompt::onOpenHelp() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    const std::string text = rewards::Template("TIPS_4", "余额满%s元即可发起%t");
    const std::string target = TargetYuan();
    // Both strings are captured by value, so the setup does not depend on this function's locals.
    PanelMgr::ins().showUI<PromptCompt>(PanelDefined::PromptPanel, [text, target](PromptCompt& p) {
        p.init(text, target);
        p.setFontSize(kHelpFontSize, 0);
        p.setAlignment(engine::TextAnchor::MiddleLeft, engine::TextAnchor::MiddleCenter);
    });
}

// ---------------------------------------------------------------- sign-up panel

bool GuogKillEnterCompt::_isCanEnter() {
    // Tells only that a sign-up is stored; whether its hour has come is decided by the countdown
    // and by OpenWithdrawal.
    return Storage::getInt(LOCALKEY::GUOG_KILL_ENTER_TIME, 0) != 0;
}

// Without a configuration the limit is 0, so the result can be zero or negative; test it with <=
// 0, as _tx does.
int GuogKillEnterCompt::_remainCount() {
    const ConfigData* cfg = VantrelSDK::Config();
    return (cfg ? cfg->GuogKillCountLimit() : 0) -
           RingStorage::day().getValue<int>(LOCALKEY::GUOG_KILL_COUNT, 0);
}

void GuogKillEnterCompt::onInit() {
    countdown_._cdCount = 0;
    _initView();
}

void GuogKillEnterCompt::_initView() {
    _countDown();
    rewards::ShowAll(AdIcons, !rewards::VideoIconsHidden());
    const ConfigData* cfg = VantrelSDK::Config();
    rewards::SetShown(Btn_WxTips, cfg && cfg->IsOpenHelp());
    const bool entered = _isCanEnter();
    if (Btn_Enter) {
        // The button stays visible after sign-up but greyed and unclickable, so a second video
        // cannot overwrite the stored time.
        Btn_Enter->SetActive(true);
        if (auto* gray = Btn_Enter->GetComponent<UIGray>()) gray->set_isGray(entered);
        if (auto* button = Btn_Enter->GetComponent<engine::Button>())
            button->set_interactable(!entered);
    }
    CommFun::SetLabel(Lb_BtnState, entered ? rewards::Text("BTN_T_2", "已报名")
                                           : rewards::Text("BTN_T_1", "看视频报名"));
    CommFun::SetLabel(Lb_Tips2, rewards::Text("TIPS_26", "报名后整点开抢"));
    CommFun::SetLabel(Lb_BtnMoreText, rewards::Text("BTN_T_4", "更多游戏"));
    SetText(Lb_DailyRemainCount, "DAILY_LIMIT", "今日剩余次数：%s",
            engine::FormatInt(_remainCount()));
    SetText(Lb_Balance, "BALANCE3", "当前余额：%s元", rewards::Yuan(rewards::Balance()));
    SetText(Lb_AmountTips, "GUOG_AMOUNT_TIPS", "满%s元%t", TargetYuan());
}

// The target is fixed once as the next full hour, and each tick subtracts the clock from it, so
// late ticks do not add up. At 10:40:15 the target is 10:40:15 - 40 min - 15 s + 1 h = 11:00:00,
// with 1185 s left. Exactly on the hour it is a whole hour ahead.
void GuogKillEnterCompt::_countDown() {
    const int now = DataTimeHelper::getTimestamp();
    if (countdown_._targetSec == 0) {
        const DateTime local = DataTimeHelper::GetTimeBySec(now);
        countdown_._targetSec = now - local.minute * 60 - local.second + 3600;
    }
    countdown_._remainSec = countdown_._targetSec - now;
    // Not a test for zero, because a late tick can step over the exact second.
    if (countdown_._remainSec <= 0) {
        countdown_.Stop();
        _enterGuogKill();
        return;
    }
    CommFun::SetLabel(Lb_CountDown, rewards::Clock(countdown_._remainSec));
    countdown_.Keep(this, [this] { _countDown(); });
}

void GuogKillEnterCompt::_enterGuogKill() {
    // Reads the stored sign-up at the moment the hour strikes, so a player who signed up seconds
    // before still gets in.
    if (_isCanEnter()) {
        // Only a signed-up player's hour opens the withdrawal.
        Storage::setBool(kGuogOpen, true);
        hide(false);
        rewards::Submit("pb_qt_bm_cl", "Rst", 0);
        rewards::OpenPanel(PanelDefined::GuogKillTxPanel);
        return;
    }
    rewards::Submit("pb_qt_bm_cl", "Rst", 1);
    countdown_._cdCount = 0;
    // Zero makes _countDown compute the next hour. That target lies at least one second ahead, so
    // the two methods do not keep calling each other.
    countdown_._targetSec = 0;
    _countDown();
}

void GuogKillEnterCompt::onEnterClick() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    // The video can outlast the panel. The sign-up is stored in either case; only the redraw needs
    // the panel to be still there.
    engine::Ref<GuogKillEnterCompt> self(this);
    rewards::PlayVideo(GUOG_ENTER, [self](bool watched) {
        if (!watched) return;
        // Stored before _initView, which reads it to grey the button and change its text.
        Storage::setInt(LOCALKEY::GUOG_KILL_ENTER_TIME, DataTimeHelper::getTimestamp());
        if (GuogKillEnterCompt* panel = self.get()) panel->_initView();
    });
}

void GuogKillEnterCompt::onMoreGames() {
    // No handler is passed: watching this video does not sign the player up.
    rewards::PlayVideo(MORE_GAME, nullptr);
    CommFun::PlaySound(Sound::BUTTON_CLICK);
}

void GuogKillEnterCompt::onWxBtnClick() {
    rewards::OpenPanel(PanelDefined::WxTipPanel);
    CommFun::PlaySound(Sound::BUTTON_CLICK);
}

void GuogKillEnterCompt::OnDestroy() {
    // The tick captures a bare `this`, so it has to stop before the panel is torn down.
    countdown_.Stop();
    Panel::OnDestroy();
}

// ---------------------------------------------------------------- withdrawal panel

void GuogKillTxCompt::onInit() {
    tx_.Reset();
    _initView();
}

void GuogKillTxCompt::_initView() {
    rewards::ShowAll(AdIcons, !rewards::VideoIconsHidden());
    const ConfigData* cfg = VantrelSDK::Config();
    rewards::SetShown(Go_WxTipsBtn, cfg && cfg->IsOpenHelp());
    if (auto tiers = Tiers()) {
        for (const auto& [k, row] : *tiers) {
            // A tier outside the label list is skipped, so a longer configuration does no harm to
            // the template's fixed rows.
            if (k < 0 || static_cast<std::size_t>(k) >= Lbs_rewardCount.size()) continue;
            const auto i = static_cast<std::size_t>(k);
            // Checked separately, since the two label lists may differ in length.
            if (i < Lbs_taskTarget.size())
                SetText(Lbs_taskTarget[i], "GUOG_TASK_TIPS", "通过第%s关", rewards::Field(row, 1));
            SetText(Lbs_rewardCount[i], "HOURLY_REWARD", "%s元",
                    rewards::Yuan(rewards::FieldInt(row, 2)));
        }
    }
    // The tiers' buttons carry the withdraw word of the mode.
    for (std::size_t k = 0; k < Lbs_rewardCount.size(); ++k)
        if (engine::Transform* label =
                transform()->Find("UI/Body/Tier" + engine::FormatInt(k) + "/Btn_Tx/Text"))
            CommFun::SetLabel(label->gameObject()->GetComponent<engine::Text>(), "%t");
    SetText(Lb_RemainCount, "DAILY_LIMIT", "今日剩余次数：%s",
            engine::FormatInt(GuogKillEnterCompt::_remainCount()));
    SetText(Lb_Balance, "BALANCE3", "当前余额：%s元", rewards::Yuan(rewards::Balance()));
}

void GuogKillTxCompt::_tx(int index) {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    // Comes before every other check, so a second click during a running withdrawal cannot start
    // another or report a refusal.
    if (tx_.busy()) {
        ReservedWithdrawal::RefuseBusy();
        return;
    }
    // Kept in a local for the whole function, because `row` refers into it.
    const auto tiers = Tiers();
    if (!tiers || !tiers->count(index)) return;
    const std::vector<std::string>& row = tiers->at(index);
    const int amount = rewards::FieldInt(row, 2);
    // The day's limit is tested before the level, so a player who fails both is told about the
    // limit. Both refusals are reported with the tier's amount and leave the sign-up untouched.
    if (GuogKillEnterCompt::_remainCount() <= 0) {
        rewards::Toast("今日次数已用完，请明天再来", 1.f);
        ReservedWithdrawal::ReportOutcome(kReportId, ReservedWithdrawal::Outcome::Precondition,
                                          amount);
        return;
    }
    const int level = rewards::FieldInt(row, 1);
    // Compares the stored highest level with the tier's: a tier asking for level 20 opens at 20,
    // not at 21.
    if (Storage::getInt(LOCALKEY::MAX_LEVEL, 0) < level) {
        rewards::OpenPrompt(rewards::Template("GUOG_TASK_TIPS", "通过第%s关"),
                            engine::FormatInt(level));
        ReservedWithdrawal::ReportOutcome(kReportId, ReservedWithdrawal::Outcome::Precondition,
                                          amount);
        return;
    }
    // Exactly one of the two callbacks is meant to finish the attempt: success clears the state
    // and goes straight to the sign-up, failure does so by way of the failure dialog.
    const bool started = tx_.StartReported<GuogKillTxCompt>(
        this, kReportId, {amount, rewards::Field(row, 3), rewards::Field(row, 4)},
        [](GuogKillTxCompt& panel) {
            panel._clearState();
            panel._showEnterView();
        },
        [](GuogKillTxCompt& panel) { panel._txFail(); });
    (void)started;
}

// Both keys go together. If the flag stayed, a later sign-up would open the withdrawal without
// waiting for the hour.
void GuogKillTxCompt::_clearState() {
    Storage::removeStorage(kGuogOpen);
    Storage::removeStorage(LOCALKEY::GUOG_KILL_ENTER_TIME);
    RingStorage::day().addInt(LOCALKEY::GUOG_KILL_COUNT, 1);
}

// A failed attempt costs the sign-up and one of the day's tries, just as a successful one does.
// The state is cleared before the dialog opens, so leaving at the dialog does not keep the try.
void GuogKillTxCompt::_txFail() {
    _clearState();
    // The dialog may be closed after this panel is gone; the sign-up panel is then not opened from
    // here.
    engine::Ref<GuogKillTxCompt> self(this);
    PanelMgr::ins().ShowTXFail(PanelDefined::GuogKillTxPanel, nullptr, [self] {
        if (GuogKillTxCompt* panel = self.get()) panel->_showEnterView();
    });
}

// Shared end of both outcomes. The withdrawal panel is closed because its sign-up has just been
// used up.
void GuogKillTxCompt::_showEnterView() {
    hide(false);
    rewards::OpenPanel(PanelDefined::GuogKillEnter);
    CommFun::PlaySound(Sound::BUTTON_CLICK);
}

void GuogKillTxCompt::onWxBtnClick() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    rewards::OpenPanel(PanelDefined::WxTipPanel);
}

}  // namespace vantrel
