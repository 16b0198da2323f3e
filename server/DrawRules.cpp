// Prize draws "cj" from a seeded source. The lucky wheel (`v2` 0) draws one of the configured
// slots of "dzp_act_awards" (values in order: slot key, prize kind, amount in yuan); a cash
// prize (kind 6) comes with a withdrawal token for exactly its amount. The surprise box
// (`v2` 1) wins an envelope amount most of the time. Both have a daily count from the
// configuration. The wheel spins its count from its icon and again from the level rewards, and
// drops a draw whose video was closed early, so its draws may run to twice those spins while
// its paid prizes stay at the spins (TxRules). The box adds a draw for each extra video the
// player watched, which only the request's count of today's videos (`ds`) bounds. Each signed
// draw request draws once: a replay gets the duplicate-id answer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/LocalApiServer.h"
#include "server/WithdrawLedger.h"

namespace kova_server {

namespace {

using Json = LocalApiServer::Json;

constexpr int kCashPrize = 6;
// The surprise box pays a win as a red-envelope amount (kind 4), the one kind it opens.
constexpr int kEnvelopePrize = 4;
constexpr int kBoxWinPercent = 70;
constexpr int kBoxMinFen = 10;
constexpr int kBoxMaxFen = 50;
// Wheel draws a day for each spin: room for the ones it drops.
constexpr int kWheelDrawsPerSpin = 2;
constexpr std::string_view kDrawRequestKind = "cj";

struct Slot {
    int key = 0;
    int kind = 0;
    int fen = 0;  // the amount of a money prize, the count otherwise (x100)
};

std::string ConfigText(const Json& config, const char* key) {
    auto it = config.find(key);
    if (it == config.end()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::optional<int> NumberFen(const Json& v) {
    if (v.is_number_integer()) return static_cast<int>(v.get<std::int64_t>() * 100);
    if (v.is_number()) return static_cast<int>(std::llround(v.get<double>() * 100));
    if (v.is_string()) return YuanToFen(v.get<std::string>());
    return std::nullopt;
}

std::vector<Slot> Slots(const Json& config) {
    std::vector<Slot> slots;
    auto awards = config.find("dzp_act_awards");
    if (awards == config.end() || !awards->is_array()) return slots;
    for (const Json& entry : *awards) {
        if (!entry.is_object() || entry.size() < 3) continue;
        std::vector<const Json*> values;
        for (const auto& [name, value] : entry.items()) values.push_back(&value);
        const std::optional<int> key = NumberFen(*values[0]);
        const std::optional<int> kind = NumberFen(*values[1]);
        const std::optional<int> fen = NumberFen(*values[2]);
        if (!key || !kind || !fen) continue;
        slots.push_back({*key / 100, *kind / 100, *fen});
    }
    return slots;
}

// The configured draws and one more for each video of today the request claims: every extra
// draw costs one, and those videos are counted by the game, not by this server.
int BoxDailyLimit(const ApiRequest& request, const Json& config) {
    constexpr std::int64_t kMostVideosClaimed = 1000;
    const int configured = std::max(Ledger::ConfigInt(config, "surprise_dailycount_limit", 5), 0);
    const std::int64_t videos = std::clamp<std::int64_t>(
        WholeNumber(request.Param("ds")).value_or(0), 0, kMostVideosClaimed);
    return configured + static_cast<int>(videos);
}

Json Draw(const ApiRequest& request, LocalApiServer& s) {
    const std::string id = request.UserId();
    if (id.empty()) return Refuse(Result::kBadRequest, "no user id");
    const bool box = request.Param("v2") == "1";
    const Json& config = s.Config();
    const int limit =
        box ? BoxDailyLimit(request, config) : Ledger::WheelDailySpins(config) * kWheelDrawsPerSpin;
    Json& user = s.User(id);
    const char* counter = box ? "box" : "wheel";
    if (Ledger::Today(s, user, counter) >= limit)
        return Refuse(Result::kDailyLimit, "no draws left");
    // The signature covers every field of the request, the message serial and the time
    // among them: it names the request.
    const std::string requestId = request.Param("verify");
    if (requestId.empty() || !s.Once(id, kDrawRequestKind, requestId))
        return Refuse(Result::kDuplicateWid, "draw request already used");

    const std::string actId = ConfigText(config, box ? "surprise_act_id" : "dzp_act_id");
    Json prize = {{"tradeid", s.NewToken().substr(0, 16)}, {"act_id", actId}};
    int recordFen = 0;
    if (box) {
        const bool won = static_cast<int>(s.Rng()() % 100) < kBoxWinPercent;
        const int fen = kBoxMinFen + static_cast<int>(s.Rng()() % (kBoxMaxFen - kBoxMinFen + 1));
        prize["awards"] = won ? 1 : 0;
        prize["objId"] = won ? kEnvelopePrize : 0;
        prize["objCount"] = won ? FenToYuan(fen) : 0.0;
        prize["rewardType"] = std::to_string(won ? kEnvelopePrize : 0);
        recordFen = won ? fen : 0;
    } else {
        const std::vector<Slot> slots = Slots(config);
        if (slots.empty()) return Refuse(Result::kNotAllowed, "the wheel has no slots");
        const Slot& slot = slots[s.Rng()() % slots.size()];
        prize["awards"] = slot.key;
        prize["objId"] = slot.kind;
        prize["objCount"] = FenToYuan(slot.fen);
        prize["rewardType"] = std::to_string(slot.kind);
        recordFen = slot.fen;
        if (slot.kind == kCashPrize) {
            prize["ttoken"] = Ledger::IssueToken(s, user, slot.fen, Ledger::kDrawToken);
            prize["tx_act_id"] = actId;
            prize["tx_award_id"] = std::to_string(slot.key);
            prize["tx_amount"] = Ledger::YuanText(slot.fen);
        }
    }
    Ledger::CountToday(s, user, counter);
    // Amounts in whole fen; only today's draws are kept.
    Json& draws = user["draws"];
    if (!draws.is_array()) draws = Json::array();
    const std::string today = s.Today();
    draws.erase(std::remove_if(
                    draws.begin(), draws.end(),
                    [&](const Json& d) { return !d.is_object() || d.value("day", "") != today; }),
                draws.end());
    draws.push_back(Json{{"tradeid", prize["tradeid"]},
                         {"act_id", actId},
                         {"awards", prize["awards"]},
                         {"objId", prize["objId"]},
                         {"fen", recordFen},
                         {"v2", box ? 1 : 0},
                         {"day", today},
                         {"time", s.Now()}});
    s.Save(id);
    return Ok(std::move(prize));
}

}  // namespace

void RegisterDrawRules(LocalApiServer& server) {
    server.Route("cj", Signing::Verify, Draw);
}

}  // namespace kova_server
