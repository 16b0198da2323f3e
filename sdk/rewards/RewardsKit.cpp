/*
 * Gives reward panels their common plumbing: calls into optional SDK services, each with a
 * fallback when it is not set, text and money formatting, checking of server amounts, and the
 * opening of follow-up panels. A prize passes through CheckedPrizeFen, then CreditPrize, then
 * OpenPrizeEnvelope. The last two share the balance-label hold: a successful credit leaves the
 * labels held, and the envelope's hide callback releases them, so a credited prize must be
 * followed by an envelope marked alreadyCredited.
 */
#include "sdk/rewards/RewardsKit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/Report.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/Panel.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PromptCompt.h"
#include "sdk/rewards/RedBag.h"
#include "sdk/rewards/RedBagBtnCompt.h"

namespace vantrel::rewards {

void PlayVideo(int from, std::function<void(bool)> cb) {
    const auto& show = VantrelSDK::services().showRewardVideo;
    if (!show) {
        CommFun::Log("rewarded video unavailable for scene " + engine::FormatInt(from));
        if (cb) cb(false);
        return;
    }
    // The wrapper lets a caller pass an empty callback, which would throw if the service called it
    // directly.
    show(0, from, [cb = std::move(cb)](bool watched) {
        if (cb) cb(watched);
    });
}

void Toast(std::string_view text, float seconds) {
    PanelMgr::ins().ShowToastTip(text, std::nullopt, seconds);
}

std::string Text(std::string_view key, std::string_view fallback) {
    std::string text = Language::GetText(key);
    return text.empty() ? std::string(fallback) : text;
}

std::string Template(std::string_view key, std::string_view fallback) {
    std::string text = Language::GetText(key);
    return text.find("%s") == std::string::npos ? std::string(fallback) : text;
}

int Balance() {
    // The service's balance wins; the stored value counts just while no service is set.
    if (VantrelSDK::services().redBagBalance) return VantrelSDK::services().redBagBalance();
    return StorageMgr::Storage::getInt(LOCALKEY::RED_BALANCE, 0);
}

int TargetAmount() {
    if (VantrelSDK::services().redBagTargetAmount)
        return VantrelSDK::services().redBagTargetAmount();
    return 0;
}

std::string Yuan(int fen) {
    return CommFun::YuanF2Text(fen);
}

std::string YuanF2(int fen) {
    return CommFun::YuanF2Text(fen);
}

std::string Fill(std::string_view templateText, std::string_view value) {
    std::string text(templateText);
    // The search resumes behind the inserted value, so a value that itself holds "%s" is not
    // expanded again and the loop ends. "%s/%s" with "5" gives "5/5".
    for (std::size_t at = text.find("%s"); at != std::string::npos;
         at = text.find("%s", at + value.size()))
        text.replace(at, 2, value);
    return text;
}

bool VideoIconsHidden() {
    const ConfigData* config = VantrelSDK::Config();
    return config && config->IsHideVideoIcon();
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool shown) {
    for (const auto& object : objects) SetShown(object, shown);
}

std::string Field(const std::vector<std::string>& row, std::size_t index) {
    return index < row.size() ? row[index] : std::string();
}

int FieldInt(const std::vector<std::string>& row, std::size_t index) {
    return CommFun::Str2Int(Field(row, index));
}

Opener ShareOpener(OpenerCallbacks callbacks) {
    // Both callbacks share one object, which lives until the later of the two is dropped. The
    // shared pointer also keeps the lambdas copyable, as std::function requires.
    auto left = std::make_shared<OpenerCallbacks>(std::move(callbacks));
    return {[left] { left->RunShow(); }, [left] { left->RunHide(); }};
}

// ---------------------------------------------------------------- prizes

namespace {

void RefusePrize(std::string_view source, const std::string& why) {
    // The error report writes the error log line too.
    CommFun::OnError(kPrizeAmountErrorCode, std::string(source) + ": prize amount refused, " + why +
                                                "; nothing is credited");
}

std::string Shown(const nlohmann::ordered_json& value) {
    // ASCII only (a hostile text may not even be UTF-8), so the head can be cut anywhere.
    std::string text = value.dump(-1, ' ', /*ensure_ascii=*/true,
                                  nlohmann::ordered_json::error_handler_t::replace);
    // A hostile reply could be any length; the log keeps a short head.
    constexpr std::size_t kShownChars = 40;
    if (text.size() > kShownChars) text = text.substr(0, kShownChars) + "...";
    return text;
}

}  // namespace

std::optional<int> CheckedPrizeFen(const nlohmann::ordered_json& answer, std::string_view name,
                                   int capFen, std::string_view source) {
    // An answer that is not an object takes the same path as a missing member, because find is
    // meant for objects.
    const auto it = answer.is_object() ? answer.find(name) : answer.end();
    if (it == answer.end()) {
        RefusePrize(source, "no " + std::string(name));
        return std::nullopt;
    }
    // The text stays empty for a numeric member, and the return at the end uses that to pick the
    // conversion.
    double yuan = 0;
    std::string text;
    if (it->is_number()) {
        yuan = it->get<double>();
    } else if (it->is_string()) {
        text = engine::Trim(it->get_ref<const std::string&>());
        if (!engine::TryParseDouble(text, yuan)) {
            RefusePrize(source, "not a number: " + Shown(*it));
            return std::nullopt;
        }
    } else {
        RefusePrize(source, "not a number: " + Shown(*it));
        return std::nullopt;
    }
    // NaN compares false both with 0 and with the cap, so the finite test has to stand on its own.
    if (!std::isfinite(yuan) || yuan < 0) {
        RefusePrize(source, "not a finite amount of at least 0: " + Shown(*it));
        return std::nullopt;
    }
    // Compared in double first: an amount past the int range must not wrap into it.
    if (std::round(yuan * 100.0) > static_cast<double>(std::max(capFen, 0))) {
        // A negative cap counts as 0, which leaves 0 as the one amount accepted. With a cap of
        // 500, 5 yuan passes and 5.01 yuan, being 501 fen, is refused.
        RefusePrize(source, Shown(*it) + " yuan is above the largest prize of " +
                                engine::FormatInt(std::max(capFen, 0)) + " fen");
        return std::nullopt;
    }
    // A textual amount is converted from its trimmed text and not from the double parsed above,
    // which served for the checks.
    return text.empty() ? CommFun::ConvertToFen(yuan) : CommFun::ConvertToFen(text);
}

int TopBandFen() {
    const RedBag::BaseConfig* config = RedBag::ins().Config();
    int top = 0;
    // Both ends of a band are compared, so the result does not depend on which one is larger.
    if (config)
        for (const auto& [key, band] : config->ProbabilityPool)
            top = std::max({top, band.first, band.second});
    return top;
}

bool CreditPrize(int fen, std::string_view source) {
    if (fen <= 0) return false;
    const auto& credit = VantrelSDK::services().redBagAddBalance;
    if (!credit) {
        CommFun::LogErr(std::string(source) + ": no balance to credit " + engine::FormatInt(fen) +
                        " fen to");
        return false;
    }
    // The HUD shows the new balance when the envelope's flight has landed.
    const bool held = RedBagBtnBase::LabelsHeld();
    // The hold comes before the credit so that the new balance cannot reach the labels early. The
    // previous state was read first: a refused credit then releases its own hold but leaves one
    // taken for an earlier prize whose envelope is still open.
    RedBagBtnBase::HoldLabels(true);
    // The service answers the amount it credited; anything other than the full sum is treated as a
    // refusal.
    if (credit(fen) != fen) {
        if (!held) RedBagBtnBase::HoldLabels(false);
        CommFun::LogErr(std::string(source) + ": the balance refused " + engine::FormatInt(fen) +
                        " fen");
        return false;
    }
    CommFun::Log("添加活动余额：" + Yuan(fen) + "yuan");
    return true;
}

void OpenPrizeEnvelope(const PrizeEnvelope& prize, Opener opener) {
    Callback onHide = std::move(opener.second);
    // The release is wrapped around the opener's hide callback and runs before it, so code
    // reacting to the close finds the labels free. It is set up ahead of the amount test below, so
    // the path that shows no envelope releases them too.
    if (prize.alreadyCredited) {
        onHide = [onHide = std::move(onHide)] {
            RedBagBtnBase::HoldLabels(false);
            if (onHide) onHide();
        };
    }
    if (prize.fen <= 0) {
        CommFun::Log("RewardRedBag: an envelope of " + engine::FormatInt(prize.fen) +
                     " fen is not shown");
        if (onHide) onHide();
        return;
    }
    // The setup lambda owns a copy of the prize. Passing the negated alreadyCredited tells the
    // envelope whether the amount still has to be added; a wrong value here would pay twice or not
    // at all.
    PanelMgr::ins().showUI<Panel>(
        PanelDefined::RewardRedBagPanel,
        [prize](Panel& envelope) {
            if (prize.autoPop) envelope.set_IsAutoPop(*prize.autoPop);
            envelope.setAmount(prize.fen, /*isHideAddBalance=*/!prize.alreadyCredited);
            if (prize.videoWatched) envelope.set_IsShowVideo(true);
        },
        std::move(opener.first), std::move(onHide));
}

void OpenPrompt(std::string_view text, std::optional<std::string> value, Callback onHide,
                std::optional<std::string> tips2) {
    // The text is copied into the lambda, since the caller's view need not outlive this call.
    PanelMgr::ins().showUI<PromptCompt>(
        PanelDefined::PromptPanel,
        [text = std::string(text), value, tips2](PromptCompt& prompt) {
            prompt.init(text, value, tips2);
        },
        nullptr, std::move(onHide));
}

void OpenPanel(std::string_view name, Callback onShow, Callback onHide) {
    PanelMgr::ins().showUI<Panel>(name, nullptr, std::move(onShow), std::move(onHide));
}

// ---------------------------------------------------------------- countdown

void EventCountdown::Keep(const engine::Object* owner, Callback tick) {
    // The first call finds a count of 0, arms 20 ticks and leaves the count at 1. The calls ending
    // ticks 1 to 19 raise it to 20, and the one ending tick 20 arms the next batch. Between those
    // points the passed tick is ignored, so a different callback takes effect at the next arming.
    if (_cdCount == 0 || _cdCount >= GAP) {
        vp_Timer::Cancel(_timer);
        _timer = vp_Timer::In(1.f, vp_Timer::Callback::Owned(owner, std::move(tick)), GAP, 0);
        _cdCount = 0;
    }
    ++_cdCount;
}

void EventCountdown::Stop() {
    vp_Timer::Cancel(_timer);
    _timer = nullptr;
    // A count of 0 makes the next Keep arm a fresh timer; a leftover count would let it return
    // without one.
    _cdCount = 0;
    _remainSec = 0;
    _targetSec = 0;
}

bool EventCountdown::running() const {
    return static_cast<bool>(_timer);
}

std::string Clock(int seconds) {
    // A countdown that has run past its target shows 00:00:00. Otherwise hours may exceed 23:
    // 90061 seconds give 25:01:01.
    if (seconds < 0) seconds = 0;
    auto two = [](int v) { return engine::Concat({v < 10 ? "0" : "", engine::FormatInt(v)}); };
    return engine::Concat(
        {two(seconds / 3600), ":", two(seconds / 60 % 60), ":", two(seconds % 60)});
}

}  // namespace vantrel::rewards
