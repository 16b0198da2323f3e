// Gravity and refill: one pass per frame lets pieces fall into holes, slide around blockers,
// pass through gaps and portals one step at a time, and fills the top row and the spawners
// from the drop weights.
#include <array>
#include <functional>
#include <limits>

#include "board/DropWeights.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/CommonFunction.h"
#include "framework/DispathMethod.h"
#include "sdk/core/SDKManager.h"

namespace {

int BoardW() {
    return gameConstData::gridSizeW;
}
int BoardH() {
    return gameConstData::gridSizeH;
}

// Accepts null, so callers can pass a map lookup straight in. Whether the portal is an entrance or
// an exit is told by m_ngongneng, not by the id.
bool IsPortal(const gridControll* p) {
    return p && (p->Id() == 43 || p->Id() == 72);
}

// Taken from the element table row and not from the id; a piece without a row does not count as
// passable.
bool IsPassKind(const gridControll* p) {
    return p && p->elimateGridInfo && p->elimateGridInfo->isCanPass;
}

// Drop-weight text "id:weight;id:weight". Malformed and negative entries are level-data
// errors: logged and left out, so a bad entry never skews the draw.
std::vector<dropPercent> ParseDropTable(const std::string& text) {
    std::vector<dropPercent> rows;
    // Carried through the loop so that TakeDropWeight can judge each weight against the sum so
    // far.
    std::int64_t total = 0;
    for (const std::string& entry : CommonFunction::SplitFromStringList(text, ";")) {
        if (entry.empty()) continue;
        const std::vector<std::string> parts = CommonFunction::SplitFromStringList(entry, ":");
        if (parts.size() != 2) {
            engine::Log::Warning("GameControll: refill entry '" + entry + "' skipped");
            continue;
        }
        const int weight = CommonFunction::ConvertInt(parts[1]);
        // A weight of 0 is dropped without a log, as it could not be drawn anyway. "1:30;2:0;3:70"
        // gives two rows, 1 with 30 and 3 with 70.
        if (weight == 0 || !TakeDropWeight(entry, weight, total)) continue;
        rows.push_back({CommonFunction::ConvertInt(parts[0]), weight});
    }
    return rows;
}

int WeightedDraw(const std::vector<dropPercent>& rows) {
    std::int64_t total = 0;
    for (const dropPercent& row : rows) total += row.drop_percent;
    // The sum is 64 bits wide but the draw takes an int, so a total that does not fit goes to the
    // fallback instead of being cut short.
    if (total > 0 && total <= std::numeric_limits<int>::max()) {
        const int r = engine::Random::Range(0, static_cast<int>(total));
        std::int64_t sum = 0;
        for (const dropPercent& row : rows) {
            sum += row.drop_percent;
            // With weights 30 and 70, r = 29 stops at the first row (30 > 29), while r = 30 passes
            // it and stops at the second. Each row thus gets exactly its weight in draws.
            if (sum > r) {
                // A drawn id of 0 stands for no particular piece and goes on to the fallback.
                if (row.g_id != 0) return row.g_id;
                break;
            }
        }
    }
    // The fallback picks one of the ids 1 to 6 evenly. It also serves an empty table.
    return engine::Random::Range(1, 7);
}

bool FlyRedBagPasses() {
    // The hook, when set, decides alone; the SDK is asked only without it, and missing SDK data
    // means no.
    if (GameControll::showFlyRedBag) return GameControll::showFlyRedBag();
    vantrel::SDKData* data = vantrel::SDKData::i();
    return data && data->IsShowFlyRedBag();
}

}  // namespace

// One pass in a fixed order: spawners, falling pieces from the bottom up, matches of pieces that
// came to rest, then the top row. The map is updated as soon as a move starts, so later steps of
// the pass already see its result.
void GameControll::fillDown() {
    for (GridPos c : createList) {
        gridControll* mouth = getMapGridData(c, GRID_ALBUTTOM);
        // A spawner only makes a piece when none can arrive from above. For a spawner in row 0 the
        // cell above lies off the board, so loopFillUpCanDrop is false and does not hold it back.
        if (checkIsCanSupplement(c, true) && !loopFillUpCanDrop({c.x, c.y - 1}) && mouth &&
            mouth->Id() == GRID_ID::ID_CREATEDROP) {
            DispathMethod::dispathEvent("createMouthNewCreateNewObjeact");
            const int id = getCreateGridRandomIdByDropId(mouth->DropId);
            createNewGridByDropPoint(std::to_string(id), c, GRID_CENTER);
        }
    }

    std::vector<GridPos> landed;
    // Bottom up, so a piece that falls frees its cell for the one above within the same pass, and
    // a piece that moved down a row is not visited again.
    for (int y = BoardH() - 1; y >= 0; --y) {
        for (int x = 0; x < BoardW(); ++x) {
            gridControll* p = getMapGridData({x, y}, GRID_CENTER);
            if (!p || !p->isNormal() || !p->isCanDrop()) continue;
            if (Stepbystepilling(p, true)) {
                dropGridList.emplace_back(p);
                tempTipTime = 0;
                isOperation = true;
            } else if (p->isMoveLastTime) {
                gridControll* trigger = getMapGridData({x, y}, GRID_ALTOP);
                if (p->isCanAutoElimate() && trigger && trigger->isCanTriggerAutoElimate())
                    p->clearnSelfObj(ELIMATE_NORMAL, false);
                // The cell is stored rather than the piece, because the clear just above, or a
                // match found for another landing, may remove it.
                landed.push_back({x, y});
                p->isMoveLastTime = false;
            }
        }
    }

    // Matches wait until the scan is over, so they are judged on the board after all moves of this
    // pass. The map is read again because an earlier match in this loop may have emptied the cell.
    for (GridPos cell : landed) {
        gridControll* p = getMapGridData(cell, GRID_CENTER);
        if (!p || checkElimateByOne(p, false)) continue;
        p->playDropAni();
        // Asked before the level, so level 1 still restarts the cool-down.
        if (FlyRedBagPasses() && mPlayLevelId >= 2)
            DispathMethod::dispathEvent("HongBaoUIAddHongBao", p->transform()->position());
    }

    // Last, so that top cells vacated during this pass are refilled at once. Row -1 is only where
    // the new piece starts its fall.
    for (int x = 0; x < BoardW(); ++x)
        if (checkIsCanSupplement({x, 0}, true)) createNewGridByPoint("0", {x, -1}, GRID_CENTER);
}

// Tries one move for a piece and returns true if it started one. The order is the priority:
// portal, straight down, diagonal, then through a gap. A portal that cannot move the piece leaves
// the other ways open.
bool GameControll::Stepbystepilling(gridControll* grid, bool /*isMove*/) {
    if (!grid) return false;
    const GridPos at = grid->m_pos;
    if (!isCanDrop(at, GRID_CENTER)) return false;

    gridControll* portal = getMapGridData(at, GRID_ALTOP);
    if (IsPortal(portal) && (portal->m_ngongneng == 1 || portal->m_ngongneng == 2) &&
        checkPortalDrop(portal))
        return true;

    // The map changes before the movement starts, so the target cell counts as taken at once and
    // no other piece picks it in this pass. A cover that follows the piece is moved along with it.
    auto moveTo = [&](GridPos to) {
        setMapGridData(nullptr, at, GRID_CENTER);
        setMapGridData(grid, to, GRID_CENTER);
        setGridDoMove(at, to, 0);
        grid->doMoveToPosition(to, 0);
    };
    const GridPos below{at.x, at.y + 1};
    if (checkIsCanSupplement(below, true)) {
        moveTo(below);
        return true;
    }

    // A coin flip chooses which side is tried first, so that pieces do not keep sliding the same
    // way when both sides are open.
    const bool leftFirst = engine::Random::Range(0, 2) == 1;
    for (int side : leftFirst ? std::array<int, 2>{-1, 1} : std::array<int, 2>{1, -1}) {
        const GridPos s{at.x + side, at.y};
        const GridPos d{at.x + side, at.y + 1};
        // A spawner cell is refused as a diagonal target, since its own spawner fills it.
        if (!checkIsCanSupplement(d, true) || !createMouthDropCheck(d)) continue;
        // A piece standing beside the hole that can fall takes it itself.
        if (isObstacle(s) || (!getMapGridData(s, GRID_CENTER) && !loopFillUpCanDrop(s))) {
            moveTo(d);
            return true;
        }
    }

    std::vector<GridPos> path;
    if (gridIsPass(below) && createMouthDropCheck(below) && fliidownForPass(at, path)) {
        setMapGridData(nullptr, at, GRID_CENTER);
        // back() is valid here because fliidownForPass returns true only for a path that is not
        // empty.
        setMapGridData(grid, path.back(), GRID_CENTER);
        grid->doMoveByList(path);
        return true;
    }
    return false;
}

// Tells whether a cell can take a piece now. Pass checkPortal as true for ordinary falls and as
// false when the portal itself delivers, because the portal rule would otherwise refuse the very
// exit being fed.
bool GameControll::checkIsCanSupplement(GridPos pos, bool checkPortal) const {
    if (isPosCrossBorder(pos) || !getGridFrame(pos)) return false;
    gridControll* centre = getMapGridData(pos, GRID_CENTER);
    if (checkPortal && !centre) {
        gridControll* top = getMapGridData(pos, GRID_ALTOP);
        // An exit is fed through its portal while the entrance has or will get a piece.
        if (IsPortal(top) && top->m_ngongneng == 2 &&
            checkPortaInCanDropByOutPoint(top->gridGroupId))
            return false;
    }
    if (!centre) return true;
    // A passable piece does not block its cell as long as the cell below is on the board and
    // empty.
    if (IsPassKind(centre)) {
        const GridPos below{pos.x, pos.y + 1};
        return !isPosCrossBorder(below) && !getMapGridData(below, GRID_CENTER);
    }
    return false;
}

// Looks at the entrance of the group: a piece there counts if it can drop, an empty entrance
// counts if something can still reach it. A group without an entrance feeds nothing.
bool GameControll::checkPortaInCanDropByOutPoint(int groupId) const {
    auto it = PortalInDic.find(groupId);
    if (it == PortalInDic.end()) return false;
    const GridPos entrance = it->second;
    if (gridControll* p = getMapGridData(entrance, GRID_CENTER)) return p->isCanDrop();
    return loopFillUpCanDrop(entrance);
}

// Everything off the board is an obstacle, including the row above the top; loopFillUpCanDrop
// depends on that to end its search. An empty framed cell without a blocking cover is not an
// obstacle.
bool GameControll::isObstacle(GridPos pos) const {
    if (isPosCrossBorder(pos)) return true;
    for (int layer : {GRID_LAYER7, GRID_ALTOP, GRID_TOP}) {
        gridControll* p = getMapGridData(pos, layer);
        if (p && p->elimateGridInfo && !p->elimateGridInfo->middleDrop) return true;
    }
    if (!getGridFrame(pos)) return true;
    gridControll* centre = getMapGridData(pos, GRID_CENTER);
    return centre && !centre->isCanDrop();
}

// A gap is a cell without a frame that holds a passable piece. Pieces cross it but do not rest
// there.
bool GameControll::gridIsPass(GridPos pos) const {
    if (isPosCrossBorder(pos) || getGridFrame(pos)) return false;
    return IsPassKind(getMapGridData(pos, GRID_CENTER));
}

bool GameControll::createMouthDropCheck(GridPos pos) const {
    gridControll* p = getMapGridData(pos, GRID_ALBUTTOM);
    return !(p && p->Id() == GRID_ID::ID_CREATEDROP);
}

bool GameControll::isCanDrop(GridPos pos, int layedIndex) const {
    // Goes from the top layer down to the asked layer, so one blocking cover anywhere above is
    // enough to hold the piece.
    for (int layer = static_cast<int>(gridLayerControl.size()) - 1; layer >= layedIndex; --layer) {
        gridControll* p = getMapGridData(pos, layer);
        if (!p || !p->elimateGridInfo) continue;
        const elimateGridInfo& row = *p->elimateGridInfo;
        // The element table sets middleDrop only on covers; a falling kind is not held in
        // place by its own row.
        const bool ownFallingKind = layer == layedIndex && row.isCanDrop;
        if (!row.middleDrop && !ownFallingKind) return false;
        // A cover that travels with its piece must have finished its own last move, or the two
        // would drift apart.
        if (row.isFollow && !p->isNormal()) return false;
    }
    return true;
}

// Searches straight up, starting with the cell itself, for a source of pieces. An empty cell in
// row 0 is one, because fillDown refills that row.
bool GameControll::fillUpCanDrop(GridPos pos) const {
    if (isPosCrossBorder(pos)) return false;
    for (int y = pos.y; y >= 0; --y) {
        const GridPos c{pos.x, y};
        gridControll* centre = getMapGridData(c, GRID_CENTER);
        if (y == 0 && !centre) return true;
        if (gridIsPass(c)) return filldownUpCanDrop(c);
        // A piece that can drop but not be clicked is neither a source nor an obstacle, so the
        // search goes on above it.
        if (centre && centre->isCanDrop() && centre->CheckCanClick()) return true;
        if (isObstacle(c)) return false;
    }
    return false;
}

// Above a gap only a piece that is already there and can drop counts; an empty top row does not.
bool GameControll::filldownUpCanDrop(GridPos pos) const {
    for (int y = pos.y - 1; y >= 0; --y) {
        gridControll* p = getMapGridData({pos.x, y}, GRID_CENTER);
        if (p && !IsPassKind(p) && p->isCanDrop()) return true;
    }
    return false;
}

bool GameControll::loopFillUpCanDrop(GridPos pos) const {
    if (fillUpCanDrop(pos)) return true;
    if (pos.y < 0 || isObstacle(pos)) return false;
    bool leftOpen = true, rightOpen = true;
    // Widens one step per row: from (4,3) it looks at (3,2) and (5,2), then (2,1) and (6,1), then
    // (1,0) and (7,0). At row -1 both sides meet the board's edge and the search ends.
    for (int k = 1; pos.y - k >= -1; ++k) {
        const GridPos l{pos.x - k, pos.y - k}, r{pos.x + k, pos.y - k};
        // Once blocked, a diagonal stays closed, since a piece could not slide past that cell.
        if (leftOpen && isObstacle(l)) leftOpen = false;
        if (rightOpen && isObstacle(r)) rightOpen = false;
        if (!leftOpen && !rightOpen) return false;
        if (leftOpen && fillUpCanDrop(l)) return true;
        if (rightOpen && fillUpCanDrop(r)) return true;
    }
    return false;
}

// Collects the cells below in order and remembers the length at the last one that can hold a
// piece. Gap, free, gap, blocked gives three cells with the landing at 2, so the path is cut to
// gap and free. Gaps with no free cell behind them give an empty path and false.
bool GameControll::fliidownForPass(GridPos pos, std::vector<GridPos>& tempList) const {
    tempList.clear();
    size_t landing = 0;
    for (int y = pos.y + 1; y < BoardH(); ++y) {
        const GridPos c{pos.x, y};
        if (gridIsPass(c)) {
            tempList.push_back(c);
        } else if (checkIsCanSupplement(c, true)) {
            tempList.push_back(c);
            landing = tempList.size();
        } else {
            break;
        }
    }
    // The path ends on its last receiving cell: a piece never comes to rest on a gap.
    tempList.resize(landing);
    return !tempList.empty();
}

// Moves one piece from the entrance to the exit of a group. The call may come from either end: 1
// sends the piece standing on the entrance, 2 pulls it from there. Both ends must be registered
// under the group.
bool GameControll::checkPortalDrop(gridControll* tempGrid) {
    if (!IsPortal(tempGrid)) return false;
    const auto in = PortalInDic.find(tempGrid->gridGroupId);
    const auto out = PortalOutDic.find(tempGrid->gridGroupId);
    if (in == PortalInDic.end() || out == PortalOutDic.end()) return false;
    const GridPos exit = out->second;
    // A piece already on its way would ignore the move and leave the board entry wrong.
    auto canLeave = [this](gridControll* p, GridPos cell) {
        return p && p->isNormal() && p->isCanDrop() && isCanDrop(cell, GRID_CENTER);
    };
    GridPos from;
    gridControll* piece = nullptr;
    if (tempGrid->m_ngongneng == 1) {
        from = tempGrid->m_pos;
        piece = getMapGridData(from, GRID_CENTER);
        if (!canLeave(piece, from) || !checkIsCanSupplement(exit, false)) return false;
    } else if (tempGrid->m_ngongneng == 2) {
        from = in->second;
        if (!checkIsCanSupplement(tempGrid->m_pos, false)) return false;
        piece = getMapGridData(from, GRID_CENTER);
        if (!canLeave(piece, from)) return false;
    } else {
        return false;
    }
    // With both ends in one cell the piece would move onto itself and be reported as moved in pass
    // after pass.
    if (from == exit) return false;

    setMapGridData(nullptr, from, GRID_CENTER);
    setMapGridData(piece, exit, GRID_CENTER);
    const engine::Vector3 aboveExit = getPositionByPoint(exit.x, exit.y - 1, 0);
    // The view jumps to one row above the exit and slides in from there, instead of crossing the
    // board.
    piece->transform()->set_localPosition(aboveExit);
    // Must run before setGridDoMove, which takes the cover out of the map at the entrance, where
    // this lookup expects it.
    if (gridControll* top = getMapGridData(from, GRID_TOP);
        top && top->elimateGridInfo && top->elimateGridInfo->isFollow)
        top->transform()->set_localPosition(aboveExit);
    setGridDoMove(from, exit, 0);
    piece->doMoveToPosition(exit, 0);
    return true;
}

void GameControll::setGridDoMove(GridPos form, GridPos pos, float dtime) {
    gridControll* top = getMapGridData(form, GRID_TOP);
    if (!top || !top->elimateGridInfo || !top->elimateGridInfo->isFollow) return;
    // Written to the new cell first and wiped from the old one after, so the two cells must differ
    // or the cover would vanish from the map.
    setMapGridData(top, pos, GRID_TOP);
    setMapGridData(nullptr, form, GRID_TOP);
    top->doMoveToPosition(pos, dtime);
}

// Refills one cell of row 0. A key of "0" asks for a draw, and any other key is used as it is. The
// column comes from pos, while its row only sets where the fall starts.
void GameControll::createNewGridByPoint(std::string key, GridPos pos, int /*gRIDLAYER*/) {
    if (key == "0") {
        int id = 0;
        if (_levelBean) {
            const std::string& maxId = _levelBean->LevelDB.showMaxCountId;
            const int maxNum = CommonFunction::ConvertInt(_levelBean->LevelDB.showMaxCountNum);
            // Keeps a wanted id topped up: it is forced while fewer than maxNum are on the board.
            // hadMove limits this to one forced piece until it is set again; the rest come from
            // the normal draw.
            if (!maxId.empty() && maxId != "0" && maxId != "67" && maxNum > 0 && hadMove) {
                auto it = currentBoardCountDic.find(CommonFunction::ConvertInt(maxId));
                // An id without an entry has not been counted on the board, so it is treated as
                // below the limit.
                if (it == currentBoardCountDic.end() || it->second < maxNum)
                    id = createNewGrioByShowMaxId();
            }
        }
        if (id == 0) id = getCreateGridRandomId();
        key = std::to_string(id);
    }
    const GridPos target{pos.x, 0};
    engine::GameObject* go = EffectManager::NewInstance("GridPrefab", parentTran.get());
    gridControll* piece = go ? go->GetComponent<gridControll>() : nullptr;
    if (!piece) {
        engine::Log::Error("GameControll: no GridPrefab piece for the refill");
        if (go) engine::Object::DestroyImmediate(go);
        return;
    }
    piece->initByKey(key, target.x, target.y, GRID_CENTER, SKILL_NORMAL);
    // No table row means the key gave no usable piece. It is destroyed before StorePiece, so the
    // map never holds it.
    if (!piece->elimateGridInfo) {
        engine::Object::DestroyImmediate(go);
        return;
    }
    StorePiece(piece, target);
    go->transform()->set_localPosition(getPositionByPoint(pos.x, pos.y, 0));
    piece->doMoveToPosition(target, 0);
}

// Like the top row refill, but the piece lands on the spawner's own cell and starts one row above
// it.
void GameControll::createNewGridByDropPoint(std::string key, GridPos pos, int /*gRIDLAYER*/) {
    if (key == "0") key = std::to_string(getCreateGridRandomId());
    engine::GameObject* go = EffectManager::NewInstance("GridPrefab", parentTran.get());
    gridControll* piece = go ? go->GetComponent<gridControll>() : nullptr;
    if (!piece) {
        engine::Log::Error("GameControll: no GridPrefab piece for the spawner");
        if (go) engine::Object::DestroyImmediate(go);
        return;
    }
    piece->initByKey(key, pos.x, pos.y, GRID_CENTER, SKILL_NORMAL);
    if (!piece->elimateGridInfo) {
        engine::Object::DestroyImmediate(go);
        return;
    }
    StorePiece(piece, pos);
    go->transform()->set_localPosition(getPositionByPoint(pos.x, pos.y - 1, 0));
    piece->doMoveToPosition(pos, 0);
}

int GameControll::getCreateGridRandomIdByDropId(int DropId) {
    if (_levelBean && hadMove) {
        const std::string& maxId = _levelBean->LevelDB.showMaxCountId;
        if (!maxId.empty() && maxId != "0") {
            const int maxNum = CommonFunction::ConvertInt(_levelBean->LevelDB.showMaxCountNum);
            auto it = currentBoardCountDic.find(CommonFunction::ConvertInt(maxId));
            // Here the wanted id is forced only if it already has a count entry; otherwise the
            // spawner's own table decides.
            if (it != currentBoardCountDic.end() && it->second < maxNum)
                return createNewGrioByShowMaxId();
        }
    }
    // Tables exist for DropId 1 to 5. Any other value, or no level data, leaves no rows, and
    // WeightedDraw then picks from ids 1 to 6.
    const std::string text = _levelBean && DropId >= 1 && DropId <= 5
                                 ? _levelBean->LevelDB.dropconfig(DropId)
                                 : std::string();
    return WeightedDraw(ParseDropTable(text));
}

int GameControll::createNewGrioByShowMaxId() {
    // Spends the permission before returning the id, so the next refill in the same pass goes back
    // to the ordinary draw.
    hadMove = false;
    return _levelBean ? CommonFunction::ConvertInt(_levelBean->LevelDB.showMaxCountId) : 0;
}
