// VantrelSDK: the level hooks, the routing of the level reward to the lucky wheel or one of the
// two envelopes, the openers of the feature panels, the prize fly-in and the small queries the
// game and the SDK panels ask.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/text/Numbers.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/REPORT_PB_EVENT.h"
#include "sdk/core/Report.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/SyncData.h"
#include "sdk/core/Tools.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;
using Callback = VantrelSDK::Callback;

// UIMgr uses these names as keys to open, find and check for panels, and IsOpenTipsAd compares its
// argument with some of them, so a changed name has to change in the UI bundle and in the callers
// as well.
constexpr std::string_view kRoulettePanel = "RoulettePanel";
constexpr std::string_view kCloseRedBagPanel = "CloseRedBagPanel";
constexpr std::string_view kRewardRedBagPanel = "RewardRedBagPanel";
constexpr std::string_view kSignInPanel = "SignInPanel";
constexpr std::string_view kSurpriseBoxPanel = "SurpriseBoxPanel";
constexpr std::string_view kHourlyKillEnterPanel = "HourlyKillEnterPanel";
constexpr std::string_view kHourlyKillPanel = "HourlyKillPanel";
constexpr std::string_view kGuogKillPanel = "GuogKillPanel";
constexpr std::string_view kGuogKillTxPanel = "GuogKillTxPanel";
constexpr std::string_view kShopPanel = "ShopPanel";
constexpr std::string_view kApprenticePanel = "ApprenticePanel";
constexpr std::string_view kAgeTipPanel = "AgeTipPanel";
constexpr std::string_view kPromptPanel = "PromptPanel";

// Storage key of the flag that lets OpenHourlyKillView go straight to the main panel.
constexpr std::string_view kHourlyOpen = "HourlyOpen";
// Ad scene of the wheel offered by the floating envelope (ZP_START4 of the ad scenes).
constexpr int ZP_START4 = 10015;
// Entry kinds of the wheel.
constexpr int kWheelFromLevel = 2;
constexpr int kWheelFromFloatingEnvelope = 4;
// Balance window (fen) in which a wheel prize is followed by the wheel tip.
constexpr int kRouTipsLow = 9990;
// Both bounds are inclusive: 9990 and 9998 (99.90 and 99.98 yuan) bring the tip, 9989 and 9999 do
// not.
constexpr int kRouTipsHigh = 9998;

// The event is dropped without a word when there is no reporter, so callers need no check of their
// own.
void Submit(std::string_view eventKey) {
    if (Report* report = VantrelSDK::Report()) report->SubmitEvent(eventKey);
}

template <class V1, class V2>
void Submit(std::string_view eventKey, std::string_view k1, const V1& v1, std::string_view k2,
            const V2& v2) {
    if (Report* report = VantrelSDK::Report()) report->SubmitEvent(eventKey, k1, v1, k2, v2);
}

// The service's figure wins over the stored one; storage is read only while no balance service is
// set.
int Balance() {
    if (VantrelSDK::services().redBagBalance) return VantrelSDK::services().redBagBalance();
    return Storage::getInt(LOCALKEY::RED_BALANCE, 0);
}

// An unset service counts as not critical, which leaves the choice in LevelReward to the random
// draw.
bool IsCritical() {
    return VantrelSDK::services().redBagIsCritical && VantrelSDK::services().redBagIsCritical();
}

void RunBoth(const Callback& onShow, const Callback& onHide) {
    if (onShow) onShow();
    if (onHide) onHide();
}

// Without a panel manager the panel cannot open; its show and hide callbacks still run so the
// caller goes on as after a panel closed at once.
void Open(std::string_view panelName, UIMgr::PanelCallback init = nullptr,
          Callback onShow = nullptr, Callback onHide = nullptr) {
    // In the other branch init never runs. A RewardFlow then keeps its null panel and its result
    // is reported as -1.
    if (UIMgr::HasPanelManager()) {
        UIMgr::showUI(panelName, std::move(init), std::move(onShow), std::move(onHide));
        return;
    }
    CommFun::Log("no panel manager, not opened: " + std::string(panelName));
    RunBoth(onShow, onHide);
}

// One routing of the level reward: the chosen kind, the caller's callbacks (each used once)
// and the panel that was set up, if any.
struct RewardFlow {
    // 1 is the wheel, 2 the closed envelope, 3 the reward envelope. LevelReward sets it before it
    // opens a panel, because ResultStep sends it as Type when the panel hides.
    int kind = 0;
    std::string resultId;
    Callback onShow;
    Callback onHide;
    // Owned by the panel manager; set by the init callback, which runs only for a panel
    // that opens, and read while that panel shows and hides.
    UIPanelAccess* panel = nullptr;
};

// The lambda shares ownership of the flow, so the flow lives as long as the panel's callbacks do.
// A wheelType of 0 means the panel is no wheel and its type is left alone.
UIMgr::PanelCallback Remember(const std::shared_ptr<RewardFlow>& flow, int wheelType = 0) {
    return [flow, wheelType](UIPanelAccess& panel) {
        flow->panel = &panel;
        if (wheelType != 0) panel.SetType(wheelType);
    };
}

// The caller's onShow runs before the forced-ad check. The raw panel pointer may be captured
// because _checkForcedShowAD calls its callback before it returns or drops it; were that call
// deferred, the panel could be gone.
Callback ShowStep(const std::shared_ptr<RewardFlow>& flow) {
    return [flow] {
        // The exchange empties the member before the call, so a second show of the same panel does
        // not run the caller's callback again.
        if (Callback onShow = std::exchange(flow->onShow, nullptr)) onShow();
        if (UIPanelAccess* panel = flow->panel)
            VantrelSDK::_checkForcedShowAD([panel] { panel->ForcedStart(); });
    };
}

// Reports how the panel ended: Rst is 1 if a video was shown, 0 if not, -1 if no panel was set up.
// countForced is false for the wheel that was reached through a rewarded video, so that flow stays
// out of the forced-ad count.
Callback ResultStep(const std::shared_ptr<RewardFlow>& flow, bool countForced) {
    return [flow, countForced] {
        const int rst = flow->panel ? (flow->panel->IsShowVideo() ? 1 : 0) : -1;
        Submit(flow->resultId, "Type", flow->kind, "Rst", rst);
        // This is the counter of the current day that _checkForcedShowAD compares with its limit.
        if (rst == 1 && countForced) RingStorage::day().addInt(LOCALKEY::FORCED_SHOWAD_CCT, 1);
        if (Callback onHide = std::exchange(flow->onHide, nullptr)) onHide();
    };
}

// Reports the opener's icon click when its switch is on; false (nothing to open) otherwise.
bool Opener(bool switchOn, std::string_view name, std::string_view report = {}) {
    // Callers must return when this is false. The click event is sent only past this test, so a
    // press on a switched-off feature is logged but not reported.
    if (!switchOn) {
        CommFun::Log(std::string(name) + ": switched off");
        return false;
    }
    if (!report.empty()) Submit(report);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- level hooks

void VantrelSDK::LevelUp(int lv) {
    // Stored before LV_UP goes out, so a listener that asks GetCurrentMaxLevel gets the new level.
    Storage::setInt(LOCALKEY::MAX_LEVEL, lv);
    EventMgr::ins().send(EVENT_KEY::LV_UP);
    SyncData::post(nullptr, 1);
    if (Config() && Config()->IsClearPropByInLvCompleted())
        EventMgr::ins().send(EVENT_KEY::CLEAR_PROP);
}

// Picks one of three panels for the level reward. A from value of 1 stands for the floating
// envelope, which has its own report keys, puts the wheel behind a rewarded video and does not use
// the closed-envelope rate.
void VantrelSDK::LevelReward(Callback onShow, Callback onHide, int from) {
    const ConfigData* config = Config();
    const bool cash = config && config->IsOpenRedBag();
    const bool review = config && config->isScoreModel();
    // Both flags need a config, so past this return config is not null and is used below without a
    // check. With nothing to show the callbacks still run, which lets the level flow go on.
    if (!cash && !review) {
        RunBoth(onShow, onHide);
        return;
    }
    // One draw serves both rates, so they act as rising thresholds. With a wheel rate of 30 and a
    // closed-envelope rate of 70, a draw of 20 gives the wheel, 50 the closed envelope and 85 the
    // reward envelope. A second rate below the first would never be reached at level end.
    const int r = Tools::rangeInt(0, 100);
    const bool fromEnvelope = from == 1;
    const std::string_view entryId =
        fromEnvelope ? REPORT_PB_EVENT::PF_POP_VIEW : REPORT_PB_EVENT::PASS_LV_POP_VIEW;
    // Shared because the init, show and hide callbacks of the panel run after this method has
    // returned and all work on the same record.
    auto flow = std::make_shared<RewardFlow>();
    flow->resultId = std::string(fromEnvelope ? REPORT_PB_EVENT::PF_POP_VIEW_CMP
                                              : REPORT_PB_EVENT::PASS_LV_POP_VIEW_CMP);
    flow->onShow = std::move(onShow);
    flow->onHide = std::move(onHide);

    // A critical balance takes the wheel whatever the draw was.
    const bool wheelDrawn = IsCritical() || r <= config->LevelRewardUseDaZhuanPanRate();
    // Without a wheel in the UI bundle its share goes to the reward envelope.
    if (wheelDrawn && UIMgr::HasPanel(kRoulettePanel)) {
        flow->kind = 1;
        if (fromEnvelope) {
            auto play = [flow](bool rewarded) {
                if (!rewarded) {
                    CommFun::Log("level reward: the wheel's video was not rewarded");
                    return;
                }
                // Set before the wheel opens so that the panel finds it when it comes up. It is
                // cleared in the hide callback, which Open also runs when there is no panel
                // manager.
                RuntimeData::IsAutoStartRoulette = true;
                // A wheel that does not open must not spin by itself at its next opening.
                Callback result = ResultStep(flow, false);
                // The caller's onShow is passed directly instead of through ShowStep, so no
                // forced-ad check follows the video that was just rewarded.
                Open(kRoulettePanel, Remember(flow, kWheelFromFloatingEnvelope),
                     std::exchange(flow->onShow, nullptr), [result] {
                         RuntimeData::IsAutoStartRoulette = false;
                         result();
                     });
            };
            if (services().showRewardVideo) {
                services().showRewardVideo(0, ZP_START4, std::move(play));
            } else {
                CommFun::Log("level reward: no rewarded video");
                play(false);
            }
        } else {
            Open(kRoulettePanel, Remember(flow, kWheelFromLevel), ShowStep(flow),
                 ResultStep(flow, true));
        }
    } else if (!wheelDrawn && (fromEnvelope || r <= config->LevelRewardUseCloseRedbagRate())) {
        // From the floating envelope this is the outcome whenever the wheel was not drawn; at
        // level end the draw must also lie within the closed-envelope rate.
        flow->kind = 2;
        Open(kCloseRedBagPanel, Remember(flow), ShowStep(flow), ResultStep(flow, true));
    } else {
        // Two ways lead here: the wheel was drawn but the UI bundle has none, or a level-end draw
        // lies above both rates.
        flow->kind = 3;
        Open(kRewardRedBagPanel, Remember(flow), ShowStep(flow), ResultStep(flow, true));
    }
    // Placed after the branches because Type has its value only once one of them has set the kind.
    Submit(entryId, "Type", flow->kind, "LvRst", 1);
}

void VantrelSDK::_checkForcedShowAD(Callback cb) {
    // A missing config or a limit below 1 turns forced ads off.
    const int limit = Config() ? Config()->ForcedVideoCT() : 0;
    if (limit < 1 || !cb) return;
    // The comparison is strict: with a limit of 3 the callback runs when the day's count stands at
    // 4, not at 3.
    if (RingStorage::day().getValue<int>(LOCALKEY::FORCED_SHOWAD_CCT, 0) > limit) cb();
}

// ---------------------------------------------------------------- openers

void VantrelSDK::OpenRewardRedBag(Callback onShow, Callback onHide) {
    // Only the cash switch opens this envelope; the score model, which is enough for LevelReward,
    // is not enough here.
    if (!(Config() && Config()->IsOpenRedBag())) {
        RunBoth(onShow, onHide);
        return;
    }
    Submit(REPORT_PB_EVENT::FST_RESULT_REWARD);
    Open(
        kRewardRedBagPanel,
        [](UIPanelAccess& panel) {
            panel.set_IsAutoPop(false);
            panel.setAmount(0, true);
        },
        std::move(onShow),
        [onHide = std::move(onHide)] {
            if (onHide) onHide();
            // Reset after onHide, so the caller's callback can still read the id.
            RuntimeData::NeedOpenBalanceId = 0;
        });
}

// Here from is the wheel type itself and goes to SetType unchanged, unlike the from of
// LevelReward, which names the source of the reward.
void VantrelSDK::OpenRouletteView(int from, Callback onShow, Callback onHide) {
    // An opener's "spin at once" must not outlive a wheel that does not open.
    if (!Opener(Config() && Config()->IsOpenDZP(), "OpenRouletteView",
                REPORT_PB_EVENT::CLICK_ROULETTE)) {
        RuntimeData::IsAutoStartRoulette = false;
        return;
    }
    Open(
        kRoulettePanel, [from](UIPanelAccess& panel) { panel.SetType(from); }, std::move(onShow),
        [onHide = std::move(onHide)] {
            // Cleared before onHide, so a callback that sets the flag again for another wheel does
            // not have it wiped afterwards.
            RuntimeData::IsAutoStartRoulette = false;
            if (onHide) onHide();
        });
}

void VantrelSDK::OpenSignView(bool /*isFirst*/) {
    if (!Opener(Config() && Config()->IsOpenQD(), "OpenSignView", REPORT_PB_EVENT::CLICK_SIGN))
        return;
    Open(kSignInPanel);
}

// Reports no click, since Opener is called without an event key. With the switch off neither
// callback runs.
void VantrelSDK::OpenSurpriseBox(Callback onShow, Callback onHide) {
    if (!Opener(Config() && Config()->IsOpenMH(), "OpenSurpriseBox")) return;
    Open(kSurpriseBoxPanel, nullptr, std::move(onShow), std::move(onHide));
}

void VantrelSDK::OpenHourlyKillView() {
    if (!Opener(Config() && Config()->IsOpenMS(), "OpenHourlyKillView",
                REPORT_PB_EVENT::CLICK_HOULYKILL))
        return;
    const int enter = Storage::getInt(LOCALKEY::HOURLY_KILL_ENTER_TIME, 0);
    // No entry time is stored yet, so the entry panel comes up and the flag is reset; the user has
    // to pass the entry stage before the main panel.
    if (enter == 0) {
        Open(kHourlyKillEnterPanel);
        Storage::setBool(kHourlyOpen, false);
        return;
    }
    // With an entry time stored, the entry panel keeps coming up until isHourly accepts that time.
    // Once the main panel has been opened the flag is true, and later calls skip the time test.
    if (!Storage::getBool(kHourlyOpen, false) && !CommFun::isHourly(enter)) {
        Open(kHourlyKillEnterPanel);
        return;
    }
    Open(kHourlyKillPanel);
    Storage::setBool(kHourlyOpen, true);
}

void VantrelSDK::OpenGuogKillView() {
    if (!Opener(Config() && Config()->IsOpenGG(), "OpenGuogKillView",
                REPORT_PB_EVENT::CLICK_GUOGKILL))
        return;
    Open(kGuogKillPanel);
}

// No config switch guards the shop and no click is reported; the age tip is opened the same way.
void VantrelSDK::OpenShop() {
    Open(kShopPanel);
}

void VantrelSDK::OpenApprenticeView() {
    if (!Opener(Config() && Config()->IsOpenST(), "OpenApprenticeView",
                REPORT_PB_EVENT::CLICK_SHOUTU))
        return;
    Open(kApprenticePanel);
}

void VantrelSDK::OpenAgeTipView() {
    Open(kAgeTipPanel);
}

// ---------------------------------------------------------------- prize fly-in

void VantrelSDK::ShowReceivePropAni(int propType, int count, engine::Vector3 targetPos,
                                    Callback callback) {
    // The wheel supplies the icon for the flight. Without one there is nothing to fly, so the
    // callback runs at once and neither the hiding nor the tip below takes place.
    UIPanelAccess* wheel = UIMgr::getExistUI(kRoulettePanel);
    if (!wheel) {
        if (callback) callback();
        return;
    }
    UIMgr::ShowReceivePropAni(propType, count, targetPos, wheel->getAwardIconByType(propType),
                              [callback = std::move(callback)] {
                                  // Runs before the balance is read, so a prize that the caller
                                  // credits here counts towards the window test below.
                                  if (callback) callback();
                                  // Looked up again: the panel may have been dropped while the
                                  // icons flew.
                                  if (UIPanelAccess* panel = UIMgr::getExistUI(kRoulettePanel))
                                      panel->hide();
                                  const int balance = Balance();
                                  // Without a config the maximum is 0, which the stored count
                                  // always reaches, so no tip is shown.
                                  const int maxTips = Config() ? Config()->PopRouTipsMaxCount() : 0;
                                  if (balance < kRouTipsLow || balance > kRouTipsHigh) return;
                                  // The count lives in Storage, not in the day's ring, so it does
                                  // not start afresh each day. With a maximum of 3 the tip is
                                  // shown at counts 0, 1 and 2.
                                  if (Storage::getInt(LOCALKEY::ROU_TIPS_COUNT, 0) >= maxTips)
                                      return;
                                  const std::string text = Language::G_ROU_TIPS(2);
                                  Open(kPromptPanel, [text](UIPanelAccess& panel) {
                                      panel.initPrompt(text, 32, true, nullptr, nullptr);
                                  });
                                  Storage::addInt(LOCALKEY::ROU_TIPS_COUNT, 1);
                              });
}

// ---------------------------------------------------------------- queries

bool VantrelSDK::IsOpenTipsAd(std::string_view panelName) {
    const ConfigData* config = Config();
    if (!config || config->isScoreModel()) return false;
    const int balance = Balance();
    RingStorage& day = RingStorage::day();
    // Ads counted under TEMP_SIGN_COUNT are taken off the day's total: 8 shown with 3 of those
    // leaves 5 to compare with TipsAdDailyCount.
    const int adCount = day.getValue<int>(LOCALKEY::DAILY_SHOW_REWARDAD_COUNT, 0) -
                        day.getValue<int>(LOCALKEY::TEMP_SIGN_COUNT, 0);
    std::string ecpmText = Storage::getString(LOCALKEY::ECPM_LV, "-1");
    std::string ecpmDigits = ecpmText;
    // Turns a text such as "level3" into "3" for the number parse. Each search restarts at the
    // beginning, so a "level" formed by joining the two sides of a removal goes too.
    for (std::size_t at = ecpmDigits.find("level"); at != std::string::npos;
         at = ecpmDigits.find("level"))
        ecpmDigits.erase(at, 5);
    const int ecpmLevel = CommFun::Str2Int(ecpmDigits);

    // Panels other than the three below have no switch of their own and are decided by the numbers
    // alone.
    bool isOpen = true;
    if (panelName == kHourlyKillPanel) {
        isOpen = config->TipsAdIsOpenHourlyKill();
    } else if (panelName == kGuogKillTxPanel) {
        isOpen = config->TipsAdIsOpenGuogKill();
    } else if (panelName == kSignInPanel) {
        isOpen = config->TipsAdIsOpenSignIn();
    }

    const std::optional<std::vector<int>> interval = config->TipsAdEcpmlevelInterval();
    const bool hasInterval = interval && interval->size() >= 2;
    const int low = hasInterval ? (*interval)[0] : 0;
    const int high = hasInterval ? (*interval)[1] : 0;
    const auto N = [](std::int64_t v) { return engine::FormatInt(v); };
    CommFun::Log("balance:" + N(config->TipsAdBalance()) + "--" + N(balance));
    CommFun::Log("adCount:" + N(config->TipsAdDailyCount()) + "--" + N(adCount));
    CommFun::Log("ecpmLevel:" + N(low) + "--" + N(high) + "--" + ecpmText + "--" + N(ecpmLevel));
    CommFun::Log(std::string("isOpenConfig:") + (isOpen ? "True" : "False"));
    // Tested after the log lines so that the figures are on record for a refusal as well. The
    // zeros in low and high stand for a missing interval and must not be used as a range.
    if (!hasInterval) {
        CommFun::LogErr("tips_ad_ecpmlevel_interval needs two numbers; no ad path");
        return false;
    }
    // All lower limits and the upper level bound are inclusive. With an interval of 2 to 5,
    // "level5" passes and "level6" does not.
    return balance >= config->TipsAdBalance() && adCount >= config->TipsAdDailyCount() &&
           ecpmLevel >= low && ecpmLevel <= high && isOpen;
}

int VantrelSDK::GetRegisterDays() {
    const int stamp = Storage::getInt(LOCALKEY::NEW_USER, 0);
    if (stamp == 0) return 0;
    // Widened to 64 bits before subtracting so that the difference cannot overflow an int.
    const std::int64_t seconds = static_cast<std::int64_t>(DataTimeHelper::getTimestamp()) -
                                 static_cast<std::int64_t>(stamp);
    // Counts full spans of 86400 seconds since the stamp, not calendar days: 86399 seconds give 0
    // and 90000 give 1.
    return static_cast<int>(seconds / 86400);
}

int VantrelSDK::GetCurrentMaxLevel() {
    // Answers 1 when no level has been stored.
    return Storage::getInt(LOCALKEY::MAX_LEVEL, 1);
}

bool VantrelSDK::IsHaveNewVersion() {
    const std::string head = Config() ? Config()->HeadVersion().value_or("") : "";
    // Strictly greater, so an equal version is not new. A missing config or head version is
    // compared as empty text.
    return CommFun::GetIntVersion(head) > CommFun::GetIntVersion(GameVersion);
}

void VantrelSDK::JumpToUpdateView() {
    const std::string url = Config() ? Config()->DownLoadJumpUrl() : "";
    if (url.empty()) CommFun::LogErr("JumpToUpdateView: no DownLoadJumpUrl");
    (void)CommFun::OpenWebPage(url);
}

}  // namespace vantrel
