#pragma once
// The dependency table that the SDK's root bundle carries as its asset "AssetBundleManifest":
// a JSON object {<bundle>: {"Dependencies": [<bundle>, ...]}, ...} of direct dependencies.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrel {

class AssetBundleManifest {
  public:
    using Json = nlohmann::ordered_json;

    // Bundles whose entry is not an object or whose list holds non-texts are skipped (logged).
    explicit AssetBundleManifest(const Json& table);

    std::vector<std::string> GetAllAssetBundles() const;
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    // Direct dependencies first, then theirs, each once, never the bundle itself; empty for an
    // unknown bundle.
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

  private:
    std::vector<std::pair<std::string, std::vector<std::string>>> bundles_;
};

}  // namespace vantrel
