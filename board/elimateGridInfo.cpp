/*
 * Keeps the element table in static maps that the lookups share. The FromJson functions read the
 * asset's sheets and rows, Fill turns them into one id-keyed map per sheet, and the lookups call
 * Reslove first, so the table loads on first use. Rows are handed out as shared pointers to const
 * data, so a row a caller still holds outlives Reset or Install.
 */
#include "board/elimateGridInfo.h"

#include "board/BoardJson.h"
#include "engine/core/Log.h"
#include "framework/LoadManager.h"
#include "framework/MyDebug.h"

namespace {

void Fill(const elimateGrid& asset) {
    elimateGridInfo::ListDic.clear();
    // An empty sheet takes index 0, so the sheets of the asset count from 1: asset.table[0] is
    // reached with GetDic(1).
    elimateGridInfo::ListDic.emplace_back();
    for (const ListelimateGridInfo& sheet : asset.table) {
        elimateGridInfo::Sheet& map = elimateGridInfo::ListDic.emplace_back();
        // When an id occurs twice within a sheet, the later row wins; across sheets FindInfoById
        // returns the one from the earlier sheet.
        for (const elimateGridInfo& row : sheet.list)
            map.insert_or_assign(row.m_Id, std::make_shared<const elimateGridInfo>(row));
    }
    elimateGridInfo::isReslove = true;
}

}  // namespace

// Fill also sets isReslove, so later lookups use this table and do not load the packaged asset
// over it.
void elimateGrid::Install() const {
    Fill(*this);
}

void elimateGridInfo::Reslove() {
    if (isReslove) return;
    std::shared_ptr<const elimateGrid> asset =
        LoadManager::LoadDataAsset<elimateGrid>("elimateGrid");
    if (!asset) {
        engine::Log::Error("elimateGridInfo: the element table \"elimateGrid\" could not be read");
        return;
    }
    Fill(*asset);
}

// The next lookup loads the asset again, which also drops a table set by Install.
void elimateGridInfo::Reset() {
    ListDic.clear();
    isReslove = false;
}

elimateGridInfo::Ptr elimateGridInfo::FindInfoById(int id) {
    Reslove();
    for (const Sheet& sheet : ListDic)
        if (auto it = sheet.find(id); it != sheet.end()) return it->second;
    return nullptr;
}

elimateGridInfo::Ptr elimateGridInfo::GetInfoById(int id) {
    Ptr row = FindInfoById(id);
    if (!row) MyDebug::Log(" elimateGrid    无法找到 id = " + std::to_string(id));
    return row;
}

elimateGridInfo::Ptr elimateGridInfo::GetInfoBySheetId(int sheet, int id) {
    const Sheet* map = GetDic(sheet);
    if (!map) return nullptr;
    auto it = map->find(id);
    return it == map->end() ? nullptr : it->second;
}

// Rows come in ascending id order, the order of the map; an index out of range gives an empty
// list.
std::vector<elimateGridInfo::Ptr> elimateGridInfo::GetAllInfo(int index) {
    std::vector<Ptr> rows;
    if (const Sheet* map = GetDic(index))
        for (const auto& [id, row] : *map) rows.push_back(row);
    return rows;
}

// The pointer leads into ListDic, so it must not be kept across Reset, Install or a later load.
const elimateGridInfo::Sheet* elimateGridInfo::GetDic(int index) {
    Reslove();
    if (index < 0 || index >= static_cast<int>(ListDic.size())) return nullptr;
    return &ListDic[static_cast<size_t>(index)];
}

elimateGridInfo elimateGridInfo::Clone(const elimateGridInfo& info) {
    return info;
}

// Fails for a value that is not an object and for nothing else; the single field reads do not
// affect the result.
bool FromJson(const nlohmann::ordered_json& json, elimateGridInfo& row) {
    if (!json.is_object()) return false;
    constexpr std::string_view where = "elimateGridInfo";
    using namespace board_json;
    ReadInt(json, "m_Id", row.m_Id, where);
    ReadString(json, "desc", row.desc, where);
    ReadInt(json, "layerIndex", row.layerIndex, where);
    ReadString(json, "objName", row.objName, where);
    ReadInt(json, "TianxiaoCore", row.TianxiaoCore, where);
    ReadBool(json, "middleDrop", row.middleDrop, where);
    ReadBool(json, "isFollow", row.isFollow, where);
    ReadBool(json, "isCanDrop", row.isCanDrop, where);
    ReadInt(json, "isAutoElimate", row.isAutoElimate, where);
    ReadBool(json, "beEliminated", row.beEliminated, where);
    ReadBool(json, "isCanElimate", row.isCanElimate, where);
    ReadBool(json, "IsPangxiao", row.IsPangxiao, where);
    ReadBool(json, "skillElimate", row.skillElimate, where);
    ReadBool(json, "skillPangxiao", row.skillPangxiao, where);
    ReadBool(json, "CanClick", row.CanClick, where);
    ReadBool(json, "isRemoveBottom", row.isRemoveBottom, where);
    ReadString(json, "gridSize", row.gridSize, where);
    ReadString(json, "collectName", row.collectName, where);
    ReadString(json, "strMore", row.strMore, where);
    ReadInt(json, "typeExt", row.typeExt, where);
    ReadBool(json, "isCheckCenter", row.isCheckCenter, where);
    ReadBool(json, "isCanUse", row.isCanUse, where);
    ReadBool(json, "isCanPass", row.isCanPass, where);
    ReadBool(json, "isItemCheck", row.isItemCheck, where);
    ReadBool(json, "elementfusion", row.elementfusion, where);
    ReadBool(json, "isRefresh", row.isRefresh, where);
    ReadString(json, "soundEffect", row.soundEffect, where);
    return true;
}

bool FromJson(const nlohmann::ordered_json& json, elimateGrid& asset) {
    // The `contains` test must come before the subscript, because operator[] on a const json
    // object requires the key to exist.
    if (!json.is_object() || !json.contains("table") || !json["table"].is_array()) {
        engine::Log::Error("elimateGrid: no \"table\" list");
        return false;
    }
    for (const auto& sheetJson : json["table"]) {
        // The sheet is added before its content is checked, so a sheet without a list stays as an
        // empty one and the sheets after it keep their numbers.
        ListelimateGridInfo& sheet = asset.table.emplace_back();
        if (!sheetJson.is_object() || !sheetJson.contains("list")) continue;
        for (const auto& rowJson : sheetJson["list"]) {
            elimateGridInfo row;
            if (FromJson(rowJson, row)) {
                sheet.list.push_back(row);
            } else {
                engine::Log::Warning("elimateGrid: a row that is not an object was skipped");
            }
        }
    }
    return true;
}
