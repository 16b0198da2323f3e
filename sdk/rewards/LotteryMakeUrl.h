#pragma once
// Addresses of the prize draw "cj" and of the referral queries "invit_tx", signed with the
// common parameter set. Neither request sends the header `sb`.
#include <string>
#include <string_view>

#include "sdk/core/ParamMaker.h"
#include "sdk/rewards/RequestParams.h"

namespace vantrel {

class LotteryMakeUrl {
  public:
    // The address; its `sb` is built, not sent.
    using Ret = RequestParams::Signed;
    // A surprise-box draw (`v2` "1", surprise_act_id) or a wheel draw (`v2` "0", dzp_act_id).
    static Ret exe(bool isV2);
    static ParamMap makeParam(bool isV2);
};

class ApprenticeMakeUrl {
  public:
    using Ret = LotteryMakeUrl::Ret;
    static Ret exe(std::string_view cmd, std::string_view queryId, std::string_view pic);
    static ParamMap makeParam(std::string_view cmd, std::string_view queryId, std::string_view pic);
};

}  // namespace vantrel
