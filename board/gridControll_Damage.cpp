// Damage a clearing piece passes on: side hits to the four neighbours (by colour for matches,
// by blast for specials), the hit on the floor under it, and the obstacle steps the board runs
// when a piece leaves a cell (terrain growth, popsicle collection).
#include <array>

#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/gridControll.h"
#include "engine/core/Log.h"

namespace {

// Accepts null, so callers can pass the content of an empty slot directly.
bool TakesClears(const gridControll* p) {
    return p && p->elimateGridInfo && p->elimateGridInfo->beEliminated;
}

// These causes look for targets through CheckAroundElimate; the rest use skillPanxiao, which
// searches more layers and asks for the skillPangxiao flag.
bool PassesColourDamage(ELIMATE_TYPE cause) {
    return cause == ELIMATE_NORMAL || cause == ELIMATE_ITEM3 || cause == ELIMATE_RAINBOOM ||
           cause == ELIMATE_DOUBLERAINBOOM;
}

// Relies on the enum order: an id placed between ID_HLINE and ID_FIRE counts as special too.
bool IsSpecialElement(int id) {
    return (id >= GRID_ID::ID_HLINE && id <= GRID_ID::ID_FIRE) || id == GRID_ID::ID_RAINBOOM;
}

}  // namespace

// ---------------------------------------------------------------------------- the piece

std::vector<int> gridControll::getPanxiaoDirection() const {
    return {GRID_UP, GRID_RIGHT, GRID_DOWN, GRID_LEFT};
}

void gridControll::checkAdjacentElimate() {
    if (!elimateGridInfo) return;
    // A special damages its neighbours from whatever layer it is on, an ordinary piece just from
    // the centre and if it can be matched. The hit downwards is decided separately, so one piece
    // can do both.
    if ((gridLayer == GRID_CENTER && elimateGridInfo->isCanElimate) || IsSpecialElement(Id()))
        DoElimateAround();
    if (elimateGridInfo->isRemoveBottom) DoElimateDown();
}

void gridControll::DoElimateAround() {
    GameControll* gc = GameControll::m_instance.get();
    if (!gc) return;
    if (PassesColourDamage(eliType))
        gc->CheckAroundElimate(m_pos, Id());
    else
        skillPanxiao();
}

void gridControll::skillPanxiao() {
    GameControll* gc = GameControll::m_instance.get();
    if (!gc) return;
    static constexpr std::array<GRIDLAYER, 5> kLayers = {GRID_LAYER7, GRID_LAYER6, GRID_ALTOP,
                                                         GRID_TOP, GRID_CENTER};
    const int id = Id();
    for (int dir : getPanxiaoDirection()) {
        const GridPos cell = GameControll::getArrountPos(m_pos, dir);
        gridControll* target = nullptr;
        // The layers are searched from the top down and the first that accepts a blast is taken.
        // Layers that do not accept one are passed over and do not shield what lies below.
        for (GRIDLAYER layer : kLayers) {
            gridControll* p = gc->getMapGridData(cell, layer);
            if (TakesClears(p) && p->elimateGridInfo->skillPangxiao) {
                target = p;
                break;
            }
        }
        // The target is chosen before its state is checked, so one that is already clearing
        // absorbs the blast and lower layers stay untouched.
        if (target && target->isNormal()) target->ElimateByAround(id);
    }
}

void gridControll::ElimateByAround(int _id) {
    if (!elimateGridInfo || !elimateGridInfo->IsPangxiao) return;
    // An empty list accepts any id, except for kinds with typeExt 2, which ignore the hit.
    if (aroundTypeList.empty()) {
        if (elimateGridInfo->typeExt != 2) HitBlood(true);
        return;
    }
    // Copied: a hit may rebuild the piece.
    const std::vector<int> colours = aroundTypeList;
    // Each matching entry lands its own hit: with the list {2, 5, 5}, id 5 hits twice and id 3 not
    // at all.
    for (int colour : colours)
        if (colour == _id) HitBlood(true);
}

// The floor is hit directly, without the colour test in ElimateByAround. Comparing with this keeps
// a piece that is itself on the bottom layer from hitting itself.
void gridControll::DoElimateDown() {
    gridControll* bottom = Neighbour(GRID_BUTTOM);
    if (bottom && bottom != this && bottom->isNormal() && TakesClears(bottom))
        bottom->HitBlood(false);
}

// ---------------------------------------------------------------------------- the board

void GameControll::CheckAroundElimate(GridPos pos, int id) {
    // An empty centre passes no damage on, so the cleared piece must still hold its slot when this
    // runs.
    gridControll* centre = getMapGridData(pos, GRID_CENTER);
    if (!centre) return;
    for (int dir : centre->getPanxiaoDirection()) {
        const GridPos cell = getArrountPos(pos, dir);
        gridControll* altop = getMapGridData(cell, GRID_ALTOP);
        gridControll* top = getMapGridData(cell, GRID_TOP);
        // GRID_ALTOP outranks GRID_TOP. The chosen cover shields the cell even if ElimateByAround
        // then ignores the id.
        gridControll* cover = TakesClears(altop) ? altop : (TakesClears(top) ? top : nullptr);
        if (cover) {
            // A cover already clearing shields the layers under it.
            if (cover->isNormal()) cover->ElimateByAround(id);
            continue;
        }
        gridControll* piece = getMapGridData(cell, GRID_CENTER);
        if (piece && piece->isNormal() && TakesClears(piece)) piece->ElimateByAround(id);
    }
}

void GameControll::CreateTerrain(GridPos pos, int /*gridDirection*/) {
    // Anything on GRID_TOP of the cell stops the growth.
    if (getMapGridData(pos, GRID_TOP)) return;
    gridControll* terrain = getMapGridData(pos, GRID_ALTOP);
    if (!terrain || terrain->Id() != GRID_ID::Id_EXTENDED_TERRAIN) return;
    int dir = 0;
    if (terrain->m_nType == 2)
        dir = GRID_UP;
    else if (terrain->m_nType == 1)
        dir = GRID_DOWN;
    if (dir == 0) return;
    const GridPos target = getArrountPos(pos, dir);
    // Terrain grows just into a cell that lies within the borders and has no grid frame yet.
    if (isPosCrossBorder(target) || getGridFrame(target)) return;

    createCheckerboard(target);
    // The two GRID_ALTOP slots are swapped. The target's occupant is read before the slot is
    // overwritten, or it would be lost; if there is none, the old slot becomes empty.
    gridControll* displaced = getMapGridData(target, GRID_ALTOP);
    setMapGridData(displaced, pos, GRID_ALTOP);
    if (displaced) displaced->m_pos = pos;
    setMapGridData(terrain, target, GRID_ALTOP);
    terrain->m_pos = target;
    if (gridControll* centre = getMapGridData(target, GRID_CENTER)) {
        setMapGridData(nullptr, target, GRID_CENTER);
        centre->HandBackView();
        engine::Object::Destroy(centre->gameObject());
    }
    terrain->transform()->set_localPosition(getPositionByPoint(target.x, target.y, 0));
    // Needs the terrain already stored at the target, because it is looked up there. The lights
    // and frame are rebuilt afterwards, once the layout is settled.
    afterCreateTerrain(target, dir);
    createLightGrid(true);
    createLightGrid(false);
    createGridFrame();
}

void GameControll::afterCreateTerrain(GridPos pos, int gridDirection) {
    const GridPos next = getArrountPos(pos, gridDirection);
    // Looks one cell further with the same two tests that would stop the next growth. While the
    // terrain can still grow it stays; otherwise it is removed and counted off.
    if (!isPosCrossBorder(next) && !getGridFrame(next)) return;
    gridControll* terrain = getMapGridData(pos, GRID_ALTOP);
    if (!terrain || terrain->Id() != GRID_ID::Id_EXTENDED_TERRAIN) return;
    // The terrain has reached the board.
    setMapGridData(nullptr, pos, GRID_ALTOP);
    terrain->HandBackView();
    updateBoardCount(terrain->Id(), -1);
    engine::Object::Destroy(terrain->gameObject());
}

void GameControll::checkPopClearn(GridPos tempPos) {
    gridControll* main = getMapGridData(tempPos, GRID_ALBUTTOM);
    if (!main || !main->isNormal() || !main->isDoggMian() || !main->isPopsicleCanElimate()) return;
    const int x = tempPos.x, y = tempPos.y;
    std::vector<GridPos> others;
    // The offsets start at the main cell. Type 4 covers two columns and three rows: from (2, 3) it
    // reaches to (3, 5). Type 5 is three wide and two high.
    switch (main->getPOPSICLEType()) {
        case 1:
            break;
        case 2:
            others = {{x, y + 1}};
            break;
        case 3:
            others = {{x + 1, y}};
            break;
        case 4:
            others = {{x + 1, y}, {x, y + 1}, {x + 1, y + 1}, {x, y + 2}, {x + 1, y + 2}};
            break;
        case 5:
            others = {{x + 1, y}, {x, y + 1}, {x + 1, y + 1}, {x + 2, y}, {x + 2, y + 1}};
            break;
        default:
            return;
    }
    // One part that is not ready stops the whole collection. The clear is then started on the main
    // piece alone.
    for (GridPos cell : others) {
        gridControll* part = getMapGridData(cell, GRID_ALBUTTOM);
        if (!part || !part->isPopsicleCanElimate()) return;
    }
    main->setWillBeClearn(true);
    main->clearnSelfObj(ELIMATE_NORMAL, false);
}
