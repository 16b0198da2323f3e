/*
 * Derives one index row from the place of an asset file below the asset root. The constructor
 * checks that the file exists and sits deep enough, splits its relative path into parts, picks a
 * constant name not yet in the caller's list, and fills the fields from the folder names. Rows of
 * the SpriteAtlas kind then get their bundle and index paths replaced by ones built from the atlas
 * name.
 */
#include "framework/ResourceItemInfo.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/assets/Paths.h"
#include "engine/core/Log.h"

namespace {

bool Taken(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// "@" and "-" become "_", blanks go, and a leading digit gets a "_" in front.
std::string ConstantName(const std::string& id) {
    std::string out;
    for (char c : id) {
        if (c == ' ') continue;
        out += (c == '@' || c == '-') ? '_' : c;
    }
    if (!out.empty() && out[0] >= '0' && out[0] <= '9') out.insert(out.begin(), '_');
    return out;
}

}  // namespace

ResourceItemInfo::ResourceItemInfo(const std::string& resourecePath,
                                   std::vector<std::string>& cacheName)
    : ResourceItemInfo(resourecePath, cacheName, engine::Paths::AssetsDir()) {}

ResourceItemInfo::ResourceItemInfo(const std::string& resourecePath,
                                   std::vector<std::string>& cacheName,
                                   const std::string& assetRoot) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(resourecePath, ec)) return;

    // Both paths are made canonical first, so links and ".." steps cannot distort the relative
    // path.
    const fs::path relative = fs::weakly_canonical(resourecePath, ec)
                                  .lexically_relative(fs::weakly_canonical(assetRoot, ec));
    std::vector<std::string> parts;
    for (const fs::path& part : relative) parts.push_back(part.string());
    // Root folder, kind folder and the file at least.
    if (parts.size() < 3 || parts.front() == "..") {
        engine::Log::Warning("ResourceItemInfo: '" + resourecePath +
                             "' is not a kind folder's file below " + assetRoot);
        return;
    }

    const std::string fileId = fs::path(parts.back()).stem().string();
    const std::string& ownFolder = parts[parts.size() - 2];
    // A file "1-a.prefab" has the id "1-a" and the constant "_1_a". If that is taken, a file in
    // folder "Shop" tries "Shop_1_a", then "Shop_1_a1", "Shop_1_a11" and so on.
    std::string constant = ConstantName(fileId);
    if (Taken(cacheName, constant)) {
        constant = ownFolder + constant;
        while (Taken(cacheName, constant)) constant += "1";
    } else if (constant == "base") {
        constant = ownFolder + constant;
        while (Taken(cacheName, constant)) constant += "1";
    }
    cacheName.push_back(constant);

    id = fileId;
    ResourceId = constant;
    type = parts[1];
    AssetBundleName = ownFolder;
    std::string joined;
    // Joins the folders between the root folder and the file: "Root/Prefabs/UI/a.prefab" gives
    // "PrefabsUI".
    for (size_t i = 1; i + 1 < parts.size(); ++i) joined += parts[i];
    AddressablePath = joined;
    DataAssetPath = "AbIndex/" + joined;

    if (type == "SpriteAtlas") {
        // The third part may be a folder or the atlas file itself, so
        // "Root/SpriteAtlas/Icons/a.png" and "Root/SpriteAtlas/Icons.spriteatlas" both end up
        // under "SpriteAtlasIcons".
        std::string atlasName = parts[2];
        constexpr std::string_view kSuffix = ".spriteatlas";
        if (auto at = atlasName.find(kSuffix); at != std::string::npos)
            atlasName.erase(at, kSuffix.size());
        AssetBundleName = atlasName;
        atlas = atlasName;
        AddressablePath = "SpriteAtlas" + atlasName;
        DataAssetPath = "AbIndex/SpriteAtlas" + atlasName;
    }
}
