/*
 * Builds the parameter sets of two requests and has RequestParams::Sign turn them into signed
 * addresses, under the names "cj" and "invit_tx". Each exe passes the map of its makeParam
 * straight on, so a parameter added to the map is handed to the signing too. Every makeParam call
 * takes a message number from CommFun::nextSid, so a map is built for one request.
 */
#include "sdk/rewards/LotteryMakeUrl.h"

#include "engine/text/Numbers.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/Constants.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/rewards/RedBag.h"
#include "sdk/rewards/RequestParams.h"

namespace vantrel {

ParamMap LotteryMakeUrl::makeParam(bool isV2) {
    const ConfigData* config = VantrelSDK::Config();
    std::optional<std::string> actId;
    // Without a configuration the id stays absent, and act_id is then sent as empty text; the
    // parameter itself is present in both cases.
    if (config) actId = isV2 ? config->SurpriseActId() : config->DzpActId();
    ParamMap param;
    param["id"] = UserInfo::ins().userID();
    param["appid"] = Constants::AppID();
    param["act_id"] = actId.value_or("");
    param["chanel"] = VaAppConfig::Ins().Channel;
    param["version"] = VantrelSDK::GameVersion;
    param["msg_id"] = engine::FormatInt(CommFun::nextSid());
    param["v2"] = std::string(isV2 ? "1" : "0");
    param["balance"] = CommFun::FenToYuanText(RedBag::ins().Balance());
    param["ds"] = RequestParams::AdsShownToday();
    return param;
}

LotteryMakeUrl::Ret LotteryMakeUrl::exe(bool isV2) {
    return RequestParams::Sign("cj", makeParam(isV2));
}

ParamMap ApprenticeMakeUrl::makeParam(std::string_view cmd, std::string_view queryId,
                                      std::string_view pic) {
    ParamMap param;
    param["id"] = UserInfo::ins().userID();
    param["appid"] = Constants::AppID();
    param["cmd"] = std::string(cmd);
    // The window is fixed at a count of 10 from offset 0, so callers cannot page; they vary only
    // cmd, query_id and pic.
    param["count"] = std::string("10");
    param["offset"] = std::string("0");
    param["msg_id"] = engine::FormatInt(CommFun::nextSid());
    param["query_id"] = std::string(queryId);
    param["pic"] = std::string(pic);
    param["chanel"] = VaAppConfig::Ins().Channel;
    param["version"] = VantrelSDK::GameVersion;
    param["ds"] = RequestParams::AdsShownToday();
    return param;
}

ApprenticeMakeUrl::Ret ApprenticeMakeUrl::exe(std::string_view cmd, std::string_view queryId,
                                              std::string_view pic) {
    return RequestParams::Sign("invit_tx", makeParam(cmd, queryId, pic));
}

}  // namespace vantrel
