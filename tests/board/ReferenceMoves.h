#pragma once
// The move search's answer worked out the slow way: every move by the rules of the swap and the
// hint, each asked of the pieces themselves, for tests to hold the search against.
#include <algorithm>
#include <string>
#include <vector>

#include "board/GameControll.h"
#include "board/PanelGame.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"

namespace board_reference {

inline bool IsSpecial(const gridControll* g) {
    return g && g->sKILL >= SKILL_VLINE;
}

struct Move {
    int bucket;
    tipGrid tip;
    bool inFront;  // a rainbow's swap goes in front of its bucket
};

// Every move in the order the scan meets it, each with its bucket.
inline std::vector<Move> Moves(GameControll& gc) {
    gc.reSetGridCheckState();
    std::vector<Move> found;
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            const GridPos from{x, y};
            gridControll* g = gc.getMapGridData(from, GRID_CENTER);
            if (!GameControll::takesSwapTouch(g)) continue;
            g->isChecked = true;
            for (GRIDDIRECTION dir : {GRID_LEFT, GRID_RIGHT, GRID_UP, GRID_DOWN}) {
                const GridPos to = GameControll::getArrountPos(from, dir);
                gridControll* n = gc.getMapGridData(to, GRID_CENTER);
                const bool partner = GameControll::takesSwapTouch(n);
                const bool rainbowSwap =
                    g->sKILL == SKILL_RAINBOW && partner && gc.isCanExchange(g, n);
                const bool specialPair = IsSpecial(g) && IsSpecial(n) && partner;
                if (!rainbowSwap && !specialPair && !gc.getMoveToPointListCol(g, to)) continue;
                int bucket = 3;
                const bool inFront = rainbowSwap && !specialPair;
                if (specialPair) {
                    bucket = 0;
                } else if (rainbowSwap) {
                    bucket = 2;
                } else {
                    const std::vector<gridControll*> group = gc.arrangementList(
                        gc.getColSameListByPos(g, to), gc.getRowSameListByPos(g, to), g);
                    if (gc.getCreateSkill(group, to) >= SKILL_VLINE) {
                        bucket = 1;
                    } else if (IsSpecial(g) || std::any_of(group.begin(), group.end(), IsSpecial)) {
                        const bool butterfly = std::any_of(
                            group.begin(), group.end(),
                            [](const gridControll* p) { return p && p->sKILL == SKILL_FIRE; });
                        const bool wanted = gc._panelGame->checkCollect(g->Id(), false);
                        bucket = butterfly && !wanted ? 4 : 2;
                    }
                }
                found.push_back({bucket, {from, to}, inFront});
            }
            g->isChecked = false;
        }
    return found;
}

// The five buckets the search fills with `moves`.
inline std::vector<std::vector<tipGrid>> Buckets(const std::vector<Move>& moves) {
    std::vector<std::vector<tipGrid>> buckets(5);
    for (const Move& m : moves) {
        std::vector<tipGrid>& b = buckets[static_cast<size_t>(m.bucket)];
        if (m.inFront)
            b.insert(b.begin(), m.tip);
        else
            b.push_back(m.tip);
    }
    return buckets;
}

// Buckets as lines of moves, for readable comparisons.
inline std::string Text(const std::vector<std::vector<tipGrid>>& buckets) {
    std::string s;
    for (size_t b = 0; b < buckets.size(); ++b) {
        s += std::to_string(b) + ":";
        for (const tipGrid& t : buckets[b]) s += " " + t.posFrom.ToString() + t.posTo.ToString();
        s += "\n";
    }
    return s;
}

}  // namespace board_reference
