/*
 * Runs a prize wheel: opening it builds the slots, a press asks the server for a draw, a rewarded
 * video may follow, and the wheel then turns to the slot already drawn. The accepted draw stays in
 * _reqData from _onDraw through _startRoll to _rollEnd, with prizeFen_ and prizeCredited_ holding
 * the checked amount of a balance prize and whether it was paid. Balance prizes are credited
 * before the turn, other kinds are handled after it. The answers arrive later, so their callbacks
 * hold a Ref and test it in case the panel is gone.
 */
#include "sdk/rewards/RouletteCompt.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/text/Numbers.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/RingStorage.h"
#include "sdk/core/AsyncDownload.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/rewards/RedBag.h"
#include "sdk/rewards/RewardsKit.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;

constexpr std::string_view kResultId = "pb_zp_rec_res";
constexpr int kSceneFirst = 10012;
constexpr int kSceneBase = 10011;
constexpr int kTipsLowA = 9990, kTipsHighA = 9995, kTipsLowB = 9997, kTipsHighB = 9998;

// Kinds 4 and 30 pay into the red-envelope balance.
bool IsBalancePrize(int kind) {
    return kind == 4 || kind == 30;
}

std::string Item(const std::optional<std::string>& v) {
    return v.value_or("");
}

}  // namespace

RouletteAwardInfo RouletteAwardInfo::From(const std::array<std::optional<std::string>, 7>& r,
                                          std::string actId) {
    RouletteAwardInfo info;
    info.awardId = Item(r[0]);
    info.actId = std::move(actId);
    int count = 0;
    // A missing or unreadable count becomes 0 instead of failing the whole slot.
    info.awardCount = engine::TryParseInt(Item(r[2]), count) ? count : 0;
    info.awardDesc = Item(r[3]);
    info.awardLocalDesc = Item(r[4]);
    info.awardLanguages = Item(r[5]);
    info._awardType = CommFun::Str2Int(Item(r[1]));
    info.awardIcon = Item(r[6]);
    switch (info._awardType) {
        case 1:
            info.finalDesc = rewards::Fill(info.awardLocalDesc, engine::FormatInt(info.awardCount));
            break;
        case 4:
        case 6: {
            // Whole yuan are shown without decimals: a count of 500 fen gives "5", one of 550
            // gives "5.50".
            const std::string yuan = info.awardCount % 100 == 0
                                         ? engine::FormatInt(info.awardCount / 100)
                                         : rewards::YuanF2(info.awardCount);
            info.finalDesc = rewards::Fill(info.awardLocalDesc, yuan);
            break;
        }
        default:
            // The remaining kinds, 30 included, show their configured text with no amount put in.
            info.finalDesc = info.awardLocalDesc;
    }
    return info;
}

// ---------------------------------------------------------------- state and labels

int RouletteCompt::remainTimes() const {
    const ConfigData* cfg = VantrelSDK::Config();
    const int limit = cfg ? cfg->DzpDailyMaxContLimit() : 0;
    // The result can drop below 0 when the configured limit falls under the spins already counted,
    // so test it with <= 0. Without a configuration the limit is 0 and no spin can start.
    return limit - RingStorage::day().getValue<int>(dayCounter(), 0);
}

float RouletteCompt::progress() const {
    const int target = rewards::TargetAmount();
    if (target <= 0) return 1.f;
    // The bar's lower half is filled from the start and the balance moves the upper half. With a
    // target of 10000 fen, a balance of 0 gives 0.5, 5000 gives 0.75, and 10000 or more gives 1.
    // The cast to float comes first, so the division is not done in integers.
    const float value = static_cast<float>(rewards::Balance()) * 0.5f / target + 0.5f;
    return std::clamp(value, 0.f, 1.f);
}

std::string_view RouletteCompt::dayCounter() const {
    // Type 1 has a daily count of its own; the other types share the second one.
    return _type == 1 ? LOCALKEY::DZP_USETIMES : LOCALKEY::DZP_LVREWARD_USETIMES;
}

int RouletteCompt::videoScene() const {
    // Types 2 to 5 map to scenes 10013 to 10016, and any other type uses 10012.
    return _type >= 2 && _type <= 5 ? kSceneBase + _type : kSceneFirst;
}

void RouletteCompt::SetType(int type) {
    _type = type;
    // The label depends on the type's day counter, so it is redrawn here. onInit sets the type
    // back to 1, so a caller wanting another type must set it after that.
    _setRemainTimes();
}

int RouletteCompt::getAwardItemIconIndex(int propType) {
    // The results are positions in Icons, so the order of that list and these numbers must change
    // together. An unknown kind shares position 0 with kind 4.
    switch (propType) {
        case 4:
            return 0;
        case 30:
            return 8;
        case 6:
            return 1;
        case 1:
            return 2;
        case 9:
            return 3;
        case 10:
            return 4;
        case 11:
            return 5;
        case 12:
            return 6;
        case 13:
            return 7;
        default:
            return 0;
    }
}

std::shared_ptr<engine::Sprite> RouletteCompt::getAwardIconByType(int propType) {
    const auto index = static_cast<std::size_t>(getAwardItemIconIndex(propType));
    // A list shorter than the mapping yields null, which the slot builder checks before drawing.
    return index < Icons.size() ? Icons[index] : nullptr;
}

void RouletteCompt::_setProgress() {
    const float p = progress();
    if (progressBar) progressBar->set_fillAmount(p);
    // Rounded down to thousandths: a progress of 0.7509 shows as 750/1000.
    CommFun::SetLabel(progressLabel,
                      engine::FormatInt(static_cast<int>(std::floor(p * 1000))) + "/1000");
}

void RouletteCompt::_setRemainTimes() {
    CommFun::SetLabel(remainTimesLabel, "今日剩余次数：%s",
                      std::optional<std::string_view>(engine::FormatInt(remainTimes())));
}

void RouletteCompt::_initItem() {
    const ConfigData* cfg = VantrelSDK::Config();
    const auto awards = cfg ? cfg->DzpAwards() : std::nullopt;
    const std::string actId = cfg ? cfg->DzpActId().value_or("") : "";
    // The loop index ties three things together: the configuration key, the slot's angle and the
    // position in config. The server's draw is an index into the same numbering.
    for (int k = 0; k < maxItemNum; ++k) {
        ConfigData::AwardRecord record{};
        if (awards && awards->count(k)) {
            record = awards->at(k);
        } else {
            // A slot the configuration leaves out shows as an empty one.
            CommFun::LogErr("dzp_act_awards has no slot " + engine::FormatInt(k));
            record[0] = engine::FormatInt(k);
            record[1] = std::string("1");
            record[4] = "谢谢参与";
        }
        RouletteAwardInfo info = RouletteAwardInfo::From(record, actId);
        engine::GameObject* item = engine::Templates::Instantiate(itemPrefab, content.get());
        if (item) {
            engine::Transform* t = item->transform();
            // Slot k is turned by +k slots, and a roll turns the wheel by minus the same angle
            // plus a fixed turn. The two cancel, so any winning slot stops in the same direction.
            // Changing the sign in one place would make the wheel stop at the wrong prize.
            t->set_localEulerAngles({0, 0, static_cast<float>(k * kSlotDegrees)});
            t->set_localScale(engine::Vector3::one());
            t->set_localPosition(engine::Vector3::zero());
            if (engine::Transform* label = t->Find("Label"))
                CommFun::SetLabel(label->gameObject()->GetComponent<engine::Text>(),
                                  info.finalDesc);
            if (engine::Transform* iconT = t->Find("AwardIcon")) {
                engine::Ref<engine::RawImage> icon =
                    iconT->gameObject()->GetComponent<engine::RawImage>();
                // A slot without an icon address uses the picture bundled for its kind; otherwise
                // the picture is loaded while the wheel is already usable.
                if (info.awardIcon.empty()) {
                    if (auto sprite = getAwardIconByType(info.awardType()); sprite && icon) {
                        icon->texture = sprite->texture;
                        icon->SetNativeSize();
                    }
                } else if (AsyncDownload* loader = VantrelSDK::RemoteLoader()) {
                    loader->SetAsyncImage(info.awardIcon, icon);
                }
            }
        }
        // The record is kept even if its item could not be instantiated; skipping it would shift
        // the positions of the later slots.
        config.push_back(std::move(info));
    }
}

// ---------------------------------------------------------------- panel

void RouletteCompt::onInit() {
    IsRouletting = false;
    _reqData.reset();
    IsShowPushGame = true;
    // The type must be set before the remaining spins are drawn below, because it selects the day
    // counter.
    _type = 1;
    const ConfigData* cfg = VantrelSDK::Config();
    rewards::SetShown(AdIcon, !rewards::VideoIconsHidden());
    if (wxTipsBtn) wxTipsBtn->gameObject()->SetActive(cfg && cfg->IsOpenHelp());
    // A panel opened again keeps its slots; building them twice would stack a second set over the
    // first.
    if (config.empty()) _initItem();
    _setProgress();
    _setRemainTimes();
    if (engine::Transform* caption = transform()->Find("UI/Body/Lb_ProgressTitle"))
        CommFun::SetLabel(caption->gameObject()->GetComponent<engine::Text>(), "%t进度");
    if (roule) roule->set_localEulerAngles({0, 0, 180});
    if (rouleMask) rouleMask->set_alpha(0);
    CommFun::PlaySound(Sound::DZP_OPEN);
    if (tipsLab) {
        const int balance = rewards::Balance();
        // -1 means no tip. Balances of 9990 to 9995 fen pick entry 0 and 9997 or 9998 pick entry
        // 1, while 9996 lies in neither range and hides the label.
        int tip = -1;
        if (balance >= kTipsLowA && balance <= kTipsHighA) tip = 0;
        if (balance >= kTipsLowB && balance <= kTipsHighB) tip = 1;
        tipsLab->gameObject()->SetActive(tip >= 0);
        if (tip >= 0) CommFun::SetLabel(tipsLab, Language::GetListItem("ROU_TIPS", tip));
    }
}

void RouletteCompt::onShow() {
    IsRouletting = false;
    if (RuntimeData::IsAutoStartRoulette) {
        // Cleared before the spin starts, so one request gives one automatic spin and a later
        // opening waits for a press. The false below skips the video.
        RuntimeData::IsAutoStartRoulette = false;
        onAdStartBtn(false);
    }
}

void RouletteCompt::hide(bool isFromClick) {
    // Closing is ignored while the wheel turns, whether it comes from a click or from code, so the
    // end of the roll still finds its panel open.
    if (Rouletting) return;
    Panel::hide(isFromClick);
}

void RouletteCompt::onWxTipBtn() {
    rewards::Submit("pb_zp_pt_cl");
    PanelMgr::ins().showUI<Panel>(PanelDefined::WxTipPanel);
    CommFun::PlaySound(Sound::BUTTON_CLICK);
}

// ---------------------------------------------------------------- a spin

void RouletteCompt::onAdStartBtn(bool playAd) {
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    if (IsRouletting) return;
    // Checked before the server is asked, so a player without spins does not use up a draw.
    if (remainTimes() <= 0) {
        CommFun::Log("剩余次数为0！");
        rewards::Toast("今日剩余次数不足", 1.f);
        rewards::Submit(kResultId, "Rst", kNoSpinsRst);
        return;
    }
    _reqData.reset();
    _btnOnOff(true);
    engine::Ref<RouletteCompt> self(this);
    VantrelSDK::DzpStart([self, playAd](const LotteryData& answer) {
        if (RouletteCompt* wheel = self.get()) wheel->_onDraw(answer, playAd);
    });
}

void RouletteCompt::_onDraw(const LotteryData& answer, bool playAd) {
    _reqData.reset();
    // An error or an answer that is not an object leaves _reqData empty, as do the refusals below;
    // they all meet in the one failure branch.
    if (!answer.err && answer.data.is_object()) _reqData = answer;
    // With maxItemNum slots the valid draws are 0 to maxItemNum - 1; any other would turn the
    // wheel to a place that has no matching prize.
    if (_reqData && (_reqData->awards() < 0 || _reqData->awards() >= maxItemNum)) {
        CommFun::LogErr("wheel draw: slot " + engine::FormatInt(_reqData->awards()) +
                        " is not on the wheel; refused");
        _reqData.reset();
    }
    // Both values are cleared for each draw, so an amount left from an earlier spin cannot be paid
    // again.
    prizeFen_ = 0;
    prizeCredited_ = false;
    if (_reqData && IsBalancePrize(_reqData->objId())) {
        // The cap is the largest balance amount configured on the wheel, so an answer above what
        // the slots offer is refused. An amount of 0 passes and is replaced when the roll starts.
        const std::optional<int> fen =
            rewards::CheckedPrizeFen(_reqData->data, "objCount", TopBalancePrize(), "wheel draw");
        if (fen) {
            prizeFen_ = *fen;
        } else {
            _reqData.reset();
        }
    }
    if (!_reqData) {
        // The server gave no prize: nothing is granted and the spin is not counted.
        rewards::Submit(kResultId, "Rst", 3);
        rewards::Toast("抽奖失败，请稍后再试", 1.f);
        _btnOnOff(false);
        return;
    }
    if (!playAd) {
        _startRoll(_reqData->awards());
        return;
    }
    engine::Ref<RouletteCompt> self(this);
    rewards::PlayVideo(videoScene(), [self](bool watched) {
        RouletteCompt* wheel = self.get();
        if (!wheel) return;
        // Without a full watch the draw is dropped. The day counter has not moved yet, so the
        // player keeps the spin.
        if (!watched) {
            wheel->_btnOnOff(false);
            wheel->_reqData.reset();
            rewards::Submit(kResultId, "Rst", 2);
            return;
        }
        // Remembered for the envelope, which then treats its own double offer as already watched.
        wheel->set_IsShowVideo(true);
        if (wheel->_reqData) wheel->_startRoll(wheel->_reqData->awards());
    });
}

void RouletteCompt::_startRoll(int awardLevel) {
    // The video is over (or the opener's was): the prize is kept from here on, even if the
    // game dies while the wheel turns or its envelope is open.
    if (_reqData && IsBalancePrize(_reqData->objId())) {
        // 0: the amount a red envelope draws.
        if (prizeFen_ == 0) prizeFen_ = RedBag::ins().getAmount();
        // The outcome is kept because the envelope opens after the turn, and must not show an
        // amount the balance refused.
        prizeCredited_ = rewards::CreditPrize(prizeFen_, "wheel");
    }
    CommFun::PlaySound(Sound::DZP_START);
    // Counting happens here, past the draw and the video, so a failed draw or an abandoned video
    // costs no spin. The label is redrawn afterwards to show the new count.
    RingStorage::day().addInt(dayCounter(), 1);
    _setRemainTimes();
    rewards::Submit("pb_turntable_video");
    if (rouleMask) rouleMask->set_alpha(0);
    if (roule) roule->set_localEulerAngles({0, 0, 180});
    Rouletting = true;
    engine::Ref<RouletteCompt> self(this);
    rollSeq_ = engine::Tweens::Sequence();
    // FastBeyond360 keeps the full turns in the target angle; the default mode would take the
    // short way round and the wheel would barely move.
    if (roule)
        rollSeq_.Append(engine::Tweens::DOLocalRotate(
            roule.get(), {0, 0, -(awardLevel * kSlotDegrees + kTurnDegrees)}, kTurnSeconds,
            engine::RotateMode::FastBeyond360));
    if (rouleMask) {
        // The glow lasts 0.3 + 1 + 1.7 = 3 seconds. Join runs it alongside the turn instead of
        // after it.
        engine::Sequence glow = engine::Tweens::Sequence();
        glow.Append(engine::Tweens::DOFade(rouleMask.get(), 1.f, 0.3f));
        glow.AppendInterval(1.f);
        glow.Append(engine::Tweens::DOFade(rouleMask.get(), 0.f, 1.7f));
        rollSeq_.Join(glow);
    }
    rollSeq_.AppendInterval(kSettleSeconds);
    rollSeq_.AppendCallback([self] {
        if (RouletteCompt* wheel = self.get()) {
            // Must come before _rollEnd, which may close the panel: hide does nothing while this
            // flag is set.
            wheel->Rouletting = false;
            wheel->_rollEnd();
        }
    });
    // Ties the animation to the panel's life. If the panel is destroyed during the turn, the end
    // step does not run, but a balance prize has been credited by then.
    rollSeq_.SetLink(this);
}

void RouletteCompt::_rollEnd() {
    if (!_reqData) {
        _btnOnOff(false);
        return;
    }
    const LotteryData prize = *_reqData;
    const int kind = prize.objId();
    if (IsBalancePrize(kind)) {
        // Reading and clearing the flag in one step opens at most one envelope per credit. After a
        // refused credit no envelope opens and the buttons just come back.
        if (std::exchange(prizeCredited_, false)) {
            rewards::Submit(kResultId, "Rst", -1);
            _giveOutRedBag(prizeFen_);
        }
        _btnOnOff(false);
    } else if (kind == 6) {
        engine::Ref<RouletteCompt> self(this);
        // This hand-out answers later, so the buttons are released and the panel closed in the
        // callback and not here. The callback does the same whatever text it receives.
        CommFun::GiveOutTX(
            0, prize.ttoken().value_or(""), prize.tx_act_id(), prize.tx_award_id(),
            prize.tx_amount(),
            CommFun::TXCallback::Owned(this, [self](const std::optional<std::string>&) {
                if (RouletteCompt* wheel = self.get()) {
                    wheel->_btnOnOff(false);
                    wheel->hide(false);
                }
            }));
    } else if (kind >= 10 && kind <= 19) {
        rewards::Submit(kResultId, "Rst", -2);
        // Kinds 10 to 19 belong to the game: the event carries the kind in p1 and the count in p2,
        // and nothing is added to the balance here.
        EventParam param;
        param.p1 = kind;
        param.p2 = prize.objCount();
        EventMgr::ins().send(EVENT_KEY::DZP_REWARDS_TO_GAME, param);
        _btnOnOff(false);
    } else {
        // Kinds without a branch, such as the 1 of an empty slot, end the spin with nothing handed
        // out.
        _btnOnOff(false);
    }
    // The credit made before the turn becomes visible on the progress bar here, once the wheel has
    // stopped.
    _setProgress();
}

int RouletteCompt::TopBalancePrize() const {
    // Stays 0 when no slot pays into the balance; the check in _onDraw then lets through no amount
    // but 0.
    int top = 0;
    for (const RouletteAwardInfo& slot : config)
        if (IsBalancePrize(slot.awardType())) top = std::max(top, slot.awardCount);
    return top;
}

void RouletteCompt::_giveOutRedBag(int fen) {
    rewards::PrizeEnvelope prize;
    prize.fen = fen;
    // The amount was paid in _startRoll, so the envelope just displays it, and its closing
    // releases the balance labels held since then.
    prize.alreadyCredited = true;
    prize.videoWatched = IsShowVideo();
    // The opener's callbacks are taken off this panel before it hides, so the opener learns of the
    // close when the envelope is gone and not while it is still opening.
    rewards::OpenPrizeEnvelope(prize, rewards::ShareOpener(takeOpenerCallbacks()));
    hide(false);
}

}  // namespace vantrel
