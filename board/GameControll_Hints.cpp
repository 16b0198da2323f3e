// The move search with its five priority buckets, and the hint that nudges the two pieces of
// the best move towards each other while the HUD's finger slides over them.
#include <algorithm>
#include <cstdint>
#include <iterator>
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
// The search's order of partners around a piece.
constexpr GRIDDIRECTION kDirections[] = {GRID_LEFT, GRID_RIGHT, GRID_UP, GRID_DOWN};

bool IsSpecial(const gridControll* g) {
    return g && g->sKILL >= SKILL_VLINE;
}

// A piece the runs of the move search count: it would join g's line after the swap.
bool JoinsRun(const gridControll* p, const gridControll* g) {
    return p && p->gridLayer == GRID_CENTER && !p->isChecked && p->isCanGetToElimate() &&
           p->isNormal() && p->Id() == g->Id();
}

// getArrountPos for the search's four directions, where the search can inline it.
GridPos Beside(GridPos p, GRIDDIRECTION dir) {
    switch (dir) {
        case GRID_UP:
            return {p.x, p.y - 1};
        case GRID_RIGHT:
            return {p.x + 1, p.y};
        case GRID_DOWN:
            return {p.x, p.y + 1};
        case GRID_LEFT:
            return {p.x - 1, p.y};
        default:
            return GameControll::getArrountPos(p, dir);
    }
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
        // With every cell read: how many joining pieces of this piece's colour follow it
        // left, right, up and down.
        uint8_t after[4] = {0, 0, 0, 0};
    };

    // With readAll every cell is read at once, for a search that visits them all anyway.
    MoveBoard(const GameControll& gc, bool readAll)
        : gc_(gc),
          w_(std::max(0, gameConstData::gridSizeW)),
          h_(std::max(0, gameConstData::gridSizeH)),
          stride_(h_ + 2) {
        // One cell of border all round, read as empty, so runs and corners need no bounds test.
        const size_t n = static_cast<size_t>((w_ + 2) * stride_);
        if (Stamps().size() != n) {
            Stamps().assign(n, 0);
            Cells().assign(n, Cell{});
        }
        // A new stamp forgets every cell of the last search without clearing them.
        if (++Generation() == 0) {
            std::fill(Stamps().begin(), Stamps().end(), 0u);
            Generation() = 1;
        }
        stamp_ = Generation();
        cells_ = Cells().data();
        stamps_ = Stamps().data();
        if (!readAll) return;
        for (int x = -1; x <= w_; ++x)
            for (int y = -1; y <= h_; ++y) {
                const size_t i = Index({x, y});
                stamps_[i] = stamp_;
                const bool border = x < 0 || y < 0 || x == w_ || y == h_;
                Read(cells_[i], border ? nullptr : gc_.getMapGridData({x, y}, GRID_CENTER));
            }
        all_ = true;
        // Left and up from the near side, right and down from the far side.
        for (int x = 0; x < w_; ++x)
            for (int y = 0; y < h_; ++y) {
                Link(cells_[Index({x, y})], cells_[Index({x - 1, y})], 0);
                Link(cells_[Index({x, y})], cells_[Index({x, y - 1})], 2);
            }
        for (int x = w_ - 1; x >= 0; --x)
            for (int y = h_ - 1; y >= 0; --y) {
                Link(cells_[Index({x, y})], cells_[Index({x + 1, y})], 1);
                Link(cells_[Index({x, y})], cells_[Index({x, y + 1})], 3);
            }
    }

    // The cell's piece as the search sees it; null off the board or on an empty cell.
    const Cell* At(GridPos c) const {
        if (c.x < -1 || c.y < -1 || c.x > w_ || c.y > h_) return nullptr;
        const size_t i = Index(c);
        Cell& cell = cells_[i];
        if (!all_ && stamps_[i] != stamp_) {
            stamps_[i] = stamp_;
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
        // The mover is beside `to`, so it can only be the first cell of a run.
        auto run = [&](int dx, int dy) {
            const GridPos first{to.x + dx, to.y + dy};
            if (all_) {
                if (!joins(first)) return 0;
                return 1 + cells_[Index(first)].after[Side(dx, dy)];
            }
            int n = 0;
            for (GridPos c = first; joins(c); c = {c.x + dx, c.y + dy}) ++n;
            return n;
        };
        const int left = run(-1, 0), right = run(1, 0);
        const int row = left + right;
        if (row >= 2) return true;
        const int up = run(0, -1), down = run(0, 1);
        const int col = up + down;
        if (col >= 2) return true;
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

    // The pieces of the mover's colour beside `to` in one line, nearer ones first, the upper
    // or left side before the other: what getColSameListByPos and getRowSameListByPos list.
    void RunInto(std::vector<gridControll*>& out, GridPos from, GridPos to, int id,
                 bool vertical) const {
        out.clear();
        for (int step : {-1, 1})
            for (GridPos c = vertical ? GridPos{to.x, to.y + step} : GridPos{to.x + step, to.y};;
                 vertical ? c.y += step : c.x += step) {
                const Cell* k = c == from ? nullptr : At(c);
                if (!k || !k->join || k->id != id) break;
                out.push_back(k->piece);
            }
    }

  private:
    static int Side(int dx, int dy) { return dx < 0 ? 0 : dx > 0 ? 1 : dy < 0 ? 2 : 3; }
    static bool Joins(const Cell& c, int id) { return c.piece && c.join && c.id == id; }
    // `next` lies beside `cell` on `side` and has its own count on that side already.
    static void Link(Cell& cell, const Cell& next, int side) {
        cell.after[side] = cell.piece && Joins(next, cell.id)
                               ? static_cast<uint8_t>(std::min(255, next.after[side] + 1))
                               : uint8_t{0};
    }

    size_t Index(GridPos c) const { return static_cast<size_t>((c.x + 1) * stride_ + c.y + 1); }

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
    int stride_;
    bool all_ = false;
    uint32_t stamp_ = 0;
    Cell* cells_ = nullptr;
    uint32_t* stamps_ = nullptr;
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
    const bool found = searchMoves(refresAtonce);
    if (refresAtonce) return found;

    for (const std::vector<tipGrid>& bucket : tipPosPriority) {
        if (bucket.empty()) continue;
        const size_t index = isRandomTip ? 0 : std::min<size_t>(11, bucket.size() - 1);
        const tipGrid tip = bucket[index];
        tipAnimation(tip.posFrom, tip.posTo);
        return true;
    }
    if (holdReshuffledBoard()) {
        // No swap, but a tap on the special is a move: the hint shows it alone.
        if (gridControll* special = tappableSpecial(); special && !_isOver) {
            tipAnimation(special->m_pos, special->m_pos);
            return true;
        }
        return false;
    }
    refreshGrid();
    return false;
}

bool GameControll::searchMoves(bool firstOnly) {
    // Emptied in place: the buckets keep their room for the next search.
    tipPosPriority.resize(kBucketCount);
    for (std::vector<tipGrid>& bucket : tipPosPriority) bucket.clear();
    tipPosDirections.assign(std::begin(kDirections), std::end(kDirections));
    MoveBoard board(*this, /*readAll=*/!firstOnly);
    std::vector<gridControll*> col, row;
    for (int x = 0; x < gameConstData::gridSizeW; ++x) {
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            const GridPos from{x, y};
            const MoveBoard::Cell* mover = board.At(from);
            // Only what a drag can start: a piece still moving, clearing or reserved by a
            // running clear is no move, and neither is a pair with one.
            if (!mover || !mover->touch) continue;
            gridControll* g = mover->piece;
            g->isChecked = true;  // g must not count itself in the runs
            for (GRIDDIRECTION dir : kDirections) {
                const GridPos to = Beside(from, dir);
                const MoveBoard::Cell* other = board.At(to);
                const bool partner = other && other->touch;
                gridControll* n = other ? other->piece : nullptr;
                // The swap refuses a rainbow with a plain piece that cannot match (a trophy,
                // a colourless rocket): that pair is no move.
                const bool rainbowSwap = mover->rainbow && partner && isCanExchange(g, n);
                // A special under ice is no partner, and a board whose only pairs are such
                // is reshuffled.
                const bool specialPair = mover->special && other && other->special && partner;
                if (!rainbowSwap && !specialPair &&
                    !(partner && board.MakesLine(from, to, mover->id)))
                    continue;
                if (!specialPair && !rainbowSwap) {
                    board.RunInto(col, from, to, mover->id, /*vertical=*/true);
                    board.RunInto(row, from, to, mover->id, /*vertical=*/false);
                }
                classifyMove(g, from, to, specialPair, rainbowSwap, col, row);
                if (firstOnly) {
                    // The bucket is filled as the full search would, since callers may read it.
                    g->isChecked = false;
                    return true;
                }
            }
            g->isChecked = false;
        }
    }
    return false;
}

void GameControll::classifyMove(gridControll* g, GridPos from, GridPos to, bool specialPair,
                                bool rainbowSwap, const std::vector<gridControll*>& col,
                                const std::vector<gridControll*>& row) {
    const tipGrid tip{from, to};
    if (specialPair) {
        tipPosPriority[0].push_back(tip);
    } else if (rainbowSwap) {
        tipPosPriority[2].insert(tipPosPriority[2].begin(), tip);
    } else {
        const std::vector<gridControll*> group = arrangementList(col, row, g);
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
    MoveBoard board(*this, /*readAll=*/false);
    for (int x = 0; x < gameConstData::gridSizeW; ++x) {
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            const GridPos from{x, y};
            const MoveBoard::Cell* mover = board.At(from);
            if (!mover || !mover->touch) continue;
            for (GRIDDIRECTION dir : kDirections) {
                const GridPos to = Beside(from, dir);
                const MoveBoard::Cell* other = board.At(to);
                if (!other || !other->touch) continue;
                if (mover->special && other->special) return true;
                if (mover->rainbow && isCanExchange(mover->piece, other->piece)) return true;
                if (board.MakesLine(from, to, mover->id)) return true;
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
