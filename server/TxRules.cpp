// Cash withdrawals "tx" (verify and sb required). A reservation (`pre` 1) issues a token for its
// amount; the withdrawal proper (`pre` 0) consumes its token once, for the same amount, or
// without a token pays at most the balance the client last pushed. Each user has a daily count,
// a largest single amount, and each withdrawal id is taken once. A paid withdrawal credits the
// referral income (listeners of the server).
#include <string>

#include "server/LocalApiServer.h"
#include "server/WithdrawLedger.h"

namespace kova_server {

namespace {

using Json = LocalApiServer::Json;

Json Withdraw(const ApiRequest& request, LocalApiServer& s) {
    const std::string id = request.UserId();
    if (id.empty()) return Refuse(Result::kBadRequest, "no user id");
    const std::string wid = request.Param("wid");
    if (wid.empty()) return Refuse(Result::kBadRequest, "no withdrawal id");
    const std::optional<int> fen = YuanToFen(request.Param("amount"));
    if (!fen || *fen <= 0 || *fen > s.options().maxWithdrawalFen)
        return Refuse(Result::kBadAmount, "bad amount");

    Json& user = s.User(id);
    if (Ledger::SeenWid(user, wid)) {
        s.Save(id);
        return Refuse(Result::kDuplicateWid, "withdrawal id already used");
    }
    const std::int64_t balance = IntMember(user, "balance");
    if (request.Param("pre") == "1") {
        if (*fen > balance) {
            s.Save(id);
            return Refuse(Result::kAboveBalance, "above the balance");
        }
        const std::string token = Ledger::IssueToken(s, user, *fen, "reserve");
        s.Save(id);
        return Ok({{"ttoken", token}});
    }

    if (Ledger::Today(s, user, "tx") >= s.options().dailyWithdrawals) {
        s.Save(id);
        return Refuse(Result::kDailyLimit, "daily withdrawals used up");
    }
    const std::string token = request.Param("ttoken");
    if (!token.empty()) {
        if (std::optional<int> refused = Ledger::ConsumeToken(user, token, *fen)) {
            s.Save(id);
            return Refuse(*refused, "bad withdrawal token");
        }
    } else if (*fen > balance) {
        s.Save(id);
        return Refuse(Result::kAboveBalance, "above the balance");
    }
    Ledger::CountToday(s, user, "tx");
    user["withdrawnFen"] = IntMember(user, "withdrawnFen") + *fen;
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
