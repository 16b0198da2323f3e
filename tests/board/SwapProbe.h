#pragma once
// Which swaps of neighbouring pieces the board would accept, asked without playing them: both
// pieces must take a touch; a pair of specials or a rainbow with any piece must not be refused;
// any other pair must, on the exchanged board, make one of the two match lists the swap
// resolves hold two or more pieces. The board is left exactly as found.
#include <utility>
#include <vector>

#include "board/GameControll.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"

namespace board_probe {

using Edge = std::pair<GridPos, GridPos>;

// Mirrors the decision of an accepted swap: for a plain pair, the runs and match lists of the board
// itself, with the marks the swap sets while it computes them.
inline bool SwapMakesMatch(GameControll& gc, GridPos a, GridPos b) {
    gridControll* f = gc.getMapGridData(a, GRID_CENTER);
    gridControll* s = gc.getMapGridData(b, GRID_CENTER);
    if (!GameControll::takesSwapTouch(f) || !GameControll::takesSwapTouch(s)) return false;
    // Two specials, or a rainbow with anything, fire as a combo unless the pair is refused.
    if ((f->sKILL > SKILL_NORMAL && s->sKILL > SKILL_NORMAL) || f->sKILL == SKILL_RAINBOW ||
        s->sKILL == SKILL_RAINBOW)
        return gc.isCanExchange(f, s);
    gc.reverSetGrid(a, b, GRID_CENTER);
    f->willBeClearn = s->willBeClearn = true;
    const std::vector<gridControll*> lf =
        gc.arrangementList(gc.getColSameList(f), gc.getRowSameList(f), f);
    GameControll::setGridWillBeClearn(lf);
    const std::vector<gridControll*> ls =
        gc.arrangementList(gc.getColSameList(s), gc.getRowSameList(s), s);
    const bool accepted = lf.size() >= 2 || ls.size() >= 2;
    // Run members and square corners are taken only while unmarked.
    for (gridControll* p : lf) p->willBeClearn = false;
    f->willBeClearn = s->willBeClearn = false;
    gc.reverSetGrid(a, b, GRID_CENTER);
    return accepted;
}

// Every accepted swap, each pair once with the upper or left cell first, in the board's scan
// order (columns from the left, each from the top).
inline std::vector<Edge> ValidSwaps(GameControll& gc) {
    std::vector<Edge> out;
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y)
            for (GridPos n : {GridPos{x, y + 1}, GridPos{x + 1, y}})
                if (!GameControll::isPosCrossBorder(n) && SwapMakesMatch(gc, {x, y}, n))
                    out.push_back({{x, y}, n});
    return out;
}

}  // namespace board_probe
