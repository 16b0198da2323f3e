/*
 * Keeps the level rows in static maps, one per sheet and keyed by id, shared by all callers.
 * Lookups call Reslove first, which loads the asset only while `isReslove` is false. Fill replaces
 * the whole table and sets that flag, so a table put in place by Install is not overwritten by the
 * next lookup; Reset clears the flag and lets the asset load again.
 */
#include "board/levelInfo.h"

#include <string>

#include "board/BoardJson.h"
#include "engine/core/Log.h"
#include "framework/LoadManager.h"
#include "framework/MyDebug.h"

namespace {

void Fill(const level& asset) {
    levelInfo::ListDic.clear();
    levelInfo::ListDic.emplace_back();
    for (const ListlevelInfo& sheet : asset.table) {
        levelInfo::Sheet& map = levelInfo::ListDic.emplace_back();
        // A later row with the same id replaces the earlier one.
        for (const levelInfo& row : sheet.list)
            map.insert_or_assign(row.m_Id, std::make_shared<const levelInfo>(row));
    }
    // Counted on the map, so duplicate ids count once. WrapId treats this count as the highest id,
    // which fits when the ids of sheet 1 run from 1 without gaps.
    levelInfo::maxLevel =
        levelInfo::ListDic.size() > 1 ? static_cast<int>(levelInfo::ListDic[1].size()) : 0;
    levelInfo::isReslove = true;
}

}  // namespace

void level::Install() const {
    Fill(*this);
}

void levelInfo::Reslove() {
    if (isReslove) return;
    std::shared_ptr<const level> asset = LoadManager::LoadDataAsset<level>("level");
    if (!asset) {
        engine::Log::Error("levelInfo: the level list \"level\" could not be read");
        return;
    }
    Fill(*asset);
}

void levelInfo::Reset() {
    ListDic.clear();
    isReslove = false;
    maxLevel = 0;
}

// Ids past the end land in half + 1 .. 2 * half. With 100 rows, half is 50: id 101 has difference
// 1 and gives 52, 149 gives 100, and 150 has remainder 0 and gives 51.
int levelInfo::WrapId(int id, int maxLevelRows) {
    if (id <= maxLevelRows) return id;
    const int half = maxLevelRows / 2;
    const int difference = id - maxLevelRows;
    // With fewer than two rows there is no half to cycle through: the whole difference.
    return half + (half == 0 ? difference : difference % half) + 1;
}

// The table must be resolved before wrapping, since `maxLevel` is 0 until then. Sheets are
// searched in index order and the first one holding the id wins.
levelInfo::Ptr levelInfo::GetInfoById(int id) {
    Reslove();
    id = WrapId(id, maxLevel);
    for (const Sheet& sheet : ListDic)
        if (auto it = sheet.find(id); it != sheet.end()) return it->second;
    MyDebug::Log(" level    无法找到 id = " + std::to_string(id));
    return nullptr;
}

// Looks up the id exactly as given: no wrapping, and a miss returns null without a log line.
levelInfo::Ptr levelInfo::GetInfoBySheetId(int sheet, int id) {
    const Sheet* map = GetDic(sheet);
    if (!map) return nullptr;
    auto it = map->find(id);
    return it == map->end() ? nullptr : it->second;
}

// The list shares the row objects with the table, so they stay valid after Reset.
std::vector<levelInfo::Ptr> levelInfo::GetAllInfo(int index) {
    std::vector<Ptr> rows;
    if (const Sheet* map = GetDic(index))
        for (const auto& [id, row] : *map) rows.push_back(row);
    return rows;
}

// The pointer refers into `ListDic`; Install and Reset invalidate it, so do not keep it across
// them.
const levelInfo::Sheet* levelInfo::GetDic(int index) {
    Reslove();
    if (index < 0 || index >= static_cast<int>(ListDic.size())) return nullptr;
    return &ListDic[static_cast<size_t>(index)];
}

levelInfo levelInfo::Clone(const levelInfo& info) {
    levelInfo copy;
    copy.m_Id = info.m_Id;
    copy.cid = info.cid;
    copy.itid = info.itid;
    return copy;
}

bool FromJson(const nlohmann::ordered_json& json, levelInfo& row) {
    if (!json.is_object()) return false;
    board_json::ReadInt(json, "m_Id", row.m_Id, "levelInfo");
    board_json::ReadInt(json, "cid", row.cid, "levelInfo");
    board_json::ReadInt(json, "itid", row.itid, "levelInfo");
    return true;
}

bool FromJson(const nlohmann::ordered_json& json, level& asset) {
    if (!json.is_object() || !json.contains("table") || !json["table"].is_array()) {
        engine::Log::Error("level: no \"table\" list");
        return false;
    }
    for (const auto& sheetJson : json["table"]) {
        // Added before the sheet is checked, so a malformed one still takes its place as an empty
        // sheet and those after it keep their index.
        ListlevelInfo& sheet = asset.table.emplace_back();
        if (!sheetJson.is_object() || !sheetJson.contains("list")) continue;
        for (const auto& rowJson : sheetJson["list"]) {
            levelInfo row;
            if (FromJson(rowJson, row)) {
                sheet.list.push_back(row);
            } else {
                engine::Log::Warning("level: a row that is not an object was skipped");
            }
        }
    }
    return true;
}
