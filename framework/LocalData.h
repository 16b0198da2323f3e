#pragma once
// The game half's write-through cache over the engine's persistent settings: one memory table
// and one save table per value kind. A value read once is served from memory for the rest of
// the run, so writes made through Storage afterwards are not seen here. Flags are stored as
// the integers 1 and 0.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class LocalData {
  public:
    // Write the tables of the kind and the persistent setting at once.
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void SetBool(std::string_view key, bool value);

    // Memory first; else the setting (0, 0.0 or "" when it holds another kind), else `def`.
    // The answer is cached either way.
    static std::int32_t GetInt(std::string_view key, std::int32_t def);
    static float GetFloat(std::string_view key, float def);
    static std::string GetString(std::string_view key, std::string_view def);
    // A setting counts as true exactly when its integer is 1.
    static bool GetBool(std::string_view key, bool def);

    static void ChangeBool(std::string_view key, bool def);
    // Forgets the flag tables' entry and the setting; the other kinds stay cached.
    static void deleteKey(std::string_view key);
    // Empties the save tables; does not flush the settings.
    static void Save();

    // Written since the last Save.
    static inline std::map<std::string, std::int32_t, std::less<>> LocalSaveInt;
    static inline std::map<std::string, float, std::less<>> LocalSaveFloat;
    static inline std::map<std::string, std::string, std::less<>> LocalSaveString;
    static inline std::map<std::string, bool, std::less<>> LocalSaveBool;
    // Everything read or written in this run, defaults included.
    static inline std::map<std::string, std::int32_t, std::less<>> MemorylInt;
    static inline std::map<std::string, float, std::less<>> MemoryFloat;
    static inline std::map<std::string, std::string, std::less<>> MemoryString;
    static inline std::map<std::string, bool, std::less<>> MemoryBool;
};
