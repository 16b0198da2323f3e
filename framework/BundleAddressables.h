#pragma once
// Hands loaded asset bundles to the resource loader's addressable index, so their resources
// load by id. The addressable index is the packaged per-kind indexes overlaid by the bundles'
// own: an id a bundle lists replaces the packaged entry of the same index key, a new id joins
// it, and every other packaged id keeps loading as before.
//
// What a bundle of the game holds (all of it data, nothing is ever run):
//   "Resource.json"          optional rows for the resource index, in the packaged form
//                            ({"m_sheet1": [{"id", "type", ..., "AddressablePath"}]}); a row
//                            replaces the packaged row of its id;
//   "AbIndex/<key>.json"     a per-kind index in the packaged form, set under <key> (the rows'
//                            AddressablePath); its kind is the list member it carries;
//   any other entries        what text-asset, data-asset and audio-clip indexes name: looked
//                            up in the bundle, then in its dependencies, then in the packaged
//                            resources. The other kinds name registered objects (templates,
//                            sprites, atlases, materials, clips), as the packaged indexes do.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "framework/AddressableBase.h"

class BundleAddressables {
  public:
    static constexpr std::string_view kIndexFolder = "AbIndex/";
    static constexpr std::string_view kResourceRows = "Resource.json";

    // Builds the addressable index from the packaged indexes and `bundles` (later bundles win
    // over earlier ones for the same id) and sets every key on the loader. Returns the keys
    // that a bundle contributed to.
    static std::vector<std::string> Apply(
        const std::vector<std::shared_ptr<const engine::AssetBundle>>& bundles);

    // The index key of a bundle entry: "AbIndex/TextAssetUi.json" gives "TextAssetUi"; empty
    // for entries that are no index.
    static std::string IndexKey(std::string_view entry);
};
