/*
 * Puts a memory table per value kind in front of the engine's settings. Setters write through to
 * both and note the value in a save table; getters try memory, then the setting, then the caller's
 * default, and remember the answer in memory only. The kinds do not update each other's tables, so
 * a key should keep to one kind: SetInt leaves a flag that GetBool has cached for the same key
 * unchanged.
 */
#include "framework/LocalData.h"

#include <utility>

#include "engine/store/Settings.h"
#include "framework/SettingKind.h"

namespace {

engine::Settings& Settings() {
    return engine::Settings::Shared();
}

template <class Map, class Value>
void Put(Map& map, std::string_view key, Value&& value) {
    map.insert_or_assign(std::string(key), std::forward<Value>(value));
}

// The maps' std::less<> lets find take the view directly, without building a string. An absent key
// is left alone.
template <class Map>
void Erase(Map& map, std::string_view key) {
    if (auto it = map.find(key); it != map.end()) map.erase(it);
}

}  // namespace

void LocalData::SetInt(std::string_view key, std::int32_t value) {
    Put(LocalSaveInt, key, value);
    Put(MemorylInt, key, value);
    Settings().SetInt(key, value);
}

void LocalData::SetFloat(std::string_view key, float value) {
    Put(LocalSaveFloat, key, value);
    Put(MemoryFloat, key, value);
    Settings().SetFloat(key, value);
}

void LocalData::SetString(std::string_view key, std::string_view value) {
    Put(LocalSaveString, key, std::string(value));
    Put(MemoryString, key, std::string(value));
    Settings().SetString(key, value);
}

void LocalData::SetBool(std::string_view key, bool value) {
    Put(LocalSaveBool, key, value);
    Put(MemoryBool, key, value);
    Settings().SetInt(key, value ? 1 : 0);
}

std::int32_t LocalData::GetInt(std::string_view key, std::int32_t def) {
    if (auto it = MemorylInt.find(key); it != MemorylInt.end()) return it->second;
    std::int32_t value = def;
    // HasKey tells a stored 0 from a missing setting, so the default applies only when nothing is
    // stored.
    if (Settings().HasKey(key)) {
        WarnOnSettingKindMismatch("LocalData", key, SettingKind::Int, "0");
        value = Settings().GetInt(key, 0);
    }
    // The default is remembered as well: with nothing stored, GetInt("x", 5) followed by
    // GetInt("x", 9) gives 5 both times. It reaches neither the setting nor the save table.
    Put(MemorylInt, key, value);
    return value;
}

float LocalData::GetFloat(std::string_view key, float def) {
    if (auto it = MemoryFloat.find(key); it != MemoryFloat.end()) return it->second;
    float value = def;
    if (Settings().HasKey(key)) {
        WarnOnSettingKindMismatch("LocalData", key, SettingKind::Float, "0");
        value = Settings().GetFloat(key, 0.f);
    }
    Put(MemoryFloat, key, value);
    return value;
}

std::string LocalData::GetString(std::string_view key, std::string_view def) {
    if (auto it = MemoryString.find(key); it != MemoryString.end()) return it->second;
    std::string value(def);
    if (Settings().HasKey(key)) {
        WarnOnSettingKindMismatch("LocalData", key, SettingKind::String, "the empty text");
        value = Settings().GetString(key, "");
    }
    Put(MemoryString, key, value);
    return value;
}

bool LocalData::GetBool(std::string_view key, bool def) {
    if (auto it = MemoryBool.find(key); it != MemoryBool.end()) return it->second;
    bool value = def;
    if (Settings().HasKey(key)) {
        WarnOnSettingKindMismatch("LocalData", key, SettingKind::Int, "false");
        // A stored 2 therefore reads as false, even with a default of true.
        value = Settings().GetInt(key, 0) == 1;
    }
    Put(MemoryBool, key, value);
    return value;
}

void LocalData::ChangeBool(std::string_view key, bool def) {
    // A missing flag flips from the default: with def true, false is cached and 0 is stored.
    const bool flipped = !GetBool(key, def);
    Put(LocalSaveBool, key, flipped);
    Put(MemoryBool, key, flipped);
    Settings().SetInt(key, flipped ? 1 : 0);
}

// The next GetBool finds neither a cached flag nor a setting and answers with its own default
// again.
void LocalData::deleteKey(std::string_view key) {
    Erase(LocalSaveBool, key);
    Erase(MemoryBool, key);
    Settings().DeleteKey(key);
}

// No value is lost, because each setter has already passed it to the settings, and getters read
// the memory tables, which stay filled.
void LocalData::Save() {
    LocalSaveInt.clear();
    LocalSaveFloat.clear();
    LocalSaveString.clear();
    LocalSaveBool.clear();
}
