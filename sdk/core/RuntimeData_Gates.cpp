// RuntimeData: the run-time state, the feature gates, the invited-children query and the
// permission explanations.
#include <array>
#include <chrono>
#include <memory>

#include "framework/Storage.h"
#include "sdk/core/Bridge.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/JniBridge.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/StepStateData.h"
#include "sdk/core/Tools.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"

namespace vantrel {

namespace {

using StorageMgr::Storage;
using Json = RuntimeData::Json;

// Three days: 3 * 86400 seconds.
constexpr int kSurpriseTimeOutSeconds = 259200;
constexpr std::string_view kPhoneState = "android.permission.READ_PHONE_STATE";
constexpr std::string_view kFineLocation = "android.permission.ACCESS_FINE_LOCATION";
constexpr std::string_view kWriteStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

const ConfigData* Config() {
    return VantrelSDK::Config();
}

// Only the exact value 1 switches a feature on. Without a configuration, or without the key, it is
// off.
bool Switch(std::string_view key) {
    return Config() && Config()->getValueByKey<int>(key, 0) == 1;
}

int DayNumber(const DateTime& d) {
    return DataTimeHelper::DayNumber(d);
}

// Both a missing list and an empty one return 0; `hasList` tells them apart, so that callers can
// store "unknown" (no value) for the first and a real 0 for the second.
int ChildrenCount(const std::optional<Json>& data, bool& hasList) {
    hasList =
        data && data->is_object() && data->contains("children") && (*data)["children"].is_array();
    return hasList ? static_cast<int>((*data)["children"].size()) : 0;
}

void ApplyChildren(const std::optional<Json>& data) {
    bool hasList = false;
    const int n = ChildrenCount(data, hasList);
    RuntimeData::set_ApprenticeCount(hasList ? std::optional<int>(n) : std::nullopt);
}

}  // namespace

// The new count is in place before the event goes out, so a listener that reads ApprenticeCount()
// sees it. The event is sent on every call, even for an unchanged count; a caller that wants to
// avoid that compares first.
void RuntimeData::set_ApprenticeCount(std::optional<int> value) {
    _childCount = value;
    EventMgr::ins().send(EVENT_KEY::CHILD_COUNT_CHANGED);
}

void RuntimeData::ApprenticeQueryInvitChildren(const std::string& query_id,
                                               std::function<void(std::optional<Json>)> cb) {
    if (query_id != UserInfo::ins().userID()) {
        // Another user's apprentices: asked every time, answered to this caller only, and
        // never taken for the user's own.
        if (VantrelSDK::services().queryInvitChildren) {
            VantrelSDK::services().queryInvitChildren(
                query_id, [cb = std::move(cb)](std::optional<Json> data) {
                    if (cb) cb(std::move(data));
                });
        } else {
            CommFun::Log("queryInvitChildren: no referral client");
            if (cb) cb(std::nullopt);
        }
        return;
    }
    if (!VantrelSDK::InvitChildrenData) {
        // The callback is parked in a static because the answer handler captures nothing and picks
        // it up from there.
        _pendingChildrenCb = std::move(cb);
        auto onAnswer = [](std::optional<Json> data) {
            // The callback is taken out and the slot cleared before it runs, so a callback that
            // starts another query can park a new one without it being wiped afterwards. The
            // explicit nullptr is needed because a moved-from std::function has an unspecified
            // state.
            auto done = std::move(_pendingChildrenCb);
            _pendingChildrenCb = nullptr;
            // The caller is served before the data is remembered and the count updated, so inside
            // the callback ApprenticeCount() still gives the old count. An answer without data
            // leaves the memory empty, and the next query asks the server again.
            if (done) done(data);
            VantrelSDK::InvitChildrenData = data;
            ApplyChildren(data);
        };
        if (VantrelSDK::services().queryInvitChildren) {
            VantrelSDK::services().queryInvitChildren(query_id, onAnswer);
        } else {
            CommFun::Log("queryInvitChildren: no referral client");
        }
        return;
    }
    bool hasList = false;
    const int n = ChildrenCount(VantrelSDK::InvitChildrenData, hasList);
    const std::optional<int> count = hasList ? std::optional<int>(n) : std::nullopt;
    // Answering from memory sends CHILD_COUNT_CHANGED only when the count really differs;
    // otherwise each repeated query would wake the listeners.
    if (_childCount != count) set_ApprenticeCount(count);
    if (cb) cb(VantrelSDK::InvitChildrenData);
}

bool RuntimeData::IsSurpriseBoxCanEnter() {
    const int enter = Storage::getInt(LOCALKEY::SURPRISE_BOX_ENTER_TIME, 0);
    // 0 stands for no entry stored, so there is nothing to compare or remove.
    if (enter == 0) return false;
    const int entryDay = DayNumber(DataTimeHelper::GetTimeBySec(enter));
    const int today = DayNumber(DataTimeHelper::ServerTimeDate());
    // Whole days are compared, not 24-hour spans. With an entry on day 100 the box is open on days
    // 100 and 101; on day 102 the entry is removed, and later calls stop at the zero check. A
    // server day before the entry day removes it as well.
    if (today == entryDay || today == entryDay + 1) return true;
    Storage::removeStorage(LOCALKEY::SURPRISE_BOX_ENTER_TIME);
    return false;
}

// Over once more than three days have passed since the stored registration time (exactly 259200
// seconds is still inside) or once SurpriseCount reaches 3. Without a stored registration the time
// counts from 0.
bool RuntimeData::IsSurpriseRedBagTimeOut() {
    const int registered = Storage::getInt(LOCALKEY::NEW_USER, 0);
    if (DataTimeHelper::getTimestamp() - registered > kSurpriseTimeOutSeconds) return true;
    return VantrelSDK::StepData && VantrelSDK::StepData->SurpriseCount > 2;
}

bool RuntimeData::IsLowEcpmUser() {
    const int low = Config() ? Config()->getValueByKey<int>("LowEcpmValue", 0) : 0;
    return low < Storage::getInt(LOCALKEY::ECPM_MAX, 0);
}

bool RuntimeData::IsHourlyCanEnter() {
    const int enter = Storage::getInt(LOCALKEY::HOURLY_KILL_ENTER_TIME, 0);
    // An entry time is required first: the stored "HourlyOpen" flag alone does not open the
    // feature.
    if (enter == 0) return false;
    return Storage::getBool("HourlyOpen", false) || CommFun::isHourly(enter);
}

namespace {

// The three conditions besides the origin's threshold, and the threshold itself.
struct PushGate {
    bool open = false;
    bool hasGames = false;
    bool enoughAds = false;
};

// Gives nothing when there is no threshold at `index`, which both callers treat as closed. With
// "PushLimitADCT" as "3,5,8", index 1 needs at least 5 in SHOW_AD_CT.
std::optional<PushGate> PushGateFor(size_t index) {
    // The thresholds are read once and then kept in PushGameLimit, so a later change in the
    // configuration has no effect until that is reset. While there is no configuration the list
    // stays empty and the next call tries again.
    if (!RuntimeData::PushGameLimit && Config()) {
        RuntimeData::PushGameLimit = Config()->getStrAryByCache("PushLimitADCT", ",");
    }
    if (!RuntimeData::PushGameLimit || index >= RuntimeData::PushGameLimit->size())
        return std::nullopt;
    const int threshold = CommFun::Str2Int((*RuntimeData::PushGameLimit)[index]);
    PushGate gate;
    gate.open = Switch("IsOpenPushGame");
    const auto games = Config() ? Config()->PushGames() : std::nullopt;
    gate.hasGames = games && !games->empty();
    gate.enoughAds = Storage::getInt(LOCALKEY::SHOW_AD_CT, 0) >= threshold;
    return gate;
}

}  // namespace

bool RuntimeData::IsCanShowPushInsert(int from) {
    // Checked before the cast, which would turn a negative number into a huge index.
    if (from < 0) return false;
    const auto gate = PushGateFor(static_cast<size_t>(from));
    return gate && gate->open && gate->hasGames && gate->enoughAds;
}

bool RuntimeData::IsCanShowPushBanner() {
    // The banner uses the first threshold; IsCanShowPushInsert uses the one at its `from`.
    const auto gate = PushGateFor(0);
    if (!gate) return false;
    const bool all = gate->open && gate->hasGames && gate->enoughAds;
    // The digits are the overall result, the switch, the games and the ad count, in that order, so
    // the log shows which condition kept the banner closed.
    CommFun::Log("互推Banner开关: " + std::string(all ? "1" : "0") + "," +
                 (gate->open ? "1" : "0") + "," + (gate->hasGames ? "1" : "0") + "," +
                 (gate->enoughAds ? "1" : "0"));
    return all;
}

bool RuntimeData::IsShowNotify() {
    if (!Config()) return false;
    const auto msg = Config()->getStrAryByCache("NotifyMsg", ";");
    if (!msg || msg->empty() || (*msg)[0].empty()) return false;
    // The message text is part of the storage key, so a message with a new text counts as not yet
    // shown. This method only reads the flag and does not set it.
    if (Storage::getBool("nf-" + (*msg)[0], false)) return false;
    // The score model needs its own switch on top of the checks above; other models need no more.
    if (Config()->isScoreModel()) return Switch("IsOpenScoreNotify");
    return true;
}

std::optional<std::vector<std::string>> RuntimeData::GetFirstStepTask() {
    if (!Config()) return std::nullopt;
    // The ladder table as the ladder panels read it: field 11 holds the tier id.
    const auto table = Config()->RedBagTasksConfig();
    if (!table) return std::nullopt;
    const int next = Storage::getInt(LOCALKEY::RED_TX_INDEX, 0) + 1;
    for (const auto& [k, record] : *table) {
        // The size check guards the read of field 11, so shorter rows are passed over. With
        // RED_TX_INDEX at 4 the first row whose field 11 reads 5 is returned.
        if (record.size() > 11 && CommFun::Str2Int(record[11]) == next) {
            CommFun::Log("阶梯第一个未领取任务目标: " + record[0]);
            return record;
        }
    }
    CommFun::Log("阶梯第一个未领取任务目标: ");
    return std::nullopt;
}

// Looks up the stored index itself, not the next one, and in the map of the balance panel, not in
// the configuration. Until that map is set there is no result.
std::optional<std::vector<std::string>> RuntimeData::GetCurrentStepTask() {
    if (!StepRedBagItemMap) return std::nullopt;
    auto it = StepRedBagItemMap->find(Storage::getInt(LOCALKEY::RED_TX_INDEX, 0));
    if (it == StepRedBagItemMap->end()) return std::nullopt;
    return it->second;
}

std::optional<Json> RuntimeData::GetPushDataFromWeight() {
    const auto games = Config() ? Config()->PushGames() : std::nullopt;
    if (!games) return std::nullopt;
    // A missing or non-integer "Weight" counts as 0, and such a game can never be drawn, since it
    // does not raise the running sum.
    auto weight = [](const Json& g) {
        const auto it = g.find("Weight");
        return it != g.end() && it->is_number_integer() ? it->get<int>() : 0;
    };
    // The total is added up only while it is 0 and then kept for the run, so it does not follow a
    // later change in the list of games.
    if (TotalPushGameWeight == 0)
        for (const Json& g : *games) TotalPushGameWeight += weight(g);
    const int r = Tools::rangeInt(0, TotalPushGameWeight);
    int sum = 0;
    for (const Json& g : *games) {
        sum += weight(g);
        // Each game owns a stretch as long as its weight. With weights 3 and 5, a draw of 0 to 2
        // gives the first game and 3 to 7 the second.
        if (sum > r) return g;
    }
    return std::nullopt;
}

namespace {

// The native side when no hook replaces it: the bridge's request of every permission, the
// permission utility's request of one name, and the bridge's queue, which explains each name
// before asking for it.
void RequestAllNative() {
    if (RuntimeData::Permissions.requestPermission) {
        RuntimeData::Permissions.requestPermission();
    } else {
        JniBridge::RequestPermission();
    }
}

void RequestOneNative(const std::string& perName) {
    if (RuntimeData::Permissions.requestOne) {
        RuntimeData::Permissions.requestOne(perName);
    } else {
        Bridge::AskAndroid(perName);
    }
}

void RequestQueueNative(std::function<void()> cb) {
    if (RuntimeData::Permissions.requestQueue) {
        RuntimeData::Permissions.requestQueue(std::move(cb));
        return;
    }
    // The names and the asker must be in the bridge before requestPermission starts its queue,
    // which works from them. The asker leads back to ExecGetPermission, so each name gets its
    // explanation panel.
    Bridge::NeedGetPermission = RuntimeData::NeedGetPermission;
    Bridge::ExecGetPermission = [](std::string_view name) {
        return RuntimeData::ExecGetPermission(std::string(name));
    };
    Bridge::requestPermission(Bridge::Callback([cb = std::move(cb)] {
        if (cb) cb();
    }));
}

}  // namespace

void RuntimeData::requestAllPermission(std::function<void()> cb) {
    if (!Switch("IsOpenPerDlg")) {
        RequestAllNative();
        return;
    }
    // The list is set before the limit is checked, so NeedGetPermission is filled even when no
    // request follows.
    NeedGetPermission = std::vector<std::string>{
        std::string(kPhoneState), std::string(kFineLocation), std::string(kWriteStorage)};
    const int maxCount = Config() ? Config()->getValueByKey<int>("CKPermissionMaxCount", 0) : 0;
    // With a limit of 2, calls at counts 0 and 1 go on and the call at 2 stops. A missing limit is
    // 0 and stops the first call.
    if (Storage::getInt("POP_PERMISSION", 0) >= maxCount) return;
    // Counted before the request, so a round counts whatever the user answers.
    Storage::addInt("POP_PERMISSION", 1);
    RequestQueueNative(std::move(cb));
}

// True only when the store already holds a true flag under the permission's name. False covers
// everything else, including a panel that has just been opened, as the answer comes later through
// its callbacks.
bool RuntimeData::ExecGetPermission(const std::string& perName) {
    if (Storage::getBool(perName, false)) return true;
    if (!Switch("IsOpenPerDlg")) {
        RequestAllNative();
        return false;
    }
    // A view is enough here although the panel callback keeps it: the texts are string literals,
    // which live as long as the program. A view of a local string would dangle.
    std::string_view text;
    if (perName == kPhoneState) {
        text = "我们需要获取您Android-ID、IMEI等设备信息，用于验证用户身份保障账号安全。";
    } else if (perName == kFineLocation) {
        text =
            "获取您的位置权限(可选)，用于向您推荐可能感兴趣的信息，仅通过IP地址确定城市/"
            "区县等信息，不会收集精确位置信息。";
    } else if (perName == kWriteStorage) {
        text = "获取您的储存权限，用于实现账号图片视频信息的缓存和使用。";
    } else {
        return false;
    }
    // Shared between the two panel callbacks, which run after this method has returned, so a local
    // flag captured by reference would not do.
    auto confirmed = std::make_shared<bool>(false);
    UIMgr::showUI("PromptPanel", [text, perName, confirmed](UIPanelAccess& panel) {
        UIPanelAccess* prompt = &panel;
        panel.set_IsAutoOpenRedBag(false);
        panel.initPrompt(
            text, 32, true,
            [prompt, confirmed] {
                *confirmed = true;
                // The flag has to be set before hide(), because the second callback reads it to
                // tell a confirmation from a plain close.
                prompt->hide();
            },
            [perName, confirmed] {
                if (*confirmed) {
                    // The native request starts after a short delay, and the name is captured by
                    // value because the timer fires after this callback has ended.
                    vp_Timer::In(0.3f,
                                 vp_Timer::Callback([perName] { RequestOneNative(perName); }));
                } else if (perName == kPhoneState) {
                    // Only a refused phone state is announced, as GET_IDFA with p1 false; refusing
                    // the location or storage panel sends nothing.
                    EventParam p;
                    p.p1 = false;
                    EventMgr::ins().send(EVENT_KEY::GET_IDFA, p);
                }
            });
    });
    return false;
}

// Covers only this class's own statics: the stored counters and the children data held by
// VantrelSDK stay as they are.
void RuntimeData::_resetState() {
    IsOpenFreeModel = IsSafeCtrlUpdate = IsAutoPopSignView = IsAutoStartRoulette = false;
    CurrentIpAddress.reset();
    RedBagBtnPath.reset();
    VantrelRootPath.reset();
    CurrentLoadABName.reset();
    CurrentRootScale = 1.0f;
    Canvas = nullptr;
    CurrentShowPushAdsIndex = 0;
    StepRedBagItemMap.reset();
    NeedOpenBalanceId = -1;
    PushGameLimit.reset();
    StepRBYTList.reset();
    NeedGetPermission.reset();
    // Written directly and not through the setter, so no CHILD_COUNT_CHANGED goes out during a
    // reset.
    _childCount = 0;
    _pendingChildrenCb = nullptr;
    // Back at 0 the weights are added up again on the next draw, just as the cleared PushGameLimit
    // is read anew.
    TotalPushGameWeight = 0;
    IsDownloadingApp = false;
    DownLoadData.reset();
    Permissions = {};
}

}  // namespace vantrel
