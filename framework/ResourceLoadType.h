#pragma once
// The loader's packaged settings ("ResourceLoadType": the asset-bundle server's addresses) and
// its current load mode.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

// Resources: per-kind index assets come from the packaged resources. Addressable: from the
// loader's in-memory addressable index, which the hot update fills from asset bundles.
enum class LoadMode { Resources = 0, Addressable = 1 };

class ResourceLoadType {
  public:
    std::string AndroidURL;
    std::string IOSURL;

    // Loads the asset on the first call; every call returns what that load gave (nullptr
    // when the asset is missing or broken, logged then).
    static std::shared_ptr<const ResourceLoadType> i();

    static inline LoadMode m_type = LoadMode::Resources;
    static inline bool isReady = false;
    static inline std::shared_ptr<const ResourceLoadType> Instance;
};

bool FromJson(const nlohmann::ordered_json& json, ResourceLoadType& settings);
