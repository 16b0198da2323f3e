/*
 * Reads the JSON table once, in the constructor, into a list of bundles with their direct
 * dependencies, and answers every query from that list. The list keeps the table's order because
 * the JSON type is an ordered one. Lookups walk it from the front, and an unknown name gives an
 * empty result, not an error.
 */
#include "sdk/core/AssetBundleManifest.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace vantrel {

AssetBundleManifest::AssetBundleManifest(const Json& table) {
    if (!table.is_object()) {
        engine::Log::Error("AssetBundleManifest: the table is not an object");
        return;
    }
    for (const auto& [bundle, entry] : table.items()) {
        std::vector<std::string> dependencies;
        bool valid = entry.is_object();
        if (valid) {
            auto list = entry.find("Dependencies");
            // An entry without "Dependencies" is valid and gets an empty list.
            if (list != entry.end()) {
                valid = list->is_array();
                // A value that is not an array is swapped for an empty one, so the loop does
                // nothing and the entry is rejected below.
                for (const Json& dependency : valid ? *list : Json::array()) {
                    if (!dependency.is_string()) {
                        valid = false;
                        break;
                    }
                    dependencies.push_back(dependency.get<std::string>());
                }
            }
        }
        if (!valid) {
            engine::Log::Error("AssetBundleManifest: entry '" + bundle + "' is broken; skipped");
            continue;
        }
        bundles_.emplace_back(bundle, std::move(dependencies));
    }
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& [bundle, dependencies] : bundles_) names.push_back(bundle);
    return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
    for (const auto& [name, dependencies] : bundles_)
        if (name == bundle) return dependencies;
    return {};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
    std::vector<std::string> all;
    std::vector<std::string> queue = GetDirectDependencies(bundle);
    // Breadth first, so a cycle in a broken manifest still ends.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // A copy, because the push_back below may reallocate the queue and leave a reference
        // dangling; the loop counts by index for the same reason.
        const std::string name = queue[i];
        // If A needs B and C, and B needs C and A, the queue for A grows to B, C, C, A; the second
        // C and A itself are skipped, giving B, C.
        if (name == bundle || std::find(all.begin(), all.end(), name) != all.end()) continue;
        all.push_back(name);
        for (std::string& next : GetDirectDependencies(name)) queue.push_back(std::move(next));
    }
    return all;
}

}  // namespace vantrel
