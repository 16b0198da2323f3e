/*
 * Sends the game's events and ad statistics. SubmitEvent adds the common pairs, shortens and
 * redacts the values, remembers the event's name, then hands the result to SubmitTrack for the API
 * server and to WriteAnalyticsLine for the analytics client. SubmitTrack, SubmitAD and
 * SubmitPushGame each fill a parameter map, which SignedUrl completes and signs and Send passes to
 * the transport. SubmitEvent shares its nesting depth across calls, and SubmitTrack counts its
 * calls to number and limit the tracks.
 */
#include "sdk/core/Report.h"

#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/device/Device.h"
#include "engine/text/Redact.h"
#include "engine/vendors/StatClient.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/CommHttpCom.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/ParamMaker.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

using StorageMgr::RingStorage;
using StorageMgr::Storage;

namespace {

constexpr int kSecondsPerDay = 86400;

// A common pair the caller's map already holds ends the event.
void AddPair(StringMap& dict, std::string_view key, std::string value) {
    if (!dict.TryAdd(key, std::move(value))) {
        throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                    std::string(key));
    }
}

std::string StoredInt(std::string_view key, int fallback) {
    return engine::FormatInt(Storage::getInt(key, fallback));
}

// Reads today's ring, whereas StoredInt reads the plain storage; the DailyAd_ pairs come from here
// and the Ad_ pairs from there.
std::string DayInt(std::string_view key) {
    return engine::FormatInt(RingStorage::day().getValue<int>(key, 0));
}

// Whole days since the first start stamped under VT_NEW_USER; 0 without a stamp.
int RegisterDays() {
    const int stamp = Storage::getInt(LOCALKEY::NEW_USER, 0);
    if (stamp <= 0) return 0;
    const int now = DataTimeHelper::getTimestamp();
    // Integer division drops the started day: a stamp 180000 seconds old gives 2. A clock set back
    // before the stamp gives 0, not a negative number.
    return now > stamp ? (now - stamp) / kSecondsPerDay : 0;
}

// Referral balance (yuan) of the apprentice data, x 100; 0 without referral data.
float InvitBalance100() {
    const auto& data = VantrelSDK::ApprenticeData;
    if (!data || !data->is_object()) return 0;
    auto it = data->find("invitBalance");
    if (it == data->end()) return 0;
    float yuan = 0;
    // Accepts the amount as a number or as text; another type leaves 0. An amount of 12.5 returns
    // 1250.
    if (it->is_number()) {
        yuan = it->get<float>();
    } else if (it->is_string()) {
        yuan = CommFun::Str2Float(it->get_ref<const std::string&>());
    }
    return yuan * 100;
}

// Completes the request with the common set and its signatures.
std::string SignedUrl(std::string_view path, ParamMap& map) {
    // Must come before the signing, because makeUrlParamStrWithSB signs the map as it stands. The
    // caller's map keeps the added pairs.
    ParamMaker::ProcessingGeneralParam(map);
    return CommFun::GetHost(path) + ParamMaker::makeUrlParamStrWithSB(&map);
}

void Send(const std::string& url, CommHttpCom::Callback cb) {
    CommHttpCom* http = CommHttpCom::ins();
    if (!http) {
        // Logs only the part before "?", since the query carries the signatures. The callback is
        // not called in this case.
        CommFun::LogErr("Report: no transport for " + url.substr(0, url.find('?')));
        return;
    }
    http->get(url, std::move(cb));
}

}  // namespace

Report::Report() {
    CommFun::Log("Report:");
}

void Report::initStatSDK() {
    // The key goes to the service only, never into a log line or the stand-in's file.
    const std::string& appKey = VaAppConfig::Ins().AndStatKey;
    CommFun::Log("Report: the analytics service starts, channel " + std::string(kStatChannel));
    // A missing key is only logged; the start goes on, and the start line records whether there
    // was a key, not the key itself.
    if (appKey.empty()) CommFun::LogErr("Report: no analytics app key in the build settings");
    // Set before Init, so it stays true even when the client cannot write its file.
    statStarted_ = true;
    nlohmann::ordered_json line = {
        {"time", engine::Device::UtcNowSeconds()},
        {"start", {{"channel", std::string(kStatChannel)}, {"hasAppKey", !appKey.empty()}}}};
    // The events reported before the start (and before the consent) go out now.
    if (!engine::StatClient::Init(line.dump()))
        CommFun::LogErr("Report: the analytics service could not write its file");
}

// Throws when the caller's map already uses one of these names, so they are reserved; SubmitEvent
// catches it and the event is not sent.
void Report::AddCommonPairs(StringMap& dict, float invitBalance100) {
    const ConfigData* config = VantrelSDK::Config();
    AddPair(dict, "UserId", UserInfo::ins().userID());
    AddPair(dict, "GroupId", config ? engine::FormatInt(config->UserGroupId()) : std::string());
    const auto& balanceOf = VantrelSDK::services().redBagBalance;
    // Without the hook the part before the bar is empty: a balance of 300 and a referral value of
    // 1250 give "300|1250", and without the hook "|1250".
    const std::string balance = balanceOf ? engine::FormatInt(balanceOf()) : std::string();
    AddPair(dict, "Balance", balance + "|" + engine::FormatGeneral(invitBalance100, 7));
    AddPair(dict, "Days", engine::FormatInt(RegisterDays()));
    AddPair(dict, "Level", StoredInt(LOCALKEY::MAX_LEVEL, 0));
    AddPair(dict, "DailyAd_Req", DayInt(LOCALKEY::VT_DAILY_REQ_AD_CT));
    AddPair(dict, "DailyAd_Fill", DayInt(LOCALKEY::VT_DAILY_LOADED_AD_CT));
    AddPair(dict, "DailyAd_Show", DayInt(LOCALKEY::VT_DAILY_SHOW_AD_CT));
    AddPair(dict, "DailyAd_Reward", DayInt(LOCALKEY::DAILY_SHOW_REWARDAD_COUNT));
    AddPair(dict, "DailyAd_Close", DayInt(LOCALKEY::VT_DAILY_CLOSE_AD_CT));
    AddPair(dict, "DailyAd_Click", DayInt(LOCALKEY::VT_DAILY_CLICK_AD_CT));
    AddPair(dict, "Ad_Req", StoredInt(LOCALKEY::REQ_AD_CT, 0));
    AddPair(dict, "Ad_Fill", StoredInt(LOCALKEY::LOADED_AD_CT, 0));
    AddPair(dict, "Ad_Show", StoredInt(LOCALKEY::SHOW_AD_CT, 0));
    AddPair(dict, "Ad_Reward", StoredInt(LOCALKEY::SHOW_REWARDAD_COUNT, 0));
    AddPair(dict, "Ad_Close", StoredInt(LOCALKEY::CLOSE_AD_CT, 0));
    AddPair(dict, "Ad_Click", StoredInt(LOCALKEY::CLICK_AD_CT, 0));
    // The fallback is -1 so that a value never stored differs from a stored 0.
    AddPair(dict, "Ecpm", StoredInt(LOCALKEY::ECPM, -1));
    AddPair(dict, "EcpmLv", Storage::getString(LOCALKEY::ECPM_LV, "-1"));
}

// Throws when the client refuses the line, which SubmitEvent turns into an error track.
void Report::WriteAnalyticsLine(std::string_view eventKey, const StringMap& dict) {
    nlohmann::ordered_json attributes = nlohmann::ordered_json::object();
    for (const auto& [key, value] : dict) attributes[key] = value;
    nlohmann::ordered_json event = {{"time", engine::Device::UtcNowSeconds()},
                                    {"event", std::string(eventKey)},
                                    {"attributes", std::move(attributes)}};
    // Bad bytes in a caller's text must not cost the event.
    const std::string line =
        event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (!engine::StatClient::OnEvent(line)) {
        throw std::runtime_error("could not append the event to " + engine::StatClient::FilePath());
    }
}

// Takes the map by value, so the common pairs and the redaction do not reach the caller's copy.
// Exceptions derived from std::exception are logged here and do not get out.
void Report::SubmitEvent(std::string_view eventKey, StringMap dict) {
    // A failure inside an event reports pb_comm_err, which is an event too; one level of
    // that is kept, deeper ones would only repeat the same failure.
    if (depth_ > 1) {
        CommFun::LogErr("SubmitEventError: nested report " + std::string(eventKey) + " dropped");
        return;
    }
    // The outer call raises the depth to 1 and an event reported from inside it to 2; a third
    // level is dropped by the test above.
    ++depth_;
    try {
        const float invit = InvitBalance100();
        AddCommonPairs(dict, invit);
        // Reports leave the device: a value carries no secret and no whole outside reply.
        StringMap safe;
        for (const auto& [key, value] : dict)
            safe.Set(key, engine::RedactSecrets(engine::Excerpt(value, kMaxValueBytes)));
        // From here on the log, the track and the analytics line share the shortened and redacted
        // values.
        dict = std::move(safe);
        CommFun::Log("[SubmitEvent] " + std::string(eventKey) + " : " +
                     CommFun::ParseToString(dict));
        // Newest first, which GetTop3Events relies on. Recorded before sending, so an event whose
        // sending fails is still remembered.
        ReportCacheList.emplace_front(eventKey);
        SubmitTrack(eventKey, CommFun::ParseToString(dict));
        WriteAnalyticsLine(eventKey, dict);
    } catch (const std::exception& e) {
        CommFun::LogErr("SubmitEventError: " + std::string(eventKey));
        CommFun::LogErr(std::string("SubmitEventError: ") + e.what());
        try {
            // Calls SubmitTrack directly, since SubmitEvent would go through the same failing
            // steps again. The inner try keeps a second failure from skipping the decrement below;
            // two skipped decrements would make every later event be dropped.
            SubmitTrack("SubmitEventError", e.what());
        } catch (const std::exception& again) {
            CommFun::LogErr(std::string("SubmitEventError: the error track failed: ") +
                            again.what());
        }
    }
    --depth_;
}

// Passes several gates before it sends; failing one ends the call silently.
void Report::SubmitTrack(std::string_view eventId, std::string_view msg) {
    // Counts the call even when a gate stops it, so the counter sent can have gaps.
    ++_gCount;
    const ConfigData* config = VantrelSDK::Config();
    if (!config) return;
    const std::optional<std::string> version = config->UDTrackEventVersion();
    // Tracks go out only for the one game version the configuration names; without a named version
    // none go out.
    if (!version || *version != VantrelSDK::GameVersion) return;
    // The limit itself still passes: with a maximum of 50 the 50th call may send and the 51st may
    // not.
    if (_gCount > config->UDTrackEventCountMax()) return;
    if (DataTimeHelper::CurrentTime() >= config->UDTrackEventDayBefor()) return;
    if (VaAppConfig::Ins().IsRemoteTestOpt) return;

    ParamMap map;
    map["eventId"] = std::string(eventId);
    // Keys are case-sensitive, so this "ID" goes out beside the common "id".
    map["ID"] = UserInfo::ins().userID();
    map["Msg"] = std::string(msg);
    map["counter"] = engine::FormatInt(_gCount);
    map["complate"] = VantrelSDK::IsLoaded ? "1" : "0";
    const std::string url = SignedUrl("event_report", map);
    CommFun::Log("[event_report] : " + url);
    Send(url, [](std::optional<std::string>, std::optional<CommHttpCom::Json>) {});
}

// Reports one ad event. Values set here win over the first group of common parameters, which is
// filled only where a key is absent.
void Report::SubmitAD(AD_TYPE type, std::string_view eventId, int ecpm,
                      std::optional<std::string_view> ecpmLv) {
    try {
        static constexpr std::string_view kTypeNames[] = {"VIDEO", "BANNER", "SPLASH", "NATIVE"};
        const auto index = static_cast<int>(type);
        // Guards the array access below, since a cast can give the enum any number. The names must
        // stay in the order of AD_TYPE.
        if (index < 0 || index > 3) throw std::invalid_argument("unknown ad kind");
        const ConfigData* config = VantrelSDK::Config();
        ParamMap map;
        map["msg_id"] = engine::FormatInt(CommFun::nextSid());
        map["userGroupId"] = config ? engine::FormatInt(config->UserGroupId()) : std::string();
        map["id"] = UserInfo::ins().userID();
        map["eventId"] = std::string(eventId);
        map["appid"] = VaAppConfig::Ins().AppId;
        map["chanel"] = VaAppConfig::Ins().Channel;
        map["adType"] = std::string(kTypeNames[index]);
        map["os"] = "and";
        map["version"] = VantrelSDK::GameVersion;
        // A different key from the common "first_open", which is added later; the request carries
        // both.
        map["fist_open"] = VantrelSDK::IsNewUser ? "1" : "0";
        // With 0 the key is left out and the common set supplies the stored ECPM, so a stored 120
        // is sent as "120".
        if (ecpm != 0) map["ecpm"] = engine::FormatInt(ecpm);
        // Only a missing level falls back to the stored one; an empty text given by the caller is
        // sent as it is.
        if (ecpmLv) map["EcpmLevel"] = std::string(*ecpmLv);
        const std::string url = SignedUrl("statistics_report", map);
        CommFun::Log("[上报AD事件Host] : " + url);
        Send(url, [](std::optional<std::string> err, std::optional<CommHttpCom::Json> rsp) {
            if (err || !rsp) return;
            CommFun::Log("[statistics_report] rsp : " +
                         rsp->dump(-1, ' ', false, CommHttpCom::Json::error_handler_t::replace));
            auto wdb = rsp->is_object() ? rsp->find("wdb") : rsp->end();
            // Only non-empty text updates the value; a reply giving wdb as a number is ignored.
            if (wdb == rsp->end() || !wdb->is_string() ||
                wdb->get_ref<const std::string&>().empty())
                return;
            // Stored before the event is sent, so a listener that reads it then finds the new
            // value.
            UserInfo::ins().set_wdb(CommFun::Str2Float(wdb->get_ref<const std::string&>()));
            EventMgr::ins().send(EVENT_KEY::UPDATE_CQG);
        });
    } catch (const std::exception& e) {
        CommFun::Log(std::string("SubmitAD error: ") + e.what());
    }
}

void Report::SubmitPushGame(int eventId, int from, std::string_view id, bool isDownload) {
    ParamMap map;
    // An id other than 0, 1 or 2 is still reported, with an empty eventId.
    map["eventId"] = eventId == 0   ? "hutui_show"
                     : eventId == 1 ? "hutui_click"
                     : eventId == 2 ? "hutui_dlc"
                                    : "";
    map["targetAppid"] = std::string(id);
    map["showType"] = engine::FormatInt(from);
    map["isDownload"] = isDownload ? "1" : "0";
    const std::string url = SignedUrl("hutui_report", map);
    CommFun::Log("[push_report] : " + url);
    Send(url, [](std::optional<std::string>, std::optional<CommHttpCom::Json>) {});
}

// Logs the name and appends it to DANActions; nothing is sent here.
void Report::ReportDANAction(std::string_view eventName) {
    CommFun::Log("ReportDANAction " + std::string(eventName));
    DANActions.emplace_back(eventName);
}

// Joins up to three of the latest event names, newest first, and forgets the whole list: after A,
// B, C and D it returns "D,C,B", A is gone as well, and a second call returns the empty text.
std::string Report::GetTop3Events() {
    std::string path;
    int taken = 0;
    for (const std::string& key : ReportCacheList) {
        if (taken > 0) path += ",";
        path += key;
        if (++taken == 3) break;
    }
    ReportCacheList.clear();
    return path;
}

}  // namespace vantrel
