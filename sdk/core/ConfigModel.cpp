/*
 * Binds configuration keys to the members of ConfigModel through one static table and clears the
 * members by walking or searching that table. The constructor keeps the JSON object and has
 * RuntimeData spread it over the fields; ClearAll and ClearOne write the empty value of a field's
 * kind through the table's setters; ResetConfig swaps the stored object and leaves the fields
 * empty. The JSON object and the fields are thus two separate states: clearing touches the fields
 * alone, and after a reset config() can hold values that no field shows.
 */
#include "sdk/core/ConfigModel.h"

#include <utility>

#include "sdk/core/CommFun.h"
#include "sdk/core/RuntimeData.h"

namespace vantrel {

// The string is the key a field is looked up by, and the member pointer decides which member is
// written. A member without an entry keeps its value through ClearAll and cannot be reached by
// ClearOne, so a new configuration field needs both its declaration in the class and an entry
// here.
const FieldTable& ConfigModel::Fields() {
    using M = ConfigModel;
    // Built on the first call and then shared by every ConfigModel; C++ runs this initialisation
    // once even when threads race for it. The entries are given pointers to members, not addresses
    // inside one object, so the same table serves any instance, and the setters receive the object
    // as an argument. The members of type Json are registered through JsonArray, while the vectors
    // TxFailTips and DailyVideoClickLimit go through Field.
    static const FieldTable table =
        FieldTable()
            .Field("AppId", &M::AppId)
            .Field("Name", &M::Name)
            .Field("CfgVersion", &M::CfgVersion)
            .Field("ServerAddr", &M::ServerAddr)
            .Field("DownLoadJumpUrl", &M::DownLoadJumpUrl)
            .Field("LoginBtnOpt", &M::LoginBtnOpt)
            .Field("PushLimitADCT", &M::PushLimitADCT)
            .Field("AutoPopTips", &M::AutoPopTips)
            .Field("DDHB_CDTimer", &M::DDHB_CDTimer)
            .Field("CommentsCfg", &M::CommentsCfg)
            .Field("PropCfg", &M::PropCfg)
            .Field("VideoCfg", &M::VideoCfg)
            .Field("VideoRewardCfg", &M::VideoRewardCfg)
            .Field("UDTrackEventVersion", &M::UDTrackEventVersion)
            .Field("AndVideoAdID", &M::AndVideoAdID)
            .Field("IosVideoAdID", &M::IosVideoAdID)
            .Field("IosNativeAdID", &M::IosNativeAdID)
            .Field("AndNativeAdID", &M::AndNativeAdID)
            .Field("ChatGroupID", &M::ChatGroupID)
            .Field("LowVersionWarning", &M::LowVersionWarning)
            .Field("LowVersionRefused", &M::LowVersionRefused)
            .Field("RedbagConfig", &M::RedbagConfig)
            .Field("RedBagTasksConfig", &M::RedBagTasksConfig)
            .Field("DailyTasksConfig", &M::DailyTasksConfig)
            .Field("SignAmount", &M::SignAmount)
            .Field("redbagtakeout_help", &M::redbagtakeout_help)
            .Field("WxPanelContent", &M::WxPanelContent)
            .Field("RedBagTxDayLimitTips", &M::RedBagTxDayLimitTips)
            .Field("WxOfficialName", &M::WxOfficialName)
            .Field("shopcfg", &M::shopcfg)
            .Field("hourly_content", &M::hourly_content)
            .Field("guog_content", &M::guog_content)
            .Field("apprentice_content", &M::apprentice_content)
            .Field("tips_ad_ecpmlevel_interval", &M::tips_ad_ecpmlevel_interval)
            .Field("ecpmLvMap", &M::ecpmLvMap)
            .Field("sb", &M::sb)
            .Field("UserGroupId", &M::UserGroupId)
            .Field("debug_switch", &M::debug_switch)
            .Field("IsOpenVerify", &M::IsOpenVerify)
            .Field("IsOpenRedBag", &M::IsOpenRedBag)
            .Field("IsOpenStepRB", &M::IsOpenStepRB)
            .Field("IsOpenSplashAds", &M::IsOpenSplashAds)
            .Field("IsOpenBannerAds", &M::IsOpenBannerAds)
            .Field("IsOpenInterAds", &M::IsOpenInterAds)
            .Field("IsOpenVideoAds", &M::IsOpenVideoAds)
            .Field("IsSkipVideoAds", &M::IsSkipVideoAds)
            .Field("IsOpenAntiAddiction", &M::IsOpenAntiAddiction)
            .Field("IsOpenPushGame", &M::IsOpenPushGame)
            .Field("IsOpenNativeAds", &M::IsOpenNativeAds)
            .Field("IsOpenComments", &M::IsOpenComments)
            .Field("IsHideVideoIcon", &M::IsHideVideoIcon)
            .Field("IsCleanPropInLv", &M::IsCleanPropInLv)
            .Field("PushADLimit", &M::PushADLimit)
            .Field("DurationTime", &M::DurationTime)
            .Field("FlyRBMoveTime", &M::FlyRBMoveTime)
            .Field("IsOpenDDHB", &M::IsOpenDDHB)
            .Field("FromLoaded", &M::FromLoaded)
            .Field("isScoreModel", &M::isScoreModel)
            .Field("IsLadderTxNeedAd", &M::IsLadderTxNeedAd)
            .Field("IsOpenTxSucFission", &M::IsOpenTxSucFission)
            .Field("IsForcedShowAd", &M::IsForcedShowAd)
            .Field("MHShowMaxAmount", &M::MHShowMaxAmount)
            .Field("CloseRBStandard", &M::CloseRBStandard)
            .Field("IsOpenFission", &M::IsOpenFission)
            .Field("IsOpenGameOverFission", &M::IsOpenGameOverFission)
            .Field("IsOpenDZP", &M::IsOpenDZP)
            .Field("IsOpenQD", &M::IsOpenQD)
            .Field("IsOpenST", &M::IsOpenST)
            .Field("IsOpenGG", &M::IsOpenGG)
            .Field("IsOpenMS", &M::IsOpenMS)
            .Field("IsOpenMH", &M::IsOpenMH)
            .Field("IsOpenHelp", &M::IsOpenHelp)
            .Field("IsDaZhuanPanRedbagOpen", &M::IsDaZhuanPanRedbagOpen)
            .Field("PreLoadVideoDelayTime", &M::PreLoadVideoDelayTime)
            .Field("CreateFlyRedBagTimer", &M::CreateFlyRedBagTimer)
            .Field("DailyVideoLimit", &M::DailyVideoLimit)
            .Field("PopRouTipsMaxCount", &M::PopRouTipsMaxCount)
            .Field("CKPermissionMaxCount", &M::CKPermissionMaxCount)
            .Field("HourlyBaseCount", &M::HourlyBaseCount)
            .Field("UDTrackEventDayBefor", &M::UDTrackEventDayBefor)
            .Field("UDTrackEventCountMax", &M::UDTrackEventCountMax)
            .Field("LevelRewardUseDaZhuanPanRate", &M::LevelRewardUseDaZhuanPanRate)
            .Field("LevelRewardUseCloseRedbagRate", &M::LevelRewardUseCloseRedbagRate)
            .Field("tips_ad_balance", &M::tips_ad_balance)
            .Field("tips_ad_daily_count", &M::tips_ad_daily_count)
            .Field("tips_ad_isOpen_hourly_kill", &M::tips_ad_isOpen_hourly_kill)
            .Field("tips_ad_isOpen_guog_kill", &M::tips_ad_isOpen_guog_kill)
            .Field("tips_ad_isOpen_signIn", &M::tips_ad_isOpen_signIn)
            .Field("ecpmPro", &M::ecpmPro)
            .Field("dzp_act_id", &M::dzp_act_id)
            .Field("surprise_act_id", &M::surprise_act_id)
            .Field("FreeStepMinLv", &M::FreeStepMinLv)
            .Field("DzpDailyMaxContLimit", &M::DzpDailyMaxContLimit)
            .Field("DailyTasksNeedTimes", &M::DailyTasksNeedTimes)
            .Field("DailyTasksFirstNeedTimes", &M::DailyTasksFirstNeedTimes)
            .Field("surprise_dailycount_limit", &M::surprise_dailycount_limit)
            .Field("hourly_act_id", &M::hourly_act_id)
            .Field("hourly_dailycount_limit", &M::hourly_dailycount_limit)
            .Field("guog_kill_count_limit", &M::guog_kill_count_limit)
            .Field("TxFailTips", &M::TxFailTips)
            .JsonArray("dzp_act_awards", &M::dzp_act_awards)
            .JsonArray("PushGamesNew", &M::PushGamesNew)
            .Field("DailyVideoClickLimit", &M::DailyVideoClickLimit);
    return table;
}

// The object is taken by value and moved into place, so a caller that hands over a temporary pays
// for no copy of the tree. The fields already hold their declared defaults when the body starts.
ConfigModel::ConfigModel(Json config) : _config(std::move(config)) {
    // The default argument nullptr arrives as JSON null, so a plain ConfigModel() stops here with
    // its defaults and writes no log line. An empty JSON object is not null and goes on to the
    // parse.
    if (_config.is_null()) return;
    // Must read _config: the parameter has been moved from by now and no longer holds the
    // configuration.
    RuntimeData::ParseDataInsertToObj<ConfigModel>(this, _config);
    CommFun::Log("解析[ConfigModel]成功!");
}

// The stored object stays as it is, so config() still returns what the fields were filled from.
void ConfigModel::ClearAll() {
    for (const FieldTable::FieldInfo& field : Fields().fields()) {
        // The blank value is chosen by the entry's kind, so one loop covers all types: UserGroupId
        // goes to 0, AppId to the empty text, TxFailTips to an empty vector.
        field.set(this, FieldTable::Empty(field.kind));
    }
    CommFun::Log("清理缓存成功!");
}

void ConfigModel::ClearOne(std::string_view name) {
    // Find yields a null pointer for a name that is not registered, and this test turns such a
    // call into a no-op.
    if (const FieldTable::FieldInfo* field = Fields().Find(name)) {
        field->set(this, FieldTable::Empty(field->kind));
    }
}

// Unlike constructing a new model, this leaves the new values reachable through config() alone.
// With an object whose DurationTime is 30, config() holds 30 afterwards while the field
// DurationTime reads 0.
void ConfigModel::ResetConfig(Json config) {
    _config = std::move(config);
    // Runs for a null object too, and brings ClearAll's log line with it.
    ClearAll();
}

}  // namespace vantrel
