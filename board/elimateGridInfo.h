#pragma once
// The element table: one row per kind of piece or obstacle with the flags the board rules
// test. Read once from the packaged data asset "elimateGrid" (sheets of rows).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class elimateGridInfo {
  public:
    int m_Id = 0;             // element id; -2 and -3 are the rows of the map markers
    std::string desc;         // for editors; not read
    int layerIndex = 0;       // board layer + 1
    std::string objName;      // view template (and pool name); specials add a suffix
    int TianxiaoCore = 0;     // score as a butterfly target
    bool middleDrop = false;  // a cover that lets the piece under it fall and pieces fall in
    bool isFollow = false;    // a top piece that travels with the centre piece under it
    bool isCanDrop = false;
    int isAutoElimate = 0;  // 1 may clear itself, 2 a trigger cell, 0 neither
    bool beEliminated = false;
    bool isCanElimate = false;  // a matchable base piece
    bool IsPangxiao = false;    // side hits damage it
    bool skillElimate = false;  // cleared by specials and boosters
    bool skillPangxiao = false;
    bool CanClick = false;
    bool isRemoveBottom = false;
    std::string gridSize;  // non-empty for pieces that cover several cells
    std::string collectName;
    std::string strMore;  // per-hit views "1,tplA;2,tplB"
    int typeExt = 0;      // extension meaning: 1 hits, 2 damaging colour, 4 group, 5 direction
    bool isCheckCenter = false;
    bool isCanUse = false;
    bool isCanPass = false;
    bool isItemCheck = false;
    bool elementfusion = false;
    bool isRefresh = false;
    std::string soundEffect;

    using Ptr = std::shared_ptr<const elimateGridInfo>;
    using Sheet = std::map<int, Ptr>;

    static inline std::vector<Sheet> ListDic;
    static inline bool isReslove = false;

    // Loads the asset "elimateGrid" once; a missing asset is logged and tried again later.
    static void Reslove();
    static void Reset();

    // The row of the first sheet, in ListDic order, holding the id; null (logged) otherwise.
    static Ptr GetInfoById(int id);
    // As GetInfoById, without the log line (for callers that expect misses).
    static Ptr FindInfoById(int id);
    static Ptr GetInfoBySheetId(int sheet, int id);
    static std::vector<Ptr> GetAllInfo(int index);
    static const Sheet* GetDic(int index);
    static elimateGridInfo Clone(const elimateGridInfo& info);
};

class ListelimateGridInfo {
  public:
    std::vector<elimateGridInfo> list;
};
class elimateGrid {
  public:
    std::vector<ListelimateGridInfo> table;

    // Replaces the resolved table by this one.
    void Install() const;
};

bool FromJson(const nlohmann::ordered_json& json, elimateGridInfo& row);
bool FromJson(const nlohmann::ordered_json& json, elimateGrid& asset);
