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

// The answer of a prize draw: the reply's draw record, or the failure. The accessors read the
// record's members by name at each call; a missing text reads as none, a missing number as 0.
struct LotteryData {
    // The failure text; none on success.
    std::optional<std::string> err;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    // The kind of draw that made it: false the lucky wheel, true the surprise box.
    bool _isV2 = false;

    std::optional<std::string> tradeid() const;
    std::optional<std::string> rewardType() const;
    // The drawn slot (wheel) or the won flag (surprise box, not 0 = won).
    int awards() const;
    // The prize kind: 4 and 30 an envelope amount, 6 cash, 10 to 19 game boosters.
    int objId() const;
    // The prize count, or the amount in yuan of a money prize.
    float objCount() const;
    // objCount as yuan rounded to the nearest fen (0.29 is 29 fen, never 28).
    int objCountFen() const;
    std::optional<std::string> act_id() const;
    // Withdrawal fields of a cash prize, each with its fallback: the configured activity id of
    // the kind; `awards` in decimal; the objCount amount in yuan from its fen.
    std::string tx_act_id() const;
    std::string tx_award_id() const;
    std::string tx_amount() const;
    std::optional<std::string> ttoken() const;
    std::optional<std::string> rewardAmount() const;
    // Replaces the record by the wheel's slot 0 of "dzp_act_awards" (the wheel's fallback
    // after a failed draw); without that slot the record stays as it is.
    void initNormalData();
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
// A referral query's reply object on success ("result" a whole number equal to 0), none on
// any failure.
using ApprenticeCallback = std::function<void(std::optional<nlohmann::ordered_json>)>;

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

// Referral-query client: the request "invit_tx" with one of the commands
// "queryInvitRewards", "setParentInviteCode" or "queryInvitChildren".
class Apprentice {
  public:
    virtual ~Apprentice() = default;
    virtual void exe(std::string_view cmd, std::string_view queryId, std::string_view pic,
                     ApprenticeCallback onComplete) = 0;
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
    std::unique_ptr<Apprentice> apprentice;
    std::unique_ptr<Verified> verified;
};

// How the withdrawal entry points make sure of the device permissions and the login. An empty
// member uses the SDK root's own VantrelSDK::_checkPermission or VantrelSDK::_auth.
struct WithdrawGuards {
    std::function<void(std::function<void()> callback)> checkPermission;
    std::function<void(std::function<void(bool success)> onComplet, int amount)> auth;
};

}  // namespace vantrel
