#include "server/UserStore.h"

#include <sqlite3.h>

#include <cstdio>

namespace kova_server {

UserStore::~UserStore() {
    Close();
}

void UserStore::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool UserStore::Open(const std::string& path, std::string& why) {
    Close();
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        Close();
        return false;
    }
    char* err = nullptr;
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, state TEXT NOT NULL);";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &err) != SQLITE_OK) {
        why = err ? err : "cannot create the table";
        sqlite3_free(err);
        Close();
        return false;
    }
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT id, state FROM users", -1, &select, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        Close();
        return false;
    }
    while (sqlite3_step(select) == SQLITE_ROW) {
        const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const auto* state = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        if (!id || !state) continue;
        Json parsed = Json::parse(state, nullptr, false);
        if (!parsed.is_object()) {
            std::fprintf(stderr, "kova-api-server: the stored state of a user is broken; reset\n");
            parsed = Json::object();
        }
        users_[id] = std::move(parsed);
    }
    sqlite3_finalize(select);
    return true;
}

UserStore::Json& UserStore::User(const std::string& id) {
    auto [it, added] = users_.try_emplace(id, Json::object());
    return it->second;
}

const UserStore::Json* UserStore::Find(const std::string& id) const {
    auto it = users_.find(id);
    return it == users_.end() ? nullptr : &it->second;
}

bool UserStore::Save(const std::string& id) {
    if (!db_) return true;
    auto it = users_.find(id);
    if (it == users_.end()) return true;
    sqlite3_stmt* upsert = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO users (id, state) VALUES (?, ?)", -1,
                           &upsert, nullptr) != SQLITE_OK) {
        return false;
    }
    const std::string state = it->second.dump(-1, ' ', false, Json::error_handler_t::replace);
    sqlite3_bind_text(upsert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert, 2, state.c_str(), -1, SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(upsert) == SQLITE_DONE;
    sqlite3_finalize(upsert);
    if (!ok) std::fprintf(stderr, "kova-api-server: a user's state could not be saved\n");
    return ok;
}

}  // namespace kova_server
