// RewardRedBagCompt: views, the double video, the credit, the closing flight and the day's
// automatic pop-ups.
#include "sdk/rewards/RewardRedBagCompt.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/text/Numbers.h"
#include "engine/ui/Text.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/rewards/RedBag.h"
#include "sdk/rewards/RedBagBtnCompt.h"
#include "sdk/rewards/RewardsKit.h"
#include "sdk/rewards/YuanText.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;

// Empty fields are kept: "5,,x" gives "5", "" and "x", and an empty row gives one empty field. The
// result therefore has at least one element, and reading fields[0] needs no check.
std::vector<std::string> Split(const std::string& row) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at = row.find(','); at != std::string::npos; at = row.find(',', start)) {
        fields.push_back(row.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(row.substr(start));
    return fields;
}

// Accepts a whole int with spaces around it and nothing else: " 3 " gives 3, while "2.5", "3x",
// "+3", an empty text and a number beyond int give no value. Negative numbers do parse; Multiplier
// turns them away.
std::optional<int> WholeNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// ---------------------------------------------------------------- ratio row

std::vector<std::string> RewardRedBagCompt::_currentRatio() {
    const ConfigData* config = VantrelSDK::Config();
    const std::vector<std::string> rows =
        config ? config->RewardRBRatio().value_or(std::vector<std::string>{})
               : std::vector<std::string>{};
    // -1 stands for no stored value. The first row is then taken as it is, without comparing its
    // threshold.
    const int ecpm = Storage::getInt(LOCALKEY::ECPM, -1);
    std::string all;
    for (const std::string& row : rows) all += row + ";";
    CommFun::Log("RewardRBRatio: " + all + " ecpm: " + engine::FormatInt(ecpm));
    if (rows.empty()) return {};
    if (ecpm == -1) return Split(rows.front());
    std::vector<std::string> chosen;
    // The last row reached in the list's order wins, whatever the order of the thresholds.
    for (const std::string& row : rows) {
        if (row.empty()) continue;
        std::vector<std::string> fields = Split(row);
        // With rows "50,3" and "100,5", an ecpm of 60 picks "50,3" and 120 picks "100,5"; in the
        // reverse order 120 would end on "50,3". If no row is reached the result is empty, and
        // Multiplier falls back to 1.
        if (CommFun::Str2Int(fields[0]) <= ecpm) chosen = std::move(fields);
    }
    return chosen;
}

// Reads the second field of the chosen row. A missing, unreadable or negative value is logged and
// counts as 1, so a bad config leaves the player the plain amount.
int RewardRedBagCompt::Multiplier(const std::vector<std::string>& row) {
    if (row.size() < 2) {
        CommFun::LogErr("Error --> onDoubleReward: no multiplier row, the amount stays");
        return 1;
    }
    const std::optional<int> value = WholeNumber(row[1]);
    if (!value || *value < 0) {
        CommFun::LogErr("Error --> onDoubleReward: multiplier \"" + row[1] +
                        "\" is not a whole number, counted as 1");
        return 1;
    }
    return *value;
}

// ---------------------------------------------------------------- opening

void RewardRedBagCompt::onInit() {
    // The panel object is reused. Video and flight callbacks remember this number and do nothing
    // once it has moved on.
    ++_opening;
    IsAutoPop = true;
    _credited = false;
    _amountChecked = false;
    _isPlaying = false;
    // A timer left from the previous opening would close this one early.
    vp_Timer::Cancel(_closeTimer);
    _closeTimer = nullptr;
    // Has to come before _initView, which takes the button's caption from this row.
    _ratio = _currentRatio();
    _initView();
    CommFun::PlaySound(Sound::REWARD_RB_OPEN);
}

void RewardRedBagCompt::_initView() {
    _isHideAddBalance = true;
    // An amount that is already set is kept; only zero falls back to the envelope's current
    // amount.
    if (_amount == 0) _amount = RedBag::ins().getAmount();
    if (!Lb_DoubleText && Btn_DoubleBtn)
        if (engine::Transform* text = Btn_DoubleBtn->transform()->Find("Text"))
            Lb_DoubleText = text->gameObject()->GetComponent<engine::Text>();
    // An exception from the config or the texts is logged here and does not reach the code that
    // opens the panel.
    try {
        const ConfigData* config = VantrelSDK::Config();
        if (Go_AdIcon) Go_AdIcon->SetActive(!(config && config->IsHideVideoIcon()));
        // The caption is the row's third field. Shorter rows leave the button's present text in
        // place.
        if (_ratio.size() >= 3) CommFun::SetLabel(Lb_DoubleText, _ratio[2]);
        CommFun::SetLabel(Lb_Title, Language::G_TITLE_1());
        const RedBag::BaseConfig* bag = RedBag::ins().Config();
        const std::string target = YuanText(bag ? bag->TargetAmount : 0);
        CommFun::SetLabel(Lb_TxTips, Language::G_REDVIEW_BALANCE_TIPS(),
                          std::optional<std::string_view>(target));
        switchView(0);
    } catch (const std::exception& e) {
        CommFun::LogErr(std::string("Error --> RewardRedBagCompt: ") + e.what());
    }
}

// For openers that bring their own amount; it goes straight to the continue view, with no video
// offer. `isHideAddBalance` true means the amount is still to be credited by settle, false that
// the balance already has it. Zero keeps the amount set before.
void RewardRedBagCompt::setAmount(int amount, bool isHideAddBalance) {
    _isHideAddBalance = isHideAddBalance;
    if (amount < 0) {
        // An envelope pays; it never deducts. It is then not shown at all.
        CommFun::OnError(
            rewards::kPrizeAmountErrorCode,
            "RewardRedBag: an envelope of " + engine::FormatInt(amount) + " fen refused");
        // A zero amount is what LateUpdate looks for when it closes an envelope unseen.
        _amount = 0;
    } else if (amount != 0) {
        _amount = amount;
    }
    switchView(1);
}

void RewardRedBagCompt::LateUpdate() {
    // The openers fill the amount after the opening began, so it is looked at here, before
    // the first frame of the opening is drawn.
    if (_amountChecked || !IsOpen() || IsHiding()) return;
    // Checked once per opening; onInit arms it again.
    _amountChecked = true;
    if (_amount > 0) return;
    CommFun::Log("RewardRedBag: an envelope of nothing is not shown");
    // Marks the envelope as settled, so onHide credits nothing, and the next line keeps autoPop
    // from opening another panel after one the player never saw.
    _credited = true;
    IsAutoPop = false;
    closeUnseen();
}

// Type 0 offers the video and runs the countdown; any other type shows the continue button and
// ends the countdown. The amounts are refreshed in both cases.
void RewardRedBagCompt::switchView(int type) {
    if (Go_CloseBtn) Go_CloseBtn->SetActive(false);
    if (type == 0) {
        if (Btn_DoubleBtn) Btn_DoubleBtn->SetActive(true);
        if (Btn_ContinueBtn) Btn_ContinueBtn->SetActive(false);
        startCountDown();
    } else {
        stopCountDown();
        if (Btn_DoubleBtn) Btn_DoubleBtn->SetActive(false);
        if (Btn_ContinueBtn) Btn_ContinueBtn->SetActive(true);
        if (Lb_CountDown) Lb_CountDown->gameObject()->SetActive(false);
    }
    refreshAmounts();
}

// With a balance of 1200 and an uncredited 300, the label stands for 1500. If the 300 was credited
// beforehand, the balance is 1500 and nothing is added. The sum is made in 64 bits so it cannot
// overflow.
void RewardRedBagCompt::refreshAmounts() {
    const std::string reward = YuanText(_amount);
    CommFun::SetLabel(Lb_Reward, Language::G_BALANCE1(), std::optional<std::string_view>(reward));
    // The balance as it will be after this envelope: an amount credited before it opened is
    // already in it.
    const std::string balance = YuanText(static_cast<std::int64_t>(RedBag::ins().Balance()) +
                                         (_isHideAddBalance ? _amount : 0));
    CommFun::SetLabel(Lb_Balance, Language::G_BALANCE2(), std::optional<std::string_view>(balance));
}

// ---------------------------------------------------------------- the video

void RewardRedBagCompt::ForcedStart() {
    // Takes the same path as a tap on the button, click sound included.
    onDoubleReward();
}

void RewardRedBagCompt::onDoubleReward() {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    // The video may outlast the panel; the reference then yields null and the answer is dropped.
    engine::Ref<RewardRedBagCompt> self(this);
    const int opening = _opening;
    Ad::ins().ShowRewardVideo("", kDoubleFrom, [self, opening](bool rewarded) {
        RewardRedBagCompt* panel = self.get();
        // An answer after this opening closed (or credited) changes nothing.
        if (!panel || panel->_opening != opening || panel->_credited || !panel->IsOpen()) return;
        if (!rewarded) return;
        // Multiplied in 64 bits: 300 times 5 becomes 1500, while 1,000,000,000 times 3 exceeds
        // int, is logged, and leaves the amount unmultiplied.
        const std::int64_t multiplied =
            static_cast<std::int64_t>(panel->_amount) * Multiplier(panel->_ratio);
        if (multiplied > std::numeric_limits<int>::max()) {
            CommFun::LogErr("Error --> onDoubleReward: the multiplied amount is out of range");
        } else {
            panel->_amount = static_cast<int>(multiplied);
        }
        // Must come before settle. Afterwards the balance already contains the amount, and the
        // label would count it twice.
        panel->refreshAmounts();
        panel->set_IsShowVideo(true);
        CommFun::PlaySound(Sound::BUTTON_CLICK);
        // Credited at once and not when the timer ends, so an early closing loses nothing. It also
        // sets `_credited`, which makes a second video answer void.
        panel->settle();
        panel->_closeTimer =
            vp_Timer::In(kCloseAfterVideo, vp_Timer::Callback::Owned(panel, [panel] {
                             // Cleared first, so the closing that follows does not cancel a timer
                             // that has already fired.
                             panel->_closeTimer = nullptr;
                             panel->hide(false);
                         }));
    });
}

void RewardRedBagCompt::OnMaskClick() {
    // While the video is still on offer, a tap beside the envelope is ignored.
    if (Btn_ContinueBtn && Btn_ContinueBtn->activeSelf()) hide(false);
}

// ---------------------------------------------------------------- closing

engine::GameObject* RewardRedBagCompt::HudButton() {
    // Looked up afresh on each call, since the path is runtime data. Null means no path is set or
    // no such object is found, and the envelope then closes without a flight.
    const std::string path = RuntimeData::RedBagBtnPath.value_or("");
    return path.empty() ? nullptr : engine::GameObject::Find(path);
}

void RewardRedBagCompt::holdHud(bool hold) {
    // Only changes are passed on, so each hold by this panel is matched by one release, however
    // often it is asked.
    if (holdingHud_ == hold) return;
    holdingHud_ = hold;
    RedBagBtnBase::HoldLabels(hold);
}

void RewardRedBagCompt::settle() {
    if (_credited) return;
    // Set before anything is paid, so the several closing paths that call settle credit the
    // envelope once.
    _credited = true;
    if (!_isHideAddBalance || _amount <= 0) return;
    // The button shows the new balance when the envelopes land on it.
    if (HudButton()) holdHud(true);
    // The hold must already be on here, or the button could show the new balance before the flight
    // starts.
    const int credited = RedBag::ins().AddBalance(_amount);
    CommFun::Log("RewardRedBag: credited " + engine::FormatInt(credited) + " of " +
                 engine::FormatInt(_amount));
}

void RewardRedBagCompt::hide(bool isFromClick) {
    if (!IsOpen() || IsHiding()) return;
    settle();
    engine::GameObject* button = HudButton();
    // A second call during the flight closes at once. So does a missing HUD button or continue
    // button, as the flight would lack one of its ends.
    if (_isPlaying || !button || !Btn_ContinueBtn) {
        holdHud(false);
        Panel::hide(isFromClick);
        return;
    }
    _isPlaying = true;
    CommFun::PlaySound(Sound::REWARD_RB_CLICK);
    engine::Ref<RewardRedBagCompt> self(this);
    const int opening = _opening;
    // The amount is in fen and the flight takes yuan: 350 becomes 3.5.
    PanelMgr::ins().ShowMulRedBagAni(static_cast<float>(_amount) / 100.f,
                                     Btn_ContinueBtn->transform()->position(),
                                     button->transform()->position(), [self, opening, isFromClick] {
                                         RewardRedBagCompt* panel = self.get();
                                         if (!panel || panel->_opening != opening) return;
                                         panel->_isPlaying = false;
                                         panel->holdHud(false);
                                         // Calls the base class directly. The panel's own hide
                                         // would find `_isPlaying` cleared and start another
                                         // flight.
                                         panel->Panel::hide(isFromClick);
                                     });
}

// Settling comes first, while the amount is still known, and covers closings that did not pass
// through hide. The release follows, because settle may have put the hold on. autoPop comes last,
// once this opening is cleaned up.
void RewardRedBagCompt::onHide() {
    settle();
    holdHud(false);
    _amount = 0;
    stopCountDown();
    vp_Timer::Cancel(_closeTimer);
    _closeTimer = nullptr;
    autoPop();
}

void RewardRedBagCompt::OnDestroy() {
    // The hold reaches beyond this panel, so one destroyed in mid-flight has to release it, or the
    // labels would stay frozen.
    holdHud(false);
    EnvelopePanel::OnDestroy();
}

void RewardRedBagCompt::autoPop() {
    const ConfigData* config = VantrelSDK::Config();
    // Nothing pops up in score mode, after an envelope that switched IsAutoPop off, or while
    // another panel is open.
    if ((config && config->isScoreModel()) || !IsAutoPop || PanelMgr::ins().IsHavaOpendUI()) return;
    RingStorage& day = RingStorage::day();
    if (!day.getBool(kDailyPop1, false)) {
        // The first turn is used up on the day's first qualifying close, even if the view was
        // entered before. In that case the same close goes on to the second pop-up; otherwise the
        // second waits for a later close.
        day.setBool(kDailyPop1, true);
        if (Storage::getInt(LOCALKEY::HOURLY_KILL_ENTER_TIME, 0) == 0) {
            VantrelSDK::OpenHourlyKillView();
            return;
        }
    }
    if (day.getBool(kDailyPop2, false)) return;
    // Marked before the test below, so the day's second turn is spent whether or not the box
    // opens.
    day.setBool(kDailyPop2, true);
    // The opener's hide callback has run already; the surprise box gets none of its own.
    if (!RuntimeData::IsSurpriseBoxCanEnter()) VantrelSDK::OpenSurpriseBox(nullptr, nullptr);
}

}  // namespace vantrel
