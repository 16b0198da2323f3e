// The move search with its five priority buckets, and the hint that nudges the two pieces of
// the best move towards each other while the HUD's finger slides over them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "board/GameControll.h"
#include "board/PanelGame.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr int kBucketCount = 5;
constexpr float kTipStep = 8.f;
constexpr float kTipMoveSeconds = 0.4f;
constexpr int kTipMoves = 14;

bool IsSpecial(const gridControll* g) {
    return g && g->sKILL >= SKILL_VLINE;
}

// A piece the runs of the move search count: it would join g's line after the swap.
bool JoinsRun(const gridControll* p, const gridControll* g) {
    return p && p->gridLayer == GRID_CENTER && !p->isChecked && p->isCanGetToElimate() &&
           p->isNormal() && p->Id() == g->Id();
}

// What the move search asks of each cell, read from the pieces once per search and only for
// the cells it reaches: an early answer looks at a few columns, not the whole board.
class MoveBoard {
  public:
    struct Cell {
        gridControll* piece = nullptr;
        int id = 0;
        bool touch = false;   // a drag can start or end here
        bool join = false;    // would join a run of its colour (the mover aside)
        bool corner = false;  // may close a square
        bool special = false;
        bool rainbow = false;
    };

    explicit MoveBoard(const GameControll& gc)
        : gc_(gc), w_(gameConstData::gridSizeW), h_(gameConstData::gridSizeH) {
        const size_t n = static_cast<size_t>(std::max(0, w_) * std::max(0, h_));
        if (Stamps().size() != n) {
            Stamps().assign(n, 0);
            Cells().resize(n);
        }
        // A new stamp forgets every cell of the last search without clearing them.
        if (++Generation() == 0) {
            std::fill(Stamps().begin(), Stamps().end(), 0u);
            Generation() = 1;
        }
        stamp_ = Generation();
    }

    // The cell's piece as the search sees it; null off the board or on an empty cell.
    const Cell* At(GridPos c) const {
        if (GameControll::isPosCrossBorder(c) || c.x >= w_ || c.y >= h_) return nullptr;
        const size_t i = static_cast<size_t>(c.x * h_ + c.y);
        Cell& cell = Cells()[i];
        if (Stamps()[i] != stamp_) {
            Stamps()[i] = stamp_;
            Read(cell, gc_.getMapGridData(c, GRID_CENTER));
        }
        return cell.piece ? &cell : nullptr;
    }

    // Whether the piece of colour `id` moved from `from` onto `to` lines up three or closes a
    // square there, counting the runs around `to` without the mover itself.
    bool MakesLine(GridPos from, GridPos to, int id) const {
        auto joins = [&](GridPos c) {
            if (c == from) return false;
            const Cell* k = At(c);
            return k && k->join && k->id == id;
        };
        auto run = [&](int dx, int dy) {
            int n = 0;
            for (GridPos c{to.x + dx, to.y + dy}; joins(c); c = {c.x + dx, c.y + dy}) ++n;
            return n;
        };
        const int left = run(-1, 0), right = run(1, 0);
        const int row = left + right;
        const int up = run(0, -1), down = run(0, 1);
        const int col = up + down;
        if (row >= 2 || col >= 2) return true;
        if (row < 1 || col != 1) return false;
        const struct {
            bool ok;
            GridPos cell;
        } corners[] = {
            {up && left, {to.x - 1, to.y - 1}},
            {up && right, {to.x + 1, to.y - 1}},
            {down && left, {to.x - 1, to.y + 1}},
            {down && right, {to.x + 1, to.y + 1}},
        };
        for (const auto& c : corners) {
            if (!c.ok) continue;
            const Cell* k = At(c.cell);
            if (k && k->corner && k->id == id) return true;
        }
        return false;
    }

  private:
    static void Read(Cell& cell, gridControll* p) {
        cell.piece = p;
        if (!p) return;
        cell.id = p->Id();
        cell.touch = GameControll::takesSwapTouch(p);
        const bool normal = p->isNormal();
        cell.join = p->gridLayer == GRID_CENTER && p->isCanGetToElimate() && normal;
        cell.corner = normal && !p->CheckTopStopElimate();
        cell.special = IsSpecial(p);
        cell.rainbow = p->sKILL == SKILL_RAINBOW;
    }

    static std::vector<Cell>& Cells() {
        thread_local std::vector<Cell> cells;
        return cells;
    }
    static std::vector<uint32_t>& Stamps() {
        thread_local std::vector<uint32_t> stamps;
        return stamps;
    }
    static uint32_t& Generation() {
        thread_local uint32_t generation = 0;
        return generation;
    }

    const GameControll& gc_;
    int w_;
    int h_;
    uint32_t stamp_ = 0;
};

void ResetHintedPiece(gridControll* g) {
    engine::Transform* t = g->transform();
    engine::Tweens::Kill(t);
    const engine::Vector3 cell = GameControll::getPositionByPoint(g->m_pos.x, g->m_pos.y, 0);
    t->set_localPosition({cell.x, cell.y, t->localPosition().z});
    t->set_localScale(engine::Vector3::one());
    g->willBeClearn = false;
}

}  // namespace

std::vector<gridControll*> GameControll::getRowSameListByPos(gridControll* gControl,
                                                             GridPos posTo) const {
    std::vector<gridControll*> run;
    if (!gControl) return run;
    for (int step : {-1, 1})
        for (int x = posTo.x + step;; x += step) {
            gridControll* p = getMapGridData({x, posTo.y}, GRID_CENTER);
            if (!JoinsRun(p, gControl)) break;
            run.push_back(p);
        }
    return run;
}

std::vector<gridControll*> GameControll::getColSameListByPos(gridControll* gControl,
                                                             GridPos posTo) const {
    std::vector<gridControll*> run;
    if (!gControl) return run;
    for (int step : {-1, 1})
        for (int y = posTo.y + step;; y += step) {
            gridControll* p = getMapGridData({posTo.x, y}, GRID_CENTER);
            if (!JoinsRun(p, gControl)) break;
            run.push_back(p);
        }
    return run;
}

bool GameControll::getMoveToPointListCol(gridControll* gControl, GridPos pos) const {
    if (!gControl || isPosCrossBorder(pos)) return false;
    if (!takesSwapTouch(getMapGridData(pos, GRID_CENTER))) return false;
    const std::vector<gridControll*> row = getRowSameListByPos(gControl, pos);
    const std::vector<gridControll*> col = getColSameListByPos(gControl, pos);
    if (row.size() >= 2 || col.size() >= 2) return true;
    if (!row.empty() && col.size() == 1)
        return !isPosCrossBorder(canCreateAircraft(col, row, pos, gControl->Id()));
    return false;
}

bool GameControll::clearnTipWithPriority(bool refresAtonce, bool isRandomTip) {
    reSetGridCheckState();
    tipPosPriority.assign(kBucketCount, {});
    tipPosDirections = {GRID_LEFT, GRID_RIGHT, GRID_UP, GRID_DOWN};
    const bool found = searchMoves(refresAtonce);
    if (refresAtonce) return found;

    for (const std::vector<tipGrid>& bucket : tipPosPriority) {
        if (bucket.empty()) continue;
        const size_t index = isRandomTip ? 0 : std::min<size_t>(11, bucket.size() - 1);
        const tipGrid tip = bucket[index];
        tipAnimation(tip.posFrom, tip.posTo);
        return true;
    }
    refreshGrid();
    return false;
}

bool GameControll::searchMoves(bool firstOnly) {
    MoveBoard board(*this);
    for (int x = 0; x < gameConstData::gridSizeW; ++x) {
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            const GridPos from{x, y};
            const MoveBoard::Cell* gc = board.At(from);
            // Only what a drag can start: a piece still moving, clearing or reserved by a
            // running clear is no move, and neither is a pair with one.
            if (!gc || !gc->touch) continue;
            gridControll* g = gc->piece;
            g->isChecked = true;  // g must not count itself in the runs
            for (GRIDDIRECTION dir : tipPosDirections) {
                const GridPos to = getArrountPos(from, dir);
                const MoveBoard::Cell* nc = board.At(to);
                const bool partner = nc && nc->touch;
                gridControll* n = nc ? nc->piece : nullptr;
                // The swap refuses a rainbow with a plain piece that cannot match (a trophy,
                // a colourless rocket): that pair is no move.
                const bool rainbowSwap = gc->rainbow && partner && isCanExchange(g, n);
                // A special under ice is no partner, and a board whose only pairs are such
                // is reshuffled.
                const bool specialPair = gc->special && nc && nc->special && partner;
                if (!rainbowSwap && !specialPair && !(partner && board.MakesLine(from, to, gc->id)))
                    continue;
                if (firstOnly) {
                    // The caller asks only whether there is a move; the bucket is filled as the
                    // full search would, since callers may look at it.
                    classifyMove(g, from, to, specialPair, rainbowSwap);
                    g->isChecked = false;
                    return true;
                }
                classifyMove(g, from, to, specialPair, rainbowSwap);
            }
            g->isChecked = false;
        }
    }
    return false;
}

void GameControll::classifyMove(gridControll* g, GridPos from, GridPos to, bool specialPair,
                                bool rainbowSwap) {
    const tipGrid tip{from, to};
    if (specialPair) {
        tipPosPriority[0].push_back(tip);
    } else if (rainbowSwap) {
        tipPosPriority[2].insert(tipPosPriority[2].begin(), tip);
    } else {
        const std::vector<gridControll*> group =
            arrangementList(getColSameListByPos(g, to), getRowSameListByPos(g, to), g);
        if (getCreateSkill(group, to) >= SKILL_VLINE) {
            tipPosPriority[1].push_back(tip);
        } else if (IsSpecial(g) || std::any_of(group.begin(), group.end(), IsSpecial)) {
            const bool butterfly =
                std::any_of(group.begin(), group.end(),
                            [](const gridControll* p) { return p && p->sKILL == SKILL_FIRE; });
            PanelGame* hud = _panelGame.get();
            const bool wanted = hud && hud->checkCollect(g->Id(), false);
            tipPosPriority[butterfly && !wanted ? 4 : 2].push_back(tip);
        } else {
            tipPosPriority[3].push_back(tip);
        }
    }
}

bool GameControll::hasMove() const {
    MoveBoard board(*this);
    static constexpr GRIDDIRECTION kDirections[] = {GRID_LEFT, GRID_RIGHT, GRID_UP, GRID_DOWN};
    for (int x = 0; x < gameConstData::gridSizeW; ++x) {
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            const GridPos from{x, y};
            const MoveBoard::Cell* gc = board.At(from);
            if (!gc || !gc->touch) continue;
            for (GRIDDIRECTION dir : kDirections) {
                const GridPos to = getArrountPos(from, dir);
                const MoveBoard::Cell* nc = board.At(to);
                if (!nc || !nc->touch) continue;
                if (gc->special && nc->special) return true;
                if (gc->rainbow && isCanExchange(gc->piece, nc->piece)) return true;
                if (board.MakesLine(from, to, gc->id)) return true;
            }
        }
    }
    return false;
}

bool GameControll::clearnTip(bool refresAtonce, bool isRandomTip) {
    return clearnTipWithPriority(refresAtonce, isRandomTip);
}

void GameControll::tipAnimation(GridPos posFrom, GridPos posTo) {
    stopTipGridClearn();
    gridControll* a = getMapGridData(posFrom, GRID_CENTER);
    gridControll* b = getMapGridData(posTo, GRID_CENTER);
    if (!a || !b || !a->isNormal() || !b->isNormal() || isUserSkill) return;
    tipGridFirst = a;
    tipGridSecrond = b;
    engine::GameObject* owner = gameObject();

    if (posFrom == posTo) {
        engine::Transform* t = a->transform();
        tipSequenceFrom = engine::Tweens::Sequence();
        tipSequenceFrom.Append(engine::Tweens::DOScale(t, 1.2f, 0.2f))
            .Append(engine::Tweens::DOScale(t, 0.8f, 0.4f))
            .Append(engine::Tweens::DOScale(t, 1.f, 0.2f))
            .AppendCallback(engine::Delegate<void()>::Owned(owner,
                                                            [this] {
                                                                tipGridFirst.reset();
                                                                tipGridSecrond.reset();
                                                            }))
            .SetLink(a->gameObject());
        return;
    }

    PanelGame* hud = _panelGame.get();
    const bool horizontal = posFrom.x != posTo.x;
    float s = 0;
    if (horizontal) {
        gridControll* left = posFrom.x < posTo.x ? a : b;
        if (hud)
            hud->refreshFinger(true, false, left->transform()->position(), kTipStep,
                               kTipMoveSeconds);
        s = posTo.x > posFrom.x ? kTipStep : -kTipStep;
    } else {
        gridControll* upper = posFrom.y < posTo.y ? a : b;
        if (hud)
            hud->refreshFinger(true, true, upper->transform()->position(), kTipStep,
                               kTipMoveSeconds);
        // Rows count downwards while local y grows upwards.
        s = posTo.y < posFrom.y ? kTipStep : -kTipStep;
    }

    auto build = [&](gridControll* piece, float first, engine::Ref<gridControll>& slot) {
        engine::Transform* t = piece->transform();
        engine::Sequence seq = engine::Tweens::Sequence();
        for (int i = 0; i < kTipMoves; ++i) {
            const float d = i % 2 == 0 ? first : -first;
            engine::Tween move = horizontal ? engine::Tweens::DOLocalMoveX(t, d, kTipMoveSeconds)
                                            : engine::Tweens::DOLocalMoveY(t, d, kTipMoveSeconds);
            seq.Append(move.SetRelative());
        }
        engine::Ref<gridControll>* target = &slot;
        seq.AppendCallback(engine::Delegate<void()>::Owned(owner, [target] { target->reset(); }))
            .SetLink(piece->gameObject());
        return seq;
    };
    tipSequenceFrom = build(a, s, tipGridFirst);
    tipSequenceTo = build(b, -s, tipGridSecrond);
}

void GameControll::stopTipGridClearn() {
    if (tipSequenceFrom) tipSequenceFrom.Kill();
    tipSequenceFrom = {};
    if (gridControll* g = tipGridFirst.get()) ResetHintedPiece(g);
    if (tipSequenceTo) tipSequenceTo.Kill();
    tipSequenceTo = {};
    if (gridControll* g = tipGridSecrond.get()) ResetHintedPiece(g);
    // Forgotten once put back: a later stop must not pull a piece that has since moved or
    // been reserved by a clear.
    tipGridFirst.reset();
    tipGridSecrond.reset();
    if (PanelGame* hud = _panelGame.get()) hud->refreshFinger(false);
}

void GameControll::clearnTipText() {
    tipAnimation({2, 0}, {2, 1});
}

void GameControll::resetTipTime() {
    tempTipTime = 0;
    isOperation = true;
}
