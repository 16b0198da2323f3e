// The layered board: access, coordinates, map parsing and board construction.
#include <algorithm>

#include "board/BoardServices.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/GridImage_Di.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/Screen.h"
#include "engine/ui/Canvas.h"
#include "framework/CommonFunction.h"
#include "framework/DispathMethod.h"

namespace {

// Builds a level's board from its map string and keeps the stores that hold it: mapGridData for
// pieces by layer and cell, mapdi for the floor tiles. initBylevelId drives the sequence: reset,
// parse cells into pieces, lay tiles, re-roll starting matches, draw the frame, then shift and
// scale the roots. Later steps read what earlier ones stored, so the order matters. The access
// functions in the first half are the way to move pieces between cells, and the coordinate
// functions turn cells into positions with row 0 at the top.
int W() {
    return gameConstData::gridSizeW;
}
int H() {
    return gameConstData::gridSizeH;
}

// Every layer the board may name, even when fewer layer roots were built.
int StoredLayers(size_t builtLayers) {
    // A piece's layer number can then be stored even if the scene offers no root for it;
    // StorePiece depends on that when it logs a missing root and carries on.
    return std::max(static_cast<int>(builtLayers), kGridLayerCount);
}

void DestroyChildren(engine::Transform* root) {
    if (!root) return;
    for (engine::Transform* child : root->children()) engine::Object::Destroy(child->gameObject());
}

void SetRootSize(engine::Transform* root, float w, float h) {
    // Only a rect transform has a sizeDelta, so null and plain transforms are left alone.
    if (auto* rt = root && root->IsRect() ? static_cast<engine::RectTransform*>(root) : nullptr)
        rt->sizeDelta = {w, h};
}

}  // namespace

// ---------------------------------------------------------------------------- access

engine::Transform* GameControll::LayerRoot(int layer) const {
    // Layers count from 0 here. Callers must expect null, both for a number out of range and for a
    // slot whose object is gone.
    if (layer < 0 || layer >= static_cast<int>(gridLayerControl.size())) return nullptr;
    engine::GameObject* go = gridLayerControl[static_cast<size_t>(layer)].get();
    return go ? go->transform() : nullptr;
}

// Writes one cell; a null piece empties it, and a position off the board is ignored. The piece's
// own m_pos is not touched, so whoever moves a piece has to set that as well, as the two swap
// functions below do.
void GameControll::setMapGridData(gridControll* gControll, GridPos arrPos, int glayer) {
    if (isPosCrossBorder(arrPos)) return;
    // Before the first reset the store is empty; give it the whole board.
    if (mapGridData[GRID_ALBUTTOM].empty())
        mapGridData.Reset(StoredLayers(gridLayerControl.size()), W(), H());
    mapGridData.Set(arrPos, glayer, gControll);
    if (gControll && gControll->gameObject()) {
        // Swap searches rename pieces back and forth: reuse one buffer for the name.
        static thread_local std::string name;
        gridControll::CellNameInto(name, gControll->gameObject()->name(), arrPos);
        gControll->gameObject()->set_name(name);
    }
}

// Swaps two centre pieces and does nothing unless both exist. The layer argument is ignored.
void GameControll::reverSetGrid(GridPos posFrom, GridPos posTo, int /*gRIDLAYER*/) {
    gridControll* from = getMapGridData(posFrom, GRID_CENTER);
    gridControll* to = getMapGridData(posTo, GRID_CENTER);
    if (!from || !to) return;
    setMapGridData(to, posFrom, GRID_CENTER);
    setMapGridData(from, posTo, GRID_CENTER);
    from->m_pos = posTo;
    to->m_pos = posFrom;
}

void GameControll::reverSetGridWithNull(GridPos posFrom, GridPos posTo, int gRIDLAYER) {
    // Both cells are read before either is written, or the second write would copy the first back.
    // One side may be empty: a piece at (2,3) swapped with an empty (2,4) leaves (2,3) null and
    // gets m_pos (2,4).
    gridControll* from = getMapGridData(posFrom, gRIDLAYER);
    gridControll* to = getMapGridData(posTo, gRIDLAYER);
    setMapGridData(to, posFrom, gRIDLAYER);
    setMapGridData(from, posTo, gRIDLAYER);
    if (from) from->m_pos = posTo;
    if (to) to->m_pos = posFrom;
}

// Rows count downwards, so up means y - 1. The result is not checked against the edges: up from
// (3,0) gives (3,-1). An unknown direction gives (-1,-1).
GridPos GameControll::getArrountPos(GridPos pos, int direction) {
    switch (direction) {
        case GRID_UP:
            return {pos.x, pos.y - 1};
        case GRID_RIGHT:
            return {pos.x + 1, pos.y};
        case GRID_DOWN:
            return {pos.x, pos.y + 1};
        case GRID_LEFT:
            return {pos.x - 1, pos.y};
        case GRID_LEFT_DOWN:
            return {pos.x - 1, pos.y + 1};
        case GRID_RIGHT_DOWN:
            return {pos.x + 1, pos.y + 1};
        case GRID_RIGHT_UP:
            return {pos.x + 1, pos.y - 1};
        case GRID_LEFT_UP:
            return {pos.x - 1, pos.y - 1};
        default:
            return {-1, -1};
    }
}

gridControll* GameControll::getArrountGrid(GridPos pos, int direction, int glayer) const {
    // A direction outside 1 to 8 means the cell itself, unlike getArrountPos, which answers with a
    // cell off the board.
    const GridPos at = direction >= 1 && direction <= 8 ? getArrountPos(pos, direction) : pos;
    return getMapGridData(at, glayer);
}

void GameControll::createCheckerboard(GridPos pos) {
    // Only notes the cell. The tile is made later by createLightGrid, which walks this list.
    gridDiIsNotNullList.push_back(pos);
}

// ---------------------------------------------------------------------------- coordinates

engine::Vector3 GameControll::getPositionByPoint(int x, int y, float z) {
    const int w = gameConstData::GridWith, h = gameConstData::GridHeight;
    // Gives the centre of a cell, measured from the lower left corner of the board, so the row is
    // flipped. With cells of 80 by 80 and 9 rows, cell (0,0) lies at (40, 680) and (0,8) at (40,
    // 40). The halves are whole-number divisions.
    return {static_cast<float>(x * w + w / 2), static_cast<float>((H() - y) * h - h / 2), z};
}

engine::Vector3 GameControll::getPositionByPointOfParentGg(int x, int y, float /*z*/) const {
    const engine::Vector3 local = getPositionByPoint(x, y, 0);
    // Goes through the tile root, so the shift and scale given to the board are included. The z
    // argument is ignored, and without a root the local position is returned unchanged.
    return bgParentTran ? bgParentTran->TransformPoint(local) : local;
}

engine::Vector3 GameControll::getWordPositionByPoint(int x, int y, float z) const {
    return getPositionByPointOfParentGg(x, y, z);
}

// The way back from a position measured from the lower left corner. With 80-high cells and 9 rows,
// y = 680 gives 680 / 80 = 8.5, cut to 8, hence row 0. The result can lie outside the board.
GridPos GameControll::GetGridPosFromPosition(engine::Vector2 pos) {
    const int x = static_cast<int>(pos.x) / gameConstData::GridWith;
    const int row = static_cast<int>(pos.y / static_cast<float>(gameConstData::GridHeight));
    return {x, (H() - 1) - std::abs(row)};
}

// ---------------------------------------------------------------------------- construction

void GameControll::reSetMapGridData() {
    const float w = static_cast<float>(W() * gameConstData::GridWith);
    const float h = static_cast<float>(H() * gameConstData::GridHeight);
    // Cell positions start at the lower left corner, so moving each root by half the board puts
    // the board's middle on the parent's origin.
    const engine::Vector3 corner{-w / 2, -h / 2, 0};
    std::vector<engine::Transform*> roots;
    if (bgParentTran) roots.push_back(bgParentTran.get());
    for (size_t i = 0; i < gridLayerControl.size(); ++i)
        if (engine::Transform* root = LayerRoot(static_cast<int>(i))) roots.push_back(root);
    for (engine::Transform* root : roots) {
        SetRootSize(root, w, h);
        // This also undoes the last level's shift. resetGridParentPosition adds to the current
        // position, so without this line the shifts would pile up from level to level.
        root->set_localPosition(corner);
    }
    // The stores are emptied before the objects are destroyed, so no cell still points at a piece
    // that is going away.
    mapGridData.clear();
    mapdi.clear();
    gridDiIsNotNullList.clear();
    for (engine::Transform* root : roots) DestroyChildren(root);
    mapGridData.Reset(StoredLayers(gridLayerControl.size()), W(), H());
    mapdi.assign(static_cast<size_t>(W() * H()), nullptr);
}

void GameControll::initBylevelId(std::string_view mapData) {
    reSetMapGridData();
    const std::vector<std::string> entries = CommonFunction::SplitFromStringList(mapData, ",");

    // The cells with a tile give the board's extent.
    std::vector<GridPos> statusCells;
    for (int x = 0; x < W(); ++x) {
        for (int y = 0; y < H(); ++y) {
            // The map string runs row by row: with 9 columns, cell (2,1) is entry 11. A string
            // that is too short leaves its remaining cells at "-2".
            const size_t index = static_cast<size_t>(y * W() + x);
            std::string entry = index < entries.size() ? entries[index] : "-2";
            const std::vector<std::string> keys = CommonFunction::SplitFromStringList(entry, "_");
            // One "-2" among the joined keys overrides the others, so "5_-2" is treated as plain
            // "-2".
            if (std::find(keys.begin(), keys.end(), "-2") != keys.end()) entry = "-2";
            if (entry == "-2") {
                ParseGird(x, y, entry, SKILL_NORMAL);
                continue;
            }
            // Cells marked "-2" or "-3" get no floor tile and do not count towards the board's
            // extent, yet both still go through ParseGird.
            if (entry != "-3") {
                createCheckerboard({x, y});
                statusCells.push_back({x, y});
            }
            ParseGird(x, y, entry, SKILL_NORMAL);
        }
    }

    createLightGrid(true);
    createLightGrid(false);
    // Has to wait until all cells are parsed, because the match test compares a piece with its
    // neighbours.
    noElimateInstart();

    // The starting values are deliberately inside out. With no tiles at all maxX stays below minX
    // and both sizes become 0; with tiles in columns 1 to 7 the width is 7 - 1 + 1 = 7.
    int minX = W(), maxX = -1, minY = H(), maxY = -1;
    for (GridPos p : statusCells) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int height = maxY >= minY ? maxY - minY + 1 : 0;
    const int width = maxX >= minX ? maxX - minX + 1 : 0;
    for (int y = 0; y < H(); ++y)
        for (int x = 0; x < W(); ++x)
            if (gridControll* piece = getMapGridData({x, y}, GRID_CENTER)) piece->reSetGridIndex();

    // Comes after both tile passes, since a neighbour of the other shade that was not laid yet
    // would look like an edge.
    createGridFrame();
    middlePos = getPositionByPoint(width / 2, height / 2, 0);
    resetGridParentPosition(width, height);

    // The same scale goes to the shared data, the board and the effect layer, so effects keep the
    // size and place of the cells under them.
    if (gameConstData* data = gameConstData::i.get()) data->currentScale = gridBgScale;
    const engine::Vector3 scale{gridBgScale, gridBgScale, gridBgScale};
    if (scaleTran) scaleTran->set_localScale(scale);
    if (BoardServices::LayerEffect) BoardServices::LayerEffect->set_localScale(scale);
}

void GameControll::ParseGird(int i, int j, std::string_view strG, SKILL_TYPE createKill) {
    const std::vector<std::string> keys = CommonFunction::SplitFromStringList(strG, "_");
    // The flag passed on matters for "-1" alone: as the only key it empties the centre cell, while
    // joined with others it leaves the centre as it is.
    if (keys.size() == 1) {
        CreateGirdByStr(i, j, keys[0], true, createKill);
        return;
    }
    for (const std::string& key : keys) CreateGirdByStr(i, j, key, false, createKill);
}

void GameControll::StorePiece(gridControll* piece, GridPos pos) {
    // The kind's layerIndex counts from 1 and the stores from 0. The piece must already have its
    // elimateGridInfo, which CreateGirdByStr checks before coming here.
    const int layer = piece->elimateGridInfo->layerIndex - 1;
    if (engine::Transform* root = LayerRoot(layer)) {
        piece->transform()->SetParent(root, false);
        piece->transform()->set_localPosition(getPositionByPoint(pos.x, pos.y, 0));
    } else {
        engine::Log::Warning("GameControll: the scene has no layer root " + std::to_string(layer) +
                             " for element " + std::to_string(piece->Id()));
    }
    // One piece per cell and layer: the former holder is destroyed before its slot is overwritten,
    // since afterwards the store could no longer find it.
    if (gridControll* old = getMapGridData(pos, layer); old && old != piece)
        engine::Object::Destroy(old->gameObject());
    setMapGridData(piece, pos, layer);
    piece->reSetGridIndex();
}

gridControll* GameControll::CreateGirdByStr(int i, int j, std::string_view strG, bool _isCenter,
                                            SKILL_TYPE creteType) {
    const GridPos pos{i, j};
    if (strG == "-1") {
        if (_isCenter) setMapGridData(nullptr, pos, GRID_CENTER);
        return nullptr;
    }
    // A "0" never replaces a centre piece that is already there; it creates one only in an empty
    // centre cell.
    if (strG == "0" && getMapGridData(pos, GRID_CENTER)) return nullptr;

    engine::GameObject* go = EffectManager::NewInstance("GridPrefab", parentTran.get());
    if (!go) return nullptr;
    go->transform()->set_localPosition(getPositionByPoint(i, j, 0));
    gridControll* piece = go->GetComponent<gridControll>();
    if (!piece) {
        engine::Log::Error("GameControll: the template GridPrefab carries no gridControll");
        engine::Object::DestroyImmediate(go);
        return nullptr;
    }
    piece->initByKey(strG, i, j, GRID_CENTER, creteType);
    if (!piece->elimateGridInfo) {
        // A piece without a kind never reaches the board; the cell keeps what it had.
        engine::Object::DestroyImmediate(go);
        return nullptr;
    }
    StorePiece(piece, pos);
    // Moves the view half a cell right and down, onto the corner shared by four cells: with 80 by
    // 80 cells, (40, 680) becomes (80, 640). It has to follow StorePiece, which sets the position
    // itself. The stored cell does not change.
    if (piece->isMainDogg) {
        engine::Vector3 p = piece->transform()->localPosition();
        piece->transform()->set_localPosition(
            {p.x + static_cast<float>(gameConstData::GridWith) / 2,
             p.y - static_cast<float>(gameConstData::GridHeight) / 2, p.z});
    }
    return piece;
}

void GameControll::createLightGrid(bool isLight) {
    const char* name = isLight ? "ligthButtomGrid" : "darkButtomGrid";
    for (GridPos pos : gridDiIsNotNullList) {
        // A cell listed twice gets one tile, because the second visit finds the first.
        if (getGridFrame(pos)) continue;
        // Makes the chequered pattern: (2,3) adds up to 5, odd, and is light; (2,2) is even and
        // dark. Two calls, one per shade, cover the board.
        const bool odd = (pos.x + pos.y) % 2 != 0;
        if (odd != isLight) continue;
        engine::GameObject* go = EffectManager::NewInstance(name, bgParentTran.get());
        if (!go) continue;
        go->transform()->set_localPosition(getPositionByPoint(pos.x, pos.y, 0));
        go->set_name(gridControll::CellName(go->name(), pos));
        GridImage_Di* tile = go->GetComponent<GridImage_Di>();
        if (!tile) tile = go->AddComponent<GridImage_Di>();
        // Tiles are stored column by column, unlike the map string: with 9 rows, cell (2,3) is
        // slot 2 * 9 + 3 = 21.
        if (const size_t at = static_cast<size_t>(pos.x * H() + pos.y); at < mapdi.size())
            mapdi[at] = tile;
    }
}

void GameControll::createGridFrame() {
    auto hasTile = [this](GridPos p) { return getGridFrame(p) != nullptr; };
    for (int x = 0; x < W(); ++x) {
        for (int y = 0; y < H(); ++y) {
            GridImage_Di* tile = getGridFrame({x, y});
            if (!tile) continue;
            // Starts from no frame at all, as the pieces below are only ever added.
            tile->hiddenAllFrame();
            struct SideRule {
                GridPos side;   // the neighbour of this side
                int sideDir;    // its edge piece
                GridPos s;      // the side cell of the corner
                GridPos c;      // the diagonal cell
                int cornerDir;  // the corner piece
            };
            // Each side also owns the corner at its clockwise end, so no corner of a tile is
            // handled twice.
            const SideRule rules[] = {
                {{x, y - 1}, GRID_UP, {x + 1, y}, {x + 1, y - 1}, GRID_RIGHT_UP},
                {{x, y + 1}, GRID_DOWN, {x - 1, y}, {x - 1, y + 1}, GRID_LEFT_DOWN},
                {{x - 1, y}, GRID_LEFT, {x, y - 1}, {x - 1, y - 1}, GRID_LEFT_UP},
                {{x + 1, y}, GRID_RIGHT, {x, y + 1}, {x + 1, y + 1}, GRID_RIGHT_DOWN},
            };
            for (const SideRule& r : rules) {
                // With a neighbour on this side both edge and corner are skipped. Take (2,2) above
                // (2,3) with nothing around: (2,3) draws no corner at its upper right, and the
                // right side of (2,2) closes the joint.
                if (hasTile(r.side)) continue;
                tile->addFrame(r.sideDir, false, false);
                const bool sHas = hasTile(r.s), cHas = hasTile(r.c);
                // Three cases for an open side. Nothing beside or diagonal: an outer corner. A
                // diagonal tile: the frame turns inwards. A side tile alone: the straight edge
                // runs on, as for the right side of (2,2) above.
                if (!sHas && !cHas) {
                    tile->addFrame(r.cornerDir, true, true);
                } else if (cHas) {
                    tile->addFrame(r.cornerDir, false, true);
                } else {
                    tile->addFrame(r.sideDir, false, true);
                }
            }
        }
    }
}

void GameControll::resetGridParentPosition(int width, int height) {
    const bool tall = IsTallScreen();
    float b = 0;
    if (tall) {
        const float sh = static_cast<float>(engine::Screen::height());
        const float sw = static_cast<float>(engine::Screen::width());
        // The screen part lies between -70 and -20. A screen of 1080 by 2400 gives (2400 - 2000) /
        // -50 = -8, less 20 is -28, before the row term is added.
        b = std::clamp((sh - 900.f * sh / sw) / -50.f, -50.f, 0.f) - 20.f +
            static_cast<float>(gameConstData::GridHeight * (height - 9) / 2);
    }
    // Nine by nine is the size that needs no shift for its cells. With 80-wide cells, a board 7
    // columns wide moves right by 80 * 2 / 2 = 80.
    const engine::Vector3 offset{
        static_cast<float>(gameConstData::GridWith * (9 - width) / 2),
        b + static_cast<float>(gameConstData::GridHeight * (height - 9) / 2), 0};
    std::vector<engine::Transform*> roots;
    if (bgParentTran) roots.push_back(bgParentTran.get());
    for (size_t i = 0; i < gridLayerControl.size(); ++i)
        if (engine::Transform* root = LayerRoot(static_cast<int>(i))) roots.push_back(root);
    for (engine::Transform* root : roots) root->set_localPosition(root->localPosition() + offset);

    if (!tall) {
        DispathMethod::dispathEvent("FollowChessboardOffsetFollowOffset", -120.f);
        DispathMethod::dispathEvent("FollowChessboardOffsetFollowOffsetBottomGrid", 200.f);
        return;
    }
    DispathMethod::dispathEvent("FollowChessboardOffsetFollowOffset", b);
    // Boards of nine rows or more send just the first event on a tall screen.
    if (height < 9)
        DispathMethod::dispathEvent(
            "FollowChessboardOffsetFollowOffsetBottomGrid",
            b + static_cast<float>(gameConstData::GridHeight * (9 - height) / 2));
}

// ---------------------------------------------------------------------------- re-roll

void GameControll::noElimateInstart() {
    for (int x = 0; x < W(); ++x) {
        for (int y = 0; y < H(); ++y) {
            gridControll* piece = getMapGridData({x, y}, GRID_CENTER);
            // Only base pieces that were rolled at random may change; those fixed by the map stay,
            // even if they match.
            if (!piece || !piece->isBaseGrid() || !piece->getIsrandomCreate()) continue;
            // Counter and tried kinds are members shared by all cells, so both start anew for each
            // one.
            elimateRandomCount = 0;
            canEliamateList.clear();
            checkAfteRandom({x, y});
        }
    }
}

void GameControll::checkAfteRandom(GridPos tempPos) {
    // Counting from 0, this allows 11 rounds. The limit ends the search where no kind fits, and
    // the cell then keeps its last roll, matching or not.
    while (elimateRandomCount <= 10) {
        ++elimateRandomCount;
        gridControll* piece = getMapGridData(tempPos, GRID_CENTER);
        // The new kind from the last round is tested here, so the usual way out is a piece that no
        // longer matches its neighbours.
        if (!piece || !checkGridIsSameBy(tempPos, piece->Id())) return;
        canEliamateList.push_back(piece->Id());
        std::vector<int> candidates;
        for (const dropPercent& row : dropList) {
            // drop_percent only decides whether a kind may appear at all; its size does not weigh
            // the draw.
            if (row.drop_percent == 0) continue;
            for (int tried : canEliamateList)
                if (row.g_id != tried) candidates.push_back(row.g_id);
        }
        const int next = candidates.empty() ? getCreateGridRandomId()
                                            : candidates[static_cast<size_t>(engine::Random::Range(
                                                  0, static_cast<int>(candidates.size())))];
        piece->reSetGridInfo(next);
    }
}
