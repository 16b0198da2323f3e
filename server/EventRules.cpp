// Limits of the cash events on the withdrawal path "tx": a withdrawal whose activity and reward
// ids are a tier of the piggy bank, the hourly or the target-amount event or a sign-in day must
// ask for exactly that tier's amount; the hourly and target-amount events have daily counts
// from the configuration, the target-amount event needs the pushed balance at the target, and
// a sign-in day pays once. Refused before a token is issued; counted once paid. The hourly
// event and the sign-in days do not pay from the balance.
#include <optional>
#include <string>
#include <vector>

#include "server/LocalApiServer.h"
#include "server/WithdrawLedger.h"

namespace kova_server {

namespace {

using Json = LocalApiServer::Json;

struct EventTier {
    std::string feature;  // "cqg", "hourly", "guog", "signin"
    int fen = 0;
    std::string key;  // the tier or the day
};

std::string Text(const Json& config, const char* key) {
    auto it = config.find(key);
    if (it == config.end()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

int Int(const Json& config, const char* key) {
    auto it = config.find(key);
    if (it == config.end()) return 0;
    if (it->is_number_integer()) return it->get<int>();
    return static_cast<int>(WholeNumber(Text(config, key)).value_or(0));
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// The tier of the ids in one table (fields: amount, activity id, reward id).
std::optional<EventTier> Find(const Json& config, const char* table, const char* feature,
                              std::size_t fenField, std::size_t actField, std::size_t rewardField,
                              const std::string& act, const std::string& reward) {
    for (const std::string& record : Split(Text(config, table), ';')) {
        const std::vector<std::string> f = Split(record, ',');
        if (f.size() <= std::max({fenField, actField, rewardField})) continue;
        if (f[actField] != act || f[rewardField] != reward) continue;
        return EventTier{feature, static_cast<int>(WholeNumber(f[fenField]).value_or(-1)), f[0]};
    }
    return std::nullopt;
}

std::optional<EventTier> TierOf(const Json& config, const std::string& act,
                                const std::string& reward) {
    if (act.empty()) return std::nullopt;
    if (auto t = Find(config, "wdb_content", "cqg", 1, 2, 3, act, reward)) return t;
    if (auto t = Find(config, "hourly_content", "hourly", 2, 3, 4, act, reward)) return t;
    if (auto t = Find(config, "guog_content", "guog", 2, 3, 4, act, reward)) return t;
    if (auto t = Find(config, "DailyTasksConfig", "signin", 1, 2, 3, act, reward)) return t;
    return std::nullopt;
}

int DailyLimit(const Json& config, const std::string& feature) {
    if (feature == "hourly") return Int(config, "hourly_dailycount_limit");
    if (feature == "guog") return Int(config, "guog_kill_count_limit");
    return 0;
}

// The hourly event and the sign-in days pay their tiers from their own budget; the piggy bank
// and the target-amount event pay out of the balance.
bool PaidByEvent(const EventTier& tier) {
    return tier.feature == "hourly" || tier.feature == "signin";
}

std::string Counter(const EventTier& tier) {
    return "event_" + tier.feature;
}

bool SignInPaid(const Json& user, const EventTier& tier) {
    auto paid = user.find("signInPaid");
    if (paid == user.end() || !paid->is_array()) return false;
    for (const Json& day : *paid)
        if (day.is_string() && day.get<std::string>() == tier.key) return true;
    return false;
}

// The refusal of the request by the event's limits, if any.
std::optional<Json> Refusal(const ApiRequest& request, LocalApiServer& s, const EventTier& tier) {
    const std::optional<int> fen = YuanToFen(request.Param("amount"));
    if (!fen || *fen != tier.fen) return Refuse(Result::kBadAmount, "not the tier's amount");
    const Json& user = s.User(request.UserId());
    const int limit = DailyLimit(s.Config(), tier.feature);
    if (limit > 0 && Ledger::Today(s, user, Counter(tier)) >= limit)
        return Refuse(Result::kDailyLimit, "the event's withdrawals of today are used up");
    if (tier.feature == "guog") {
        const std::vector<std::string> redBag = Split(Text(s.Config(), "RedbagConfig"), ';');
        const std::int64_t target = WholeNumber(redBag.empty() ? "" : redBag[0]).value_or(0);
        if (IntMember(user, "balance") < target)
            return Refuse(Result::kNotAllowed, "the balance has not reached the target");
    }
    if (tier.feature == "signin" && SignInPaid(user, tier))
        return Refuse(Result::kNotAllowed, "the sign-in day was paid");
    return std::nullopt;
}

}  // namespace

void RegisterEventRules(LocalApiServer& server) {
    LocalApiServer::Handler withdraw = server.RouteHandler("tx");
    if (!withdraw) return;
    server.Route("tx", Signing::VerifyAndSb,
                 [withdraw](const ApiRequest& request, LocalApiServer& s) -> Json {
                     const std::optional<EventTier> tier =
                         request.UserId().empty()
                             ? std::nullopt
                             : TierOf(s.Config(), request.Param("act_id"), request.Param("awards"));
                     if (!tier) return withdraw(request, s);
                     if (std::optional<Json> refused = Refusal(request, s, *tier)) {
                         s.Save(request.UserId());
                         return *refused;
                     }
                     ApiRequest marked = request;
                     marked.paidByEvent = PaidByEvent(*tier);
                     Json reply = withdraw(marked, s);
                     const bool paid =
                         request.Param("pre") != "1" && IntMember(reply, "result") == Result::kOk;
                     if (paid) {
                         Json& user = s.User(request.UserId());
                         Ledger::CountToday(s, user, Counter(*tier));
                         if (tier->feature == "signin") user["signInPaid"].push_back(tier->key);
                         s.Save(request.UserId());
                     }
                     return reply;
                 });
}

}  // namespace kova_server
