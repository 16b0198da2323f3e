#pragma once
// Shared set-up of the settings-asset, profile and audio tests: a packaged-assets folder of
// the test's own (resource index, per-kind indexes, data assets, texts, generated sounds)
// and the forgetting of every cache a new run starts without.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/DataAssets.h"
#include "engine/assets/Paths.h"
#include "engine/audio/AudioClip.h"
#include "engine/store/Settings.h"
#include "framework/AudioSpace.h"
#include "framework/BoardLink.h"
#include "framework/ConfigDev.h"
#include "framework/ConfigSpeed.h"
#include "framework/ConfigTime.h"
#include "framework/LocalData.h"
#include "framework/MyDebug.h"
#include "framework/ResourceInfo.h"
#include "framework/ResourceLoadType.h"
#include "framework/Storage.h"
#include "tests/support/TestFolder.h"

namespace profile_test {

using Json = nlohmann::ordered_json;

// Everything a restart of the app forgets: loaded assets, served settings records and the
// memory tables of the stores. The persistent settings stay.
inline void ForgetRun() {
    ResourceInfo::ListDic.clear();
    ResourceInfo::isReslove = false;
    ResourceLoadType::m_type = LoadMode::Resources;
    ResourceLoadType::isReady = false;
    ResourceLoadType::Instance = nullptr;
    engine::DataAssets::Clear();
    engine::AudioClips::Clear();
    ConfigDev::Reset();
    ConfigSpeed::Reset();
    ConfigTime::Reset();
    AudioSpace::Reset();
    StorageMgr::Storage::_localStorages.clear();
    LocalData::LocalSaveInt.clear();
    LocalData::LocalSaveFloat.clear();
    LocalData::LocalSaveString.clear();
    LocalData::LocalSaveBool.clear();
    LocalData::MemorylInt.clear();
    LocalData::MemoryFloat.clear();
    LocalData::MemoryString.clear();
    LocalData::MemoryBool.clear();
}

inline void ForgetBoard() {
    BoardLink::SetLevelInfoById(nullptr);
    BoardLink::SetAllLevelInfo(nullptr);
    BoardLink::SetAddGameObjPool(nullptr);
}

// A packaged-assets folder written by the test. Call Write() after adding.
class TestAssets {
  public:
    const std::string& path() const { return folder_.path(); }

    // A data asset "DataAsset/Config/<id>" with its index row.
    void DataAsset(const std::string& id, const std::string& content) {
        folder_.Put("resources/DataAsset/Config/" + id + ".json", content);
        Add("DataAsset", "DataAssetConfig", "dataAsset", id, "DataAsset/Config/" + id);
    }
    // Rewrites a data asset's file without touching the index.
    void Overwrite(const std::string& id, const std::string& content) {
        folder_.Put("resources/DataAsset/Config/" + id + ".json", content);
    }
    // A text asset "texts/<id>" with its index row.
    void Text(const std::string& id, const std::string& content) {
        folder_.Put("resources/texts/" + id + ".txt", content);
        Add("TextAsset", "TextAsset", "textAsset", id, "texts/" + id);
    }
    // A file at `name` under resources/ that no index lists.
    void File(const std::string& name, const std::string& content) {
        folder_.Put("resources/" + name, content);
    }
    // A silent clip "sounds/<name>.wav" of `seconds`.
    void Sound(const std::string& name, double seconds) {
        const int frequency = 8000;
        const std::vector<std::int16_t> samples(
            static_cast<size_t>(std::lround(seconds * frequency)), 0);
        const std::vector<std::uint8_t> wav = engine::AudioClip::EncodeWav16(samples, 1, frequency);
        folder_.Put("resources/sounds/" + name + ".wav", std::string(wav.begin(), wav.end()));
    }

    void Write() {
        Json rows = Json::array();
        for (const auto& row : rows_) rows.push_back(row);
        folder_.Put("resources/Resource.json", Json{{"m_sheet1", rows}}.dump(2));
        for (const auto& [name, index] : indexes_) {
            folder_.Put(
                "resources/AbIndex/" + name + ".json",
                Json{{"name", "AbIndex/" + name}, {"ids", index.ids}, {index.member, index.objects}}
                    .dump(2));
        }
    }

  private:
    struct Index {
        std::string member;
        std::vector<std::string> ids;
        std::vector<std::string> objects;
    };

    void Add(const std::string& kind, const std::string& indexName, const std::string& member,
             const std::string& id, const std::string& object) {
        for (const Json& row : rows_) {
            if (row["id"] == id) return;
        }
        rows_.push_back({{"id", id},
                         {"type", kind},
                         {"AssetBundleName", "Config"},
                         {"atlas", ""},
                         {"DataAssetPath", "AbIndex/" + indexName},
                         {"AddressablePath", indexName}});
        Index& index = indexes_[indexName];
        index.member = member;
        index.ids.push_back(id);
        index.objects.push_back(object);
    }

    engine_test::TestFolder folder_;
    std::vector<Json> rows_;
    std::map<std::string, Index> indexes_;
};

}  // namespace profile_test
