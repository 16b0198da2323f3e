#pragma once
// A typed snapshot of the remote configuration: one public field per configuration key, named
// exactly like the key, filled by name from the configuration object. Nothing in the SDK
// creates one; the layered getters of ConfigData are what the SDK reads.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/core/FieldTable.h"

namespace vantrel {

class ConfigModel {
  public:
    using Json = nlohmann::ordered_json;

    // Stores `config` and fills the fields from it (debug log "解析[ConfigModel]成功!"); a null
    // `config` fills nothing.
    explicit ConfigModel(Json config = nullptr);

    // Every field back to 0 or no value, then the debug log "清理缓存成功!".
    void ClearAll();
    // The named field back to 0 (an int) or no value (the empty text, array or JSON null); an
    // unknown name does nothing.
    void ClearOne(std::string_view name);
    // Stores `config` and clears every field; the fields are not filled again.
    void ResetConfig(Json config);

    const Json& config() const { return _config; }
    static const FieldTable& Fields();

    // Texts.
    std::string AppId;
    std::string Name;
    std::string CfgVersion;
    std::string ServerAddr;
    std::string DownLoadJumpUrl;
    std::string LoginBtnOpt;
    std::string PushLimitADCT;
    std::string AutoPopTips;
    std::string DDHB_CDTimer;
    std::string CommentsCfg;
    std::string PropCfg;
    std::string VideoCfg;
    std::string VideoRewardCfg;
    std::string UDTrackEventVersion;
    std::string AndVideoAdID;
    std::string IosVideoAdID;
    std::string IosNativeAdID;
    std::string AndNativeAdID;
    std::string ChatGroupID;
    std::string LowVersionWarning;
    std::string LowVersionRefused;
    std::string RedbagConfig;
    std::string RedBagTasksConfig;
    std::string DailyTasksConfig;
    std::string SignAmount;
    std::string redbagtakeout_help;
    std::string WxPanelContent;
    std::string RedBagTxDayLimitTips;
    std::string WxOfficialName;
    std::string shopcfg;
    std::string hourly_content;
    std::string guog_content;
    std::string apprentice_content;
    std::string tips_ad_ecpmlevel_interval;
    std::string ecpmLvMap;
    std::string sb;
    // Ints.
    int UserGroupId = 0;
    int debug_switch = 0;
    int IsOpenVerify = 0;
    int IsOpenRedBag = 0;
    int IsOpenStepRB = 0;
    int IsOpenSplashAds = 0;
    int IsOpenBannerAds = 0;
    int IsOpenInterAds = 0;
    int IsOpenVideoAds = 0;
    int IsSkipVideoAds = 0;
    int IsOpenAntiAddiction = 0;
    int IsOpenPushGame = 0;
    int IsOpenNativeAds = 0;
    int IsOpenComments = 0;
    int IsHideVideoIcon = 0;
    int IsCleanPropInLv = 0;
    int PushADLimit = 0;
    int DurationTime = 0;
    int FlyRBMoveTime = 0;
    int IsOpenDDHB = 0;
    int FromLoaded = 0;
    int isScoreModel = 0;
    int IsLadderTxNeedAd = 0;
    int IsOpenTxSucFission = 0;
    int IsForcedShowAd = 0;
    int MHShowMaxAmount = 0;
    int CloseRBStandard = 0;
    int IsOpenFission = 0;
    int IsOpenGameOverFission = 0;
    int IsOpenDZP = 0;
    int IsOpenQD = 0;
    int IsOpenST = 0;
    int IsOpenGG = 0;
    int IsOpenMS = 0;
    int IsOpenMH = 0;
    int IsOpenHelp = 0;
    int IsDaZhuanPanRedbagOpen = 0;
    int PreLoadVideoDelayTime = 0;
    int CreateFlyRedBagTimer = 0;
    int DailyVideoLimit = 0;
    int PopRouTipsMaxCount = 0;
    int CKPermissionMaxCount = 0;
    int HourlyBaseCount = 0;
    int UDTrackEventDayBefor = 0;
    int UDTrackEventCountMax = 0;
    int LevelRewardUseDaZhuanPanRate = 0;
    int LevelRewardUseCloseRedbagRate = 0;
    int tips_ad_balance = 0;
    int tips_ad_daily_count = 0;
    int tips_ad_isOpen_hourly_kill = 0;
    int tips_ad_isOpen_guog_kill = 0;
    int tips_ad_isOpen_signIn = 0;
    int ecpmPro = 0;
    int dzp_act_id = 0;
    int surprise_act_id = 0;
    int FreeStepMinLv = 0;
    int DzpDailyMaxContLimit = 0;
    int DailyTasksNeedTimes = 0;
    int DailyTasksFirstNeedTimes = 0;
    int surprise_dailycount_limit = 0;
    int hourly_act_id = 0;
    int hourly_dailycount_limit = 0;
    int guog_kill_count_limit = 0;
    std::vector<std::string> TxFailTips;
    Json dzp_act_awards;
    Json PushGamesNew;
    std::vector<int> DailyVideoClickLimit;

  private:
    Json _config;
};

}  // namespace vantrel
