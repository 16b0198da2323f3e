/*
 * Runs a daily sign-in grid: watching enough videos in a day signs that day, and its prize can
 * then be claimed as a balance credit or a cash withdrawal. onInit builds the cells and picks
 * TodayInfo, which has to happen before progress and status are drawn from it. Video counts flow
 * through updateProgress into signSuc, while taps on the main button or a cell end in
 * receiveSignInAward, and from there in one of two payout paths. Panel and cells share their state
 * through storage: a counter that runs one ahead of the days signed, a flag for today in the day
 * ring, and a paid flag for each day number.
 */
#include "sdk/rewards/SignInCompt.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/text/Numbers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/UIGray.h"
#include "sdk/rewards/RewardsKit.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;

constexpr int kColumns = 5;
constexpr engine::Vector2 kCellStep{120, 114};
constexpr float kFirstRowY = 285.f;

// The key is built from the sign-in day number, not from a date, so day 7 has one paid flag
// however many calendar days it took to reach it.
std::string PaidKey(int day) {
    return std::string(LOCALKEY::SIGN_REWARD_STATE) + engine::FormatInt(day);
}

void Show(engine::Transform* parent, const char* child, bool shown) {
    if (!parent) return;
    if (engine::Transform* t = parent->Find(child)) t->gameObject()->SetActive(shown);
}

}  // namespace

// A day found in the cash table becomes a withdrawal (type 2) even if the amount table lists it
// too. Other days are balance credits (type 1), and fall back to kDefaultAmount when there is no
// configuration or no row for the day. awardCount is in fen, as the envelope takes it.
SignInInfo SignInInfo::ForDay(int day) {
    SignInInfo info;
    info.day = day;
    const ConfigData* cfg = VantrelSDK::Config();
    const auto cash = cfg ? cfg->DailyTasksConfig() : std::nullopt;
    if (cash && cash->count(day)) {
        const auto& row = cash->at(day);
        info.awardType = 2;
        info.awardCount = rewards::FieldInt(row, 1);
        info.actId = rewards::Field(row, 2);
        info.awardId = rewards::Field(row, 3);
        return info;
    }
    info.awardType = 1;
    const auto amounts = cfg ? cfg->SignAmount() : std::nullopt;
    info.awardCount =
        amounts && amounts->count(day) ? rewards::FieldInt(amounts->at(day), 1) : kDefaultAmount;
    return info;
}

// ---------------------------------------------------------------- properties

bool SignInCompt::IsFirst() const {
    return Storage::getBool(LOCALKEY::IS_FIRST_ENTER_SIGN, true);
}

bool SignInCompt::IsPaid(int day) {
    return Storage::getBool(PaidKey(day), false);
}

bool SignInCompt::HadRewardInToday() const {
    return IsPaid(TodayInfo.day);
}

bool SignInCompt::HadSignInToday() {
    return RingStorage::day().getBool(LOCALKEY::IS_TODAY_SIGN, false);
}

// Returns the number of the next day to sign, with 1 for a new player. Once today is signed it is
// already one past today's day: after signing day 4 it returns 5.
int SignInCompt::SignDays() {
    return Storage::getInt(LOCALKEY::CONTINUOUS_SIGN_COUNT, 1);
}

int SignInCompt::SignedDays() {
    // The stored counter is one ahead of the signed days, so 5 means four days signed. The floor
    // covers a missing counter, which would give -1.
    return std::max(0, Storage::getInt(LOCALKEY::CONTINUOUS_SIGN_COUNT, 0) - 1);
}

int SignInCompt::CurrentCount() {
    return RingStorage::day().getValue<int>(LOCALKEY::DAILY_SHOW_REWARDAD_COUNT, 0);
}

// Day 1 has its own video target. Without a configuration the target is 0, which updateProgress
// draws as a full bar.
int SignInCompt::NeedFor(int day) {
    const ConfigData* cfg = VantrelSDK::Config();
    if (!cfg) return 0;
    return day == 1 ? cfg->DailyTasksFirstNeedTimes() : cfg->DailyTasksNeedTimes();
}

int SignInCompt::TodayNeedCount() const {
    return NeedFor(TodayInfo.day);
}

// ---------------------------------------------------------------- panel

void SignInCompt::onInit() {
    IsShowPushGame = true;
    rewards::ShowAll(AdIcons, !rewards::VideoIconsHidden());
    // The cells are built on the first run and reused afterwards, when they are only given fresh
    // day data. Building them again would stack a second grid over the first.
    if (ItemMap.empty()) {
        for (int d = 1; d <= maxItemNum; ++d) {
            const SignInInfo info = SignInInfo::ForDay(d);
            engine::GameObject* cell = engine::Templates::Instantiate(itemPrefab, content.get());
            if (!cell) continue;
            cell->transform()->set_localScale(engine::Vector3::one());
            if (engine::RectTransform* rt = cell->rectTransform()) {
                // Days fill rows of five, centred on x 0. Day 1 lands at (-240, 285); day 7 is
                // column 1, row 1, and lands at (-120, 171).
                const int col = (d - 1) % kColumns;
                const int row = (d - 1) / kColumns;
                rt->anchoredPosition = {(col - (kColumns - 1) * 0.5f) * kCellStep.x,
                                        kFirstRowY - row * kCellStep.y};
            }
            auto* item = cell->GetComponent<SignInItem>();
            if (!item) continue;
            item->init(info, this);
            ItemMap.emplace(d, item);
        }
    } else {
        for (auto& [d, item] : ItemMap)
            if (item) item->init(SignInInfo::ForDay(d), this);
    }
    initTodayData();
    updateProgress();
    updateStatusDisplay();
}

void SignInCompt::initTodayData() {
    int d = SignDays();
    // Signing moves the counter on at once, so it is stepped back for the rest of that day. With a
    // counter of 4, today is day 4; after signing it is 5, and 5 - 1 still gives day 4.
    if (HadSignInToday()) --d;
    auto it = ItemMap.find(d);
    if (it == ItemMap.end() || !it->second) {
        CommFun::Log("Error: 获取当天签到信息出错!! days:" + engine::FormatInt(d));
        // The counter runs past the last cell once the whole grid is signed. The last day then
        // stands in for today, so the panel keeps a valid TodayInfo.
        it = ItemMap.find(maxItemNum);
    }
    TodayInfo =
        it != ItemMap.end() && it->second ? it->second->Info : SignInInfo::ForDay(maxItemNum);
}

void SignInCompt::updateProgress() {
    const int need = TodayNeedCount();
    // Extra videos don't overshoot the display: 7 watched of 5 shows 5/5. The inner max keeps the
    // upper bound at 0 or more, because std::clamp requires its lower bound not to exceed the
    // upper one.
    const int n = std::clamp(CurrentCount(), 0, std::max(need, 0));
    CommFun::SetLabel(progressDesc, rewards::Template("TIPS_29", "今日观看%s次视频即可签到"),
                      std::optional<std::string_view>(engine::FormatInt(need)));
    CommFun::SetLabel(progress, engine::FormatInt(n) + "/" + engine::FormatInt(need));
    if (progressBar) progressBar->set_fillAmount(need > 0 ? static_cast<float>(n) / need : 1.f);
    // Reaching the target signs the day from here, without a tap. Repeated calls are harmless
    // because signSuc returns once today's flag is set.
    if (IsCompleteTask()) signSuc();
}

void SignInCompt::onAdCount(const EventParam*) {
    updateProgress();
}

void SignInCompt::signSuc() {
    if (HadSignInToday()) return;
    // SignDays() also reads 1 when nothing is stored, so the 1 is written out before adding. The
    // first sign-in then leaves 2, not 1. The step ignores when the last sign-in was, so a skipped
    // day doesn't reset the count.
    if (SignDays() == 1) Storage::setInt(LOCALKEY::CONTINUOUS_SIGN_COUNT, 1);
    Storage::addInt(LOCALKEY::CONTINUOUS_SIGN_COUNT, 1);
    RingStorage::day().setBool(LOCALKEY::IS_TODAY_SIGN, true);
    updateStatusDisplay();
}

void SignInCompt::updateStatusDisplay() {
    CommFun::SetLabel(Tex_title, rewards::Text("TITLE_3", "每日签到"));
    if (adSignInBtn) {
        engine::Transform* t = adSignInBtn->transform();
        adSignInBtn->set_interactable(true);
        auto* gray = adSignInBtn->gameObject()->GetComponent<UIGray>();
        if (gray) gray->set_isGray(false);
        // The state children are switched off first and then exactly one is shown: "HadSignIn"
        // when paid, "Finish" when signed but unpaid, "UnFinish" before the target is met.
        Show(t, "UnFinish", false);
        Show(t, "Finish", false);
        Show(t, "HadSignIn", false);
        if (HadRewardInToday()) {
            Show(t, "HadSignIn", true);
            if (gray) gray->set_isGray(true);
            adSignInBtn->set_interactable(false);
        } else {
            Show(t, HadSignInToday() ? "Finish" : "UnFinish", true);
        }
    }
    if (auto it = ItemMap.find(TodayInfo.day); it != ItemMap.end() && it->second)
        it->second->rush();
    CommFun::SetLabel(totalSignInTimesLabel, rewards::Template("TIPS_28", "已累计签到%s天"),
                      std::optional<std::string_view>(engine::FormatInt(SignDays() - 1)));
}

// The result is 2 when a task video is started, and 0 or 3 when a withdrawal succeeds or fails. A
// balance credit sends -1 directly from its callback, which can outlive the panel.
void SignInCompt::report(int rst, int day) {
    rewards::Submit(kResultId, "Rst", rst, "Day", day);
}

void SignInCompt::onAdSignInBtn() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    const int d = TodayInfo.day;
    if (d == 1) {
        rewards::Submit("pb_gk_qdfst_cl", "day", 1);
    } else {
        rewards::Submit("pb_gk_qd_cl", "day", d);
    }
    rewards::SetShown(dogAni, false);
    // Paid is tested before signed because a paid day is normally signed as well, and would
    // otherwise be sent to the claim path again.
    if (HadRewardInToday()) {
        CommFun::Log("今日已领奖!");
    } else if (HadSignInToday()) {
        CommFun::Log("今日已签到!");
        receiveSignInAward(TodayInfo);
    } else {
        CommFun::Log("未完成任务!");
        doTodayTask();
    }
}

void SignInCompt::doTodayTask() {
    report(2, TodayInfo.day);
    engine::Ref<SignInCompt> self(this);
    rewards::PlayVideo(SIGN_TASK, [self](bool watched) {
        SignInCompt* panel = self.get();
        if (!panel || !watched) return;
        // Progress is redrawn here as well as on the count event. The status needs its own call,
        // since updateProgress refreshes it only when the day gets signed.
        panel->updateProgress();
        panel->updateStatusDisplay();
    });
}

void SignInCompt::receiveSignInAward(const SignInInfo& info) {
    // Both the main button and the day cells come through here, so this check keeps a paid day
    // from being paid again by either route.
    if (IsPaid(info.day)) return;
    if (info.awardType == 2) {
        GiveOutTX(info);
    } else {
        giveOutRedBag(info);
    }
}

void SignInCompt::giveOutRedBag(const SignInInfo& info) {
    // A second tap while one claim runs would pay the day twice.
    if (isTxing()) return;
    paying_ = true;
    engine::Ref<SignInCompt> self(this);
    // `info` is captured by value because the caller's reference points into the panel or a cell,
    // and either may be gone when the video ends. A fully watched video is credited even then.
    rewards::PlayVideo(SIGN_RBB, [self, info](bool watched) {
        SignInCompt* panel = self.get();
        // The claim is released before the result is looked at, so a video closed early can be
        // tried again.
        if (panel) panel->paying_ = false;
        if (!watched) return;
        // The day is paid with its credit, in one step: the envelope only shows the amount.
        const auto& credit = VantrelSDK::services().redBagAddBalance;
        if (!credit || credit(info.awardCount) != info.awardCount) {
            CommFun::LogErr("sign-in: the balance could not be credited; the day stays unpaid");
            return;
        }
        Storage::setBool(PaidKey(info.day), true);
        rewards::Submit(kResultId, "Rst", -1, "Day", info.day);
        CommFun::Log("添加活动余额：" + rewards::Yuan(info.awardCount) + "yuan");
        if (!panel) return;
        rewards::PrizeEnvelope prize;
        prize.fen = info.awardCount;
        prize.autoPop = false;
        // The amount is in the balance by now; this tells the envelope so, to keep it from being
        // added a second time.
        prize.alreadyCredited = true;
        rewards::OpenPrizeEnvelope(prize);
        panel->rewardSuc(info);
    });
}

void SignInCompt::GiveOutTX(const SignInInfo& info) {
    if (isTxing()) {
        ReservedWithdrawal::RefuseBusy();
        return;
    }
    engine::Ref<SignInCompt> self(this);
    auto answer = [self, info](bool success) {
        // The paid flag is stored before the panel is looked up, so a withdrawal that succeeds
        // after the panel is destroyed still counts as paid.
        if (success) Storage::setBool(PaidKey(info.day), true);
        SignInCompt* panel = self.get();
        if (!panel) return;
        panel->paying_ = false;
        panel->report(success ? 0 : 3, info.day);
        if (success) {
            panel->rewardSuc(info);
        } else {
            panel->txFail();
        }
    };
    if (info.day == 1) {
        // The first day pays at once, without a reservation or a video.
        paying_ = true;
        // paying_ is set before this call because the answer clears it. Set afterwards, it would
        // stay on if the answer arrived during the call, and block later claims.
        VantrelSDK::WithTX(info.actId, info.awardId, info.awardCount, "",
                           [answer](const TXResp& resp) { answer(!resp.err.has_value()); });
        return;
    }
    const bool started = tx_.Start({info.awardCount, info.actId, info.awardId},
                                   [answer](ReservedWithdrawal::Outcome outcome) {
                                       // A video closed early pays nothing and can be tried again.
                                       if (outcome == ReservedWithdrawal::Outcome::VideoNotDone)
                                           return;
                                       answer(outcome == ReservedWithdrawal::Outcome::Success);
                                   });
    (void)started;
}

void SignInCompt::rewardSuc(const SignInInfo& info) {
    // The flag has to be stored before the refresh, since the button and the cells read it back
    // from storage.
    Storage::setBool(PaidKey(info.day), true);
    updateStatusDisplay();
    // updateStatusDisplay redraws only today's cell. If day 2 is claimed from its cell while today
    // is day 4, cell 2 needs its own redraw.
    if (info.day != TodayInfo.day)
        if (auto it = ItemMap.find(info.day); it != ItemMap.end() && it->second) it->second->rush();
}

void SignInCompt::txFail() {
    PanelMgr::ins().ShowTXFail(PanelDefined::SignInPanel, nullptr, nullptr);
}

void SignInCompt::onShow() {
    if (IsFirst()) {
        Storage::setBool(LOCALKEY::IS_FIRST_ENTER_SIGN, false);
        rewards::SetShown(dogAni, true);
    }
    // The flag keeps repeated shows from registering twice, which would run onAdCount twice for
    // one count event.
    if (!subscribed_) {
        EventMgr::ins().register_(EVENT_KEY::UPDATE_DAILY_ADCT,
                                  EventHandler::Bind(this, &SignInCompt::onAdCount), this);
        subscribed_ = true;
    }
}

void SignInCompt::onHide() {
    if (!subscribed_) return;
    EventMgr::ins().unRegister(EVENT_KEY::UPDATE_DAILY_ADCT,
                               EventHandler::Bind(this, &SignInCompt::onAdCount), this);
    subscribed_ = false;
}

void SignInCompt::OnDestroy() {
    // A panel destroyed while on screen is still subscribed, and the event would reach a dead
    // object. After a normal hide this call does nothing.
    onHide();
    Panel::OnDestroy();
}

// ---------------------------------------------------------------- a day cell

void SignInItem::init(const SignInInfo& info, SignInCompt* panel) {
    Info = info;
    signInPanel = panel;
    CommFun::SetLabel(day, info.day);
    if (engine::Transform* bg = transform()->Find("Bg")) {
        // The rounded corners are fixed to a grid of five columns and thirty days, where day 26
        // opens the sixth row. Changing kColumns or the number of days means changing these
        // numbers too.
        const char* corner = info.day == 1    ? "LeftTop"
                             : info.day == 5  ? "RightTop"
                             : info.day == 26 ? "LeftBottom"
                             : info.day == 30 ? "RightBottom"
                                              : "Mid";
        for (const char* piece : {"LeftTop", "RightTop", "LeftBottom", "RightBottom", "Mid"})
            Show(bg, piece, std::string_view(piece) == corner);
    }
    const bool cash = info.awardType == 2;
    rewards::SetShown(addBalance, !cash);
    // Day 30 has its own cash widgets, used only if that day is a withdrawal; as a balance credit
    // it looks like the other credit days.
    rewards::SetShown(Tx, cash && info.day != 30);
    rewards::SetShown(Tx99, cash && info.day == 30);
    const std::string yuan = rewards::YuanF2(info.awardCount);
    if (!cash) {
        CommFun::SetLabel(addBalanceValue, rewards::Fill("+%s", yuan));
    } else {
        const std::string text =
            rewards::Fill(rewards::Template("TX_BALANCE_ITEM_TIPS", "%s元"), yuan);
        CommFun::SetLabel(info.day == 30 ? Tx99Value : TxValue, text);
    }
    rush();
}

// An unpaid cell stays tappable even if its day hasn't been reached; IsCanReward turns such taps
// away.
void SignInItem::rush() {
    const bool paid = HadRewardInToday();
    rewards::SetShown(hadSignInStatus, paid);
    rewards::SetShown(itemBg, !paid);
    rewards::SetShown(waitSignInStatus, !paid);
    if (clickBtn) clickBtn->set_interactable(!paid);
}

// Tells whether this cell's own day has been paid, whenever that happened, not whether something
// was paid today.
bool SignInItem::HadRewardInToday() const {
    return SignInCompt::IsPaid(Info.day);
}

int SignInItem::TodayNeedCount() const {
    return SignInCompt::NeedFor(Info.day);
}

bool SignInItem::IsCanReward() const {
    // With day 4 signed today the counter is 5 and this gives 4, so unpaid days up to 4 pass.
    // Before the next sign-in it gives 5, and day 5 is then held back by the video count alone. An
    // earlier unpaid day also needs today's count to reach its target.
    const int signedDays = Storage::getInt(LOCALKEY::CONTINUOUS_SIGN_COUNT, 0) -
                           (SignInCompt::HadSignInToday() ? 1 : 0);
    return signedDays >= Info.day && !HadRewardInToday() &&
           SignInCompt::CurrentCount() >= TodayNeedCount();
}

void SignInItem::onClickBtn() {
    // The tap is reported before the claim is checked, so taps on days that can't be claimed are
    // counted too.
    if (Info.day == 1) {
        rewards::Submit("pb_gk_qdfst_cl", "day", 1);
    } else {
        rewards::Submit("pb_gk_qd_cl", "day", Info.day);
    }
    if (IsCanReward())
        if (SignInCompt* panel = signInPanel.get()) panel->receiveSignInAward(Info);
}

}  // namespace vantrel
