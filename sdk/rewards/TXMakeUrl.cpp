/*
 * Builds the signed requests of the two withdrawals. In both classes exe() collects the fields
 * through makeParam(), which passes a fresh wid to WithdrawFields(), and then hands the map to
 * RequestParams::Sign under the path's name. The classes differ in path, cmd and the layout of the
 * wid, and the referral one borrows TXMakeUrl::NextDraw() for its random digits. A new wid is made
 * on every makeParam() call, so repeating a request under the same wid means reusing the finished
 * result.
 */
#include "sdk/rewards/TXMakeUrl.h"

#include <cstdio>

#include "engine/text/Numbers.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/Constants.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/Tools.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/rewards/RequestParams.h"

namespace vantrel {

namespace {

// Pads but does not cut: a value above 9999999999 comes out longer than ten digits, so callers
// that need a fixed width reduce it first.
std::string Padded10(std::uint64_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%010llu", static_cast<unsigned long long>(value));
    return buffer;
}

// The fields "tx" and "iv_tx" share, in the order they are set.
ParamMap WithdrawFields(std::string_view actId, std::string_view rewardId, int amount,
                        std::string_view token, std::string_view cmd, std::string wid,
                        bool isReserve) {
    UserInfo& user = UserInfo::ins();
    ParamMap param;
    param["id"] = user.userID();
    param["appid"] = Constants::AppID();
    param["act_id"] = std::string(actId);
    param["awards"] = std::string(rewardId);
    param["amount"] = CommFun::FenToYuanText(amount);
    param["cmd"] = std::string(cmd);
    param["chanel"] = VaAppConfig::Ins().Channel;
    param["version"] = VantrelSDK::GameVersion;
    param["wid"] = std::move(wid);
    param["msg_id"] = engine::FormatInt(CommFun::nextSid());
    if (!token.empty()) param["ttoken"] = std::string(token);
    // Two requests of one user built at the same timestamp share this value; the wid is what tells
    // them apart.
    param["redbag_id"] = user.userID() + "-" + engine::FormatInt(DataTimeHelper::getTimestamp());
    param["VivoId"] = user.vivoID;
    param["pre"] = isReserve ? "1" : "0";
    param["mobile"] = "";
    param["ds"] = RequestParams::AdsShownToday();
    return param;
}

}  // namespace

std::uint32_t TXMakeUrl::NextDraw() {
    // The remainder keeps a replaced source in range: 2147483647 becomes 0.
    if (Draw) return Draw() % (kWidRandomMax + 1);
    return static_cast<std::uint32_t>(Tools::rangeInt(0, static_cast<int>(kWidRandomMax)));
}

std::string TXMakeUrl::wid(std::uint32_t first, std::uint32_t second) {
    // For 42 and 7 the result is "000000004200000000427W4"; the second number is not padded, so
    // the length varies.
    const std::string head = Padded10(first);
    return head + head + std::to_string(second) + "W4";
}

std::string TXMakeUrl::wid() {
    // The first draw gets its own statement because the evaluation order of function arguments is
    // unspecified, and a scripted Draw must fill the two places in a fixed order.
    const std::uint32_t first = NextDraw();
    return wid(first, NextDraw());
}

ParamMap TXMakeUrl::makeParam(std::string_view actId, std::string_view rewardId, int amount,
                              std::string_view token, bool isReserve) {
    return WithdrawFields(actId, rewardId, amount, token, "push", wid(), isReserve);
}

TXMakeUrl::Ret TXMakeUrl::exe(std::string_view actId, std::string_view rewardId, int amount,
                              std::string_view token, bool isReserve) {
    return RequestParams::Sign("tx", makeParam(actId, rewardId, amount, token, isReserve));
}

std::string InviteTXMakeUrl::wid(std::int64_t unixSeconds, std::uint64_t counter,
                                 std::uint32_t random) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "%05u", static_cast<unsigned>(random % 100000));
    // The remainders hold both parts to ten digits and a negative clock counts as 0, so the sum is
    // exactly kWidLength. For 1700000000, 3 and 123456 it is "1700000000", "0000000003", "23456".
    const std::string id =
        Padded10(static_cast<std::uint64_t>(unixSeconds < 0 ? 0 : unixSeconds) % 10000000000ull) +
        Padded10(counter % 10000000000ull) + tail;
    return id.substr(0, kWidLength);
}

std::string InviteTXMakeUrl::wid() {
    static std::uint64_t counter = 0;
    return wid(DataTimeHelper::getTimestamp(), ++counter, TXMakeUrl::NextDraw());
}

ParamMap InviteTXMakeUrl::makeParam(std::string_view actId, std::string_view rewardId, int amount,
                                    std::string_view token) {
    return WithdrawFields(actId, rewardId, amount, token, "tx", wid(), /*isReserve=*/false);
}

InviteTXMakeUrl::Ret InviteTXMakeUrl::exe(std::string_view actId, std::string_view rewardId,
                                          int amount, std::string_view token) {
    return RequestParams::Sign("iv_tx", makeParam(actId, rewardId, amount, token));
}

}  // namespace vantrel
