// The profile sync "syn": a pull answers what the server knows of the user (its invitation
// code assigned on first sight), a push keeps the profile, the level and the balance claim.
// Pushes may arrive out of order on parallel connections: within a burst the balance of the
// highest msg_id wins, otherwise the latest to arrive. Also the ladder progress "step_status"
// (empty until a ladder rules file answers it) and the reports, which are recorded and answered.
#include <algorithm>
#include <cstdint>
#include <string>

#include "server/LocalApiServer.h"

namespace kova_server {

namespace {

using Json = LocalApiServer::Json;

constexpr std::int64_t kBurstSeconds = 2;
constexpr const char* kCodeLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

std::string NewInviteCode(LocalApiServer& s) {
    for (;;) {
        std::string code;
        for (int i = 0; i < 6; ++i) code += kCodeLetters[s.Rng()() % 32];
        bool taken = false;
        for (const auto& [id, user] : s.Users())
            if (user.value("ic", "") == code) taken = true;
        if (!taken) return code;
    }
}

// First sight of a user: registration time and invitation code.
Json& Known(LocalApiServer& s, const std::string& id) {
    Json& user = s.User(id);
    if (!user.contains("regTime")) user["regTime"] = s.Now() * 1000;
    if (!user.contains("ic")) user["ic"] = NewInviteCode(s);
    return user;
}

Json Pull(const ApiRequest& request, LocalApiServer& s) {
    const std::string id = request.UserId();
    if (id.empty()) return Refuse(Result::kBadRequest, "no user id");
    Json& user = Known(s, id);
    s.Save(id);
    Json reply = {{"ic", user["ic"]}, {"regTime", user["regTime"]}};
    // The client stores a pulled Lv as its highest level won; pushes carry the next to play.
    if (user.contains("Lv")) reply["Lv"] = std::max<std::int64_t>(IntMember(user, "Lv") - 1, 0);
    for (const char* key : {"Name", "Head", "VivoId", "pid"})
        if (user.contains(key)) reply[key] = user[key];
    return Ok(std::move(reply));
}

Json Push(const ApiRequest& request, LocalApiServer& s) {
    const std::string id = request.UserId();
    if (id.empty()) return Refuse(Result::kBadRequest, "no user id");
    Json& user = Known(s, id);
    for (const char* key : {"Name", "Head", "VivoId"})
        if (request.form.count(key)) user[key] = request.form.at(key);
    if (request.form.count("Lv")) {
        const std::optional<std::int64_t> lv = WholeNumber(request.form.at("Lv"));
        if (lv && *lv >= 0) user["Lv"] = *lv;
    }
    if (request.form.count("balance")) {
        // The balance in fen.
        const std::optional<std::int64_t> balance = WholeNumber(request.form.at("balance"));
        const std::int64_t msgId = WholeNumber(request.Param("msg_id")).value_or(0);
        if (!balance || *balance < 0) return Refuse(Result::kBadAmount, "bad balance");
        // Message ids restart with each run of the game: they order a burst of pushes only.
        const bool sameBurst = s.Now() - IntMember(user, "balanceTime") < kBurstSeconds;
        if (!sameBurst || msgId >= IntMember(user, "balanceMsgId")) {
            user["balance"] = *balance;
            user["balanceMsgId"] = msgId;
            user["balanceTime"] = s.Now();
        }
    }
    s.Save(id);
    return Ok();
}

}  // namespace

void RegisterSyncRules(LocalApiServer& server) {
    server.Route("syn", Signing::Verify, [](const ApiRequest& request, LocalApiServer& s) {
        return request.Param("cmd") == "pull" ? Pull(request, s) : Push(request, s);
    });
    server.Route("step_status", Signing::Verify,
                 [](const ApiRequest&, LocalApiServer&) { return Ok(); });
    for (const char* report : {"event_report", "statistics_report", "hutui_report"}) {
        server.Route(report, Signing::Verify,
                     [](const ApiRequest&, LocalApiServer&) { return Ok(); });
    }
}

}  // namespace kova_server
