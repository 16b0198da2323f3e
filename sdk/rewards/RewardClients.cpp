/*
 * Sends the withdrawal, reservation, referral and prize draw requests and turns each reply into a
 * typed answer. Each `exe` builds a signed address, logs it with tokens removed and issues a GET;
 * the matching `handleResp` then checks transport error, missing reply and `result` code, in that
 * order, before reading any field. Most requests go through the shared `Send`, while the referral
 * query talks to the HTTP component directly because its answer has no error field. `Install` puts
 * the clients into the SDK's module slots, so it must run before they are used from there.
 */
#include "sdk/rewards/RewardClients.h"

#include <memory>
#include <utility>

#include "engine/text/Redact.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/CommHttpCom.h"
#include "sdk/core/ReplyFields.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/rewards/LotteryMakeUrl.h"
#include "sdk/rewards/TXMakeUrl.h"

namespace vantrel {

namespace {

using RewardClients::Json;
using RewardClients::kBadReply;
using RewardClients::kCommError;
using RewardClients::kNoReply;
using RewardClients::kNoToken;

// The developer panel's always-succeed switch exists in development builds only.
#ifndef NDEBUG
constexpr bool kHasFreeModel = true;
#else
constexpr bool kHasFreeModel = false;
#endif

// In release builds the constant is false, so the runtime switch is not even read and cannot turn
// real requests off.
bool FreeModel() {
    return kHasFreeModel && RuntimeData::IsOpenFreeModel;
}

// Token values (ttoken=..., "ttoken":"...") cut out of a text bound for a log or an answer.
std::string Shown(std::string_view text) {
    return engine::RedactSecrets(text);
}

// Bytes that are not valid UTF-8 are replaced, because a strict dump would throw on them.
// Redaction runs on the full text before the excerpt is taken, so it sees token values whole.
std::string ShownReply(const Json& reply) {
    return CommHttpCom::ReplyExcerpt(
        Shown(reply.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

// Works for any default-constructible answer with an `err` member; the other fields keep their
// defaults.
template <class Resp>
Resp Failure(std::string err) {
    Resp resp;
    resp.err = std::move(err);
    return resp;
}

// Sends the GET; `answer` turns the transport's completion into the request's answer, which
// goes to this request's own completion once.
template <class Resp, class Answer>
void Send(const RequestParams::Signed& request, bool withSb,
          std::function<void(const Resp&)> onComplete, Answer answer) {
    CommHttpCom::TextMap headers;
    // Only requests that ask for it carry the second signature; the prize draw does not.
    if (withSb) headers["sb"] = request.sb;
    CommHttpCom::ins()->get(
        request.url,
        [onComplete = std::move(onComplete), answer = std::move(answer)](
            std::optional<std::string> err, std::optional<Json> rsp) {
            // Redacted before `answer` sees it, since the handlers both log the error and copy it
            // into the answer handed to the caller.
            if (err) err = Shown(*err);
            Resp resp = answer(err, rsp);
            // The reply has been judged and logged by now, even when nobody waits for the answer.
            if (onComplete) onComplete(resp);
        },
        headers);
}

// The withdrawal answers of "tx" and "iv_tx": the reply's whole-number `result` 0 is success.
template <class Resp>
std::optional<Resp> WithdrawFailure(const std::optional<std::string>& err,
                                    const std::optional<Json>& resp, std::string_view tag) {
    if (err) {
        CommFun::Log(std::string(kCommError) + *err);
        return Failure<Resp>(std::string(kCommError) + *err);
    }
    if (!resp) return Failure<Resp>(std::string(kNoReply));
    CommFun::Log(std::string(tag) + "回应：" + ShownReply(*resp));
    // Empty when the reply has no valid whole number there. That case yields kBadReply, while a
    // refusal by the server yields its code as text: a `result` of 7 becomes the error "7".
    const std::optional<int> result = ReplyFields::ResultOf(*resp);
    if (!result) {
        CommFun::Log(std::string(tag) + "失败：回应没有有效的 result");
        return Failure<Resp>(std::string(kBadReply));
    }
    if (*result != 0) {
        CommFun::Log(std::string(tag) + "失败。");
        return Failure<Resp>(std::to_string(*result));
    }
    // No value means success, and it also guarantees that `resp` holds a reply. InviteTxClient
    // relies on this when it dereferences `resp` without a check of its own.
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- withdrawal and reservation

TXResp TxClient::handleResp(const std::optional<std::string>& err,
                            const std::optional<Json>& resp) {
    // A success carries nothing beyond the absence of `err`.
    if (std::optional<TXResp> failure = WithdrawFailure<TXResp>(err, resp, "sb")) return *failure;
    return TXResp{};
}

void TxClient::exe(std::string_view actId, std::string_view rewardId, int amount,
                   std::string_view token, TXRespCallback onComplete) {
    // Completes before `exe` returns and sends nothing, so callers must cope with an answer that
    // arrives during the call.
    if (FreeModel()) {
        CommFun::Log("sb请求：免费模式，直接成功");
        if (onComplete) onComplete(TXResp{});
        return;
    }
    // The last argument separates the two uses of this builder: false for the withdrawal, true
    // with an empty token for the reservation.
    const TXMakeUrl::Ret request = TXMakeUrl::exe(actId, rewardId, amount, token, false);
    CommFun::Log("sb请求：" + Shown(request.url));
    Send<TXResp>(request, true, std::move(onComplete), &TxClient::handleResp);
}

TXResp TxReserveClient::handleResp(const std::optional<std::string>& err,
                                   const std::optional<Json>& resp) {
    if (err) {
        CommFun::Log(std::string(kCommError) + *err);
        // The caller gets the transport's text as it is; only the log line has the prefix.
        return Failure<TXResp>(*err);
    }
    if (!resp) return Failure<TXResp>(std::string(kNoReply));
    CommFun::Log("预sb回应：" + ShownReply(*resp));
    const std::optional<int> result = ReplyFields::ResultOf(*resp);
    if (!result) {
        CommFun::Log("预订失败：回应没有有效的 result");
        return Failure<TXResp>(std::string(kBadReply));
    }
    // Any non-zero code is a refusal and goes to the caller as decimal text, just as for the
    // withdrawal itself.
    if (*result != 0) {
        CommFun::Log("预订失败。");
        return Failure<TXResp>(std::to_string(*result));
    }
    // Without a token the withdrawal that follows could not be matched to this reservation.
    std::optional<std::string> token = ReplyFields::TextOf(*resp, "ttoken");
    if (!token || token->empty()) {
        CommFun::Log("预订失败：回应没有 ttoken");
        return Failure<TXResp>(std::string(kNoToken));
    }
    TXResp ok;
    // The token is the one thing the next step needs: the withdrawal sends it back to the server.
    ok.token = std::move(*token);
    return ok;
}

void TxReserveClient::exe(std::string_view actId, std::string_view rewardId, int amount,
                          TXRespCallback onComplete) {
    const TXMakeUrl::Ret request = TXMakeUrl::exe(actId, rewardId, amount, "", true);
    CommFun::Log("预sb请求：" + Shown(request.url));
    Send<TXResp>(request, true, std::move(onComplete), &TxReserveClient::handleResp);
}

// ---------------------------------------------------------------- referral withdrawal

InviteTXResp InviteTxClient::handleResp(const std::optional<std::string>& err,
                                        const std::optional<Json>& resp) {
    if (std::optional<InviteTXResp> failure = WithdrawFailure<InviteTXResp>(err, resp, "st - sb"))
        return *failure;
    InviteTXResp ok;
    const double yuan = ReplyFields::NumberOf(*resp, "invitBalance");
    ok.inviteBalance = static_cast<float>(yuan);
    // Converted from the double, not from the float stored above, so the narrowing cannot disturb
    // the fen. A balance of 12.34 yuan corresponds to 1234 fen.
    ok.inviteBalanceFen = CommFun::ConvertToFen(yuan);
    return ok;
}

void InviteTxClient::exe(std::string_view actId, std::string_view rewardId, int amount,
                         std::string_view token, InviteTXRespCallback onComplete) {
    if (FreeModel()) {
        CommFun::Log("st - sb请求：免费模式，直接成功");
        // The balances in this answer are the type's defaults, as no reply was read.
        if (onComplete) onComplete(InviteTXResp{});
        return;
    }
    const InviteTXMakeUrl::Ret request = InviteTXMakeUrl::exe(actId, rewardId, amount, token);
    CommFun::Log("st - sb请求：" + Shown(request.url));
    Send<InviteTXResp>(request, true, std::move(onComplete), &InviteTxClient::handleResp);
}

// ---------------------------------------------------------------- prize draw

LotteryData LotteryClient::handleResp(const std::optional<std::string>& err,
                                      const std::optional<Json>& resp, bool isV2) {
    LotteryData data;
    // Set before any check, so a failed answer also tells which draw version it belongs to.
    data._isV2 = isV2;
    if (err) {
        CommFun::Log(std::string(kCommError) + *err);
        data.err = std::string(kCommError) + *err;
        return data;
    }
    if (!resp) {
        data.err = std::string(kNoReply);
        return data;
    }
    CommFun::Log("chou-jiang回应：" + ShownReply(*resp));
    const std::optional<int> result = ReplyFields::ResultOf(*resp);
    // Comparing the optional itself sends a missing `result` into this branch too, because an
    // empty optional is unequal to 0. The error below then tells the two cases apart.
    if (result != 0) {
        CommFun::Log("chou-jiang失败。");
        data.err = result ? std::to_string(*result) : std::string(kBadReply);
        return data;
    }
    // The whole reply is kept, not a parsed part of it.
    data.data = *resp;
    return data;
}

void LotteryClient::exe(int kind, LotteryCallback onComplete) {
    // Only 0 selects the older draw; 1, 2 or any other value selects V2.
    const bool isV2 = kind != 0;
    const LotteryMakeUrl::Ret request = LotteryMakeUrl::exe(isV2);
    CommFun::Log("chou-jiang请求：" + Shown(request.url));
    // The lambda adds the version flag, since `Send` passes only the error and the reply to its
    // handler.
    Send<LotteryData>(
        request, false, std::move(onComplete),
        [isV2](const std::optional<std::string>& err, const std::optional<Json>& rsp) {
            return handleResp(err, rsp, isV2);
        });
}

// ---------------------------------------------------------------- referral queries

std::optional<Json> ApprenticeClient::handleResp(const std::optional<std::string>& err,
                                                 const std::optional<Json>& resp) {
    // Each failure gives the caller the same empty answer; the transport text goes only to the
    // log.
    if (err) {
        CommFun::Log(std::string(kCommError) + *err);
        return std::nullopt;
    }
    if (!resp) return std::nullopt;
    CommFun::Log("师徒数据-回应：" + ShownReply(*resp));
    // A reply without a valid `result` fails here as well, since an empty optional never equals 0.
    if (ReplyFields::ResultOf(*resp) != 0) {
        CommFun::Log("师徒数据-失败。");
        return std::nullopt;
    }
    return resp;
}

void ApprenticeClient::exe(std::string_view cmd, std::string_view queryId, std::string_view pic,
                           ApprenticeCallback onComplete) {
    const ApprenticeMakeUrl::Ret request = ApprenticeMakeUrl::exe(cmd, queryId, pic);
    CommFun::Log("师徒数据-请求：" + Shown(request.url));
    CommHttpCom::ins()->get(request.url,
                            [onComplete = std::move(onComplete)](std::optional<std::string> err,
                                                                 std::optional<Json> rsp) {
                                // This request bypasses `Send`, so it must redact the error itself
                                // before the handler logs it.
                                if (err) err = Shown(*err);
                                std::optional<Json> answer = handleResp(err, rsp);
                                if (onComplete) onComplete(std::move(answer));
                            });
}

// ---------------------------------------------------------------- installation

void RewardClients::Install() {
    // Assigning to a slot replaces the client that was there, so a second call leaves one fresh
    // set.
    WithdrawModules& modules = VantrelSDK::withdrawModules();
    modules.tx = std::make_unique<TxClient>();
    modules.txReserve = std::make_unique<TxReserveClient>();
    modules.inviteTx = std::make_unique<InviteTxClient>();
    modules.lottery = std::make_unique<LotteryClient>();
    modules.apprentice = std::make_unique<ApprenticeClient>();

    // Taken as a copy, extended by one entry and set back, which keeps the services registered by
    // others. Building an empty set here would wipe them.
    VantrelSDK::Services services = VantrelSDK::services();
    services.queryInvitChildren = [](const std::string& queryId,
                                     std::function<void(std::optional<Json>)> onComplete) {
        VantrelSDK::QueryInvitChildren(queryId, std::move(onComplete));
    };
    VantrelSDK::SetServices(std::move(services));
}

}  // namespace vantrel
