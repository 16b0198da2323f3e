// The ladder of withdrawal tiers (the served RedBagTasksConfig): a withdrawal or reservation
// whose act_id and awards name a tier must be for that tier's amount, pays each tier once and in
// the order of the tier ids, the surprise tier (id 0) once a day and three times in all, and no
// more ladder withdrawals a day than RedBagTakeOutFirstDayCounter allows (its first entry on the
// registration day, its second later). Checked in front of the withdrawal rules; a paid tier is
// recorded here, and "step_status" answers the ladder progress from this record.
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/LocalApiServer.h"
#include "server/WithdrawLedger.h"

namespace kova_server {

namespace {

using Json = LocalApiServer::Json;

constexpr int kSurpriseTier = 0;
constexpr std::int64_t kSurpriseTotal = 3;
constexpr int kFieldCount = 12;
constexpr const char* kTables[] = {"RedBagTasksConfig", "RedBagTasksConfigLowEcpm"};
constexpr const char* kDayCounter = "ladder";

struct Tier {
    int id = 0;
    int amount = 0;
    std::string actId;
    std::string awards;
};

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(sep, start);
        parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Tiers by id; the first record of an id wins. A table with a short record is no table.
std::map<int, Tier> Tiers(const Json& config, const char* key) {
    std::map<int, Tier> tiers;
    auto it = config.find(key);
    if (it == config.end() || !it->is_string()) return tiers;
    for (const std::string& record : Split(it->get<std::string>(), ';')) {
        if (record.empty()) continue;
        const std::vector<std::string> f = Split(record, ',');
        if (f.size() < kFieldCount) return {};
        const std::optional<std::int64_t> id = WholeNumber(f[0]);
        const std::optional<std::int64_t> amount = WholeNumber(f[1]);
        if (!id || !amount) continue;
        tiers.try_emplace(static_cast<int>(*id),
                          Tier{static_cast<int>(*id), static_cast<int>(*amount), f[5], f[6]});
    }
    return tiers;
}

// The table holding the tier the request names, and that tier.
std::optional<std::pair<std::map<int, Tier>, Tier>> Named(const LocalApiServer& s,
                                                          const ApiRequest& request) {
    const std::string act = request.Param("act_id");
    const std::string awards = request.Param("awards");
    if (act.empty()) return std::nullopt;
    for (const char* key : kTables) {
        std::map<int, Tier> tiers = Tiers(s.Config(), key);
        for (const auto& [id, tier] : tiers)
            if (tier.actId == act && tier.awards == awards) return std::make_pair(tiers, tier);
    }
    return std::nullopt;
}

std::string DayOf(std::int64_t unixSeconds) {
    const time_t t = static_cast<time_t>(unixSeconds);
    tm local{};
    localtime_r(&t, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}

int DayLimit(LocalApiServer& s, const Json& user) {
    auto it = s.Config().find("RedBagTakeOutFirstDayCounter");
    if (it == s.Config().end() || !it->is_string()) return 1;
    const std::vector<std::string> parts = Split(it->get<std::string>(), ',');
    if (parts.size() < 2) return 1;
    const bool registrationDay =
        user.contains("regTime") && DayOf(IntMember(user, "regTime") / 1000) == s.Today();
    return static_cast<int>(WholeNumber(parts[registrationDay ? 0 : 1]).value_or(1));
}

const Json* Paid(const Json& user, int tier) {
    auto ladder = user.find("ladder");
    if (ladder == user.end() || !ladder->is_object()) return nullptr;
    auto it = ladder->find(std::to_string(tier));
    return it == ladder->end() || !it->is_object() ? nullptr : &*it;
}

// Why this user may not take the tier now; none when it may.
std::optional<std::pair<int, const char*>> Refusal(LocalApiServer& s, const Json& user,
                                                   const std::map<int, Tier>& tiers,
                                                   const Tier& tier) {
    if (tier.id == kSurpriseTier) {
        const Json* surprise = Paid(user, kSurpriseTier);
        if (surprise && DayOf(IntMember(*surprise, "t")) == s.Today())
            return std::make_pair(Result::kNotAllowed, "the surprise tier was taken today");
        if (surprise && IntMember(*surprise, "c") >= kSurpriseTotal)
            return std::make_pair(Result::kNotAllowed, "the surprise tier is used up");
    } else {
        if (Paid(user, tier.id)) return std::make_pair(Result::kNotAllowed, "tier already paid");
        for (const auto& [id, earlier] : tiers) {
            if (id == kSurpriseTier || id >= tier.id) continue;
            if (!Paid(user, id))
                return std::make_pair(Result::kNotAllowed, "an earlier tier is not paid");
        }
    }
    if (Ledger::Today(s, user, kDayCounter) >= DayLimit(s, user))
        return std::make_pair(Result::kDailyLimit, "the ladder's withdrawals of today are used");
    return std::nullopt;
}

void Record(LocalApiServer& s, Json& user, const Tier& tier) {
    Json& ladder = user["ladder"];
    if (!ladder.is_object()) ladder = Json::object();
    Json& entry = ladder[std::to_string(tier.id)];
    const std::int64_t count = entry.is_object() ? IntMember(entry, "c") : 0;
    entry = Json{{"c", count + 1}, {"t", s.Now()}};
    Ledger::CountToday(s, user, kDayCounter);
}

Json Progress(const ApiRequest& request, LocalApiServer& s) {
    const std::string id = request.UserId();
    if (id.empty()) return Refuse(Result::kBadRequest, "no user id");
    const Json* user = s.FindUser(id);
    Json reply = Json::object();
    if (user) {
        auto ladder = user->find("ladder");
        if (ladder != user->end() && ladder->is_object())
            for (const auto& [tier, entry] : ladder->items()) reply[tier] = entry;
    }
    return Ok(std::move(reply));
}

}  // namespace

void RegisterLadderRules(LocalApiServer& server) {
    LocalApiServer::Handler withdraw = server.RouteHandler("tx");
    server.Route("tx", Signing::VerifyAndSb,
                 [withdraw](const ApiRequest& request, LocalApiServer& s) -> Json {
                     if (!withdraw) return Refuse(Result::kUnknownCommand, "no withdrawals");
                     const auto named = Named(s, request);
                     const std::string id = request.UserId();
                     if (!named || id.empty()) return withdraw(request, s);
                     const auto& [tiers, tier] = *named;
                     if (YuanToFen(request.Param("amount")) != tier.amount)
                         return Refuse(Result::kBadAmount, "not the tier's amount");
                     if (const auto why = Refusal(s, s.User(id), tiers, tier)) {
                         s.Save(id);
                         return Refuse(why->first, why->second);
                     }
                     Json reply = withdraw(request, s);
                     if (request.Param("pre") != "1" && IntMember(reply, "result") == Result::kOk) {
                         Record(s, s.User(id), tier);
                         s.Save(id);
                     }
                     return reply;
                 });
    // The client posts each paid tier and asks for its progress; both get the record above.
    server.Route("step_status", Signing::Verify, Progress);
}

}  // namespace kova_server
