#include "server/WithdrawLedger.h"

#include "engine/text/Strings.h"

namespace kova_server::Ledger {

namespace {

constexpr std::size_t kKeptWids = 1000;

}  // namespace

std::string IssueToken(LocalApiServer& s, Json& user, int fen, std::string_view kind) {
    const std::string token = s.NewToken();
    user["tokens"][token] =
        Json{{"amount", fen}, {"kind", kind}, {"used", false}, {"time", s.Now()}};
    return token;
}

std::optional<int> ConsumeToken(Json& user, const std::string& token, int fen) {
    if (!user.contains("tokens") || !user["tokens"].contains(token)) return Result::kBadToken;
    Json& record = user["tokens"][token];
    if (record.value("used", false)) return Result::kTokenUsed;
    if (IntMember(record, "amount") != fen) return Result::kBadToken;
    record["used"] = true;
    return std::nullopt;
}

bool SeenWid(Json& user, const std::string& wid) {
    Json& wids = user["wids"];
    if (!wids.is_array()) wids = Json::array();
    for (const Json& seen : wids)
        if (seen == wid) return true;
    wids.push_back(wid);
    if (wids.size() > kKeptWids) wids.erase(wids.begin());
    return false;
}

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
    Json& counters = daily[today];
    counters[std::string(name)] = IntMember(counters, std::string(name).c_str()) + 1;
}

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
