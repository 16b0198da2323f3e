// Cascades: once nothing moves, every group of equal pieces that forms a line or a square is
// found and its best-shaped part cleared; collected popsicles, trophies and pieces standing on
// a trigger clear by themselves.
#include <algorithm>

#include "board/GameControll.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "engine/core/Log.h"

// Takes the visited mark off the centre pieces. getArrountSameGrid relies on these marks to stop,
// so a scan has to begin without leftovers from an earlier one.
void GameControll::reSetGridCheckState() {
    for (auto& [pos, ref] : mapGridData[GRID_CENTER])
        if (gridControll* p = ref.get()) p->setCheckState(false);
}

// Writes down what a match depends on, so that two scans can be compared. An empty cell adds a
// single 0, a piece adds three numbers: its address, its packed state and its id. Any new state
// that can allow or prevent a match must be added here, or autoCheckelimate will skip a scan it
// needs.
void GameControll::MatchScanKey(std::vector<uint64_t>& out) const {
    out.clear();
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            const gridControll* p = getMapGridData({x, y}, GRID_CENTER);
            out.push_back(reinterpret_cast<uintptr_t>(p));
            if (!p) continue;
            const uint64_t flags = (p->isNormal() ? 1u : 0u) | (p->isBaseGrid() ? 2u : 0u) |
                                   (p->isCanGetToElimate() ? 4u : 0u) |
                                   (p->CheckTopStopElimate() ? 8u : 0u);
            // Flags take bits 0 to 3, the layer starts at bit 8, x at 16 and y at 32. The casts to
            // unsigned 16 bits keep a negative coordinate from spilling into the neighbouring
            // fields.
            out.push_back(flags | static_cast<uint64_t>(static_cast<uint8_t>(p->gridLayer)) << 8 |
                          static_cast<uint64_t>(static_cast<uint16_t>(p->m_pos.x)) << 16 |
                          static_cast<uint64_t>(static_cast<uint16_t>(p->m_pos.y)) << 32);
            out.push_back(static_cast<uint64_t>(static_cast<uint32_t>(p->Id())));
        }
}

// Searches the board for matches, the dropped pieces first and then cell by cell. A scan that
// clears nothing stores its key, and later calls return early until a piece drops or the key
// changes.
void GameControll::autoCheckelimate() {
    reSetGridCheckState();
    std::vector<engine::Ref<gridControll>> dropped;
    // Swapped out, so pieces that drop while the scan runs are kept for the next call.
    dropped.swap(dropGridList);
    std::vector<uint64_t> key;
    MatchScanKey(key);
    if (dropped.empty() && !quietMatchScanKey_.empty() && key == quietMatchScanKey_) return;
    // Forgotten before scanning: if this scan clears something, no key remains and the next call
    // scans in full.
    quietMatchScanKey_.clear();
    const uint64_t clearedBefore = matchesCleared_;
    // The seed heads its group and ties in checkClearnByList go to the earlier piece, so starting
    // from dropped pieces favours them as the pivot.
    for (const auto& ref : dropped)
        if (gridControll* p = ref.get(); p && p->isCanCheckElimate()) checkElimateByOne(p, false);
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y)
            if (gridControll* p = getMapGridData({x, y}, GRID_CENTER); p && p->isCanCheckElimate())
                checkElimateByOne(p, false);
    // The key was taken before the scan, but with nothing cleared it still describes the board.
    if (matchesCleared_ == clearedBefore) quietMatchScanKey_ = std::move(key);
}

// Collects the group around one piece and tries to clear it if it holds at least three.
bool GameControll::checkElimateByOne(gridControll* grid, bool /*flg*/) {
    if (!grid || !grid->isNormal() || !grid->isBaseGrid()) return false;
    std::vector<GridPos> group;
    getArrountSameGrid(grid, group);
    // The marks are lifted before the clear is tried, so a group that stays can be collected again
    // from another seed.
    resetGridCheck(group, false);
    return group.size() >= 3 && checkClearnByList(group);
}

void GameControll::resetGridCheck(const std::vector<GridPos>& listPos, bool flg) {
    for (GridPos c : listPos)
        if (gridControll* p = getMapGridData(c, GRID_CENTER)) p->setCheckState(flg);
}

// Recursive flood fill over equal ids in the four directions; the group lists the starting piece
// first.
void GameControll::getArrountSameGrid(gridControll* grid, std::vector<GridPos>& group) {
    if (!grid || !grid->isCanCheckElimate()) return;
    group.push_back(grid->m_pos);
    // Must come before the recursion: the mark keeps two equal neighbours from calling each other
    // without end.
    grid->setCheckState(true);
    for (int dir : {GRID_UP, GRID_DOWN, GRID_LEFT, GRID_RIGHT}) {
        gridControll* n = getMapGridData(getArrountPos(grid->m_pos, dir), GRID_CENTER);
        if (n && n->isCanCheckElimate() && n->Id() == grid->Id()) getArrountSameGrid(n, group);
    }
}

// Picks the group's pivot, the piece with the best column and row lists, then clears it with the
// pieces arranged around it. Pieces of the group outside that shape stay on the board.
bool GameControll::checkClearnByList(const std::vector<GridPos>& group) {
    gridControll* pivot = nullptr;
    int best = 0;
    bool longLine = false;
    for (GridPos c : group) {
        gridControll* p = getMapGridData(c, GRID_CENTER);
        if (!p) continue;
        const std::vector<gridControll*> col = getColSameList(p), row = getRowSameList(p);
        const int cn = static_cast<int>(col.size()), rn = static_cast<int>(row.size());
        // A list longer than 3 beats other shapes, so the search ends at the first such piece.
        if (cn > 3 || rn > 3) {
            pivot = p;
            longLine = true;
            break;
        }
        // A list of one adds nothing: a column list of 2 with a row list of 1 scores 2, while 2
        // and 2 score 4.
        int shapeScore = (cn >= 2 ? cn : 0) + (rn >= 2 ? rn : 0);
        // A square scores 3, ahead of a lone list of 2. Once something scored 3 or more, squares
        // are no longer looked for.
        if (cn >= 1 && rn >= 1 && best <= 2) {
            const GridPos corner = canCreateAircraft(col, row, c, p->Id());
            if (corner.x != -1 || corner.y != -1) {
                shapeScore = 3;
                pivot = p;
            }
        }
        if (shapeScore > best) {
            best = shapeScore;
            pivot = p;
        }
    }
    if (!pivot || (!longLine && best < 1)) return false;
    ++matchesCleared_;
    const std::vector<gridControll*> list =
        arrangementList(getColSameList(pivot), getRowSameList(pivot), pivot);
    createSkill(list, pivot->m_pos, true);
    AddScoreByType(SCORE_TYPE::Normal,
                   getPositionByPointOfParentGg(pivot->m_pos.x, pivot->m_pos.y, 0));
    PlayCreateSkillSound(getCreateSkill(list, pivot->m_pos));
    ++comboNum;
    engine::Log::Info("comboNum: " + std::to_string(comboNum));
    // One piece on grass is enough to spread it under the whole match. This is read and laid
    // before the pieces start clearing.
    if (pivot->isMEADOW() || checkHadMeadow(list)) {
        createMEADOW(pivot->m_pos);
        createMEADOWByList(list);
    }
    pivot->setWillBeClearn(true);
    pivot->clearnSelfObj(ELIMATE_NORMAL, false);
    if (list.size() < 2) return false;
    // Two loops on purpose: the whole list is marked before its first piece clears, so whatever
    // that clear sets off finds the others already reserved.
    for (gridControll* p : list) p->setWillBeClearn(true);
    for (gridControll* p : list) p->clearnSelfObj(ELIMATE_NORMAL, false);
    tempTipTime = 0;
    isOperation = true;
    return true;
}

void GameControll::autoCheckeAlbuttomElimate() {
    for (int x = 0; x < gameConstData::gridSizeW; ++x) {
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            checkPopClearn({x, y});
            // Fetched after checkPopClearn, which may have changed the cell.
            gridControll* p = getMapGridData({x, y}, GRID_CENTER);
            if (!p || !p->isCanAutoElimate() || !p->isNormal() || !p->CheckCanClick()) continue;
            gridControll* trigger = getMapGridData({x, y}, GRID_ALTOP);
            // A trophy needs no trigger; other pieces clear only above a trigger that is ready.
            if (p->Id() == GRID_ID::ID_TROPHY || (trigger && trigger->isCanTriggerAutoElimate()))
                p->clearnSelfObj(ELIMATE_NORMAL, false);
        }
    }
}

// Lays grass in a cell with an empty bottom layer. An empty centre is accepted, but a centre piece
// that cannot be eliminated, or has no row, keeps grass out.
void GameControll::createMEADOW(GridPos pos) {
    gridControll* centre = getMapGridData(pos, GRID_CENTER);
    if (centre && !(centre->elimateGridInfo && centre->elimateGridInfo->beEliminated)) return;
    if (getMapGridData(pos, GRID_BUTTOM)) return;
    ParseGird(pos.x, pos.y, std::to_string(GRID_ID::ID_MEADOW), SKILL_NORMAL);
    // Counts toward an open grass goal, flying from the cell's tile.
    checkSkillCollect(GRID_ID::ID_MEADOW, pos);
}

// An empty list gives false, which is why the caller asks the pivot separately.
bool GameControll::checkHadMeadow(const std::vector<gridControll*>& list) const {
    return std::any_of(list.begin(), list.end(),
                       [](const gridControll* p) { return p && p->isMEADOW(); });
}

void GameControll::createMEADOWByList(const std::vector<gridControll*>& tempList) {
    for (gridControll* p : tempList)
        if (p) createMEADOW(p->m_pos);
}
