// Gravity and refill: one pass per frame lets pieces fall into holes and slide around
// blockers one cell at a time, and fills the top row and the spawners from the drop weights.
#include <array>

#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/CommonFunction.h"
#include "framework/DispathMethod.h"

namespace {

int BoardW() {
    return gameConstData::gridSizeW;
}
int BoardH() {
    return gameConstData::gridSizeH;
}

bool IsPortal(const gridControll* p) {
    return p && (p->Id() == 43 || p->Id() == 72);
}

std::vector<dropPercent> ParseDropTable(const std::string& text) {
    std::vector<dropPercent> rows;
    for (const std::string& entry : CommonFunction::SplitFromStringList(text, ";")) {
        const std::vector<std::string> parts = CommonFunction::SplitFromStringList(entry, ":");
        if (parts.size() < 2) {
            if (!entry.empty())
                engine::Log::Warning("GameControll: refill entry '" + entry + "' skipped");
            continue;
        }
        const int weight = CommonFunction::ConvertInt(parts[1]);
        if (weight != 0) rows.push_back({CommonFunction::ConvertInt(parts[0]), weight});
    }
    return rows;
}

int WeightedDraw(const std::vector<dropPercent>& rows) {
    int total = 0;
    for (const dropPercent& row : rows) total += row.drop_percent;
    if (total > 0) {
        const int r = engine::Random::Range(0, total);
        int sum = 0;
        for (const dropPercent& row : rows) {
            sum += row.drop_percent;
            if (sum > r && row.g_id != 0) return row.g_id;
            if (sum > r) break;
        }
    }
    return engine::Random::Range(1, 7);
}

}  // namespace

void GameControll::fillDown() {
    for (GridPos c : createList) {
        gridControll* mouth = getMapGridData(c, GRID_ALBUTTOM);
        if (checkIsCanSupplement(c, true) && !loopFillUpCanDrop({c.x, c.y - 1}) && mouth &&
            mouth->Id() == GRID_ID::ID_CREATEDROP) {
            DispathMethod::dispathEvent("createMouthNewCreateNewObjeact");
            const int id = getCreateGridRandomIdByDropId(mouth->DropId);
            createNewGridByDropPoint(std::to_string(id), c, GRID_CENTER);
        }
    }

    std::vector<GridPos> landed;
    for (int y = BoardH() - 1; y >= 0; --y) {
        for (int x = 0; x < BoardW(); ++x) {
            gridControll* p = getMapGridData({x, y}, GRID_CENTER);
            if (!p || !p->isNormal() || !p->isCanDrop()) continue;
            if (Stepbystepilling(p, true)) {
                dropGridList.emplace_back(p);
                tempTipTime = 0;
                isOperation = true;
            } else if (p->isMoveLastTime) {
                gridControll* top = getMapGridData({x, y}, GRID_ALTOP);
                if (p->isCanAutoElimate() && top && top->isCanTriggerAutoElimate())
                    p->clearnSelfObj(ELIMATE_NORMAL, false);
                landed.push_back({x, y});
                p->isMoveLastTime = false;
            }
        }
    }

    for (GridPos cell : landed) {
        gridControll* p = getMapGridData(cell, GRID_CENTER);
        if (!p) continue;
        // Floating red envelopes belong to the SDK side and are not offered here.
        if (!checkElimateByOne(p, false)) p->playDropAni();
    }

    for (int x = 0; x < BoardW(); ++x)
        if (checkIsCanSupplement({x, 0}, true)) createNewGridByPoint("0", {x, -1}, GRID_CENTER);
}

bool GameControll::Stepbystepilling(gridControll* grid, bool /*isMove*/) {
    if (!grid) return false;
    const GridPos at = grid->m_pos;
    if (!isCanDrop(at, GRID_CENTER)) return false;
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
    const bool leftFirst = engine::Random::Range(0, 2) == 1;
    for (int side : leftFirst ? std::array<int, 2>{-1, 1} : std::array<int, 2>{1, -1}) {
        const GridPos s{at.x + side, at.y};
        const GridPos d{at.x + side, at.y + 1};
        if (!checkIsCanSupplement(d, true) || !createMouthDropCheck(d)) continue;
        if (isObstacle(s) || (!getMapGridData(s, GRID_CENTER) && !loopFillUpCanDrop(s))) {
            moveTo(d);
            return true;
        }
    }
    return false;
}

bool GameControll::checkIsCanSupplement(GridPos pos, bool checkPortal) const {
    if (isPosCrossBorder(pos) || !getGridFrame(pos)) return false;
    gridControll* centre = getMapGridData(pos, GRID_CENTER);
    if (checkPortal && !centre) {
        gridControll* top = getMapGridData(pos, GRID_ALTOP);
        if (IsPortal(top) && top->m_ngongneng == 2) {
            // Portals are fed through their entrance, which is not modelled yet: an exit
            // whose group has an entrance is not filled from above.
            if (PortalInDic.count(top->gridGroupId)) return false;
        }
    }
    if (!centre) return true;
    if (centre->elimateGridInfo && centre->elimateGridInfo->isCanPass) {
        const GridPos below{pos.x, pos.y + 1};
        return !isPosCrossBorder(below) && !getMapGridData(below, GRID_CENTER);
    }
    return false;
}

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

bool GameControll::createMouthDropCheck(GridPos pos) const {
    gridControll* p = getMapGridData(pos, GRID_ALBUTTOM);
    return !(p && p->Id() == GRID_ID::ID_CREATEDROP);
}

bool GameControll::isCanDrop(GridPos pos, int layedIndex) const {
    // The covers above the given layer decide: the packaged table marks the movable pieces
    // themselves as not holding, so the given layer is not asked.
    for (int layer = static_cast<int>(gridLayerControl.size()) - 1; layer > layedIndex; --layer) {
        gridControll* p = getMapGridData(pos, layer);
        if (!p || !p->elimateGridInfo) continue;
        if (!p->elimateGridInfo->middleDrop) return false;
        if (p->elimateGridInfo->isFollow && !p->isNormal()) return false;
    }
    return true;
}

bool GameControll::fillUpCanDrop(GridPos pos) const {
    if (isPosCrossBorder(pos)) return false;
    for (int y = pos.y; y >= 0; --y) {
        const GridPos c{pos.x, y};
        gridControll* centre = getMapGridData(c, GRID_CENTER);
        if (y == 0 && !centre) return true;
        if (centre && centre->isCanDrop() && centre->CheckCanClick()) return true;
        if (isObstacle(c)) return false;
    }
    return false;
}

bool GameControll::loopFillUpCanDrop(GridPos pos) const {
    if (fillUpCanDrop(pos)) return true;
    if (pos.y < 0 || isObstacle(pos)) return false;
    bool leftOpen = true, rightOpen = true;
    for (int k = 1; pos.y - k >= -1; ++k) {
        const GridPos l{pos.x - k, pos.y - k}, r{pos.x + k, pos.y - k};
        if (leftOpen && isObstacle(l)) leftOpen = false;
        if (rightOpen && isObstacle(r)) rightOpen = false;
        if (!leftOpen && !rightOpen) return false;
        if (leftOpen && fillUpCanDrop(l)) return true;
        if (rightOpen && fillUpCanDrop(r)) return true;
    }
    return false;
}

void GameControll::setGridDoMove(GridPos form, GridPos pos, float dtime) {
    gridControll* top = getMapGridData(form, GRID_TOP);
    if (!top || !top->elimateGridInfo || !top->elimateGridInfo->isFollow) return;
    setMapGridData(top, pos, GRID_TOP);
    setMapGridData(nullptr, form, GRID_TOP);
    top->doMoveToPosition(pos, dtime);
}

void GameControll::createNewGridByPoint(std::string key, GridPos pos, int /*gRIDLAYER*/) {
    if (key == "0") {
        int id = 0;
        if (_levelBean) {
            const std::string& maxId = _levelBean->LevelDB.showMaxCountId;
            const int maxNum = CommonFunction::ConvertInt(_levelBean->LevelDB.showMaxCountNum);
            if (!maxId.empty() && maxId != "0" && maxId != "67" && maxNum > 0 && hadMove) {
                auto it = currentBoardCountDic.find(CommonFunction::ConvertInt(maxId));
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
    if (!piece->elimateGridInfo) {
        engine::Object::DestroyImmediate(go);
        return;
    }
    StorePiece(piece, target);
    go->transform()->set_localPosition(getPositionByPoint(pos.x, pos.y, 0));
    piece->doMoveToPosition(target, 0);
}

void GameControll::createNewGridByDropPoint(std::string key, GridPos pos, int /*gRIDLAYER*/) {
    if (key == "0") key = std::to_string(getCreateGridRandomId());
    engine::GameObject* go = EffectManager::NewInstance("GridPrefab", parentTran.get());
    gridControll* piece = go ? go->GetComponent<gridControll>() : nullptr;
    if (!piece) {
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
            if (it != currentBoardCountDic.end() && it->second < maxNum)
                return createNewGrioByShowMaxId();
        }
    }
    const std::string text = _levelBean && DropId >= 1 && DropId <= 5
                                 ? _levelBean->LevelDB.dropconfig(DropId)
                                 : std::string();
    return WeightedDraw(ParseDropTable(text));
}

int GameControll::createNewGrioByShowMaxId() {
    hadMove = false;
    return _levelBean ? CommonFunction::ConvertInt(_levelBean->LevelDB.showMaxCountId) : 0;
}
