#pragma once
// What the withdrawal rules files share: withdrawal tokens issued once and consumed once, the
// per-request withdrawal ids, the per-day counters and the yuan text of an amount.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/LocalApiServer.h"

namespace kova_server::Ledger {

using Json = LocalApiServer::Json;

// A token for a withdrawal of exactly `fen`, kept in the user's state ("tokens").
std::string IssueToken(LocalApiServer& s, Json& user, int fen, std::string_view kind);
// Consumes the token for `fen`; the refusal code when it is unknown, used or for another amount.
std::optional<int> ConsumeToken(Json& user, const std::string& token, int fen);
// A withdrawal id seen before for this user (both kinds of withdrawal); records it otherwise.
bool SeenWid(Json& user, const std::string& wid);
// Today's counter `name` of the user, and one more of it.
int Today(LocalApiServer& s, const Json& user, std::string_view name);
void CountToday(LocalApiServer& s, Json& user, std::string_view name);
// Fen as yuan text without trailing zeros ("0.3", "1", "0.05").
std::string YuanText(std::int64_t fen);

}  // namespace kova_server::Ledger
