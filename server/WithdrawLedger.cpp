/*
 * Does the withdrawal accounting on a user's JSON state, with amounts in fen. A token passes from
 * IssueToken through CheckToken to SpendToken, and RecordPaid then books the payment that
 * Available subtracts. Withdrawal ids and spent tokens are kept apart from that state, in the
 * store's once-ids. Changes to the state are made in memory, and saving them is left to the
 * caller.
 */
#include "server/WithdrawLedger.h"

#include <algorithm>

#include "engine/text/Strings.h"

namespace kova_server::Ledger {

namespace {

constexpr std::string_view kWidKind = "wid";
constexpr std::string_view kSpentTokenKind = "token";

std::int64_t Life(std::string_view kind) {
    // Every kind other than a draw token, event reservations included, lives for the reserve time.
    return kind == kDrawToken ? kDrawSeconds : kReserveSeconds;
}

bool Expired(LocalApiServer& s, const Json& record) {
    const std::string kind = record.value("kind", std::string());
    // A token is already expired in the second its life is reached.
    return s.Now() - IntMember(record, "time") >= Life(kind);
}

}  // namespace

// With balance 1000, withdrawnFen 500, prizeWithdrawnFen 200 and an open reservation of 300, the
// result is 1000 - (500 - 200) - 300 = 400. It turns negative when the balance falls below what
// was paid and held. Draw and event tokens hold nothing.
std::int64_t Available(LocalApiServer& s, Json& user) {
    // Drops expired reservations first, which frees the amounts they held.
    PruneTokens(s, user);
    std::int64_t reserved = 0;
    if (auto tokens = user.find("tokens"); tokens != user.end() && tokens->is_object()) {
        for (const auto& [token, record] : tokens->items())
            if (record.value("kind", std::string()) == kReserveToken &&
                !record.value("used", false))
                reserved += IntMember(record, "amount");
    }
    const std::int64_t paidFromBalance =
        IntMember(user, "withdrawnFen") - IntMember(user, "prizeWithdrawnFen");
    return IntMember(user, "balance") - paidFromBalance - reserved;
}

// A payment outside the balance raises both totals, so their difference, which Available
// subtracts, stays the same.
void RecordPaid(Json& user, int fen, bool outsideBalance) {
    user["withdrawnFen"] = IntMember(user, "withdrawnFen") + fen;
    if (outsideBalance) user["prizeWithdrawnFen"] = IntMember(user, "prizeWithdrawnFen") + fen;
}

void PruneTokens(LocalApiServer& s, Json& user) {
    auto tokens = user.find("tokens");
    if (tokens == user.end()) return;
    if (!tokens->is_object()) {
        *tokens = Json::object();
        return;
    }
    for (auto it = tokens->begin(); it != tokens->end();) {
        // Used records stay whatever their age, because CheckToken and Upgrade still need them to
        // tell a spent token from an unknown one.
        if (!it->is_object() || (!it->value("used", false) && Expired(s, *it))) {
            it = tokens->erase(it);
        } else {
            ++it;
        }
    }
}

std::string IssueToken(LocalApiServer& s, Json& user, int fen, std::string_view kind) {
    // Also turns a `tokens` member of the wrong type into an object, so the indexing below works.
    PruneTokens(s, user);
    const std::string token = s.NewToken();
    user["tokens"][token] = Json{{"amount", fen}, {"kind", kind}, {"time", s.Now()}};
    return token;
}

// Spends nothing, so a token refused for a wrong amount can still be used with the right one. On
// success the refusal is empty and the kind is returned for the caller to judge.
TokenCheck CheckToken(LocalApiServer& s, const std::string& userId, Json& user,
                      const std::string& token, int fen) {
    PruneTokens(s, user);
    auto tokens = user.find("tokens");
    const bool known = tokens != user.end() && tokens->is_object() && tokens->contains(token);
    if (!known) {
        // Spent tokens are gone from the user's state, so the once-ids tell a repeat from a token
        // that expired or never existed.
        return {s.Seen(userId, kSpentTokenKind, token) ? Result::kTokenUsed : Result::kBadToken,
                ""};
    }
    const Json& record = (*tokens)[token];
    if (record.value("used", false)) return {Result::kTokenUsed, ""};
    if (Expired(s, record)) return {Result::kBadToken, ""};
    if (IntMember(record, "amount") != fen) return {Result::kBadToken, ""};
    return {std::nullopt, record.value("kind", std::string())};
}

// Erasing a reservation releases its hold, so the caller must book the payment in the same request
// or the amount becomes available again.
void SpendToken(LocalApiServer& s, const std::string& userId, Json& user,
                const std::string& token) {
    s.Once(userId, kSpentTokenKind, token);
    if (auto tokens = user.find("tokens"); tokens != user.end() && tokens->is_object())
        tokens->erase(token);
}

namespace {

// States written before the once-ids had a table kept the latest withdrawal ids and the
// spent tokens in the user's state: they move to the table.
void Upgrade(LocalApiServer& s, const std::string& userId, Json& user) {
    // Runs on each SeenWid call, but finds nothing more to move after the first. An id already in
    // the table is simply not added twice.
    if (auto wids = user.find("wids"); wids != user.end()) {
        if (wids->is_array())
            for (const Json& wid : *wids)
                if (wid.is_string()) s.Once(userId, kWidKind, wid.get<std::string>());
        user.erase(wids);
    }
    auto tokens = user.find("tokens");
    if (tokens == user.end() || !tokens->is_object()) return;
    for (auto it = tokens->begin(); it != tokens->end();) {
        if (it->is_object() && it->value("used", false)) {
            s.Once(userId, kSpentTokenKind, it.key());
            it = tokens->erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

// This is no mere query: asking also records the id, so a second call for the same withdrawal
// answers true. The upgrade comes first so that ids from older states are found.
bool SeenWid(LocalApiServer& s, const std::string& userId, const std::string& wid) {
    Upgrade(s, userId, s.User(userId));
    return !s.Once(userId, kWidKind, wid);
}

// Accepts an integer or its text, so 12 and "12" both give 12. A missing key, a fraction, a
// boolean or text that is not a whole number gives the fallback.
int ConfigInt(const Json& config, const char* key, int fallback) {
    auto it = config.find(key);
    if (it == config.end()) return fallback;
    if (it->is_number_integer()) return it->get<int>();
    if (it->is_string())
        return static_cast<int>(WholeNumber(it->get<std::string>()).value_or(fallback));
    return fallback;
}

int WheelDailyLimit(const Json& config) {
    return ConfigInt(config, "DzpDailyMaxContLimit", 10);
}

int WheelDailySpins(const Json& config) {
    constexpr int kEntryCounters = 2;
    // The default limit of 10 thus allows 20 spins, and a negative limit counts as 0.
    return std::max(WheelDailyLimit(config), 0) * kEntryCounters;
}

// Counters are filed under the server's day, so a new day reads as 0 before anything is cleaned
// up.
int Today(LocalApiServer& s, const Json& user, std::string_view name) {
    const auto daily = user.find("daily");
    if (daily == user.end() || !daily->is_object()) return 0;
    const auto day = daily->find(s.Today());
    if (day == daily->end()) return 0;
    return static_cast<int>(IntMember(*day, std::string(name).c_str()));
}

void CountToday(LocalApiServer& s, Json& user, std::string_view name) {
    Json& daily = user["daily"];
    if (!daily.is_object()) daily = Json::object();
    // Only today's counters are kept.
    const std::string today = s.Today();
    for (auto it = daily.begin(); it != daily.end();) {
        if (it.key() != today) {
            it = daily.erase(it);
        } else {
            ++it;
        }
    }
    // Taken after the loop, because erasing from an ordered object moves its members and would
    // spoil an earlier reference.
    Json& counters = daily[today];
    counters[std::string(name)] = IntMember(counters, std::string(name).c_str()) + 1;
}

// Drops trailing zeros: 300 gives "3", 1250 gives "12.5" and 1205 gives "12.05". The sign is
// handled apart because -5 / 100 is 0 and would lose it; -5 gives "-0.05".
std::string YuanText(std::int64_t fen) {
    const bool negative = fen < 0;
    const std::int64_t value = negative ? -fen : fen;
    std::string text = engine::Concat({negative ? "-" : "", std::to_string(value / 100)});
    const int cents = static_cast<int>(value % 100);
    if (cents != 0) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
    }
    return text;
}

}  // namespace kova_server::Ledger
