/*
 * Keeps user states in a map that serves reads and changes, with a SQLite file behind it when one
 * is open. In a transaction, User copies a state before handing it out for change, and Commit
 * writes the touched users while Rollback restores the copies. Once-ids go straight to the table,
 * or to a set in memory without a file. The null or set `db_` decides between the two modes.
 */
#include "server/UserStore.h"

#include <sqlite3.h>

#include <cstdio>

namespace kova_server {

namespace {

// Statements finalized on every path.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) {
        // A failed prepare leaves a null statement, which callers test before binding. Finalizing
        // null does nothing.
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
    }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as the dump in Save may
        // be gone before the step runs. Indexes start at 1.
        sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
};

}  // namespace

UserStore::~UserStore() {
    Close();
}

// Ends an open transaction in the file only; the users in memory keep their changes. Callers who
// want those undone call Rollback first.
void UserStore::Close() {
    if (db_) {
        if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    db_ = nullptr;
    inTransaction_ = false;
}

bool UserStore::Exec(const char* sql, std::string& why) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    // The message belongs to SQLite, so it is copied into `why` before being freed.
    why = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    return false;
}

bool UserStore::Open(const std::string& path, std::string& why) {
    Close();
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        // SQLite usually hands out a handle even when opening fails. Close releases it and nulls
        // `db_`, which is what switches the store to memory only.
        Close();
        return false;
    }
    // Waits up to two seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // The key spans all three columns, so two users, or two kinds of one user, may hold the same
    // value.
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, state TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS once_ids (user TEXT NOT NULL, kind TEXT NOT NULL,"
        " value TEXT NOT NULL, PRIMARY KEY (user, kind, value)) WITHOUT ROWID;";
    if (!Exec(setup, why)) {
        Close();
        return false;
    }
    Statement select(db_, "SELECT id, state FROM users");
    if (!select.s) {
        why = sqlite3_errmsg(db_);
        Close();
        return false;
    }
    // Cleared only once the file proved usable, so a failed Open keeps the users already in
    // memory.
    users_.clear();
    broken_.clear();
    while (sqlite3_step(select.s) == SQLITE_ROW) {
        const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(select.s, 0));
        const auto* state = reinterpret_cast<const char*>(sqlite3_column_text(select.s, 1));
        // SQLite lets a TEXT primary key be NULL in an ordinary table, so such a row is possible
        // and is skipped.
        if (!id) continue;
        Json parsed = state ? Json::parse(state, nullptr, false) : Json();
        if (!parsed.is_object()) {
            // Never reset: an empty state would pay again what was paid.
            std::fprintf(stderr,
                         "kova-api-server: the stored state of a user is broken; its requests "
                         "are refused until the row is mended\n");
            broken_.insert(id);
            continue;
        }
        users_[id] = std::move(parsed);
    }
    return true;
}

// Only the first touch in a transaction is kept, since a later copy would already hold the
// request's changes. An empty optional marks a user who did not exist, so Rollback knows to erase
// it.
void UserStore::Touch(const std::string& id) {
    if (!inTransaction_ || before_.count(id)) return;
    auto it = users_.find(id);
    before_[id] = it == users_.end() ? std::nullopt : std::optional<Json>(it->second);
}

UserStore::Json& UserStore::User(const std::string& id) {
    if (broken_.count(id)) throw BrokenState();
    // Must come before the insertion below, or a new user would be remembered as an existing empty
    // one.
    Touch(id);
    auto [it, added] = users_.try_emplace(id, Json::object());
    return it->second;
}

const UserStore::Json* UserStore::Find(const std::string& id) const {
    auto it = users_.find(id);
    return it == users_.end() ? nullptr : &it->second;
}

void UserStore::Wrote(std::string_view point) {
    if (faultHook) faultHook(point);
}

bool UserStore::Save(const std::string& id) {
    auto it = users_.find(id);
    if (it == users_.end()) return true;
    if (db_) {
        Statement upsert(db_, "INSERT OR REPLACE INTO users (id, state) VALUES (?, ?)");
        bool ok = upsert.s != nullptr;
        if (ok) {
            upsert.Bind(1, id);
            // The replace handler writes invalid UTF-8 as U+FFFD, where the default would throw.
            upsert.Bind(2, it->second.dump(-1, ' ', false, Json::error_handler_t::replace));
            ok = sqlite3_step(upsert.s) == SQLITE_DONE;
        }
        if (!ok) {
            std::fprintf(stderr, "kova-api-server: a user's state could not be saved: %s\n",
                         sqlite3_errmsg(db_));
            if (inTransaction_) throw std::runtime_error("the state could not be saved");
            return false;
        }
    }
    if (inTransaction_) Wrote("write");
    return true;
}

bool UserStore::Seen(const std::string& id, std::string_view kind, const std::string& value) const {
    if (!db_) return seen_.count({id, std::string(kind), value}) > 0;
    Statement select(db_, "SELECT 1 FROM once_ids WHERE user = ? AND kind = ? AND value = ?");
    // Throws because answering "not seen" on a read error would let a used id pass again.
    if (!select.s) throw std::runtime_error("the once-ids cannot be read");
    select.Bind(1, id);
    select.Bind(2, kind);
    select.Bind(3, value);
    const int step = sqlite3_step(select.s);
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        throw std::runtime_error("the once-ids cannot be read");
    return step == SQLITE_ROW;
}

// Looks first, then inserts. A rolled back transaction forgets the id again: the file drops its
// row, and in memory `seenAdded_` lists what to remove.
bool UserStore::Once(const std::string& id, std::string_view kind, const std::string& value) {
    if (Seen(id, kind, value)) return false;
    if (db_) {
        Statement insert(db_, "INSERT INTO once_ids (user, kind, value) VALUES (?, ?, ?)");
        bool ok = insert.s != nullptr;
        if (ok) {
            insert.Bind(1, id);
            insert.Bind(2, kind);
            insert.Bind(3, value);
            ok = sqlite3_step(insert.s) == SQLITE_DONE;
        }
        if (!ok) throw std::runtime_error("a once-id could not be recorded");
    } else {
        seen_.insert({id, std::string(kind), value});
        if (inTransaction_) seenAdded_.emplace_back(id, std::string(kind), value);
    }
    if (inTransaction_) Wrote("write");
    return true;
}

bool UserStore::Begin(std::string& why) {
    if (inTransaction_) {
        why = "a transaction is already open";
        return false;
    }
    // IMMEDIATE takes the write lock now, so a competing writer makes Begin fail and not a write
    // halfway through the request.
    if (db_ && !Exec("BEGIN IMMEDIATE", why)) return false;
    inTransaction_ = true;
    before_.clear();
    seenAdded_.clear();
    return true;
}

bool UserStore::Commit(std::string& why) {
    if (!inTransaction_) return true;
    // Every user the request touched is written, so the file holds what memory holds.
    try {
        for (const auto& [id, state] : before_) {
            // Looked up but never given anything: not a user yet.
            auto it = users_.find(id);
            // Such a user leaves memory too, and no row is written for it.
            if (!state && it != users_.end() && it->second.empty()) {
                users_.erase(it);
                continue;
            }
            Save(id);
        }
    } catch (const std::exception& e) {
        why = e.what();
        Rollback();
        return false;
    }
    if (db_ && !Exec("COMMIT", why)) {
        // A failed COMMIT can leave SQLite's transaction open, so it is ended explicitly and
        // memory goes back with it.
        Rollback();
        return false;
    }
    // The transaction is closed before the hook runs, so a Rollback from there on changes nothing.
    inTransaction_ = false;
    before_.clear();
    seenAdded_.clear();
    Wrote("commit");
    return true;
}

// Does nothing without an open transaction, so calling it again after a failed Commit is harmless.
void UserStore::Rollback() {
    if (!inTransaction_) return;
    if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    for (auto& [id, state] : before_) {
        if (state) {
            users_[id] = std::move(*state);
        } else {
            users_.erase(id);
        }
    }
    for (const auto& key : seenAdded_) seen_.erase(key);
    inTransaction_ = false;
    before_.clear();
    seenAdded_.clear();
}

}  // namespace kova_server
