#pragma once
// The local API server's per-user state: one JSON object per user id, kept in memory and
// written to a SQLite file (one row per user, each save one transaction) so a restarted server
// carries on where it stopped. Without a file it keeps the state in memory only.
// Not thread-safe: the server calls it under its own lock.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace kova_server {

class UserStore {
  public:
    using Json = nlohmann::ordered_json;

    UserStore() = default;
    ~UserStore();
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    // Opens (creating when missing) the file and loads every user. False with `why` when the
    // file cannot be used; the store then stays in memory only.
    bool Open(const std::string& path, std::string& why);
    void Close();

    // The user's state, created empty on first use.
    Json& User(const std::string& id);
    // Null when the user was never seen.
    const Json* Find(const std::string& id) const;
    // Writes the user's state to the file (nothing without a file). False when the write
    // failed; the state stays in memory.
    bool Save(const std::string& id);

    const std::map<std::string, Json>& Users() const { return users_; }

  private:
    sqlite3* db_ = nullptr;
    std::map<std::string, Json> users_;
};

}  // namespace kova_server
