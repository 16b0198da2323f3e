// The move search with its five priority buckets, and the hint that nudges the two pieces of
// the best move towards each other while the HUD's finger slides over them.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <type_traits>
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

// What the move search asks of each centre piece, read into a flat board with two cells of
// empty border all round: a run is looked at up to two cells past the partner's cell and a
// square's corner one cell past it, so neither needs a bounds test. A search that visits every
// cell reads them all at once (kEager); one that may stop at its first move reads a cell when it
// first looks at it (kLazy), since reading a piece costs far more than testing it.
class MoveBoard {
  public:
    enum Mode { kEager, kLazy };
    enum Flag : uint8_t {
        kTouch = 1 << 0,  // a drag can start or end here
        kSpecial = 1 << 1,
        kRainbow = 1 << 2,
    };
    // Never the colour of a piece: ids are 32 bits.
    static constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
    struct Cell {
        int64_t join = kNone;    // the colour of a piece that would join a run (the mover aside)
        int64_t corner = kNone;  // the colour of a piece that may close a square
        gridControll* piece = nullptr;  // null on an empty cell and on the border
        int id = 0;
        uint32_t stamp = 0;  // the lazy search that read it
        int16_t x = 0;
        int16_t y = 0;
        uint8_t flags = 0;
        bool border = true;
    };

    MoveBoard(const GameControll& gc, Mode mode)
        : gc_(gc),
          covers_(GameControll::m_instance.get()),
          w_(std::max(0, gameConstData::gridSizeW)),
          h_(std::max(0, gameConstData::gridSizeH)),
          stride_(h_ + 2 * kBorder) {
        // Kept between searches so a search allocates nothing. A lazy search takes a new stamp,
        // which forgets every cell read before without clearing them.
        thread_local Storage storage;
        if (storage.w != w_ || storage.h != h_) storage.Reset(w_, h_, stride_);
        if (++storage.stamp == 0) {
            for (Cell& c : storage.cells) c.stamp = 0;
            storage.stamp = 1;
        }
        stamp_ = storage.stamp;
        cells_ = storage.cells.data();
        // The usual board: the store has exactly the searched cells, and the pieces look for
        // their covers on this board.
        const MapGridStore& store = gc.mapGridData;
        if (store.Width() == w_ && store.Height() == h_) {
            centre_ = store[GRID_CENTER].data();
            if (covers_ == &gc) {
                top_ = store[GRID_TOP].data();
                altop_ = store[GRID_ALTOP].data();
            }
        }
        if (mode == kEager)
            for (int x = 0; x < w_; ++x)
                for (int y = 0; y < h_; ++y) Read(cells_[Index(x, y)]);
    }

    int Width() const { return w_; }
    int Height() const { return h_; }
    int Index(int x, int y) const { return (x + kBorder) * stride_ + y + kBorder; }
    int Offset(GRIDDIRECTION dir) const {
        switch (dir) {
            case GRID_LEFT:
                return -stride_;
            case GRID_RIGHT:
                return stride_;
            case GRID_UP:
                return -1;
            default:
                return 1;
        }
    }

    template <Mode M>
    const Cell& At(int i) {
        Cell& c = cells_[i];
        if (M == kLazy && c.stamp != stamp_) {
            c.stamp = stamp_;
            if (!c.border) Read(c);
        }
        return c;
    }

    // Whether the piece of colour `id` moved onto `to`, `along` past its own cell, lines up
    // three or closes a square there, the mover itself left out of the runs.
    template <Mode M>
    bool MakesLine(int to, int along, int id) {
        const int across = along == 1 || along == -1 ? stride_ : 1;
        // The run back along the move starts at the mover, so it is empty; a run of two
        // decides as well as any longer one.
        if constexpr (M == kLazy) {
            const int ahead = Run<M>(to, along, id);
            if (ahead >= 2) return true;
            const int before = Run<M>(to, -across, id);
            const int sides = before + Run<M>(to, across, id);
            if (sides >= 2) return true;
            if (ahead != 1 || sides != 1) return false;
            return At<M>(to + along + (before ? -across : across)).corner == id;
        } else {
            // Without branches: which pieces join is as good as random.
            const int ahead = Run<M>(to, along, id);
            const int before = Run<M>(to, -across, id);
            const int sides = before + Run<M>(to, across, id);
            const int corner = to + along + (before ? -across : across);
            const bool square = (ahead == 1) & (sides == 1) & (cells_[corner].corner == id);
            return (ahead >= 2) | (sides >= 2) | square;
        }
    }

    // The pieces of the mover's colour beside `to` in one line (`step` apart), nearer ones
    // first, the upper or left side before the other: what getColSameListByPos and
    // getRowSameListByPos list.
    template <Mode M>
    void RunInto(std::vector<gridControll*>& out, int from, int to, int id, int step) {
        out.clear();
        for (int s : {-step, step})
            for (int i = to + s; i != from && At<M>(i).join == id; i += s)
                out.push_back(cells_[i].piece);
    }

  private:
    static constexpr int kBorder = 2;
    struct Storage {
        int w = -1;
        int h = -1;
        uint32_t stamp = 0;
        std::vector<Cell> cells;

        void Reset(int width, int height, int stride) {
            w = width;
            h = height;
            cells.assign(static_cast<size_t>((width + 2 * kBorder) * stride), Cell{});
            for (size_t i = 0; i < cells.size(); ++i) {
                Cell& c = cells[i];
                c.x = static_cast<int16_t>(static_cast<int>(i) / stride - kBorder);
                c.y = static_cast<int16_t>(static_cast<int>(i) % stride - kBorder);
                c.border = c.x < 0 || c.y < 0 || c.x >= width || c.y >= height;
            }
        }
    };

    template <Mode M>
    int Run(int to, int step, int id) {
        if constexpr (M == kLazy) {
            if (At<M>(to + step).join != id) return 0;
            return At<M>(to + 2 * step).join == id ? 2 : 1;
        } else {
            const int first = cells_[to + step].join == id;
            return first + (first & (cells_[to + 2 * step].join == id));
        }
    }

    struct Covers {
        const gridControll* top = nullptr;
        const gridControll* altop = nullptr;
    };

    void Read(Cell& cell) const {
        const GridPos at{cell.x, cell.y};
        gridControll* p = nullptr;
        Covers covers;
        if (centre_) {
            const size_t i = static_cast<size_t>(at.x * h_ + at.y);
            p = centre_[i].ref.get();
            if (p && top_ && p->m_pos == at)
                covers = {top_[i].ref.get(), altop_[i].ref.get()};
            else if (p)
                covers = CoversOf(*p);
        } else {
            p = gc_.getMapGridData(at, GRID_CENTER);
            if (p) covers = CoversOf(*p);
        }
        cell.piece = p;
        if (!p) {
            cell.join = cell.corner = kNone;
            cell.flags = 0;
            return;
        }
        const bool normal = p->isNormal();
        const bool touch = normal && p->CheckCanClickUnder(covers.top, covers.altop);
        const bool join =
            p->gridLayer == GRID_CENTER && p->isCanGetToElimateUnder(covers.top) && normal;
        const bool corner = normal && !gridControll::CheckTopStopElimateUnder(covers.top);
        const int id = p->Id();
        cell.id = id;
        cell.join = join ? id : kNone;
        cell.corner = corner ? id : kNone;
        cell.flags = static_cast<uint8_t>((touch ? kTouch : 0) | (IsSpecial(p) ? kSpecial : 0) |
                                          (p->sKILL == SKILL_RAINBOW ? kRainbow : 0));
    }

    // The covers the piece's own predicates would look up.
    Covers CoversOf(const gridControll& p) const {
        if (!covers_) return {};
        return {covers_->getMapGridData(p.m_pos, GRID_TOP),
                covers_->getMapGridData(p.m_pos, GRID_ALTOP)};
    }

    const GameControll& gc_;
    const GameControll* covers_;  // where a piece looks for its covers
    int w_;
    int h_;
    int stride_;
    uint32_t stamp_ = 0;
    Cell* cells_ = nullptr;
    // The store's layers when they can be read by index; null otherwise.
    const MapGridStore::Cell* centre_ = nullptr;
    const MapGridStore::Cell* top_ = nullptr;
    const MapGridStore::Cell* altop_ = nullptr;
};

// The eager search's moves as bit masks over the whole board, one bit a cell: every colour's
// runs are shifted and combined at once instead of testing 4 partners for every piece. Bit
// (x + 1) * S + y with S = h + 1 for cell (x, y): the columns either side and the row between
// two columns are empty, so a shift never carries a run over the board's edge.
class MoveMasks {
  public:
    __extension__ typedef unsigned __int128 Bits;
    static constexpr int kBits = 128;

    // Per direction of kDirections, the movers of a line, of a special pair and of a rainbow
    // swap (still to be asked of isCanExchange). False when the board cannot be held this way:
    // too large, or piece ids beyond the colour table.
    bool Find(MoveBoard& board) {
        const int w = board.Width(), h = board.Height();
        s_ = h + 1;
        if ((w + 2) * s_ > kBits) return false;
        int8_t slotOf[kIds];
        std::fill(std::begin(slotOf), std::end(slotOf), int8_t{-1});
        int slots = 0;
        // The colour's slot, or -1 when there are more colours than slots.
        auto slot = [&](int64_t id) -> int {
            if (id < 0 || id >= kIds) return -2;
            int8_t& at = slotOf[id];
            if (at < 0) {
                if (slots == kSlots) return -1;
                colours_[slots] = {};
                at = static_cast<int8_t>(slots++);
            }
            return at;
        };
        Bits touch = 0, special = 0, rainbow = 0;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                const MoveBoard::Cell& c = board.At<MoveBoard::kEager>(board.Index(x, y));
                if (!c.piece) continue;
                const Bits bit = Bits{1} << ((x + 1) * s_ + y);
                if (c.join != MoveBoard::kNone) {
                    const int k = slot(c.join);
                    if (k < 0) return false;
                    colours_[k].join |= bit;
                }
                if (c.corner != MoveBoard::kNone) {
                    const int k = slot(c.corner);
                    if (k < 0) return false;
                    colours_[k].corner |= bit;
                }
                if (!(c.flags & MoveBoard::kTouch)) continue;
                const int k = slot(c.id);
                if (k < 0) return false;
                colours_[k].movers |= bit;
                touch |= bit;
                if (c.flags & MoveBoard::kSpecial) special |= bit;
                if (c.flags & MoveBoard::kRainbow) rainbow |= bit;
            }
        any_ = 0;
        for (int d = 0; d < 4; ++d) {
            const int step = Step(d);
            line_[d] = 0;
            special_[d] = special & Sh(special, step);
            rainbow_[d] = rainbow & Sh(touch, step);
            any_ |= special_[d] | rainbow_[d];
        }
        for (int k = 0; k < slots; ++k) {
            const Colour& c = colours_[k];
            if (!c.movers || !c.join) continue;  // no mover, or nothing to line up with
            for (int d = 0; d < 4; ++d) {
                const int step = Step(d);
                const int across = d < 2 ? 1 : s_;
                // At each partner's cell: the runs ahead and to either side, and a square's
                // corner; the run back along the move starts at the mover and is empty.
                const Bits a1 = Sh(c.join, step), a2 = a1 & Sh(c.join, 2 * step);
                const Bits b1 = Sh(c.join, -across), b2 = b1 & Sh(c.join, -2 * across);
                const Bits f1 = Sh(c.join, across), f2 = f1 & Sh(c.join, 2 * across);
                const Bits sides2 = b2 | f2 | (b1 & f1);
                const Bits sides1 = (b1 ^ f1) & ~(b2 | f2);
                const Bits corner =
                    (b1 & Sh(c.corner, step - across)) | (f1 & Sh(c.corner, step + across));
                const Bits lines = a2 | sides2 | (a1 & ~a2 & sides1 & corner);
                const Bits movers = c.movers & Sh(touch & lines, step);
                line_[d] |= movers;
                any_ |= movers;
            }
        }
        return true;
    }

    // Calls fn(x, y, d, line, specialPair, rainbow) for every mover with a move in direction
    // kDirections[d], in scan order.
    template <class Fn>
    void ForEach(int w, int h, Fn&& fn) const {
        const uint64_t column = h >= 64 ? ~uint64_t{0} : (uint64_t{1} << h) - 1;
        for (int x = 0; x < w; ++x) {
            const int base = (x + 1) * s_;
            for (uint64_t bits = static_cast<uint64_t>(any_ >> base) & column; bits;
                 bits &= bits - 1) {
                const int y = std::countr_zero(bits);
                const Bits bit = Bits{1} << (base + y);
                for (int d = 0; d < 4; ++d)
                    if ((line_[d] | special_[d] | rainbow_[d]) & bit)
                        fn(x, y, d, (line_[d] & bit) != 0, (special_[d] & bit) != 0,
                           (rainbow_[d] & bit) != 0);
            }
        }
    }

  private:
    static constexpr int kIds = 128;
    static constexpr int kSlots = 16;
    struct Colour {
        Bits movers = 0;
        Bits join = 0;
        Bits corner = 0;
    };

    // The step of kDirections[d] in bits.
    int Step(int d) const {
        constexpr int kSign[] = {-1, 1, -1, 1};
        return d < 2 ? kSign[d] * s_ : kSign[d];
    }
    // Bit p of the result is bit p + k of x.
    static Bits Sh(Bits x, int k) { return k >= 0 ? x >> k : x << -k; }

    int s_ = 0;
    Colour colours_[kSlots];
    Bits line_[4] = {};
    Bits special_[4] = {};
    Bits rainbow_[4] = {};
    Bits any_ = 0;
};

// Room the search's runs and groups reuse from one search to the next.
struct SearchScratch {
    std::vector<gridControll*> col;
    std::vector<gridControll*> row;
    std::vector<gridControll*> group;
    MoveMasks masks;
};
SearchScratch& Scratch() {
    thread_local SearchScratch scratch;
    return scratch;
}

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
    SearchScratch& scratch = Scratch();
    // Pair by pair: the search for a first move, and a board the masks cannot hold.
    auto search = [&](auto mode, MoveBoard& board) {
        constexpr MoveBoard::Mode M = decltype(mode)::value;
        bool found = false;
        for (int x = 0; x < board.Width(); ++x) {
            for (int y = 0; y < board.Height(); ++y) {
                const int from = board.Index(x, y);
                const MoveBoard::Cell& mover = board.At<M>(from);
                // Only what a drag can start: a piece still moving, clearing or reserved by a
                // running clear is no move, and neither is a pair with one.
                if (!(mover.flags & MoveBoard::kTouch)) continue;
                gridControll* g = mover.piece;
                g->isChecked = true;  // g must not count itself in the runs
                for (GRIDDIRECTION dir : kDirections) {
                    const int to = from + board.Offset(dir);
                    const MoveBoard::Cell& other = board.At<M>(to);
                    const bool partner = other.flags & MoveBoard::kTouch;
                    // The swap refuses a rainbow with a plain piece that cannot match (a
                    // trophy, a colourless rocket): that pair is no move.
                    const bool rainbowSwap = (mover.flags & MoveBoard::kRainbow) && partner &&
                                             isCanExchange(g, other.piece);
                    // A special under ice is no partner, and a board whose only pairs are such
                    // is reshuffled.
                    const bool specialPair =
                        (mover.flags & other.flags & MoveBoard::kSpecial) && partner;
                    if (!rainbowSwap && !specialPair &&
                        !(partner && board.MakesLine<M>(to, to - from, mover.id)))
                        continue;
                    if (!specialPair && !rainbowSwap) {
                        board.RunInto<M>(scratch.col, from, to, mover.id, board.Offset(GRID_DOWN));
                        board.RunInto<M>(scratch.row, from, to, mover.id, board.Offset(GRID_RIGHT));
                    }
                    classifyMove(g, {x, y}, Beside({x, y}, dir), specialPair, rainbowSwap,
                                 scratch.col, scratch.row);
                    found = true;
                    if (M == MoveBoard::kLazy) {
                        // The bucket is filled as the full search would, since callers may
                        // read it.
                        g->isChecked = false;
                        return true;
                    }
                }
                g->isChecked = false;
            }
        }
        return found;
    };
    if (firstOnly) {
        MoveBoard board(*this, MoveBoard::kLazy);
        return search(std::integral_constant<MoveBoard::Mode, MoveBoard::kLazy>{}, board);
    }
    MoveBoard board(*this, MoveBoard::kEager);
    if (scratch.masks.Find(board)) {
        // Every piece a drag can start from ends the search unmarked, as the scan leaves it.
        for (int x = 0; x < board.Width(); ++x)
            for (int y = 0; y < board.Height(); ++y)
                if (const MoveBoard::Cell& c = board.At<MoveBoard::kEager>(board.Index(x, y));
                    c.flags & MoveBoard::kTouch)
                    c.piece->isChecked = false;
        bool found = false;
        scratch.masks.ForEach(
            board.Width(), board.Height(),
            [&](int x, int y, int d, bool line, bool specialPair, bool rainbow) {
                const int from = board.Index(x, y);
                const MoveBoard::Cell& mover = board.At<MoveBoard::kEager>(from);
                const int to = from + board.Offset(kDirections[d]);
                gridControll* g = mover.piece;
                const bool rainbowSwap =
                    rainbow && isCanExchange(g, board.At<MoveBoard::kEager>(to).piece);
                if (!line && !specialPair && !rainbowSwap) return;
                g->isChecked = true;  // g must not count itself in the runs
                if (!specialPair && !rainbowSwap) {
                    board.RunInto<MoveBoard::kEager>(scratch.col, from, to, mover.id,
                                                     board.Offset(GRID_DOWN));
                    board.RunInto<MoveBoard::kEager>(scratch.row, from, to, mover.id,
                                                     board.Offset(GRID_RIGHT));
                }
                classifyMove(g, {x, y}, Beside({x, y}, kDirections[d]), specialPair, rainbowSwap,
                             scratch.col, scratch.row);
                g->isChecked = false;
                found = true;
            });
        return found;
    }
    return search(std::integral_constant<MoveBoard::Mode, MoveBoard::kEager>{}, board);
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
        std::vector<gridControll*>& group = Scratch().group;
        arrangementListInto(group, col, row, g);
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
    constexpr MoveBoard::Mode M = MoveBoard::kLazy;
    MoveBoard board(*this, M);
    for (int x = 0; x < board.Width(); ++x) {
        for (int y = 0; y < board.Height(); ++y) {
            const int from = board.Index(x, y);
            const MoveBoard::Cell& mover = board.At<M>(from);
            if (!(mover.flags & MoveBoard::kTouch)) continue;
            for (GRIDDIRECTION dir : kDirections) {
                const int to = from + board.Offset(dir);
                const MoveBoard::Cell& other = board.At<M>(to);
                if (!(other.flags & MoveBoard::kTouch)) continue;
                if (mover.flags & other.flags & MoveBoard::kSpecial) return true;
                if ((mover.flags & MoveBoard::kRainbow) && isCanExchange(mover.piece, other.piece))
                    return true;
                if (board.MakesLine<M>(to, to - from, mover.id)) return true;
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
