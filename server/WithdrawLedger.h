#pragma once
// What the withdrawal rules files share: the money a user may still be paid, withdrawal tokens
// issued once and consumed once, the once-only withdrawal ids, the per-day counters and the
// yuan text of an amount.
//
// The client's balance never falls by a withdrawal, so it counts what the user has earned;
// what may still be paid from it is that balance less what was paid from it and less what
// open reservations hold. A reservation holds its amount until it is used or expires. A
// wheel's cash prize is paid through its own token, outside the balance.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/LocalApiServer.h"

namespace kova_server::Ledger {

using Json = LocalApiServer::Json;

inline constexpr std::string_view kReserveToken = "reserve";
inline constexpr std::string_view kDrawToken = "draw";
// A reservation of a cash event paid outside the balance: it holds nothing of the balance.
inline constexpr std::string_view kEventToken = "event";
// How long a token stays good.
inline constexpr std::int64_t kReserveSeconds = 10 * 60;
inline constexpr std::int64_t kDrawSeconds = 24 * 60 * 60;

// Earned (the pushed balance) less paid from it, less held by open reservations; may be
// negative when the pushed balance fell.
std::int64_t Available(LocalApiServer& s, Json& user);
// Records a withdrawal paid from the balance, or outside it (a wheel prize, a cash event).
void RecordPaid(Json& user, int fen, bool outsideBalance);

// A token for a withdrawal of exactly `fen`, kept in the user's state ("tokens") until it is
// used or expires.
std::string IssueToken(LocalApiServer& s, Json& user, int fen, std::string_view kind);
// The kind of a token that is good now for `fen`; else the refusal code.
struct TokenCheck {
    std::optional<int> refusal;
    std::string kind;
};
TokenCheck CheckToken(LocalApiServer& s, const std::string& userId, Json& user,
                      const std::string& token, int fen);
// Spends a token CheckToken accepted: it leaves the state, and its id is kept as spent.
void SpendToken(LocalApiServer& s, const std::string& userId, Json& user, const std::string& token);
// Drops the expired tokens.
void PruneTokens(LocalApiServer& s, Json& user);

// A withdrawal id seen before for this user (both kinds of withdrawal); records it otherwise.
bool SeenWid(LocalApiServer& s, const std::string& userId, const std::string& wid);
// Today's counter `name` of the user, and one more of it.
int Today(LocalApiServer& s, const Json& user, std::string_view name);
void CountToday(LocalApiServer& s, Json& user, std::string_view name);
// The wheel's spins a day of one entry (configuration "DzpDailyMaxContLimit").
int WheelDailyLimit(const Json& config);
// The wheel's spins a day in all: the game counts the spins from the wheel's icon and those
// from the level rewards apart, each up to the daily count.
int WheelDailySpins(const Json& config);
// A configuration member as a whole number (text or number), else `fallback`.
int ConfigInt(const Json& config, const char* key, int fallback);
// Fen as yuan text without trailing zeros ("0.3", "1", "0.05").
std::string YuanText(std::int64_t fen);

}  // namespace kova_server::Ledger
