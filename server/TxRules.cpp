// Cash withdrawals "tx" (verify and sb required). A reservation (`pre` 1) holds its amount of
// what the user may still be paid and issues a token for it; the withdrawal proper (`pre` 0)
// consumes its token once, for the same amount, or without a token pays at most what the user
// may still be paid (Ledger::Available). A wheel's cash prize token pays its prize, at most
// the wheel's spins of a day. A cash event that pays from its own budget (marked by the event
// rules) is neither bounded by nor taken from the balance. Each user has a daily count, a largest
// single amount, and each withdrawal id is taken once. A paid withdrawal credits the referral
// income (listeners of the server).
#include <string>

#include "server/LocalApiServer.h"
#include "server/WithdrawLedger.h"

namespace kova_server {

namespace {

using Json = LocalApiServer::Json;

constexpr const char* kPrizesPaidCounter = "wheelPaid";

Json Withdraw(const ApiRequest& request, LocalApiServer& s) {
    const std::string id = request.UserId();
    if (id.empty()) return Refuse(Result::kBadRequest, "no user id");
    const std::string wid = request.Param("wid");
    if (wid.empty()) return Refuse(Result::kBadRequest, "no withdrawal id");
    const std::optional<int> fen = YuanToFen(request.Param("amount"));
    if (!fen || *fen <= 0 || *fen > s.options().maxWithdrawalFen)
        return Refuse(Result::kBadAmount, "bad amount");

    if (Ledger::SeenWid(s, id, wid))
        return Refuse(Result::kDuplicateWid, "withdrawal id already used");
    Json& user = s.User(id);
    const bool fromBalance = !request.paidByEvent;
    if (request.Param("pre") == "1") {
        if (fromBalance && *fen > Ledger::Available(s, user))
            return Refuse(Result::kAboveBalance, "above the balance");
        const std::string token = Ledger::IssueToken(
            s, user, *fen, fromBalance ? Ledger::kReserveToken : Ledger::kEventToken);
        s.Save(id);
        return Ok({{"ttoken", token}});
    }

    if (Ledger::Today(s, user, "tx") >= s.options().dailyWithdrawals)
        return Refuse(Result::kDailyLimit, "daily withdrawals used up");
    const std::string token = request.Param("ttoken");
    bool prize = false;
    if (!token.empty()) {
        const Ledger::TokenCheck check = Ledger::CheckToken(s, id, user, token, *fen);
        if (check.refusal) return Refuse(*check.refusal, "bad withdrawal token");
        // An event's reservation pays that event's withdrawal only.
        if ((check.kind == Ledger::kEventToken) != request.paidByEvent)
            return Refuse(Result::kBadToken, "bad withdrawal token");
        prize = check.kind == Ledger::kDrawToken;
        if (prize &&
            Ledger::Today(s, user, kPrizesPaidCounter) >= Ledger::WheelDailySpins(s.Config()))
            return Refuse(Result::kDailyLimit, "the wheel's prizes of today are paid");
        // A reservation's amount was held: spending its token moves it from held to paid.
        Ledger::SpendToken(s, id, user, token);
    } else if (fromBalance && *fen > Ledger::Available(s, user)) {
        return Refuse(Result::kAboveBalance, "above the balance");
    }
    Ledger::CountToday(s, user, "tx");
    if (prize) Ledger::CountToday(s, user, kPrizesPaidCounter);
    Ledger::RecordPaid(user, *fen, prize || !fromBalance);
    user["withdrawals"].push_back(Json{{"wid", wid},
                                       {"amount", *fen},
                                       {"act_id", request.Param("act_id")},
                                       {"awards", request.Param("awards")},
                                       {"time", s.Now()}});
    s.Save(id);
    s.NotifyWithdrawal(id, *fen);
    return Ok();
}

}  // namespace

void RegisterTxRules(LocalApiServer& server) {
    server.Route("tx", Signing::VerifyAndSb, Withdraw);
}

}  // namespace kova_server
