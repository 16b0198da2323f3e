// Referrals: the queries "invit_tx" and the referral withdrawal "iv_tx" (verify and sb).
// A user binds to a master once, by the master's invitation code, never to itself or to one of
// its own descendants. A paid cash withdrawal of an apprentice credits its master half the
// amount and the master's master a quarter, as income entries and referral balance (kept in
// fen, sent in yuan). Apprentice lists are shown only for the user and its own apprentices.
// A referral withdrawal pays at most the referral balance.
#include <algorithm>
#include <string>

#include "server/LocalApiServer.h"
#include "server/WithdrawLedger.h"

namespace kova_server {

namespace {

using Json = LocalApiServer::Json;

constexpr std::size_t kListLength = 10;

// A missing or non-string member reads as an empty string, which the callers take as "not set",
// for example a user without a parent.
std::string Text(const Json& user, const char* key) {
    auto it = user.find(key);
    return it != user.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returns a copy, so additions must go to user["children"] itself, as in Bind().
Json Children(const Json& user) {
    auto it = user.find("children");
    return it != user.end() && it->is_array() ? *it : Json::array();
}

// Looks at direct apprentices only, not at their own apprentices.
bool IsChildOf(const Json& user, const std::string& childId) {
    for (const Json& child : Children(user))
        if (child == childId) return true;
    return false;
}

// An id without a record still yields an entry, with empty texts and an fcount of 0, so one
// unknown apprentice does not break the list.
Json Entry(const LocalApiServer& s, const std::string& id) {
    const Json* user = s.FindUser(id);
    const Json empty = Json::object();
    const Json& u = user ? *user : empty;
    return Json{{"id", id},
                {"Name", Text(u, "Name")},
                {"Head", Text(u, "Head")},
                {"AvatarType", "0"},
                {"fcount", Children(u).size()}};
}

// The newest entries first, at most kListLength.
Json Latest(Json logs) {
    // Expects the oldest entry first, the order in which Credit() appends. Reversing before the
    // cut is what keeps the newest ten: of 12 entries the two oldest are dropped.
    if (!logs.is_array()) return Json::array();
    std::reverse(logs.begin(), logs.end());
    if (logs.size() > kListLength) logs.erase(logs.begin() + kListLength, logs.end());
    return logs;
}

// Answers with the user's own figures and two lists: its own income, and the latest income across
// all users.
Json Rewards(const std::string& id, LocalApiServer& s) {
    Json& user = s.User(id);
    const std::string parent = Text(user, "parent");
    const Json* master = parent.empty() ? nullptr : s.FindUser(parent);
    Json all = Json::array();
    for (const auto& [uid, u] : s.Users()) {
        if (!u.contains("invitLogs")) continue;
        // The entry is copied, so the added appid stays out of the stored log.
        for (Json entry : u.at("invitLogs")) {
            entry["appid"] = "kovakova";
            all.push_back(std::move(entry));
        }
    }
    // The merged list is grouped by user, so it is put into time order, oldest first, for Latest()
    // to reverse: times 5, 9, 7 become 5, 7, 9 and are sent as 9, 7, 5.
    std::sort(all.begin(), all.end(), [](const Json& a, const Json& b) {
        return IntMember(a, "time") < IntMember(b, "time");
    });
    return Ok({{"invitBalance", FenToYuan(IntMember(user, "invitBalanceFen"))},
               {"invitRewards", FenToYuan(IntMember(user, "invitRewardsFen"))},
               {"fcount", Children(user).size()},
               {"pid", parent},
               {"pic", master ? Text(*master, "ic") : std::string()},
               {"myLogs", Latest(user.value("invitLogs", Json::array()))},
               {"allLogs", Latest(std::move(all))}});
}

// Both sides of the link are written only after every check has passed: the user's parent and the
// master's children. They must stay in step, since credits follow parent while the lists and
// counts read children.
Json Bind(const std::string& id, const std::string& pic, LocalApiServer& s) {
    std::string masterId;
    // The test for an empty pic matters because a user without a code also reads as "", and would
    // otherwise match.
    for (const auto& [uid, u] : s.Users())
        if (!pic.empty() && Text(u, "ic") == pic) masterId = uid;
    if (masterId.empty()) return Refuse(Result::kBadRequest, "no such invitation code");
    if (masterId == id) return Refuse(Result::kNotAllowed, "a user cannot be its own master");
    Json& user = s.User(id);
    if (!Text(user, "parent").empty()) return Refuse(Result::kNotAllowed, "already bound");
    // No loops: the master must not descend from the user.
    for (std::string up = masterId; !up.empty();) {
        // Climbs from the master towards the top. If A is the parent of B and B of C, then A
        // sending C's code visits C, B, A and is refused at A. Refusing such links keeps the
        // chains free of loops, which is also what lets this walk end.
        if (up == id) return Refuse(Result::kNotAllowed, "the master is the user's own apprentice");
        const Json* above = s.FindUser(up);
        up = above ? Text(*above, "parent") : std::string();
    }
    user["parent"] = masterId;
    Json& master = s.User(masterId);
    // push_back turns a missing list into an array, so the first apprentice needs no special case.
    master["children"].push_back(id);
    s.Save(id);
    s.Save(masterId);
    return Ok({{"pic", pic}, {"pid", masterId}});
}

// The list goes one level deep: a direct apprentice may be queried, but an apprentice's apprentice
// is refused.
Json ChildrenOf(const std::string& id, const std::string& queryId, LocalApiServer& s) {
    const Json& user = s.User(id);
    if (queryId != id && !IsChildOf(user, queryId))
        return Refuse(Result::kNotAllowed, "not the user's apprentice");
    const Json* target = s.FindUser(queryId);
    Json children = Json::array();
    for (const Json& child : target ? Children(*target) : Json::array())
        if (child.is_string()) children.push_back(Entry(s, child.get<std::string>()));
    // The size is read before the list is moved, because the elements of a braced list are
    // evaluated from left to right.
    return Ok({{"fcount", children.size()}, {"children", std::move(children)}});
}

Json Query(const ApiRequest& request, LocalApiServer& s) {
    const std::string id = request.UserId();
    if (id.empty()) return Refuse(Result::kBadRequest, "no user id");
    const std::string cmd = request.Param("cmd");
    if (cmd == "queryInvitRewards") return Rewards(id, s);
    if (cmd == "setParentInviteCode") return Bind(id, request.Param("pic"), s);
    if (cmd == "queryInvitChildren") return ChildrenOf(id, request.Param("query_id"), s);
    return Refuse(Result::kUnknownCommand, "unknown command");
}

// Adds the income to two sums: invitBalanceFen, which InviteWithdraw() lowers again, and
// invitRewardsFen, which keeps the running total. The log entry carries yuan while both sums stay
// in fen.
void Credit(LocalApiServer& s, const std::string& earnerId, const std::string& friendId, int fen,
            int type) {
    // A share can round down to nothing, and then neither a log entry nor a save is made.
    if (fen <= 0) return;
    Json& earner = s.User(earnerId);
    const Json* friendUser = s.FindUser(friendId);
    earner["invitBalanceFen"] = IntMember(earner, "invitBalanceFen") + fen;
    earner["invitRewardsFen"] = IntMember(earner, "invitRewardsFen") + fen;
    earner["invitLogs"].push_back(Json{{"id", earnerId},
                                       {"Name", Text(earner, "Name")},
                                       {"time", s.Now()},
                                       {"type", type},
                                       {"amount", FenToYuan(fen)},
                                       {"fid", friendId},
                                       {"FName", friendUser ? Text(*friendUser, "Name") : ""},
                                       {"FHead", friendUser ? Text(*friendUser, "Head") : ""},
                                       {"FAvatarType", "0"}});
    s.Save(earnerId);
}

// Shares are whole fen, rounded down: 101 fen gives the master 50 and the master's master 25,
// while 3 fen gives 1 and 0, and the 0 is dropped by Credit(). The walk stops after two levels.
void OnWithdrawal(const std::string& userId, int fen, LocalApiServer& s) {
    const Json* user = s.FindUser(userId);
    const std::string master = user ? Text(*user, "parent") : std::string();
    if (master.empty()) return;
    Credit(s, master, userId, fen / 2, 1);
    const Json* masterUser = s.FindUser(master);
    const std::string grand = masterUser ? Text(*masterUser, "parent") : std::string();
    if (!grand.empty()) Credit(s, grand, userId, fen / 4, 2);
}

// The form of the request is checked first, so one with a missing wid or a bad amount is refused
// before SeenWid() is asked.
Json InviteWithdraw(const ApiRequest& request, LocalApiServer& s) {
    const std::string id = request.UserId();
    if (id.empty()) return Refuse(Result::kBadRequest, "no user id");
    const std::string wid = request.Param("wid");
    if (wid.empty()) return Refuse(Result::kBadRequest, "no withdrawal id");
    const std::optional<int> fen = YuanToFen(request.Param("amount"));
    if (!fen || *fen <= 0) return Refuse(Result::kBadAmount, "bad amount");
    if (Ledger::SeenWid(s, id, wid))
        return Refuse(Result::kDuplicateWid, "withdrawal id already used");
    Json& user = s.User(id);
    const std::int64_t balance = IntMember(user, "invitBalanceFen");
    // The whole balance may be taken: with 500 fen, a request for 500 leaves 0 and one for 501 is
    // refused.
    if (*fen > balance) {
        s.Save(id);
        return Refuse(Result::kAboveBalance, "above the referral balance");
    }
    // Only the balance falls; invitRewardsFen keeps counting what was earned.
    user["invitBalanceFen"] = balance - *fen;
    user["inviteWithdrawals"].push_back(Json{{"wid", wid}, {"amount", *fen}, {"time", s.Now()}});
    s.Save(id);
    return Ok({{"invitBalance", FenToYuan(balance - *fen)}});
}

}  // namespace

void RegisterInviteRules(LocalApiServer& server) {
    server.Route("invit_tx", Signing::Verify, Query);
    server.Route("iv_tx", Signing::VerifyAndSb, InviteWithdraw);
    // Credits hang on this callback, which receives the withdrawing user and the fen;
    // InviteWithdraw() itself credits nobody.
    server.OnWithdrawal(OnWithdrawal);
}

}  // namespace kova_server
