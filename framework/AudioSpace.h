#pragma once
// The audio table: the packaged data asset "AudioSpace" maps a sound name to a clip with its
// settings. It is loaded on the first lookup and kept; when it cannot be loaded every lookup
// finds nothing and the next one tries again.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"

enum class AudioType : std::int32_t { Sound = 0, BGM = 1 };
enum class AudioPlayMode : std::int32_t { Show = 0, OnClick = 1 };

// One row of the table.
class MyAudioClip {
  public:
    std::string m_key;
    std::shared_ptr<engine::AudioClip> m_clip;
    ::AudioType AudioType = ::AudioType::Sound;
    float m_Volume = 1.f;
    bool m_loop = false;
    float m_delay = 0.f;
};

class AudioSpace {
  public:
    static constexpr std::string_view kAssetName = "AudioSpace";

    static inline std::shared_ptr<AudioSpace> _instance;
    std::vector<MyAudioClip> m_eliminateClips;
    std::map<std::string, MyAudioClip, std::less<>> m_dicEliminateClips;

    // The loaded table, loading it when none is held; nullptr when it cannot be loaded.
    static AudioSpace* Instance();
    // Replaces the map with the rows of `list` by key; a later row replaces an earlier one.
    static void ResolveMyAudioClip(const std::vector<MyAudioClip>& list,
                                   std::map<std::string, MyAudioClip, std::less<>>& dic);
    // The row of `key`, or nullptr (also without a table). Valid until the table is reset.
    static const MyAudioClip* GetAudioByKey(std::string_view key);

    // Forgets the loaded table (tests, a reloaded world).
    static void Reset() { _instance = nullptr; }
};

// Rows: {"m_key", "m_clip" (a clip name for engine::AudioClips), "AudioType" ("Sound", "BGM"
// or 0, 1), "m_Volume", "m_loop", "m_delay"}. A clip that does not load leaves the row
// silent (logged); a row that is not an object is skipped (logged).
bool FromJson(const nlohmann::ordered_json& json, MyAudioClip& row);
bool FromJson(const nlohmann::ordered_json& json, AudioSpace& table);
