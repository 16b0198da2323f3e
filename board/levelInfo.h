#pragma once
// The level list: which data file ("level" + cid) a level number plays and which booster it
// unlocks. Read once from the packaged data asset "level" (sheets of rows); levels past the
// end of the list cycle through its second half.
#include <map>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

class levelInfo {
  public:
    int m_Id = 0;  // level number, from 1
    int cid = 0;   // number N of the data file "level" + N
    int itid = 0;  // booster unlocked when this level becomes the current level

    using Ptr = std::shared_ptr<const levelInfo>;
    using Sheet = std::map<int, Ptr>;

    // Index 0 is an empty placeholder, so sheet k of the asset is entry k.
    static inline std::vector<Sheet> ListDic;
    static inline bool isReslove = false;
    // Rows of sheet 1.
    static inline int maxLevel = 0;

    // Loads the asset "level" once; a missing or unreadable asset is logged and tried again
    // at the next lookup.
    static void Reslove();
    // Forgets the resolved table (tests, reloads).
    static void Reset();

    // The row for a level number after the wrap rule; null (logged) when no sheet has it.
    static Ptr GetInfoById(int id);
    static Ptr GetInfoBySheetId(int sheet, int id);
    // A new list of the rows of one sheet index, in id order.
    static std::vector<Ptr> GetAllInfo(int index);
    // That sheet's map; null outside 0 .. number of sheets.
    static const Sheet* GetDic(int index);
    static levelInfo Clone(const levelInfo& info);

    // The wrap rule alone: the id a level number plays with a list of `maxLevelRows` rows.
    static int WrapId(int id, int maxLevelRows);
};

// One sheet of the asset and the asset itself.
class ListlevelInfo {
  public:
    std::vector<levelInfo> list;
};
class level {
  public:
    std::vector<ListlevelInfo> table;

    // Replaces the resolved table by this one (tests and tools build it in memory).
    void Install() const;
};

bool FromJson(const nlohmann::ordered_json& json, levelInfo& row);
// Refuses a text without the "table" list.
bool FromJson(const nlohmann::ordered_json& json, level& asset);
