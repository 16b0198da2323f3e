// CommFun: the feature gates, the prize withdrawal of the wheel and the surprise box, the
// version gate and the daily limits and eCPM levels of rewarded videos.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/text/Utf.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/Language.h"
#include "sdk/core/Report.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/vp_Timer.h"

namespace vantrel {

namespace {

using Json = nlohmann::ordered_json;
using StorageMgr::RingStorage;
using StorageMgr::Storage;

constexpr std::string_view kRoulettePanel = "RoulettePanel";
constexpr std::string_view kSurpriseBoxPanel = "SurpriseBoxPanel";
constexpr std::string_view kFailCountPrefix = "TX_FAIL_COUNT_";
constexpr std::string_view kRefusedStart = "4";
constexpr int kRstSuccess = 0;
constexpr int kRstNoToken = 4;
constexpr int kRstFailed = 5;
// Rewarded-video ids of the network whose eCPM comes with the ad are longer than this.
constexpr int kDirectEcpmIdLength = 15;

// Texts of the built-in table, used while the packaged table has no entry of that name.
constexpr std::string_view kDefaultTxFail = "提现失败，请稍后再试";
constexpr std::string_view kDefaultTips12 = "正在提现中，请稍候";
constexpr std::array<std::string_view, 3> kDefaultNewTips = {
    "提现人数较多，请稍后再试",
    "提现通道繁忙，请稍后再试",
    "今日提现通道拥挤，请明天再来",
};

// A function-local static is built on first use, so services can be installed whatever the
// initialization order of other files.
CommFun::GateServices& Services() {
    static CommFun::GateServices services;
    return services;
}

// ---- configuration (a missing configuration or key reads as 0, "" or nothing)

const ConfigData* Config() {
    // Fetched anew on each call and possibly null, which is why the callers test it before reading
    // a switch.
    return VantrelSDK::Config();
}

bool ReviewMode() {
    return Config() && Config()->isScoreModel();
}

bool CashMode() {
    return Config() && Config()->IsOpenRedBag();
}

std::string ElementText(const Json& e) {
    // Strings are taken as they are because dump() would keep the JSON quotes; a number such as 5
    // still becomes "5".
    if (e.is_string()) return e.get<std::string>();
    if (e.is_null()) return "";
    return e.dump();
}

// Reads one list element leniently: a missing list, a short list, an integer beyond the int range
// and a value such as true or null all give 0, while the string "12" gives 12.
int ElementInt(const std::optional<Json>& list, size_t index) {
    if (!list || index >= list->size()) return 0;
    const Json& e = (*list)[index];
    if (e.is_number_integer() || e.is_number_unsigned()) {
        const auto n = e.get<std::int64_t>();
        return n < INT32_MIN || n > INT32_MAX ? 0 : static_cast<int>(n);
    }
    if (e.is_number_float() || e.is_string()) return CommFun::Str2Int(ElementText(e));
    return 0;
}

// ---- the text table

std::string TableText(std::string_view key, std::string_view fallback) {
    // Only table entries are scrambled, so the fallback is returned without passing through
    // DecodeStr.
    if (std::optional<std::string> raw = Language::GetStrByKey(key)) {
        return CommFun::DecodeStr(*raw, VaAppConfig::Ins().LanguageKey);
    }
    return std::string(fallback);
}

// TX_FAIL_NEWTIPS: the table's entries "TX_FAIL_NEWTIPS_0", "_1", ... in order, else the
// built-in list.
std::vector<std::string> NewTips() {
    std::vector<std::string> tips;
    for (int i = 0;; ++i) {
        std::optional<std::string> raw =
            Language::GetStrByKey("TX_FAIL_NEWTIPS_" + engine::FormatInt(i));
        // The first gap ends the list: with entries _0, _1 and _3, only the first two are used.
        if (!raw) break;
        tips.push_back(CommFun::DecodeStr(*raw, VaAppConfig::Ins().LanguageKey));
    }
    // Keeps the result non-empty, which GetTXFailTips needs when it computes size() - 1.
    if (tips.empty()) tips.assign(kDefaultNewTips.begin(), kDefaultNewTips.end());
    return tips;
}

// ---- the neighbours, through the services the SDK start installs

void ShowToastTip(std::string_view text, float duration) {
    if (Services().showToastTip) {
        Services().showToastTip(text, duration);
    } else {
        CommFun::Log("toast: " + std::string(text));
    }
}

void ShowTXFail(std::string_view panel) {
    if (Services().showTXFail) {
        Services().showTXFail(panel);
    } else {
        CommFun::Log("withdrawal failure dialog of " + std::string(panel));
    }
}

std::string RewardVideoId() {
    return Services().rewardVideoId ? Services().rewardVideoId() : "";
}

std::string GameVersion() {
    return Services().gameVersion ? Services().gameVersion() : "1.0.0";
}

void SubmitRst(std::string_view reportId, int rst) {
    if (vantrel::Report* report = VantrelSDK::Report()) report->SubmitEvent(reportId, "Rst", rst);
}

std::string BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace

void CommFun::SetGateServices(GateServices services) {
    // Replaces the whole set, so a member left empty in the new one returns to its fallback even
    // if it was filled before.
    Services() = std::move(services);
}

const CommFun::GateServices& CommFun::gateServices() {
    return Services();
}

bool CommFun::IsVerified() {
    if (!Config() || !Config()->IsOpenVerify()) return true;
    return Storage::getBool("VERIFIED", false);
}

void CommFun::set_IsVerified(bool value) {
    Storage::setBool("VERIFIED", value);
}

bool CommFun::IsAdult(std::string_view idCard) {
    // Length and position count UTF-16 units; ten of them guarantee that the four year characters
    // exist.
    if (engine::Utf16Length(idCard) < 10) return false;
    const int birthYear = Str2Int(engine::Utf16Substr(idCard, 6, 4));
    // Month and day play no part: a birth year of 2007 counts as adult from the first day of
    // server year 2025.
    return DataTimeHelper::ServerTimeDate().year - birthYear > 17;
}

bool CommFun::IsCanShow(std::string_view name) {
    // Cash mode is tested first, so the panel list matters only when cash mode is off.
    if (CashMode()) return true;
    if (!ReviewMode()) return false;
    const std::vector<std::string>& names = VaAppConfig::Ins().ScorePanelNames;
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string CommFun::InvitationUrl() {
    std::string url = VaAppConfig::Ins().MyInvitationUrl();
    if (ReviewMode()) return url;
    return url + Storage::getString("IC", "");
}

int CommFun::GetDaysFromRegTime() {
    // The second key is just the default of the first, so it is read as the registration time only
    // when the first is absent.
    const std::int64_t t = Storage::getInt("REMOTE_REG_TIME_MS", Storage::getInt("VT_NEW_USER", 0));
    if (t == 0) return 1;
    // Despite the name, this counts steps of 1440 seconds, 60 of which make a day. After 129600 s
    // it is 90, and 90 / 60 = 1.5 rounds to 2 days; after 216000 s it is 150, and 2.5 also rounds
    // to 2.
    const std::int64_t minutes = (DataTimeHelper::ServerTime() - t) / 1440;
    // Round to nearest, halves to the even neighbour (the default rounding mode).
    const int d = static_cast<int>(std::nearbyint(static_cast<float>(minutes) / 60.f));
    // Also lifts zero and negative results to 1, as when the server clock is behind the stored
    // time.
    return d < 2 ? 1 : d;
}

int CommFun::GetStepTaskProgByType(int type) {
    switch (type) {
        case 0:
            // This count lives in the day bag, while the two below come from permanent storage.
            return RingStorage::day().getValue<int>("DAILY_SHOW_REWARDAD_COUNT", 0);
        case 1:
            return Storage::getInt("BALANCE_SGIN_CT", 0);
        case 2:
            return Storage::getInt("MAX_LEVEL", 0);
        default:
            return 0;
    }
}

std::string CommFun::GetTXFailTips(std::string_view type, bool selfAdd) {
    // Returns before the counter is touched, so selfAdd has no effect for this panel.
    if (type == kRoulettePanel) return TableText("TX_FAIL", kDefaultTxFail);

    const std::string key = std::string(kFailCountPrefix) + std::string(type);
    // The count is read before this failure is added, so the day's first failure picks index 0.
    // With three tips, counts 0, 1, 2 and 5 pick tips 0, 1, 2 and 2. The max keeps a negative
    // stored value from becoming a huge index.
    const int failures = std::max(0, RingStorage::day().getValue<int>(key, 0));
    const std::optional<Json> tips = Config() ? Config()->TXFailTips() : std::nullopt;
    std::string tip;
    // Review mode uses the text-table tips even when the configuration supplies its own.
    if (ReviewMode() || !tips || tips->empty()) {
        const std::vector<std::string> builtIn = NewTips();
        tip = builtIn[std::min<size_t>(static_cast<size_t>(failures), builtIn.size() - 1)];
    } else {
        tip =
            ElementText((*tips)[std::min<size_t>(static_cast<size_t>(failures), tips->size() - 1)]);
    }
    // With selfAdd false the same tip can be read again without moving on to the next.
    if (selfAdd) RingStorage::day().addInt(key, 1);
    return tip;
}

void CommFun::GiveOutTX(int type, std::string_view token, std::string_view actId,
                        std::string_view awardId, std::string_view amount, TXCallback cb) {
    // Refused before anything is reported, and the running withdrawal's guard stays as it is.
    if (isTxing) {
        ShowToastTip(TableText("TIPS_12", kDefaultTips12), 1.f);
        if (cb) cb(std::string(kRefusedStart));
        return;
    }
    const std::string reportId = type == 0 ? "pb_zp_rec_res" : "pb_sprs_rec_res";
    const std::string panel(type == 0 ? kRoulettePanel : kSurpriseBoxPanel);
    // Checked before the guard is set, so this early return has nothing to release.
    if (token.empty()) {
        SubmitRst(reportId, kRstNoToken);
        ShowTXFail(panel);
        if (cb) cb(std::string(kRefusedStart));
        return;
    }

    isTxing = true;
    // An answer that never comes must not block every later withdrawal: the guard is
    // released after a while, and a late answer no longer touches a newer withdrawal's guard.
    static int generation = 0;
    // Numbers each withdrawal so its timer and answer can recognise their own guard. If request 1
    // times out and request 2 starts, a late answer to 1 finds generation 2 and leaves isTxing
    // set.
    const int mine = ++generation;
    vp_Timer::In(TxGuardSeconds, vp_Timer::Callback([mine] {
                     // Does nothing when the answer already came or a newer withdrawal holds the
                     // guard. A time-out only releases the guard; cb is not called here.
                     if (!isTxing || generation != mine) return;
                     LogErr("GiveOutTX: no answer to the withdrawal; releasing the guard");
                     isTxing = false;
                 }));
    // Captures own their strings because the answer may arrive after the caller's string views
    // have expired. A late answer still reports its result and calls cb; only the guard is
    // protected by the number.
    auto handler = [reportId, panel, cb, mine](const TXResp& resp) {
        std::optional<std::string> err = resp.err;
        // An empty error text counts as success, so cb then receives no value.
        if (err && err->empty()) err.reset();
        if (err) {
            SubmitRst(reportId, kRstFailed);
            ShowTXFail(panel);
        } else {
            SubmitRst(reportId, kRstSuccess);
        }
        // Runs while the guard is still held, so a withdrawal started from inside the callback is
        // normally refused as already running.
        if (cb) cb(err);
        if (generation == mine) isTxing = false;
    };
    if (Services().withTX) {
        Services().withTX(actId, awardId, amount, token, std::move(handler));
    } else {
        LogErr("GiveOutTX: no withdrawal service");
        // Runs the handler at once, so the failure is reported, cb is called and the guard is
        // released before this method returns.
        handler(TXResp{std::string("withdrawal service unavailable"), std::string(token)});
    }
}

bool CommFun::CheckLowVersion() {
    const int own = GetIntVersion(GameVersion());
    const std::string refused =
        Config() ? Config()->LowVersionRefused().value_or("") : std::string();
    // An equal version is refused too: "1.2.10" against an own version of "1.2.10" compares 1210
    // with 1210. This test comes first, so a refused version never shows the optional view as
    // well.
    if (!refused.empty() && GetIntVersion(refused) >= own) {
        if (Services().showForceUpdateView) {
            Services().showForceUpdateView();
        } else {
            Log("forced update: version " + refused + " refused");
        }
        return false;
    }
    const std::string warning =
        Config() ? Config()->LowVersionWarning().value_or("") : std::string();
    // Shows a view but leaves the answer true, so the start goes on.
    if (!warning.empty() && GetIntVersion(warning) >= own) {
        if (Services().showUpdateView) {
            Services().showUpdateView();
        } else {
            Log("optional update: version " + warning + " is old");
        }
    }
    return true;
}

std::string CommFun::GetAdOrigin(std::string_view oriStr) {
    if (oriStr.empty()) return std::string(oriStr);
    // Keeps the part before the first "_"; without one, find gives npos and the whole text is
    // kept.
    const std::string_view p = oriStr.substr(0, oriStr.find('_'));
    const auto code = [](PlatformAggregationType t) {
        return engine::FormatInt(static_cast<int>(t));
    };
    // The Chinese names match on the prefix, but the short names must equal the whole text: "dan"
    // gives "2", while "dan_1" comes back unchanged.
    if (p == "直投汇" || oriStr == "dan") return code(PlatformAggregationType::ZTL);
    if (p == "星聚联盟" || oriStr == "meshad") return code(PlatformAggregationType::JHL);
    if (p == "短视联盟") return code(PlatformAggregationType::DSL);
    return std::string(oriStr);
}

int CommFun::GetEcpm(int ecpm, std::string_view ecpmLv) {
    // Without a rewardVideoId service the id is empty, so the ecpmLv text is used.
    if (engine::Utf16Length(RewardVideoId()) > kDirectEcpmIdLength) return ecpm;
    return Str2Int(ecpmLv);
}

std::string CommFun::GetEcpmLv(int ecpm, bool isStr) {
    const std::optional<std::vector<std::string>> map =
        Config() ? Config()->EcpmLvMap() : std::nullopt;
    // This early answer is a plain "-1" even with isStr, whereas a value below all thresholds
    // gives "level-1".
    if (ecpm == -1 || !map) return "-1";
    const float v = static_cast<float>(Config()->EcpmPro()) / 100.f * static_cast<float>(ecpm);
    int level = -1;
    for (size_t i = 0; i < map->size(); ++i) {
        // The first threshold reached wins, so the list has to run from high to low. With 100, 50,
        // 10, an EcpmPro of 80 and an ecpm of 100, v is 80 and the level is 2; in rising order the
        // lower levels would hide the higher ones.
        if (v >= static_cast<float>(Str2Int((*map)[i]))) {
            level = static_cast<int>(i) + 1;
            break;
        }
    }
    return isStr ? "level" + engine::FormatInt(level) : engine::FormatInt(level);
}

bool CommFun::IsVideoLimit() {
    // At most the limit a day; an absent, non-numeric or non-positive limit sets none.
    const std::optional<int> limit =
        Config() ? Config()->getValueByKey<int>("DailyVideoLimit") : std::nullopt;
    if (!limit || *limit <= 0) return false;
    // True as soon as the count equals the limit: with a limit of 5, the fifth counted show closes
    // the gate.
    return RingStorage::day().getValue<int>("VT_DAILY_SHOW_AD_CT", 0) >= *limit;
}

bool CommFun::IsVideoClickLimit() {
    const std::optional<Json> pair = Config() ? Config()->DailyVideoClickLimit() : std::nullopt;
    const int l1 = ElementInt(pair, 0);
    const int l2 = ElementInt(pair, 1);
    const int cc = RingStorage::day().getValue<int>("VT_DAILY_CLICK_AD_CT", 0);
    const int cs = RingStorage::day().getValue<int>("VT_DAILY_SHOW_AD_CT", 0);
    // With L1 = 5, L2 = 20 and 7 clicks, 3 shows give true (7 > 6) and 4 shows give false (7 < 8);
    // 20 clicks give true whatever the shows. The doubling is done in 64 bits so it cannot
    // overflow.
    const bool rst = cc >= l2 || (cc > l1 && static_cast<std::int64_t>(cc) > 2LL * cs);
    Log("L1:" + engine::FormatInt(l1) + ",L2:" + engine::FormatInt(l2) +
        ",cc:" + engine::FormatInt(cc) + ",cs:" + engine::FormatInt(cs) + ",rst:" + BoolText(rst));
    // Tested after the log line, so the logged rst may read True while the limit is off: with both
    // limits 0, cc >= l2 already holds at zero clicks.
    if (l1 == 0 || l2 == 0) return false;
    return rst;
}

}  // namespace vantrel
