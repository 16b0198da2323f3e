#include "engine/store/Settings.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kHasTable =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'";
constexpr const char* kSelectAll = "SELECT key, type, value FROM settings";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kErase = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kEraseAll = "DELETE FROM settings";
constexpr int kBusyTimeoutMs = 250;

enum TypeCode { kInt = 0, kFloat = 1, kString = 2 };

void LogError(const std::string& message) {
    Log::Error("Settings: " + message);
}
void LogWarning(const std::string& message) {
    Log::Warning("Settings: " + message);
}

// Errors that say the file itself cannot serve as a store; anything else (busy, disk full, out
// of memory) is a condition of the moment, and the file is left where it is.
// Only damage to the content counts: a file that cannot be opened or written (permissions,
// a read-only disk, an I/O error) may well hold the player's progress, and stays untouched.
bool MeansUnusableFile(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:  // a table of another layout
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

// "file:" URI of a path, for the open flags only a URI can carry.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri;
}

bool Exec(sqlite3* db, const char* sql, int& rc) {
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

// Steps a statement that returns no rows and readies it for the next use.
bool Run(sqlite3_stmt* stmt, int& rc) {
    rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return rc == SQLITE_OK;
}

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_STATIC: every bound buffer outlives the step that reads it.
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

// The first column of the first row.
int QueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        text = ColumnText(stmt, 0);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        text.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Rows whose stored value does not fit their type code are counted in skipped, not loaded.
template <typename ValueMap>
int LoadRows(sqlite3* db, ValueMap& loaded, std::size_t& skipped) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &select, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key = ColumnText(select, 0);
        const int type = sqlite3_column_int(select, 1);
        const int stored = sqlite3_column_type(select, 2);
        if (type == kInt && stored == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(select, 2);
            if (v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max()) {
                loaded.insert_or_assign(std::move(key), static_cast<std::int32_t>(v));
                continue;
            }
        } else if (type == kFloat && stored == SQLITE_FLOAT) {
            const double v = sqlite3_column_double(select, 2);
            if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) {
                loaded.insert_or_assign(std::move(key), static_cast<float>(v));
                continue;
            }
        } else if (type == kFloat && stored == SQLITE_NULL) {
            // SQLite keeps a NaN as NULL.
            loaded.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
            continue;
        } else if (type == kString && stored == SQLITE_TEXT) {
            loaded.insert_or_assign(std::move(key), ColumnText(select, 2));
            continue;
        }
        ++skipped;
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool MoveIfPresent(const std::string& from, const std::string& to, std::error_code& ec) {
    if (!fs::exists(fs::symlink_status(from, ec))) return true;
    fs::rename(from, to, ec);
    return !ec;
}

// The file and its journals go aside together, so the copy stays openable as it was. The
// shared-memory index only caches the journal and is rebuilt.
bool MoveAside(const std::string& path, std::error_code& ec) {
    const std::string aside = path + ".corrupt";
    if (!MoveIfPresent(path, aside, ec)) return false;
    for (const char* journal : {"-wal", "-journal"}) {
        if (!MoveIfPresent(path + journal, aside + journal, ec)) return false;
    }
    fs::remove(path + "-shm", ec);
    ec.clear();
    return true;
}

}  // namespace

Settings::Settings() = default;

Settings::~Settings() {
    Close();
}

bool Settings::Open(const std::string& path) {
    if (db_) Close();

    ValueMap loaded;
    std::string why;
    AttachResult result = Attach(path, loaded, why);
    if (result == AttachResult::Unusable) {
        std::error_code ec;
        if (MoveAside(path, ec)) {
            LogError(path + " is not a readable settings store (" + why + "); moved it aside to " +
                     path + ".corrupt and started an empty store");
            loaded.clear();
            result = Attach(path, loaded, why);
        } else {
            why += "; moving it aside failed: " + ec.message();
        }
    }
    if (result != AttachResult::Ok) {
        LogError("cannot use " + path + " (" + why +
                 "); settings are kept in memory only and will not be saved");
        return false;
    }

    path_ = path;
    if (readOnly_) {
        LogWarning(path +
                   " cannot be written; its values are read, changes stay in memory "
                   "and are not saved");
    }
    // Every key in memory is a pending change here (an unopened store has no file behind it).
    if (!clearAll_) {
        for (auto& [key, value] : loaded) {
            if (!dirty_.contains(key)) values_.emplace(key, std::move(value));
        }
    }
    return true;
}

Settings::AttachResult Settings::Attach(const std::string& path, ValueMap& loaded,
                                        std::string& why) {
    readOnly_ = false;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
        why = "it is a folder";
        return AttachResult::Failed;
    }
    const bool existed = fs::exists(status);

    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        loaded.clear();
        Detach();
        return existed && MeansUnusableFile(code) ? AttachResult::Unusable : AttachResult::Failed;
    };
    auto reject = [&](std::string reason) {
        why = std::move(reason);
        loaded.clear();
        Detach();
        return existed ? AttachResult::Unusable : AttachResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    // A store that cannot be written is still the player's: read it as it is.
    readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    if (readOnly_) {
        Detach();
        // Without write access the shared-memory index of the log may be out of reach too;
        // an immutable open reads the file without it.
        for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
            rc = sqlite3_open_v2((FileUri(path) + mode).c_str(), &db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            std::string probe;
            if (rc == SQLITE_OK && (rc = QueryText(db_, kHasTable, probe)) == SQLITE_OK) break;
            Detach();
        }
        if (rc != SQLITE_OK) {
            why = sqlite3_errstr(rc);
            loaded.clear();
            return existed && MeansUnusableFile(rc) ? AttachResult::Unusable : AttachResult::Failed;
        }
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // A damaged file must not be able to switch on schema tricks.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    // Everything is read and checked before the first write, so a rejected file is moved aside
    // exactly as it was found.
    std::string verdict;
    if ((rc = QueryText(db_, "PRAGMA quick_check", verdict)) != SQLITE_OK) return fail(rc);
    if (verdict != "ok") return reject("integrity check: " + verdict);
    std::string tables;
    if ((rc = QueryText(db_, kHasTable, tables)) != SQLITE_OK) return fail(rc);
    if (tables != "0") {
        std::size_t skipped = 0;
        if ((rc = LoadRows(db_, loaded, skipped)) != SQLITE_OK) return fail(rc);
        if (skipped > 0) {
            LogWarning(path + ": skipped " + std::to_string(skipped) +
                       " rows of an unknown type; they stay in the file until their keys are set");
        }
    }

    if (readOnly_) return AttachResult::Ok;
    // WAL: a commit is one append to the log, and an interrupted one is ignored on the next open.
    // FULL syncs the log at every commit, so a returned Save also survives a power cut.
    if (!Exec(db_, "PRAGMA journal_mode=WAL", rc)) return fail(rc);
    if (!Exec(db_, "PRAGMA synchronous=FULL", rc)) return fail(rc);
    if (!Exec(db_, kSchema, rc)) return fail(rc);
    if ((rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db_, kErase, -1, &erase_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db_, kEraseAll, -1, &eraseAll_, nullptr)) != SQLITE_OK) {
        return fail(rc);
    }
    return AttachResult::Ok;
}

void Settings::Detach() {
    for (sqlite3_stmt** stmt : {&upsert_, &erase_, &eraseAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    // Every statement is finalized, so this closes (and checkpoints the log) at once.
    sqlite3_close(db_);
    db_ = nullptr;
}

bool Settings::Close() {
    bool ok = true;
    if (db_) {
        const std::size_t pending = dirty_.size() + (clearAll_ ? 1 : 0);
        ok = Save();
        if (!ok) {
            LogError("closing " + path_ + " without its last " + std::to_string(pending) +
                     " changes");
        }
        Detach();
    }
    path_.clear();
    values_.clear();
    dirty_.clear();
    clearAll_ = false;
    readOnly_ = false;
    return ok;
}

bool Settings::Save() {
    if (!db_) return false;
    if (!HasUnsavedChanges()) return true;
    if (readOnly_) return false;

    int rc = SQLITE_OK;
    auto write = [&]() {
        if (!Exec(db_, "BEGIN IMMEDIATE", rc)) return false;
        if (clearAll_ && !Run(eraseAll_, rc)) return false;
        for (const std::string& key : dirty_) {
            auto it = values_.find(key);
            if (it == values_.end()) {
                if ((rc = BindText(erase_, 1, key)) != SQLITE_OK || !Run(erase_, rc)) return false;
                continue;
            }
            const Value& value = it->second;
            if ((rc = BindText(upsert_, 1, key)) != SQLITE_OK ||
                (rc = sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()))) != SQLITE_OK) {
                return false;
            }
            if (const auto* i = std::get_if<std::int32_t>(&value)) {
                rc = sqlite3_bind_int(upsert_, 3, *i);
            } else if (const auto* f = std::get_if<float>(&value)) {
                rc = sqlite3_bind_double(upsert_, 3, *f);
            } else {
                rc = BindText(upsert_, 3, std::get<std::string>(value));
            }
            if (rc != SQLITE_OK || !Run(upsert_, rc)) return false;
        }
        return Exec(db_, "COMMIT", rc);
    };

    if (!write()) {
        const std::string message = sqlite3_errstr(rc);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        sqlite3_reset(erase_);
        sqlite3_clear_bindings(erase_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        LogError("saving " + path_ + " failed (" + message + "); " +
                 std::to_string(dirty_.size() + (clearAll_ ? 1 : 0)) +
                 " changes stay in memory for the next save");
        return false;
    }
    dirty_.clear();
    clearAll_ = false;
    return true;
}

void Settings::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    if (!dirty_.contains(key)) dirty_.emplace(key);
}

const Settings::Value* Settings::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void Settings::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}
void Settings::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void Settings::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

std::int32_t Settings::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const Value* value = Find(key);
    const auto* i = value ? std::get_if<std::int32_t>(value) : nullptr;
    return i ? *i : defaultValue;
}

float Settings::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Find(key);
    const auto* f = value ? std::get_if<float>(value) : nullptr;
    return f ? *f : defaultValue;
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = Find(key);
    const auto* s = value ? std::get_if<std::string>(value) : nullptr;
    return s ? *s : std::string(defaultValue);
}

bool Settings::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void Settings::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;  // memory holds everything, so the file lacks it too
    values_.erase(it);
    if (!dirty_.contains(key)) dirty_.emplace(key);
}

void Settings::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

Settings& Settings::Shared() {
    static Settings shared;
    return shared;
}

void Settings::OpenShared(const std::string& path) {
    Shared().Open(path);
}

void Settings::CloseShared() {
    Shared().Close();
}

}  // namespace engine
