// VantrelSDK: the configuration-update flow and the start of new and returning users. The
// answer and the start-up time-out are alternatives: the first one runs the user block, any
// later run only re-applies the configuration-dependent settings and sends INIT_OVER again.
#include <exception>
#include <stdexcept>

#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/Constants.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/LoadMgr.h"
#include "sdk/core/Report.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/SyncData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"

namespace vantrel {

namespace {

using StorageMgr::Storage;

constexpr float kFirstRedBagDelay = 0.3f;
constexpr float kNotifyDelay = 3.f;

// Only the exact value 1 turns a switch on. A missing key or a missing configuration reads as off,
// and so does a value such as 2.
bool Switch(std::string_view key) {
    const ConfigData* config = VantrelSDK::Config();
    return config && config->getValueByKey<int>(key, 0) == 1;
}

bool IsOpenYSXY() {
    return Switch("IsOpenYSXY");
}

bool IsOpenVerify() {
    return VantrelSDK::Config() && VantrelSDK::Config()->IsOpenVerify();
}

// The first-envelope switch of this build is always on.
constexpr bool kIsOpenFirstRedbag = true;

// Runs an optional service. Calling an empty std::function would throw, so an absent service is
// logged and the start goes on.
void Call(const std::function<void()>& f, std::string_view what) {
    if (f) {
        f();
    } else {
        CommFun::Log(std::string(what) + ": not available");
    }
}

int AddBalance(int amount) {
    if (VantrelSDK::services().redBagAddBalance)
        return VantrelSDK::services().redBagAddBalance(amount);
    return 0;
}

void ResetBalance() {
    if (VantrelSDK::services().redBagReset) VantrelSDK::services().redBagReset();
}

int InitialAmount() {
    return VantrelSDK::services().redBagInitialAmount ? VantrelSDK::services().redBagInitialAmount()
                                                      : 0;
}

// Remote text overrides: the configuration's `Language` as an object of scrambled entries,
// or a JSON text of one.
void FillRemoteLanguage(const ConfigData& config) {
    const auto& data = config.data();
    auto it = data.find("Language");
    if (it == data.end() || it->is_null()) return;
    if (it->is_object()) {
        Language::Apply(*it);
        return;
    }
    if (it->is_string() && !it->get<std::string>().empty()) {
        // With exceptions disabled, malformed text gives a discarded value that fails is_object().
        // Bad remote texts are therefore logged and do not abort the configuration update.
        auto parsed = nlohmann::ordered_json::parse(it->get<std::string>(), nullptr, false);
        if (parsed.is_object()) {
            Language::Apply(parsed);
        } else {
            CommFun::Log("Language: remote texts are not a JSON object");
        }
    }
}

}  // namespace

void VantrelSDK::InvokeHideCallBack() {
    if (!InitialUserHideCallBack) return;
    // The callback is moved out and the member cleared before the call, so it runs at most once,
    // and one registered from inside it is not wiped afterwards.
    Callback cb = std::move(InitialUserHideCallBack);
    InitialUserHideCallBack = nullptr;
    cb();
}

void VantrelSDK::OnConfigUpdate() {
    if (_runOnConfigUpdateHook()) return;
    ReportInterval("pb_dl_qd_getcfg_end");
    // Cancelled so the timer cannot fire after this run. Clearing the pointer lets a later update
    // skip the cancel.
    if (_reqCfgTimeout) vp_Timer::Cancel(_reqCfgTimeout);
    _reqCfgTimeout = nullptr;
    // The configuration's ServerAddr does not replace a server named on the command line.
    if (ServerOverride()) Constants::set_MainHost(*ServerOverride());

    std::string error;
    // Failures in this block end up as text in `error`, so reporting and the early return happen
    // in one place below.
    try {
        ConfigData* config = Config();
        if (!config) throw std::runtime_error("no configuration");
        if (config->DebugSwitch()) {
            VaAppConfig::Ins().IsDebug = true;
            Storage::setBool("ForcedLog", true);
        }
        if (services().redBagInit)
            services().redBagInit(config->getValueByKey<std::string>("RedbagConfig", ""));
        LoadMgr::ins().loadDependencies();
        FillRemoteLanguage(*config);
    } catch (const std::exception& e) {
        error = e.what();
        // An empty `error` means success further down, so an exception without a message needs a
        // substitute text.
        if (error.empty()) error = "unknown error";
    } catch (...) {
        error = "unknown error";
    }
    if (!error.empty()) {
        // A failed run returns before _afterUIBundle, so the waiting callback is released here.
        InvokeHideCallBack();
        CommFun::Log("Error:" + error);
        if (Report())
            Report()->SubmitEvent("pb_dl_qd_getcfg_err", "Interval",
                                  DataTimeHelper::getTimestamp() - StartTimeStamp, "ErrMsg", error);
        CommFun::OnError(10000, error);
        return;
    }
    UIMgr::PreLoadAB([] { _afterUIBundle(); });
}

void VantrelSDK::_afterUIBundle() {
    // A version that fails the check stops the flow before the user block, before INIT_OVER is
    // sent and before IsSafeCtrlUpdate is cleared.
    if (!CommFun::CheckLowVersion()) {
        if (Report())
            Report()->SubmitEvent("pb_dl_qd_getcfg_err", "Interval",
                                  DataTimeHelper::getTimestamp() - StartTimeStamp, "ErrMsg",
                                  std::string("lowVersion"));
        CommFun::OnError(10000, "LowVersion");
        return;
    }
    // The user block runs once. While IsSafeCtrlUpdate is set, it starts only if the hide callback
    // is still waiting. After that, a run only sends INIT_OVER and clears the flag.
    if (!_userBlockDone && (!RuntimeData::IsSafeCtrlUpdate || InitialUserHideCallBack)) {
        _userBlockDone = true;
        ReportInterval("pb_init_gamedata");
        if (IsNewUser) {
            _initNewUser();
        } else {
            // Set early for returning users: if the identity panel later leads to _initOver, that
            // method then skips its own INIT_OVER and the hide callback.
            IsLoaded = true;
            // A missing YSXY entry counts as agreed here, so the panel opens only for a stored
            // false with the switch on. Once the panel closes, a missing entry counts as refused.
            if (Storage::getBool("YSXY", true) || !IsOpenYSXY()) {
                _initOldUser();
            } else {
                UIMgr::showUI("YSPanel", nullptr, nullptr, [] {
                    const bool granted = Storage::getBool("YSXY", false);
                    if (services().submitStatPolicyGrantResult)
                        services().submitStatPolicyGrantResult(granted);
                    if (granted) _initOldUser();
                });
            }
        }
        RuntimeData::ApprenticeQueryInvitChildren(UserInfo::ins().userID(), nullptr);
        _execVerified();
        _execAntiAddiction();
    }
    // A new user's start can send this event both here and from _initOver, so listeners must
    // tolerate repeats.
    EventMgr::ins().send(EVENT_KEY::INIT_OVER);
    RuntimeData::IsSafeCtrlUpdate = false;
}

// Consent decides the order. With the switch off or YSXY stored as true, the services start at
// once; otherwise the panel comes first. Unlike for returning users, a missing YSXY entry counts
// as not agreed.
void VantrelSDK::_initNewUser() {
    CommFun::Log("新用户!");
    ReportInterval("pb_dl_qd_init_newuser");
    if (!IsOpenYSXY()) {
        _initCrashReporter();
        Call(services().initStatSDK, "analytics");
        _execRedBagStep();
    } else if (Storage::getBool("YSXY", false)) {
        _initCrashReporter();
        _execRedBagStep();
        Call(services().initStatSDK, "analytics");
    } else {
        UIMgr::showUI("YSPanel", nullptr, nullptr, [] {
            // The start moves on whatever the answer was; only analytics and the crash reporter
            // depend on the grant.
            _execRedBagStep();
            const bool granted = Storage::getBool("YSXY", false);
            if (services().sharePrivacyConsent) services().sharePrivacyConsent(granted);
            if (services().submitStatPolicyGrantResult)
                services().submitStatPolicyGrantResult(granted);
            if (granted) {
                Call(services().initStatSDK, "analytics");
                _initCrashReporter();
            }
        });
    }
}

void VantrelSDK::_execRedBagStep() {
    const ConfigData* config = Config();
    const bool cash = config && config->IsOpenRedBag();
    const bool review = config && config->isScoreModel();
    // The envelope needs either configuration flag. Without a configuration both are false and
    // IsOpenVerify() is too, so the start goes straight to _initOver.
    if (!kIsOpenFirstRedbag || (!cash && !review)) {
        if (IsOpenVerify()) {
            _showVerified();
        } else {
            _initOver();
        }
        return;
    }
    // NewUserRBState is 0 before the envelope, 1 once it is scheduled and 2 after it closes. A
    // repeated call stops here, because the first panel's hide handler carries the start on.
    if (NewUserRBState != 0) return;
    NewUserRBState = 1;
    vp_Timer::In(kFirstRedBagDelay, vp_Timer::Callback([] {
                     // The reset must precede the panel, whose setup adds the initial amount to
                     // the balance.
                     ResetBalance();
                     _showInitRedBag();
                 }));
}

void VantrelSDK::_showInitRedBag() {
    ReportInterval("pb_dl_xrhb_show");
    UIMgr::showUI(
        "RewardRedBagPanel",
        [](UIPanelAccess& panel) {
            CommFun::Log("初始h-b on init!");
            ReportInterval("pb_dl_xrhb_init");
            panel.set_IsAutoPop(false);
            panel.set_IsAutoOpenRedBag(false);
            panel.setAmount(InitialAmount(), false);
            AddBalance(InitialAmount());
        },
        [] {
            CommFun::Log("初始h-b on show!");
            ReportInterval("pb_dl_xrhb_enter");
        },
        [] {
            CommFun::Log("初始h-b on hide!");
            ReportInterval("pb_dl_xrhb_cl");
            NewUserRBState = 2;
            if (IsOpenVerify()) {
                _showVerified();
            } else {
                _initOver();
            }
        });
}

void VantrelSDK::_showVerified() {
    UIMgr::showUI(
        "VerifiedPanel", nullptr, [] { ReportInterval("pb_dl_sm_enter"); },
        [] {
            // Closing the panel without passing the check does not complete the start.
            if (CommFun::IsVerified()) _initOver();
        });
}

void VantrelSDK::_execVerified() {
    if (IsNewUser) {
        // This runs right after _initNewUser, often while the envelope is still pending. State 2
        // keeps the identity panel from opening over it; the envelope's hide handler opens it
        // instead.
        if (!CommFun::IsVerified() && NewUserRBState == 2) _showVerified();
    } else if (IsOpenVerify() && !Storage::getBool(LOCALKEY::VERIFIED, false)) {
        _showVerified();
    }
}

void VantrelSDK::_initOver() {
    // Written only while absent: the register days count from the first completed start.
    if (!IsWaitLoaded && Storage::getInt(LOCALKEY::NEW_USER, 0) == 0)
        Storage::setInt(LOCALKEY::NEW_USER, DataTimeHelper::getTimestamp());
    CommFun::Log("初始化完成!");
    // Ads start here only if no identity check is asked for or it has been passed.
    if (!IsOpenVerify() || CommFun::IsVerified()) {
        Call(services().adInit, "ads");
        if (!Switch("IsInGamePreloadAD")) Call(services().adPreLoadAds, "ad preload");
    }
    // Tested before IsLoaded is set below, so the event and the callback belong to the first
    // completion only.
    if (!IsLoaded) {
        EventMgr::ins().send(EVENT_KEY::INIT_OVER);
        InvokeHideCallBack();
    }
    IsLoaded = true;
    ReportInterval("pb_dl_qd_init_end");
}

void VantrelSDK::_initOldUser() {
    if (Ic().empty()) SyncData::requestIC();
    InvokeHideCallBack();
    Call(services().adInit, "ads");
    if (services().splashInit) services().splashInit();
    Call(services().initStatSDK, "analytics");
    _initCrashReporter();
    // True is passed without asking, because callers get here only when YSXY reads true or the
    // consent switch is off.
    if (services().sharePrivacyConsent) services().sharePrivacyConsent(true);
    if (!Switch("IsInGamePreloadAD")) Call(services().adPreLoadAds, "ad preload");
    if (RuntimeData::IsShowNotify()) {
        vp_Timer::In(kNotifyDelay, vp_Timer::Callback([] { UIMgr::ShowNotifyPanel(); }));
    }
}

void VantrelSDK::_onGamePreloadCompled(const EventParam* /*p*/) {
    // This bypasses _userBlockDone; NewUserRBState still prevents a second envelope.
    if (IsNewUser && IsWaitLoaded) _initNewUser();
}

void VantrelSDK::_checkResetAB() {
    // An unset name compares as empty. If "a" is loaded and "b" is wanted, the root bundle and the
    // UI are reset together; equal names change nothing.
    if (RuntimeData::CurrentLoadABName.value_or("") != LoadMgr::GetABName()) {
        LoadMgr::ins().ResetRootAssetBundle();
        UIMgr::ResetAB();
    }
}

}  // namespace vantrel
