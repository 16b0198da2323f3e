// VantrelSDK: the guards of play and cash-out. The anti-addiction watch limits the play time of
// players without a passed identity check and the play hours of verified minors, both on the
// server clock; the phone-state request at the first level starts the ad attribution after a
// grant; every withdrawal first passes the permission check and the messaging-platform login.
// The tester switch that marks the device verified exists in development builds only.
#include <any>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Find.h"
#include "engine/crypto/Crypto.h"
#include "engine/render/Graphics.h"
#include "engine/text/Numbers.h"
#include "engine/vendors/ShareLoginClient.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/IOSBridge.h"
#include "sdk/core/IdentityRecord.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/LoadMgr.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/Vivo.h"
#include "sdk/core/vp_Timer.h"

namespace vantrel {

namespace {

using StorageMgr::Storage;

constexpr std::string_view kRequestPermissionCount = "REQUEST_PERSSION_COUNT";
constexpr std::string_view kPopPermission = "POP_PERMISSION";
constexpr std::string_view kForcedVersion = "ForcedVersion";
constexpr std::string_view kPhoneState = "android.permission.READ_PHONE_STATE";
constexpr float kStepSeconds = 1.f;
constexpr int kMinorsHour = 20;
constexpr int kArmTaps = 5;
constexpr int kFireTaps = 10;

// Started once per run: a second start would count every second twice.
bool g_watchStarted = false;

const ConfigData* Config() {
    return VantrelSDK::Config();
}

bool Switch(std::string_view key) {
    return Config() && Config()->getValueByKey<int>(key, 0) == 1;
}

int Number(std::string_view key) {
    return Config() ? Config()->getValueByKey<int>(key, 0) : 0;
}

bool ReviewMode() {
    return Config() && Config()->isScoreModel();
}

// The identity number of the stored record (Base64 of a JSON object with a text "idcard");
// nullopt, logged, when the record is not of that form.
std::optional<std::string> IdCardOf(const std::string& record) {
    const std::optional<std::string> bytes = engine::Base64Decode(record);
    if (!bytes) {
        CommFun::LogErr("anti-addiction: the stored identity record is not Base64");
        return std::nullopt;
    }
    const nlohmann::json json = nlohmann::json::parse(*bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        CommFun::LogErr("anti-addiction: the stored identity record is not a JSON object");
        return std::nullopt;
    }
    const auto it = json.find("idcard");
    if (it == json.end() || !it->is_string()) {
        CommFun::LogErr("anti-addiction: the stored identity record has no idcard text");
        return std::nullopt;
    }
    return it->get<std::string>();
}

// Friday, Saturday or Sunday, 20:00 to 20:59.
bool InMinorsHours(const DateTime& d) {
    using namespace std::chrono;
    const year_month_day ymd{year{d.year}, month{static_cast<unsigned>(d.month)},
                             day{static_cast<unsigned>(d.day)}};
    if (!ymd.ok()) return false;
    const weekday wd{sys_days{ymd}};
    const bool weekend = wd == Friday || wd == Saturday || wd == Sunday;
    return weekend && d.hour == kMinorsHour;
}

void ShowAntiAddiction(bool isMinor, VantrelSDK::Callback cb) {
    if (VantrelSDK::services().showAntiAddiction) {
        VantrelSDK::services().showAntiAddiction(isMinor, std::move(cb));
    } else {
        CommFun::LogErr("anti-addiction: no prompt available; the watch stays paused");
    }
}

void After(float seconds, VantrelSDK::Callback fn) {
    vp_Timer::In(seconds, vp_Timer::Callback(std::move(fn)));
}

// A text parameter of the bus, whichever text type the sender used.
std::optional<std::string> TextOf(const std::any& value) {
    if (const auto* s = std::any_cast<std::string>(&value)) return *s;
    if (const auto* v = std::any_cast<std::string_view>(&value)) return std::string(*v);
    if (const auto* c = std::any_cast<const char*>(&value)) {
        if (*c) return std::string(*c);
    }
    return std::nullopt;
}

// "{0}" in the text replaced by the amount.
std::string FormatAmount(std::string text, const std::string& amount) {
    for (std::size_t at = text.find("{0}"); at != std::string::npos;
         at = text.find("{0}", at + amount.size())) {
        text.replace(at, 3, amount);
    }
    return text;
}

}  // namespace

// ---------------------------------------------------------------- anti-addiction watch

void VantrelSDK::_execAntiAddiction() {
    if (!Switch("IsOpenAntiAddiction")) return;
    if (g_watchStarted) {
        CommFun::Log("anti-addiction: the watch already runs");
        return;
    }
    g_watchStarted = true;
    _execAntiAddictionStep(false);
}

void VantrelSDK::_execAntiAddictionStep(bool isAddTime) {
    _antiAddictionTimer = nullptr;
    const std::string record = Storage::getString(kIdentityRecord, "");
    std::optional<std::string> idCard;
    if (CommFun::IsVerified() && !record.empty()) idCard = IdCardOf(record);
    if (idCard) {
        // Records written by earlier versions hold the gateway's reply, the name and the whole
        // number: cut down to the birth year the rule reads.
        const std::string kept = IdentityRecord(*idCard);
        if (kept != record) Storage::setString(kIdentityRecord, kept);
    }

    // A damaged record counts as no record: the guest's prompt offers the identity check,
    // which writes a new one.
    if (!idCard) {
        // Wide, so a stored count at the int limit cannot overflow.
        const std::int64_t n = std::int64_t{Storage::getInt(LOCALKEY::ADDCTIONTIME, 0)} + 1;
        if (isAddTime && n <= std::numeric_limits<std::int32_t>::max())
            Storage::setInt(LOCALKEY::ADDCTIONTIME, static_cast<std::int32_t>(n));
        if (n >= kGuestLimitSeconds) {
            CommFun::Log("anti-addiction: the guest's play time is used up");
            ShowAntiAddiction(false, [] { _execAntiAddictionStep(false); });
            return;
        }
        _antiAddictionTimer =
            vp_Timer::In(kStepSeconds, vp_Timer::Callback([] { _execAntiAddictionStep(true); }));
        return;
    }

    if (CommFun::IsAdult(*idCard)) return;
    if (InMinorsHours(DataTimeHelper::ServerTimeDate())) {
        _antiAddictionTimer =
            vp_Timer::In(kStepSeconds, vp_Timer::Callback([] { _execAntiAddictionStep(true); }));
        return;
    }
    CommFun::Log("anti-addiction: outside the minors' play hours");
    ShowAntiAddiction(true, nullptr);
}

// ---------------------------------------------------------------- phone state and attribution

void VantrelSDK::onRequestPerssion(const EventParam* p) {
    if (!p || TextOf(p->p1) != std::optional<std::string>("PhoneState")) return;
    const int n = Storage::getInt(kRequestPermissionCount, 0);
    if (n < Number("StartGameReqPerCt")) {
        if (RuntimeData::ExecGetPermission(std::string(kPhoneState))) {
            EventParam granted;
            granted.p1 = true;
            EventMgr::ins().send(EVENT_KEY::GET_IDFA, granted);
        }
        Storage::setInt(kRequestPermissionCount, n + 1);
    } else if (Switch("IsOpenYSXY")) {
        EventMgr::ins().send(EVENT_KEY::GET_IDFA);
    }
}

void VantrelSDK::onAuth(const EventParam* p) {
    if (!p) return;
    const bool* granted = std::any_cast<bool>(&p->p1);
    if (!granted || !*granted) return;
    // The mediation network's attribution first.
    if (services().adInitGMGY) {
        services().adInitGMGY();
    } else {
        CommFun::Log("attribution of the mediation network: not available");
    }
    if (services().adInitDANGY) {
        services().adInitDANGY();
    } else {
        CommFun::Log("attribution of the direct ad network: not available");
    }
}

// ---------------------------------------------------------------- withdrawal guards

void VantrelSDK::_checkPermission(Callback callback) {
    const bool granted = UserInfo::ins().IsGetPermission();
    CommFun::Log(std::string("IsGetPermission: ") + (granted ? "True" : "False"));
    const int shown = Storage::getInt(kPopPermission, 0);
    if (ReviewMode() || granted || shown >= Number("CKPermissionMaxCount")) {
        if (callback) callback();
        return;
    }
    if (Switch("IsOpenPerDlg")) {
        // The request sequence counts POP_PERMISSION itself.
        RuntimeData::requestAllPermission([callback = std::move(callback)] {
            After(kPermissionCallbackDelay, [callback] {
                if (callback) callback();
            });
        });
        return;
    }
    Storage::setInt(kPopPermission, shown + 1);
    UIMgr::showUI(
        "PromptPanel",
        [](UIPanelAccess& panel) {
            UIPanelAccess* prompt = &panel;
            const std::string addendum = Language::G_YSXY_TIPS();
            const bool withAddendum = !addendum.empty() && Switch("IsOpenYSXY");
            const std::string content =
                withAddendum ? Language::G_TIPS_14() + addendum : Language::G_TIPS_14();
            panel.initPrompt(
                content, withAddendum ? 22 : 32, true,
                [prompt] {
                    IOSBridge::Ins().requestIDFA();
                    RuntimeData::requestAllPermission(nullptr);
                    prompt->hide();
                },
                nullptr);
            panel.setPromptLayout(engine::TextAnchor::MiddleLeft, engine::TextAnchor::MiddleCenter,
                                  1.1f);
        },
        nullptr,
        [callback = std::move(callback)] {
            After(kPermissionCallbackDelay, [callback] {
                if (callback) callback();
            });
        });
}

void VantrelSDK::_auth(AuthCallback onComplet, int amount) {
    if (ReviewMode()) {
        if (onComplet) onComplet(true);
        return;
    }
    int fen = amount;
    if (fen == 0 && services().redBagTargetAmount) fen = services().redBagTargetAmount();
    const std::string yuan = CommFun::YuanF2Text(fen);
    UIMgr::showUI(
        "PromptPanel",
        [yuan](UIPanelAccess& panel) {
            panel.initPrompt(Language::G_TX_TO_VIVO_TIP(), 32, false, nullptr, nullptr);
            panel.setPromptTips(FormatAmount(Language::G_TX_TO_VIVO_TIP2(), yuan), 42);
            panel.setPromptLayout(engine::TextAnchor::MiddleLeft, engine::TextAnchor::MiddleCenter,
                                  1.f);
        },
        nullptr,
        [onComplet = std::move(onComplet)] {
            // Without the login client the caller would never hear back.
            if (!engine::FindObjectOfType<engine::ShareLoginClient>()) {
                CommFun::LogErr("login: no messaging-platform client; the withdrawal stops");
                if (onComplet) onComplet(false);
                return;
            }
            // Each login keeps its own completion: the client answers every request by id.
            Vivo::GetUserInfo(
                [onComplet](int state, const Vivo::Table&) {
                    if (onComplet) onComplet(state == engine::ShareLoginClient::kSuccess);
                },
                false);
        });
}

void VantrelSDK::_initCrashReporter() {
    if (!services().crashReporterStart) {
        CommFun::Log("crash reporter: not available");
        return;
    }
    services().crashReporterStart(VaAppConfig::Ins().CrashAndroidId);
    if (services().crashReporterEnableHandler) services().crashReporterEnableHandler();
}

// ---------------------------------------------------------------- tester switch

void VantrelSDK::OnForcedUpdateConfig(int type) {
#ifndef NDEBUG
    if (type == 0) {
        // While armed these taps count toward the firing too.
        ++_eggsCount;
        if (_eggsCount > kArmTaps && !prefabOpe) {
            _eggsCount = 0;
            prefabOpe = true;
            vp_Timer::Cancel(_testerDisarmTimer);
            _testerDisarmTimer =
                vp_Timer::In(kTesterArmSeconds, vp_Timer::Callback::Owned(this, [this] {
                                 _testerDisarmTimer = nullptr;
                                 prefabOpe = false;
                             }));
        }
        return;
    }
    if (type != 1 || !prefabOpe) return;
    ++_eggsCount;
    if (_eggsCount <= kFireTaps) return;

    LoadMgr::ins().ResetRootAssetBundle();
    UIMgr::ResetAB();
    CommFun::set_IsVerified(true);
    const std::optional<std::string> head = Config() ? Config()->HeadVersion() : std::nullopt;
    if (head && !head->empty()) Storage::setString(kForcedVersion, *head);
    UIMgr::ShowToastTip("开开了!!!" + Storage::getString(kForcedVersion, GameVersion), std::nullopt,
                        1.f);
    ReqConfig([](ConfigData&) {
        CommFun::Log("拉取配置完成");
        if (services().adInit) services().adInit();
    });
    // The request already sent carries the version.
    Storage::removeStorage(kForcedVersion);
    vp_Timer::Cancel(_testerDisarmTimer);
    _testerDisarmTimer = nullptr;
    prefabOpe = false;
    _eggsCount = 0;
#else
    (void)type;
#endif
}

void VantrelSDK::_resetGuardsForTests() {
    vp_Timer::Cancel(_antiAddictionTimer);
    _antiAddictionTimer = nullptr;
    g_watchStarted = false;
}

}  // namespace vantrel
