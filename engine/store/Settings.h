#pragma once
// Persistent typed key-value settings (the player preferences) kept in one SQLite file.
// Not thread-safe: use it from the main thread only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Reads and writes go to memory at once; Save() writes every change since the last Save (sets,
// deletes, a DeleteAll) in one transaction, so after any crash the file holds exactly the state
// of the last completed Save. The file runs in WAL mode with synchronous=FULL: a Save that has
// returned survives a killed process and a power cut.
//
// A value keeps the type it was set with: a getter of another type answers its default
// (GetInt on a key holding a string or a float gives the default, and so on). Setting a key
// with another type replaces value and type. HasKey and DeleteKey work on any type.
//
// Failures never throw. A file that is not a readable store (garbage bytes, corrupt pages,
// a foreign table layout) is logged, moved aside as "<path>.corrupt" (its journal files
// likewise, an older copy replaced) and an empty store is started in its place. A healthy
// file that cannot be written is opened read-only: its values are read, changes stay in
// memory (Save answers false) and a warning says so. Rows whose value does not match their
// type are skipped with a warning. When no file can be used at all (missing folder, a folder
// at the path, no permission to read, locked by another process), the store keeps working in
// memory only and says so once on stderr; the file is left as it is.
class Settings {
  public:
    // In memory only until Open.
    Settings();
    // Close(): an open store saves on destruction.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Attaches the store to a file, created with its table when missing (the folder must
    // exist). An open store is closed (and saved) first. Changes made while the store was in
    // memory only are kept on top of what the file holds and written at the next Save, as if
    // the file had been open all along. True when the store is backed by a file afterwards,
    // including a fresh one started in place of a corrupt file.
    bool Open(const std::string& path);
    // Saves, closes the file and leaves the store empty and in memory only. False when the
    // last changes of an open store could not be written (they are lost, with a log line).
    bool Close();
    bool IsOpen() const { return db_ != nullptr; }
    // Open on a file that cannot be written: Save keeps failing, nothing is lost in memory.
    bool IsReadOnly() const { return db_ != nullptr && readOnly_; }
    // The open file, empty when in memory only.
    const std::string& Path() const { return path_; }

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Number of keys, of any type.
    std::size_t Count() const { return values_.size(); }

    // Writes all changes in one transaction. True when the file now holds the memory state;
    // false when in memory only, or when the write failed: then nothing of it reached the file
    // and the changes stay pending for the next Save.
    bool Save();
    bool HasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }

    // The process-wide store, in memory only until the app calls OpenShared at boot.
    static Settings& Shared();
    static void OpenShared(const std::string& path);
    // Saves and closes the shared store; it is empty and in memory only afterwards.
    static void CloseShared();

  private:
    using Value = std::variant<std::int32_t, float, std::string>;  // index = stored type code
    using ValueMap = std::map<std::string, Value, std::less<>>;
    enum class AttachResult { Ok, Unusable, Failed };

    AttachResult Attach(const std::string& path, ValueMap& loaded, std::string& why);
    void Detach();
    void Set(std::string_view key, Value value);
    const Value* Find(std::string_view key) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    std::string path_;
    ValueMap values_;  // the whole current state
    // Keys set or deleted since the last Save; the file holds values_ once these are written
    // (after clearing the table when clearAll_).
    std::set<std::string, std::less<>> dirty_;
    bool clearAll_ = false;
    bool readOnly_ = false;
};

}  // namespace engine
