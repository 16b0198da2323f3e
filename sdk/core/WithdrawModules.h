#pragma once
// The request clients behind the SDK root's withdrawal, referral-withdrawal, draw and
// identity-check entry points. They own the wire formats and live above this library, which
// declares them here; the library that implements them installs one of each at start-up
// (VantrelSDK::withdrawModules()).
//
// Every request carries its own completion, and a client answers each request's completion
// exactly once, on the main thread: a second request never takes over the first one's answer.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/core/TXResp.h"

namespace vantrel {

// The answer of a prize draw: the reply's draw record, or the failure.
struct LotteryData {
    // The failure text; none on success.
    std::optional<std::string> err;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
};

// The answer of the identity check (the gateway's answer object, or the stored identity
// record), or the failure. The accessors read members of the shape given and answer false or
// "" for any other shape.
struct VerifiedData {
    std::optional<std::string> err;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    // The boolean "isok" of the member object "result": the person and the number match.
    bool isok() const;
    // The record's member "idcard"; "" when it has none.
    std::string idcard() const;
    std::string realname() const;
    // The member "reason" is "success" in any case of letters, or exactly "成功".
    bool reason() const;
};

using TXRespCallback = std::function<void(const TXResp&)>;
using InviteTXRespCallback = std::function<void(const InviteTXResp&)>;
using LotteryCallback = std::function<void(const LotteryData&)>;
using VerifiedCallback = std::function<void(const VerifiedData&)>;

// Withdrawal client: the withdrawal request "tx" with the header `sb`.
class TxModule {
  public:
    virtual ~TxModule() = default;
    virtual void exe(std::string_view actId, std::string_view rewardId, int amount,
                     std::string_view token, TXRespCallback onComplete) = 0;
};

// Reservation client: a reserved withdrawal; success carries the reply's `ttoken` as `token`.
class TxModuleReserve {
  public:
    virtual ~TxModuleReserve() = default;
    virtual void exe(std::string_view actId, std::string_view rewardId, int amount,
                     TXRespCallback onComplete) = 0;
};

// Referral-withdrawal client: the request "iv_tx" with the header `sb`.
class InviteTxModule {
  public:
    virtual ~InviteTxModule() = default;
    virtual void exe(std::string_view actId, std::string_view rewardId, int amount,
                     std::string_view token, InviteTXRespCallback onComplete) = 0;
};

// Draw client: the draw request "cj"; kind 0 the lucky wheel, 1 the surprise box.
class Lottery {
  public:
    virtual ~Lottery() = default;
    virtual void exe(int kind, LotteryCallback onComplete) = 0;
};

// Identity-check client.
class Verified {
  public:
    virtual ~Verified() = default;
    virtual void exe(std::string_view cardNo, std::string_view realName,
                     VerifiedCallback onComplete) = 0;
};

// The SDK root's clients; an empty one counts as not created.
struct WithdrawModules {
    std::unique_ptr<TxModule> tx;
    std::unique_ptr<TxModuleReserve> txReserve;
    std::unique_ptr<InviteTxModule> inviteTx;
    std::unique_ptr<Lottery> lottery;
    std::unique_ptr<Verified> verified;
};

// How the withdrawal entry points make sure of the device permissions and the login. An empty
// member uses the SDK root's own VantrelSDK::_checkPermission or VantrelSDK::_auth.
struct WithdrawGuards {
    std::function<void(std::function<void()> callback)> checkPermission;
    std::function<void(std::function<void(bool success)> onComplet, int amount)> auth;
};

}  // namespace vantrel
