/*
 * Serves resource rows by id from a table that is filled on first use. GetId calls Reslove, which
 * loads the index asset and copies its rows into the shared ListDic, and then looks the id up
 * there. The two FromJson functions turn the asset's JSON into rows.
 */
#include "framework/ResourceInfo.h"

#include "engine/assets/DataAssets.h"
#include "engine/core/Log.h"

// An id set twice keeps its first place in order_ but holds the later row, so Ids() lists no id
// twice and both containers keep the same size.
void ResourceInfoMap::Set(const std::string& id, std::shared_ptr<const ResourceInfo> row) {
    auto [it, inserted] = rows_.insert_or_assign(id, std::move(row));
    if (inserted) order_.push_back(id);
}

std::shared_ptr<const ResourceInfo> ResourceInfoMap::Find(std::string_view id) const {
    auto it = rows_.find(id);
    return it == rows_.end() ? nullptr : it->second;
}

void ResourceInfoMap::clear() {
    rows_.clear();
    order_.clear();
}

std::shared_ptr<const ResourceInfo> ResourceInfo::GetId(std::string_view id) {
    Reslove();
    return ListDic.Find(id);
}

void ResourceInfo::Reslove() {
    if (isReslove) return;
    std::shared_ptr<const Resource> index = engine::DataAssets::Load<Resource>(kIndexAsset);
    if (!index) return;
    // Each row is copied into its own shared object, so rows handed out by GetId do not depend on
    // the loaded index staying alive.
    for (const ResourceInfo& row : index->m_sheet1)
        ListDic.Set(row.id, std::make_shared<const ResourceInfo>(row));
    isReslove = true;
}

namespace {

std::string Member(const nlohmann::ordered_json& json, const char* name) {
    auto it = json.find(name);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

bool FromJson(const nlohmann::ordered_json& json, ResourceInfo& row) {
    if (!json.is_object()) return false;
    // A missing or non-string member reads as empty text; only an empty id makes the row fail.
    row.id = Member(json, "id");
    row.type = Member(json, "type");
    row.AssetBundleName = Member(json, "AssetBundleName");
    row.atlas = Member(json, "atlas");
    row.DataAssetPath = Member(json, "DataAssetPath");
    row.AddressablePath = Member(json, "AddressablePath");
    return !row.id.empty();
}

bool FromJson(const nlohmann::ordered_json& json, Resource& index) {
    if (!json.is_object()) return false;
    auto sheet = json.find("m_sheet1");
    if (sheet == json.end() || !sheet->is_array()) return false;
    for (size_t i = 0; i < sheet->size(); ++i) {
        ResourceInfo row;
        if (!FromJson((*sheet)[i], row)) {
            engine::Log::Warning(
                "Resource index: row " + std::to_string(i) + " has no id and is skipped: " +
                (*sheet)[i].dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace));
            continue;
        }
        index.m_sheet1.push_back(std::move(row));
    }
    // A list with no usable rows still counts as a successful read.
    return true;
}
