#pragma once
// Development-time builder of one resource index row from an asset file: its id, kind word,
// folder, per-kind index paths and a unique constant name for ResourceId.
#include <string>
#include <vector>

class ResourceItemInfo {
  public:
    // `cacheName` holds the constant names taken so far and is shared between calls.
    // `assetRoot` is the folder the asset paths are taken below (the packaged assets folder by
    // default): its first level is the root folder, the second the kind folder. A file that
    // does not exist, or lies outside that layout, leaves every field empty.
    ResourceItemInfo(const std::string& resourecePath, std::vector<std::string>& cacheName);
    ResourceItemInfo(const std::string& resourecePath, std::vector<std::string>& cacheName,
                     const std::string& assetRoot);

    std::string id;
    std::string type;
    std::string AssetBundleName;
    std::string atlas;
    std::string DataAssetPath;
    std::string ResourceId;
    std::string AddressablePath;
};
