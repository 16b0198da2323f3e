#pragma once
// The request clients of the cash features: withdrawals and reservations ("tx"), referral
// withdrawals ("iv_tx"), prize draws ("cj") and referral queries ("invit_tx").
//
// Each request carries its own completion, run exactly once on the main thread with that
// request's answer: two requests in flight never trade or lose answers. A reply whose `result`
// is missing or not a whole number is a failure. Logged addresses and replies have their token
// values cut out; the header `sb` is never logged.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/core/WithdrawModules.h"

namespace vantrel {

namespace RewardClients {

using Json = nlohmann::ordered_json;

// Failure texts of the answers.
inline constexpr std::string_view kCommError = "通信错误：";
inline constexpr std::string_view kNoReply = "无回应";
inline constexpr std::string_view kBadReply = "无效回应";
inline constexpr std::string_view kNoToken = "无令牌";

// Installs one client of each kind into VantrelSDK::withdrawModules(), and the referral
// children query of the SDK root's hooks.
void Install();

}  // namespace RewardClients

// The withdrawal proper ("tx", `pre` "0").
class TxClient final : public TxModule {
  public:
    void exe(std::string_view actId, std::string_view rewardId, int amount, std::string_view token,
             TXRespCallback onComplete) override;
    // The answer of a transport completion.
    static TXResp handleResp(const std::optional<std::string>& err,
                             const std::optional<RewardClients::Json>& resp);
};

// The reservation ("tx", `pre` "1"): success carries the reply's `ttoken`.
class TxReserveClient final : public TxModuleReserve {
  public:
    void exe(std::string_view actId, std::string_view rewardId, int amount,
             TXRespCallback onComplete) override;
    // A transport error answers its text alone; success needs a non-empty `ttoken`.
    static TXResp handleResp(const std::optional<std::string>& err,
                             const std::optional<RewardClients::Json>& resp);
};

// The referral withdrawal ("iv_tx"): success carries the referral balance left.
class InviteTxClient final : public InviteTxModule {
  public:
    void exe(std::string_view actId, std::string_view rewardId, int amount, std::string_view token,
             InviteTXRespCallback onComplete) override;
    static InviteTXResp handleResp(const std::optional<std::string>& err,
                                   const std::optional<RewardClients::Json>& resp);
};

// Prize draws ("cj"): kind 0 the lucky wheel, any other the surprise box.
class LotteryClient final : public Lottery {
  public:
    void exe(int kind, LotteryCallback onComplete) override;
    static LotteryData handleResp(const std::optional<std::string>& err,
                                  const std::optional<RewardClients::Json>& resp, bool isV2);
};

// Referral queries ("invit_tx").
class ApprenticeClient final : public Apprentice {
  public:
    void exe(std::string_view cmd, std::string_view queryId, std::string_view pic,
             ApprenticeCallback onComplete) override;
    static std::optional<RewardClients::Json> handleResp(
        const std::optional<std::string>& err, const std::optional<RewardClients::Json>& resp);
};

}  // namespace vantrel
