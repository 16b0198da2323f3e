/*
 * Reads the audio table from JSON and answers lookups by key. GetAudioByKey asks Instance for the
 * table, which on first use loads the asset, keeps its own copy and builds the key map from the
 * row list. The list is the loaded form and the map is what lookups search, so a change to the
 * list shows only after ResolveMyAudioClip runs again.
 */
#include "framework/AudioSpace.h"

#include "engine/core/Log.h"
#include "framework/AssetFields.h"
#include "framework/LoadManager.h"

namespace {

bool ReadRow(const nlohmann::ordered_json& json, MyAudioClip& row, const std::string& name) {
    AssetFields fields(json, name);
    if (!fields.IsObject()) return false;
    std::string clip;
    fields.Read("m_key", row.m_key)
        .Read("m_clip", clip)
        .Read("m_Volume", row.m_Volume)
        .Read("m_loop", row.m_loop)
        .Read("m_delay", row.m_delay);
    if (const nlohmann::ordered_json* type = fields.Member("AudioType")) {
        // Accepts the name or the number of the enum value; anything else warns and leaves the row
        // at Sound.
        if (*type == "Sound" || *type == 0) {
            row.AudioType = AudioType::Sound;
        } else if (*type == "BGM" || *type == 1) {
            row.AudioType = AudioType::BGM;
        } else {
            fields.WrongKind("AudioType", "\"Sound\", \"BGM\", 0 or 1");
        }
    }
    // A row without a clip name is accepted silently with a null clip. A name that fails to load
    // is logged, but the row is still kept and can be found by its key.
    if (!clip.empty()) {
        row.m_clip = engine::AudioClips::Load(clip);
        if (!row.m_clip) engine::Log::Warning(name + ": clip '" + clip + "' not loaded");
    }
    return fields.Finish();
}

}  // namespace

bool FromJson(const nlohmann::ordered_json& json, MyAudioClip& row) {
    return ReadRow(json, row, "MyAudioClip");
}

bool FromJson(const nlohmann::ordered_json& json, AudioSpace& table) {
    AssetFields fields(json, std::string(AudioSpace::kAssetName));
    if (const nlohmann::ordered_json* rows = fields.Member("m_eliminateClips")) {
        if (!rows->is_array()) {
            fields.WrongKind("m_eliminateClips", "a list");
        } else {
            for (size_t i = 0; i < rows->size(); ++i) {
                // The index goes into the name so that each warning points at its row; the third
                // one is reported as AudioSpace.m_eliminateClips[2].
                const std::string name = std::string(AudioSpace::kAssetName) +
                                         ".m_eliminateClips[" + std::to_string(i) + "]";
                // A fresh row for each element, so members missing from one row take the class
                // defaults and not the values of the row before.
                MyAudioClip row;
                if (ReadRow((*rows)[i], row, name)) {
                    table.m_eliminateClips.push_back(std::move(row));
                } else {
                    engine::Log::Warning(name + ": not an object; skipped");
                }
            }
        }
    }
    return fields.Finish();
}

AudioSpace* AudioSpace::Instance() {
    if (!_instance) {
        std::shared_ptr<const AudioSpace> loaded =
            LoadManager::LoadDataAsset<AudioSpace>(kAssetName);
        if (!loaded) return nullptr;
        // The loaded asset is const and shared, so a private copy is made whose map can be filled.
        _instance = std::make_shared<AudioSpace>(*loaded);
        ResolveMyAudioClip(_instance->m_eliminateClips, _instance->m_dicEliminateClips);
    }
    return _instance.get();
}

void AudioSpace::ResolveMyAudioClip(const std::vector<MyAudioClip>& list,
                                    std::map<std::string, MyAudioClip, std::less<>>& dic) {
    // Emptied first so that keys from an earlier list do not linger. The map stores copies of the
    // rows, which share their clips with the list.
    dic = {};
    for (const MyAudioClip& row : list) dic.insert_or_assign(row.m_key, row);
}

const MyAudioClip* AudioSpace::GetAudioByKey(std::string_view key) {
    AudioSpace* table = Instance();
    if (!table) return nullptr;
    auto it = table->m_dicEliminateClips.find(key);
    return it == table->m_dicEliminateClips.end() ? nullptr : &it->second;
}
