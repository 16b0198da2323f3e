#pragma once
// The resource index: one row per resource id naming its kind and the per-kind index asset
// that holds it. The packaged index asset "Resource" lists the rows; ResourceInfo::GetId
// reads it once into ListDic.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class ResourceInfo;

// id to row, enumerated in first-insertion order (a replaced row keeps its place).
class ResourceInfoMap {
  public:
    void Set(const std::string& id, std::shared_ptr<const ResourceInfo> row);
    std::shared_ptr<const ResourceInfo> Find(std::string_view id) const;
    const std::vector<std::string>& Ids() const { return order_; }
    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    void clear();

  private:
    std::map<std::string, std::shared_ptr<const ResourceInfo>, std::less<>> rows_;
    std::vector<std::string> order_;
};

class ResourceInfo {
  public:
    std::string id;
    // Kind word (see ResourceType).
    std::string type;
    // Folder holding the asset, or the atlas name for atlas rows.
    std::string AssetBundleName;
    // Atlas name; empty when not in an atlas.
    std::string atlas;
    // Packaged path of the per-kind index asset ("AbIndex/" + joined folder names).
    std::string DataAssetPath;
    // Key of the per-kind index asset in the addressable mode (the joined folder names).
    std::string AddressablePath;

    // Resolves the index and gives the row of `id`, or nullptr.
    static std::shared_ptr<const ResourceInfo> GetId(std::string_view id);
    // Loads "Resource" into ListDic once; a failed load leaves isReslove clear for a retry.
    static void Reslove();

    static inline ResourceInfoMap ListDic;
    static inline bool isReslove = false;

    // The packaged index asset's name.
    static constexpr std::string_view kIndexAsset = "Resource";
};

// The index asset: its rows in index order.
class Resource {
  public:
    std::vector<ResourceInfo> m_sheet1;
};

bool FromJson(const nlohmann::ordered_json& json, ResourceInfo& row);
// Refuses a file without the "m_sheet1" list; rows without an id are skipped (logged).
bool FromJson(const nlohmann::ordered_json& json, Resource& index);
