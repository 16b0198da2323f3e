#pragma once
// The SDK's remote configuration: one object answering every switch, limit, text and table
// from four layers, first hit wins: manual overrides, this run's accepted server answer, the
// answer cached by an earlier run, and the default packaged with the app. Lists and records
// parsed from text values are kept per key until the layers change.
#include <any>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/core/CommFun.h"

namespace vantrel {

class ConfigData {
  public:
    using Json = nlohmann::ordered_json;

    static constexpr int kValueError = 10003;
    static constexpr int kParseError = 10002;

    ConfigData() = default;
    // A configuration whose packaged layer is `data` (no report); a value that is not a JSON
    // object is logged and replaced by an empty object.
    explicit ConfigData(Json data);

    // ------------------------------------------------------------ layers

    // The packaged default; kept only while that layer is still empty. Reports
    // pb_fill_local_cfg.
    void SetLocal(const Json& data);
    // The answer cached by an earlier run. Drops the manual layer and every parsed value
    // first; reports pb_fill_cache_cfg.
    void SetLastCache(const Json& data);
    // This run's accepted answer. Drops the manual layer and every parsed value first, marks
    // the network configuration as loaded; reports pb_fill_net_cfg.
    void SetRemote(const Json& data);
    // Writes one manual override (the layer is created on the first one) and forgets the
    // key's parsed value.
    void ManuallySetConf(std::string_view key, Json value);

    // Null while the layer is empty.
    const Json* local() const { return local_ ? &*local_ : nullptr; }
    const Json* lastTimeCache() const { return lastTimeCache_ ? &*lastTimeCache_ : nullptr; }
    const Json* remote() const { return remote_ ? &*remote_ : nullptr; }
    const Json* manually() const { return manually_ ? &*manually_ : nullptr; }
    // An answer of this run has been accepted.
    bool IsLoadedNetConf() const { return isLoadedNetConf_; }
    // All layers merged into one object: each member from the first layer holding a non-null
    // value (a JSON null only when no layer has more). Rebuilt whenever a layer changes.
    const Json& data() const { return merged_; }

    // True when the object has a member named `key`, also one holding JSON null; false for a
    // missing or non-object layer.
    static bool containsKey(const Json* layer, std::string_view key);
    // True when any layer has the member.
    bool containsKey(std::string_view key) const;

    // ------------------------------------------------------------ lookups

    // The key's value from the first layer that has it, converted to T: int, float, bool
    // (value types: the first layer holding the member decides, a JSON null included), or
    // std::string, Json (object types: a JSON null falls through to the next layer).
    // To int: integers, fractions (rounded, halves to even), booleans, decimal-integer texts.
    // To bool: booleans, numbers (not 0 is true), the texts true/false in any case.
    // To text: texts, numbers in decimal, booleans as True/False.
    // A missing key gives nullopt. A value that does not convert, or a value-type lookup with
    // no packaged layer at all, reports error 10003 "<key>|<reason>" and gives nullopt.
    template <class T>
    std::optional<T> getValueByKey(std::string_view key) const;
    // The value, or `defaultValue` when it is missing, fails or is an empty text.
    template <class T>
    T getValueByKey(std::string_view key, T defaultValue) const;
    // A JSON array at the key; any other kind of value reports 10003 and gives nullopt.
    std::optional<Json> getArrayByKey(std::string_view key) const;

    // The key's text split at every occurrence of the first character of `splitUnit`, empty
    // pieces kept. Parsed once and kept; an empty or missing text gives nullopt and is read
    // again on the next call.
    std::optional<std::vector<std::string>> getStrAryByCache(std::string_view key,
                                                             std::string_view splitUnit) const;
    // The same pieces read as ints (CommFun::Str2Int: bad pieces are 0, so an empty text is
    // one 0). A missing text reports 10003 and gives nullopt.
    std::optional<std::vector<int>> getIntAryByCache(std::string_view key,
                                                     std::string_view splitUnit) const;
    // The key's record list (CommFun::ParseConfig), parsed once and kept; an empty or missing
    // text gives nullopt and is read again on the next call.
    std::optional<ConfigRecords> getComplexConfByCache(std::string_view key,
                                                       bool isUseFirstToKey) const;

    // The parsed-value cache, for getters that parse tables of their own. A value of another
    // type than asked for reads as nullopt.
    template <class T>
    std::optional<T> GetMemoryCache(std::string_view key) const {
        auto it = _memoryCacheMap.find(key);
        if (it == _memoryCacheMap.end()) return std::nullopt;
        if (const T* value = std::any_cast<T>(&it->second)) return *value;
        return std::nullopt;
    }
    void SetMemoryCache(std::string_view key, std::any value) const {
        _memoryCacheMap.insert_or_assign(std::string(key), std::move(value));
    }
    bool HasMemoryCache(std::string_view key) const { return _memoryCacheMap.contains(key); }

    // ------------------------------------------------------------ key getters

    // Cash mode: int key "IsOpenRedBag" equal to 1.
    bool IsOpenRedBag() const;
    // Review mode: cash mode off and int key "isScoreModel" equal to 1.
    bool isScoreModel() const;
    // Identity check switch: int key "IsOpenVerify" equal to 1.
    bool IsOpenVerify() const;
    // Remote debug switch: int key "debug_switch" equal to 1.
    bool DebugSwitch() const;
    // Text key "DownLoadJumpUrl", "" when absent.
    std::string DownLoadJumpUrl() const;
    // Text key "sb" (the second signature's secret); nullopt when absent. Never logged.
    std::optional<std::string> SB() const;
    // Text key "ServerAddr": the API server's base address; nullopt when absent.
    std::optional<std::string> ServerAddr() const;
    // Text key "CfgVersion"; "1.0.0" when empty or absent.
    std::string Version() const;
    // Int key "UserGroupId"; 0 when absent.
    int UserGroupId() const;
    // JSON array at key "TxFailTips".
    std::optional<Json> TXFailTips() const;
    // Texts at the same keys.
    std::optional<std::string> LowVersionRefused() const;
    std::optional<std::string> LowVersionWarning() const;
    // Text at key "ecpmLvMap" split at ",".
    std::optional<std::vector<std::string>> EcpmLvMap() const;
    // Int keys "ecpmPro" and "DailyVideoLimit"; 0 when absent.
    int EcpmPro() const;
    int DailyVideoLimit() const;
    // JSON array at key "DailyVideoClickLimit".
    std::optional<Json> DailyVideoClickLimit() const;

    // The cross-promoted games of the JSON array "PushGamesNew": elements whose int member
    // IsShow is 1, without those whose IsCKInstall is 1 and whose AndroidPackage is installed,
    // without the app's own AppId, ordered by Sort ascending. Kept under "PushGamesNew". A
    // missing array gives nullopt; a broken one reports 10002 "PushGames|<reason>".
    std::optional<std::vector<Json>> PushGames() const;
    // The native installed-app check (package name); unset means nothing is installed.
    static inline std::function<bool(std::string_view package)> _isAppInstalled;

    // ------------------------------------------------------------ key table
    // One getter per configuration key, named by its property name; the key each reads is
    // given in ConfigData_Keys.cpp. Missing keys give 0, false or nullopt.

    // Whole numbers, read as they are.
    int HourlyId() const;
    int StartGameReqPerCt() const;
    int FreeStepMinLv() const;
    int DailyTasksNeedTimes() const;
    int DailyTasksFirstNeedTimes() const;
    int CreateFlyRedbagTime() const;
    int LevelRewardUseCloseRedbagRate() const;
    int LevelRewardUseDaZhuanPanRate() const;
    int PreLoadVideoDelayTime() const;
    int DzpDailyMaxContLimit() const;
    int WDBPopDayLimit() const;
    int ADType() const;
    int HourlyBaseCount() const;
    int UDTrackEventCountMax() const;
    int UDTrackEventDayBefor() const;
    int HoulyDailyCountLimit() const;
    int SurpriseCountLimit() const;
    int GuogKillCountLimit() const;
    int CKPermissionMaxCount() const;
    int PushADLimit() const;
    int CloseRBShowTipsTarget() const;
    int LowEcpmValue() const;
    int MHAmount() const;
    int FlyRedBagMoveTime() const;
    int TipsAdBalance() const;
    int TipsAdDailyCount() const;
    int RequestCQGRewardAdsCount() const;
    int RequestCQGDrawCount() const;
    int ForcedVideoCT() const;
    int PopRouTipsMaxCount() const;
    // Switches: true only when the key holds the whole number 1.
    bool IsOpenYSXY() const;
    bool IsOpenCQGForChildren() const;
    bool IsOpenCQGForParent() const;
    bool IsClosePreloadAD() const;
    bool IsInGamePreloadAD() const;
    bool IsLadderFirstTXNeedAd() const;
    bool IsLadderTXNeedAd() const;
    bool IsForcedShowAd() const;
    bool IsOpenTXSucFission() const;
    bool IsFromLoadedJoinCachePool() const;
    bool IsOpenVideoAds() const;
    bool IsOpenSalpshAds() const;
    bool IsOpenNativeAds() const;
    bool IsOpenBannerAds() const;
    bool IsSkipVideoAds() const;
    bool IsOpenComments() const;
    bool IsOpenPerDlg() const;
    bool IsOpenPushGame() const;
    bool IsDaZhuanPanRedbagOpen() const;
    bool IsOpenScoreNotify() const;
    bool IsOpenAntiAddiction() const;
    bool IsOpenAgeTip() const;
    bool IsOpenDZP() const;
    bool IsOpenQD() const;
    bool IsOpenST() const;
    bool IsOpenGG() const;
    bool IsOpenMS() const;
    bool IsOpenMH() const;
    bool IsOpenCQG() const;
    bool IsOpenHelp() const;
    bool IsOpenGameOverFission() const;
    bool IsOpenDDHB() const;
    bool IsOpenStepRB() const;
    bool IsOpenFission() const;
    bool IsHideVideoIcon() const;
    bool TipsAdIsOpenHourlyKill() const;
    bool TipsAdIsOpenGuogKill() const;
    bool TipsAdIsOpenSignIn() const;
    // "IsCleanPropInLv" as a boolean (true/false, or a number: not 0 is true).
    bool IsClearPropByInLvCompleted() const;
    // Reads no key.
    static constexpr bool IsOpenFirstRedbag() { return true; }
    // Texts.
    std::optional<std::string> HeadVersion() const;
    std::optional<std::string> Name() const;
    std::optional<std::string> RedBagConfig() const;
    std::optional<std::string> CurrentAppIOSID() const;
    std::optional<std::string> WxPanelContent() const;
    std::optional<std::string> WxOfficialName() const;
    std::optional<std::string> UDTrackEventVersion() const;
    std::optional<std::string> GmVideoIds() const;
    std::optional<std::string> GmSplashIds() const;
    std::optional<std::string> GmInsertIds() const;
    std::optional<std::string> TxSplash() const;
    std::optional<std::string> AndVideoId() const;
    std::optional<std::string> IosVideoId() const;
    std::optional<std::string> AndNativeId() const;
    std::optional<std::string> IosNativeId() const;
    std::optional<std::string> Language() const;
    std::optional<std::string> SurpriseActId() const;
    std::optional<std::string> DzpActId() const;
    std::optional<std::string> RedBagTxDayLimitTips() const;
    std::optional<std::string> ChatGroupID() const;
    std::optional<std::string> DownloadJumpUrl() const;
    std::optional<std::string> JTHelp() const;
    // Text lists: split at ";".
    std::optional<std::vector<std::string>> RewardRBRatio() const;
    std::optional<std::vector<std::string>> AutoPopTipsCfg() const;
    std::optional<std::vector<std::string>> NotifyMsg() const;
    std::optional<std::vector<std::string>> ShopPagCfg() const;
    std::optional<std::vector<std::string>> ShopCfg() const;
    // Text lists: split at ",".
    std::optional<std::vector<std::string>> DDHBCDTimer() const;
    std::optional<std::vector<std::string>> LoginBtnOpt() const;
    std::optional<std::vector<std::string>> PushLimitADCT() const;
    std::optional<std::vector<std::string>> PropCfg() const;
    std::optional<std::vector<std::string>> CommentsCfg() const;
    std::optional<std::vector<std::string>> GmADInfo() const;
    std::optional<std::vector<std::string>> TxADInfo() const;
    // Whole-number lists: split at ",".
    std::optional<std::vector<int>> WDBShowLimit() const;
    std::optional<std::vector<int>> StepDayLimitCt() const;
    std::optional<std::vector<int>> VideoCfg() const;
    std::optional<std::vector<int>> VideoRewardCfg() const;
    std::optional<std::vector<int>> TipsAdEcpmlevelInterval() const;
    // Record tables keyed by their first field.
    std::optional<ConfigRecords> WDBContent() const;
    std::optional<ConfigRecords> HourlyContent() const;
    std::optional<ConfigRecords> GuogContent() const;
    std::optional<ConfigRecords> DailyTasksConfig() const;
    std::optional<ConfigRecords> SignAmount() const;
    // Record tables keyed by position.
    std::optional<ConfigRecords> WDBPop() const;
    std::optional<ConfigRecords> ApprenticeContent() const;

    // The ladder tiers of "RedBagTasksConfig", or of "RedBagTasksConfigLowEcpm" for a low-eCPM
    // user (LowEcpmValue below the stored ECPM_MAX) when that text is not empty. Records keyed
    // by their first field, fields 0 and 11 exchanged (0 the display order, 11 the step
    // number), then keyed by the display order, a later record replacing an earlier one. Kept
    // under the key used. No text: nullopt; a record of fewer than 12 fields reports 10002
    // "<key>|<reason>" and gives nullopt.
    std::optional<ConfigRecords> RedBagTasksConfig() const;
    // The lucky-wheel awards of the JSON array "dzp_act_awards": per object its property values
    // in order (names not read) as seven slots, slot 2 yuan turned to fen (halves to even),
    // keyed by slot 0 as a whole number, a later id replacing an earlier one. Kept under
    // "dzp_act_awards". A missing array gives nullopt; a broken one reports 10002
    // "DzpAwards|<reason>".
    using AwardRecord = std::array<std::optional<std::string>, 7>;
    using AwardTable = std::map<int, AwardRecord>;
    std::optional<AwardTable> DzpAwards() const;

    // ------------------------------------------------------------ layer upkeep

    // Forgets the parsed value of the key.
    void _clearByKey(std::string_view key);
    // Drops the manual layer and every parsed value.
    void _clearAll();
    // Forgets the cached and this run's answer, then _clearAll; IsLoadedNetConf stays.
    void ClearRemoteAndLastCache();
    // This run's answer is held.
    bool IsFillRemoteData() const { return remote_.has_value(); }
    // The layer holds a member named `key`, whatever its value.
    static bool _containsKey(const Json* layer, std::string_view key) {
        return containsKey(layer, key);
    }

  private:
    int Int(std::string_view key) const;
    bool Switch(std::string_view key) const;
    template <class T>
    std::optional<T> Lookup(std::string_view key) const;
    void DropManualAndCache();
    void Merge();
    void ReportFill(std::string_view eventKey) const;

    std::optional<Json> local_;
    std::optional<Json> lastTimeCache_;
    std::optional<Json> remote_;
    std::optional<Json> manually_;
    bool isLoadedNetConf_ = false;
    Json merged_ = Json::object();
    mutable std::map<std::string, std::any, std::less<>> _memoryCacheMap;
};

template <class T>
T ConfigData::getValueByKey(std::string_view key, T defaultValue) const {
    std::optional<T> value = getValueByKey<T>(key);
    if (!value) return defaultValue;
    if constexpr (std::is_same_v<T, std::string>) {
        if (value->empty()) return defaultValue;
    }
    return *value;
}

extern template std::optional<int> ConfigData::getValueByKey<int>(std::string_view) const;
extern template std::optional<float> ConfigData::getValueByKey<float>(std::string_view) const;
extern template std::optional<bool> ConfigData::getValueByKey<bool>(std::string_view) const;
extern template std::optional<std::string> ConfigData::getValueByKey<std::string>(
    std::string_view) const;
extern template std::optional<ConfigData::Json> ConfigData::getValueByKey<ConfigData::Json>(
    std::string_view) const;

}  // namespace vantrel
