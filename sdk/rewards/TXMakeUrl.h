#pragma once
// Addresses of the cash withdrawal "tx" (reservation and withdrawal) and of the referral
// withdrawal "iv_tx": the request's own fields merged with the signed common set, and the
// second signature that travels in the header `sb`.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "sdk/core/ParamMaker.h"
#include "sdk/rewards/RequestParams.h"

namespace vantrel {

class TXMakeUrl {
  public:
    // The address and the value of the header `sb`.
    using Ret = RequestParams::Signed;

    static constexpr std::uint32_t kWidRandomMax = 2147483646;

    // A reservation (`pre` "1") or the withdrawal proper (`pre` "0"); `amount` in fen is sent
    // in yuan; an empty token sends no `ttoken`.
    static Ret exe(std::string_view actId, std::string_view rewardId, int amount,
                   std::string_view token, bool isReserve);
    static ParamMap makeParam(std::string_view actId, std::string_view rewardId, int amount,
                              std::string_view token, bool isReserve);

    // A fresh withdrawal id from two draws of 0..kWidRandomMax.
    static std::string wid();
    // The first number as 10 zero-padded digits twice, the second in plain decimal, "W4".
    static std::string wid(std::uint32_t first, std::uint32_t second);

    // The draws of wid() (tests replace it); unset: the SDK's random source.
    static inline std::function<std::uint32_t()> Draw;
    static std::uint32_t NextDraw();
};

class InviteTXMakeUrl {
  public:
    using Ret = TXMakeUrl::Ret;
    static constexpr std::size_t kWidLength = 25;

    // The referral withdrawal: the fields of "tx" with `cmd` "tx" and `pre` "0".
    static Ret exe(std::string_view actId, std::string_view rewardId, int amount,
                   std::string_view token);
    static ParamMap makeParam(std::string_view actId, std::string_view rewardId, int amount,
                              std::string_view token);

    // A fresh referral withdrawal id of 25 digits, unique per request on this device: the
    // device clock's unix seconds (10 digits), a per-run counter (10 digits) and 5 random
    // digits.
    static std::string wid();
    static std::string wid(std::int64_t unixSeconds, std::uint64_t counter, std::uint32_t random);
};

}  // namespace vantrel
