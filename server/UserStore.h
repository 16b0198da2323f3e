#pragma once
// The local API server's per-user state: one JSON object per user id, kept in memory and
// written to a SQLite file (one row per user) so a restarted server carries on where it
// stopped, and the ids each user may use only once (withdrawal ids, spent tokens, draw
// requests), a table with a unique key. A request's changes are one transaction: Begin, then
// Commit or Rollback, which also puts the memory back as it was. Without a file it keeps the
// state in memory only. Not thread-safe: the server calls it under its own lock.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace kova_server {

class UserStore {
  public:
    using Json = nlohmann::ordered_json;

    // A user whose stored row could not be read: its requests are refused, its row kept.
    struct BrokenState : std::runtime_error {
        BrokenState() : std::runtime_error("the stored state of this user is broken") {}
    };

    UserStore() = default;
    ~UserStore();
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    // Opens (creating when missing) the file and loads every user. False with `why` when the
    // file cannot be used; the store then stays in memory only.
    [[nodiscard]] bool Open(const std::string& path, std::string& why);
    void Close();

    // The user's state, created empty on first use. Throws BrokenState for a broken row.
    Json& User(const std::string& id);
    // Null when the user was never seen or its row is broken.
    const Json* Find(const std::string& id) const;
    bool IsBroken(const std::string& id) const { return broken_.count(id) > 0; }
    // Writes the user's state to the file (nothing without a file). Inside a transaction a
    // failed write throws, so the request is rolled back; outside one it returns false.
    bool Save(const std::string& id);

    // Records `value` of `kind` for the user; false when it was recorded before.
    bool Once(const std::string& id, std::string_view kind, const std::string& value);
    bool Seen(const std::string& id, std::string_view kind, const std::string& value) const;

    // Commit writes every user the transaction touched; false (rolled back) when it fails.
    [[nodiscard]] bool Begin(std::string& why);
    [[nodiscard]] bool Commit(std::string& why);
    void Rollback();

    // Called after each write of a transaction ("write") and after its commit ("commit"):
    // tests stop the process there to see that a request lands whole or not at all.
    std::function<void(std::string_view)> faultHook;

    const std::map<std::string, Json>& Users() const { return users_; }

  private:
    void Touch(const std::string& id);
    void Wrote(std::string_view point);
    bool Exec(const char* sql, std::string& why);

    sqlite3* db_ = nullptr;
    std::map<std::string, Json> users_;
    std::set<std::string> broken_;
    // Once-ids without a file.
    std::set<std::tuple<std::string, std::string, std::string>> seen_;

    bool inTransaction_ = false;
    // The state of each user touched by the open transaction as it was before (none: absent).
    std::map<std::string, std::optional<Json>> before_;
    std::vector<std::tuple<std::string, std::string, std::string>> seenAdded_;
};

}  // namespace kova_server
