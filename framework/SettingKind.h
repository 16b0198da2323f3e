#pragma once
// The kind of value a persistent setting holds, for the stores' kind-mismatch warnings. The
// engine's settings answer the caller's default for a key of another kind, so the kind shows
// as the one getter that does not echo two different defaults back.
#include <climits>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/store/Settings.h"

enum class SettingKind { None, Int, Float, String };

inline SettingKind SettingKindOf(std::string_view key) {
    engine::Settings& settings = engine::Settings::Shared();
    if (!settings.HasKey(key)) return SettingKind::None;
    if (settings.GetInt(key, INT_MIN) != INT_MIN || settings.GetInt(key, INT_MAX) != INT_MAX)
        return SettingKind::Int;
    if (settings.GetFloat(key, 1.f) != 1.f || settings.GetFloat(key, 2.f) != 2.f)
        return SettingKind::Float;
    return SettingKind::String;
}

inline const char* SettingKindName(SettingKind kind) {
    switch (kind) {
        case SettingKind::Int:
            return "an integer";
        case SettingKind::Float:
            return "a float";
        case SettingKind::String:
            return "a text";
        case SettingKind::None:
            break;
    }
    return "nothing";
}

// Logs when `key` exists but holds another kind than `wanted`; true when it does.
inline bool WarnOnSettingKindMismatch(std::string_view store, std::string_view key,
                                      SettingKind wanted, std::string_view fallback) {
    SettingKind held = SettingKindOf(key);
    if (held == SettingKind::None || held == wanted) return false;
    engine::Log::Warning(std::string(store) + ": '" + std::string(key) + "' is stored as " +
                         SettingKindName(held) + ", read as " + SettingKindName(wanted) +
                         "; using " + std::string(fallback));
    return true;
}
