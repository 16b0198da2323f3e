// The key table of the remote configuration: one getter per key, and the three tables with
// parse rules of their own (ladder tiers, lucky-wheel awards). Lookups and list caches are
// those of ConfigData.cpp.
#include <exception>
#include <stdexcept>

#include "engine/text/Numbers.h"
#include "framework/Storage.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/LOCALKEY.h"

namespace vantrel {

namespace {

// Turns configuration keys into typed getters for the rest of the SDK. Plain getters hand a
// literal key to a shared lookup: whole numbers through Int, on/off values through Switch, texts
// through getValueByKey, and split lists and record tables through the caching readers.
// RedBagTasksConfig and DzpAwards parse by rules of their own, first asking the parsed-value cache
// and storing a table only once all of it has parsed. Dropping layers drops those parsed values
// too, so the next getter call parses from the layers that remain.
constexpr std::size_t kLadderFields = 12;

// A member value as award text: texts as they are, numbers in decimal, booleans True/False.
std::optional<std::string> AwardText(const ConfigData::Json& v) {
    // A null leaves its slot empty but still uses up a position in DzpAwards, so the values after
    // it keep their slot numbers.
    if (v.is_null()) return std::nullopt;
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return std::string(v.get<bool>() ? "True" : "False");
    // Has to stand before the signed test, because nlohmann's is_number_integer is also true for
    // unsigned values. Read as int64, 9223372036854775808 would come out negative.
    if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
    if (v.is_number_integer()) return engine::FormatInt(v.get<std::int64_t>());
    if (v.is_number_float()) return engine::FormatDouble(v.get<double>());
    // Reached by nested arrays and objects. The exception ends in the catch of DzpAwards, so one
    // such value costs the whole table, not just its slot.
    throw std::invalid_argument("an award value is neither text nor number");
}

// Converts an amount in yuan, given as a number or as numeric text, to whole fen: 1.5 becomes 150.
int AwardFen(const ConfigData::Json& v) {
    if (v.is_number()) return CommFun::ConvertToFen(v.get<double>());
    double probe = 0;
    // The probe only tests that the text is a number; its value is not used. The amount is then
    // converted from the text itself by the text overload of ConvertToFen.
    if (v.is_string() && engine::TryParseDouble(v.get_ref<const std::string&>(), probe))
        return CommFun::ConvertToFen(std::string_view(v.get_ref<const std::string&>()));
    // Null and booleans end here too, so unlike the other slots an amount may not be null.
    throw std::invalid_argument("an award amount is not a number");
}

}  // namespace

// ---------------------------------------------------------------- helpers

int ConfigData::Int(std::string_view key) const {
    // Missing, null and unconvertible values come back as 0, so callers cannot tell them from a
    // configured 0. A null in a higher layer is not skipped for ints: an accepted answer with
    // ADType null over a packaged 2 gives 0. Int lookups also need the packaged layer to be filled
    // first; until then they give 0 whatever the other layers hold.
    return getValueByKey<int>(key).value_or(0);
}

bool ConfigData::Switch(std::string_view key) const {
    // The comparison runs on the converted int, so the text "1" and the fraction 1.4, which rounds
    // to 1, both switch on. The number 2 and the text "true" both read as off.
    return getValueByKey<int>(key).value_or(0) == 1;
}

// ---------------------------------------------------------------- layer upkeep

void ConfigData::_clearByKey(std::string_view key) {
    // The map's transparent comparator serves find and contains with a string_view, but erase by
    // key needs a real std::string before C++23. A key without a parsed value is simply ignored,
    // and the layers are left alone, so the next getter parses the text again.
    _memoryCacheMap.erase(std::string(key));
}

void ConfigData::_clearAll() {
    // Must come before Merge, otherwise data() would go on showing members of the manual layer
    // just dropped.
    DropManualAndCache();
    Merge();
}

// Leaves the packaged default as the only layer. IsFillRemoteData turns false here while
// IsLoadedNetConf keeps its value, so the two can differ afterwards.
void ConfigData::ClearRemoteAndLastCache() {
    lastTimeCache_.reset();
    remote_.reset();
    // Comes last because it ends in the merge: both answers have to be gone by then, or their
    // members would be merged in again.
    _clearAll();
}

// ---------------------------------------------------------------- tables

std::optional<ConfigRecords> ConfigData::RedBagTasksConfig() const {
    // Evaluated on each call, before the cache is asked, so a changed ECPM_MAX can switch tables
    // without any layer changing. An absent LowEcpmValue counts as 0, so a stored maximum above 0
    // is then enough to ask for the second table.
    const bool lowEcpmUser = LowEcpmValue() < StorageMgr::Storage::getInt(LOCALKEY::ECPM_MAX, 0);
    std::string key = "RedBagTasksConfig";
    // A missing or empty second table falls back to the regular key instead of leaving the user
    // without tiers.
    if (lowEcpmUser && !getValueByKey<std::string>("RedBagTasksConfigLowEcpm").value_or("").empty())
        key = "RedBagTasksConfigLowEcpm";
    // Each of the two tables is kept under its own key, so switching between them never returns
    // the wrong one. The cache knows only key and type: plain ConfigRecords stored under either
    // key by other code would be returned here without the field exchange.
    if (auto cached = GetMemoryCache<ConfigRecords>(key)) return cached;
    try {
        std::optional<ConfigRecords> records =
            CommFun::ParseConfig(getValueByKey<std::string>(key).value_or(""), true);
        // Nothing is cached in this case, so a text that arrives later is picked up by the next
        // call.
        if (!records) return std::nullopt;
        ConfigRecords tiers;
        for (auto& [stepKey, record] : *records) {
            // Checked before the exchange because index 11 exists only from 12 fields on. One
            // short record rejects the whole table, and as nothing has been cached, each further
            // call parses and reports again until the configuration changes.
            if (record.size() < kLadderFields)
                throw std::out_of_range("a tier has " + std::to_string(record.size()) +
                                        " fields, 12 needed");
            // Works on the local parsed copy. A record with step 5 in field 0 and display order 2
            // in field 11 becomes one with "2" in field 0 and "5" in field 11, and is stored under
            // 2.
            std::swap(record[0], record[11]);
            int order = 0;
            // A display order that does not parse raises an error instead of landing on key 0,
            // where it could replace a real tier.
            if (!engine::TryParseInt(record[0], order))
                throw std::invalid_argument("display order is not a whole number: " + record[0]);
            tiers.insert_or_assign(order, record);
        }
        // Reached only when every record passed. The cache gets its own copy, so changes a caller
        // makes to the returned table do not reach it.
        SetMemoryCache(key, tiers);
        return tiers;
    } catch (const std::exception& e) {
        CommFun::OnError(kParseError, key + "|" + e.what());
    }
    return std::nullopt;
}

std::optional<ConfigData::AwardTable> ConfigData::DzpAwards() const {
    constexpr std::string_view kKey = "dzp_act_awards";
    if (auto cached = GetMemoryCache<AwardTable>(kKey)) return cached;
    try {
        std::optional<Json> array = getValueByKey<Json>(kKey);
        if (!array || !array->is_array()) throw std::invalid_argument("awards are not an array");
        AwardTable table;
        // An empty array skips the loop and yields an empty table, which is cached and returned as
        // a value, distinct from nullopt.
        for (const Json& award : *array) {
            if (!award.is_object()) throw std::invalid_argument("an award is not an object");
            // Keeps the slot index below within the seven slots. Awards with fewer values are
            // accepted, and their remaining slots stay empty.
            if (award.size() > AwardRecord{}.size())
                throw std::out_of_range("an award has more than seven values");
            AwardRecord record;
            std::size_t at = 0;
            // Slots are filled by position, which works because Json is ordered_json and keeps
            // members in the order they were written. With the plain json type, which sorts by
            // name, values would land in the wrong slots.
            for (const auto& [name, value] : award.items()) {
                // Slot 2 goes through AwardFen and is stored as text again, so an amount of 0.3 is
                // kept as "30".
                record[at] = at == 2
                                 ? std::optional<std::string>(engine::FormatInt(AwardFen(value)))
                                 : AwardText(value);
                ++at;
            }
            // An absent, null or non-numeric first value gives id 0, so several such awards
            // overwrite one another under key 0.
            table.insert_or_assign(CommFun::Str2Int(record[0].value_or("")), record);
        }
        SetMemoryCache(kKey, table);
        return table;
    } catch (const std::exception& e) {
        CommFun::OnError(kParseError, std::string("DzpAwards|") + e.what());
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- key getters

int ConfigData::HourlyId() const {
    // Keys are matched literally, case included, and often differ from the getter's name. Renaming
    // a getter is harmless to the configuration, but changing the literal makes the lookup miss
    // and quietly return 0.
    return Int("hourly_act_id");
}

int ConfigData::StartGameReqPerCt() const {
    return Int("StartGameReqPerCt");
}

int ConfigData::FreeStepMinLv() const {
    return Int("FreeStepMinLv");
}

int ConfigData::DailyTasksNeedTimes() const {
    return Int("DailyTasksNeedTimes");
}

int ConfigData::DailyTasksFirstNeedTimes() const {
    return Int("DailyTasksFirstNeedTimes");
}

int ConfigData::CreateFlyRedbagTime() const {
    return Int("CreateFlyRedBagTimer");
}

int ConfigData::LevelRewardUseCloseRedbagRate() const {
    return Int("LevelRewardUseCloseRedbagRate");
}

int ConfigData::LevelRewardUseDaZhuanPanRate() const {
    return Int("LevelRewardUseDaZhuanPanRate");
}

int ConfigData::PreLoadVideoDelayTime() const {
    return Int("PreLoadVideoDelayTime");
}

int ConfigData::DzpDailyMaxContLimit() const {
    return Int("DzpDailyMaxContLimit");
}

int ConfigData::WDBPopDayLimit() const {
    return Int("wdb_pop_dayLimit");
}

int ConfigData::ADType() const {
    return Int("ADType");
}

int ConfigData::HourlyBaseCount() const {
    return Int("HourlyBaseCount");
}

int ConfigData::UDTrackEventCountMax() const {
    return Int("UDTrackEventCountMax");
}

int ConfigData::UDTrackEventDayBefor() const {
    return Int("UDTrackEventDayBefor");
}

int ConfigData::HoulyDailyCountLimit() const {
    return Int("hourly_dailycount_limit");
}

int ConfigData::SurpriseCountLimit() const {
    return Int("surprise_dailycount_limit");
}

int ConfigData::GuogKillCountLimit() const {
    return Int("guog_kill_count_limit");
}

int ConfigData::CKPermissionMaxCount() const {
    return Int("CKPermissionMaxCount");
}

int ConfigData::PushADLimit() const {
    return Int("PushADLimit");
}

int ConfigData::CloseRBShowTipsTarget() const {
    return Int("CloseRBStandard");
}

int ConfigData::LowEcpmValue() const {
    return Int("LowEcpmValue");
}

int ConfigData::MHAmount() const {
    return Int("MHShowMaxAmount");
}

int ConfigData::FlyRedBagMoveTime() const {
    return Int("FlyRBMoveTime");
}

int ConfigData::TipsAdBalance() const {
    return Int("tips_ad_balance");
}

int ConfigData::TipsAdDailyCount() const {
    return Int("tips_ad_daily_count");
}

int ConfigData::RequestCQGRewardAdsCount() const {
    return Int("RequestCQGRewardAdsCount");
}

int ConfigData::RequestCQGDrawCount() const {
    return Int("RequestCQGDrawCount");
}

int ConfigData::ForcedVideoCT() const {
    return Int("ForcedVideoCT");
}

int ConfigData::PopRouTipsMaxCount() const {
    return Int("PopRouTipsMaxCount");
}

bool ConfigData::IsOpenYSXY() const {
    return Switch("IsOpenYSXY");
}

bool ConfigData::IsOpenCQGForChildren() const {
    return Switch("IsOpenCQGForChildren");
}

bool ConfigData::IsOpenCQGForParent() const {
    return Switch("IsOpenCQGForParent");
}

bool ConfigData::IsClosePreloadAD() const {
    return Switch("IsClosePreloadAD");
}

bool ConfigData::IsInGamePreloadAD() const {
    return Switch("IsInGamePreloadAD");
}

bool ConfigData::IsLadderFirstTXNeedAd() const {
    return Switch("IsLadderFirstTXNeedAd");
}

bool ConfigData::IsLadderTXNeedAd() const {
    return Switch("IsLadderTxNeedAd");
}

bool ConfigData::IsForcedShowAd() const {
    return Switch("IsForcedShowAd");
}

bool ConfigData::IsOpenTXSucFission() const {
    return Switch("IsOpenTxSucFission");
}

bool ConfigData::IsFromLoadedJoinCachePool() const {
    // The key is plain FromLoaded, without the Is prefix that the neighbouring switches carry.
    return Switch("FromLoaded");
}

bool ConfigData::IsOpenVideoAds() const {
    return Switch("IsOpenVideoAds");
}

bool ConfigData::IsOpenSalpshAds() const {
    return Switch("IsOpenSplashAds");
}

bool ConfigData::IsOpenNativeAds() const {
    return Switch("IsOpenNativeAds");
}

bool ConfigData::IsOpenBannerAds() const {
    return Switch("IsOpenBannerAds");
}

bool ConfigData::IsSkipVideoAds() const {
    return Switch("IsSkipVideoAds");
}

bool ConfigData::IsOpenComments() const {
    return Switch("IsOpenComments");
}

bool ConfigData::IsOpenPerDlg() const {
    return Switch("IsOpenPerDlg");
}

bool ConfigData::IsOpenPushGame() const {
    return Switch("IsOpenPushGame");
}

bool ConfigData::IsDaZhuanPanRedbagOpen() const {
    return Switch("IsDaZhuanPanRedbagOpen");
}

bool ConfigData::IsOpenScoreNotify() const {
    return Switch("IsOpenScoreNotify");
}

bool ConfigData::IsOpenAntiAddiction() const {
    return Switch("IsOpenAntiAddiction");
}

bool ConfigData::IsOpenAgeTip() const {
    return Switch("IsOpenAgeTip");
}

bool ConfigData::IsOpenDZP() const {
    return Switch("IsOpenDZP");
}

bool ConfigData::IsOpenQD() const {
    return Switch("IsOpenQD");
}

bool ConfigData::IsOpenST() const {
    return Switch("IsOpenST");
}

bool ConfigData::IsOpenGG() const {
    return Switch("IsOpenGG");
}

bool ConfigData::IsOpenMS() const {
    return Switch("IsOpenMS");
}

bool ConfigData::IsOpenMH() const {
    return Switch("IsOpenMH");
}

bool ConfigData::IsOpenCQG() const {
    return Switch("IsOpenCQG");
}

bool ConfigData::IsOpenHelp() const {
    return Switch("IsOpenHelp");
}

bool ConfigData::IsOpenGameOverFission() const {
    return Switch("IsOpenGameOverFission");
}

bool ConfigData::IsOpenDDHB() const {
    return Switch("IsOpenDDHB");
}

bool ConfigData::IsOpenStepRB() const {
    return Switch("IsOpenStepRB");
}

bool ConfigData::IsOpenFission() const {
    return Switch("IsOpenFission");
}

bool ConfigData::IsHideVideoIcon() const {
    return Switch("IsHideVideoIcon");
}

bool ConfigData::TipsAdIsOpenHourlyKill() const {
    return Switch("tips_ad_isOpen_hourly_kill");
}

bool ConfigData::TipsAdIsOpenGuogKill() const {
    return Switch("tips_ad_isOpen_guog_kill");
}

bool ConfigData::TipsAdIsOpenSignIn() const {
    return Switch("tips_ad_isOpen_signIn");
}

bool ConfigData::IsClearPropByInLvCompleted() const {
    // Converted as a boolean, not through Switch, so 2 and the text "true" count as on here
    // although both would be off there.
    return getValueByKey<bool>("IsCleanPropInLv").value_or(false);
}

std::optional<std::string> ConfigData::HeadVersion() const {
    // The literal must match the key in the data exactly as spelled here; changing it on this side
    // alone would give nullopt.
    return getValueByKey<std::string>("andHeadVerion");
}

std::optional<std::string> ConfigData::Name() const {
    // Uses the lookup without a default, so an empty text is returned as an empty string and only
    // a missing or failed value gives nullopt. Callers that need content must check for both.
    return getValueByKey<std::string>("Name");
}

std::optional<std::string> ConfigData::RedBagConfig() const {
    return getValueByKey<std::string>("RedbagConfig");
}

std::optional<std::string> ConfigData::CurrentAppIOSID() const {
    return getValueByKey<std::string>("iOSURL");
}

std::optional<std::string> ConfigData::WxPanelContent() const {
    return getValueByKey<std::string>("WxPanelContent");
}

std::optional<std::string> ConfigData::WxOfficialName() const {
    return getValueByKey<std::string>("WxOfficialName");
}

std::optional<std::string> ConfigData::UDTrackEventVersion() const {
    return getValueByKey<std::string>("UDTrackEventVersion");
}

std::optional<std::string> ConfigData::GmVideoIds() const {
    return getValueByKey<std::string>("GmVideoID");
}

std::optional<std::string> ConfigData::GmSplashIds() const {
    return getValueByKey<std::string>("GmSplashID");
}

std::optional<std::string> ConfigData::GmInsertIds() const {
    return getValueByKey<std::string>("GmInsertID");
}

std::optional<std::string> ConfigData::TxSplash() const {
    return getValueByKey<std::string>("TxSplash");
}

std::optional<std::string> ConfigData::AndVideoId() const {
    return getValueByKey<std::string>("AndVideoAdID");
}

std::optional<std::string> ConfigData::IosVideoId() const {
    return getValueByKey<std::string>("IosVideoAdID");
}

std::optional<std::string> ConfigData::AndNativeId() const {
    return getValueByKey<std::string>("AndNativeAdID");
}

std::optional<std::string> ConfigData::IosNativeId() const {
    return getValueByKey<std::string>("IosNativeAdID");
}

std::optional<std::string> ConfigData::Language() const {
    return getValueByKey<std::string>("Language");
}

std::optional<std::string> ConfigData::SurpriseActId() const {
    return getValueByKey<std::string>("surprise_act_id");
}

std::optional<std::string> ConfigData::DzpActId() const {
    return getValueByKey<std::string>("dzp_act_id");
}

std::optional<std::string> ConfigData::RedBagTxDayLimitTips() const {
    return getValueByKey<std::string>("RedBagTxDayLimitTips");
}

std::optional<std::string> ConfigData::ChatGroupID() const {
    return getValueByKey<std::string>("ChatGroupID");
}

std::optional<std::string> ConfigData::DownloadJumpUrl() const {
    // Reads the same key as DownLoadJumpUrl, but reports absence as nullopt where that getter
    // returns an empty string.
    return getValueByKey<std::string>("DownLoadJumpUrl");
}

std::optional<std::string> ConfigData::JTHelp() const {
    return getValueByKey<std::string>("redbagtakeout_help");
}

std::optional<std::vector<std::string>> ConfigData::RewardRBRatio() const {
    // Pieces are kept under the key alone, without the separator, so a key should be read with the
    // same separator everywhere. Empty pieces count: "a;;b" gives three entries, which keeps later
    // positions stable.
    return getStrAryByCache("RewardRBRatio", ";");
}

std::optional<std::vector<std::string>> ConfigData::AutoPopTipsCfg() const {
    return getStrAryByCache("AutoPopTips", ";");
}

std::optional<std::vector<std::string>> ConfigData::NotifyMsg() const {
    return getStrAryByCache("NotifyMsg", ";");
}

std::optional<std::vector<std::string>> ConfigData::ShopPagCfg() const {
    return getStrAryByCache("shopPag", ";");
}

std::optional<std::vector<std::string>> ConfigData::ShopCfg() const {
    return getStrAryByCache("shopcfg", ";");
}

std::optional<std::vector<std::string>> ConfigData::DDHBCDTimer() const {
    return getStrAryByCache("DDHB_CDTimer", ",");
}

std::optional<std::vector<std::string>> ConfigData::LoginBtnOpt() const {
    return getStrAryByCache("LoginBtnOpt", ",");
}

std::optional<std::vector<std::string>> ConfigData::PushLimitADCT() const {
    return getStrAryByCache("PushLimitADCT", ",");
}

std::optional<std::vector<std::string>> ConfigData::PropCfg() const {
    return getStrAryByCache("PropCfg", ",");
}

std::optional<std::vector<std::string>> ConfigData::CommentsCfg() const {
    return getStrAryByCache("CommentsCfg", ",");
}

std::optional<std::vector<std::string>> ConfigData::GmADInfo() const {
    return getStrAryByCache("GmAD", ",");
}

std::optional<std::vector<std::string>> ConfigData::TxADInfo() const {
    return getStrAryByCache("TxAD", ",");
}

std::optional<std::vector<int>> ConfigData::WDBShowLimit() const {
    // Bad pieces become 0 instead of disappearing, so "3,x,5" gives 3, 0, 5 and positions hold.
    // Unlike the text lists, a missing text is also reported as an error.
    return getIntAryByCache("wdb_pop_showLimit", ",");
}

std::optional<std::vector<int>> ConfigData::StepDayLimitCt() const {
    return getIntAryByCache("RedBagTakeOutFirstDayCounter", ",");
}

std::optional<std::vector<int>> ConfigData::VideoCfg() const {
    return getIntAryByCache("VideoCfg", ",");
}

std::optional<std::vector<int>> ConfigData::VideoRewardCfg() const {
    return getIntAryByCache("VideoRewardCfg", ",");
}

std::optional<std::vector<int>> ConfigData::TipsAdEcpmlevelInterval() const {
    return getIntAryByCache("tips_ad_ecpmlevel_interval", ",");
}

std::optional<ConfigRecords> ConfigData::WDBContent() const {
    // Passing true makes the first field the record's key, so callers look records up by that id
    // and not by their place in the text.
    return getComplexConfByCache("wdb_content", true);
}

std::optional<ConfigRecords> ConfigData::HourlyContent() const {
    return getComplexConfByCache("hourly_content", true);
}

std::optional<ConfigRecords> ConfigData::GuogContent() const {
    return getComplexConfByCache("guog_content", true);
}

std::optional<ConfigRecords> ConfigData::DailyTasksConfig() const {
    return getComplexConfByCache("DailyTasksConfig", true);
}

std::optional<ConfigRecords> ConfigData::SignAmount() const {
    return getComplexConfByCache("SignAmount", true);
}

std::optional<ConfigRecords> ConfigData::WDBPop() const {
    // Passing false keys the records by position, so the order of the text matters and first
    // fields may repeat.
    return getComplexConfByCache("wdb_pop", false);
}

std::optional<ConfigRecords> ConfigData::ApprenticeContent() const {
    return getComplexConfByCache("apprentice_content", false);
}

}  // namespace vantrel
