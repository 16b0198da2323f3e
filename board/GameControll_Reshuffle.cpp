// The reshuffle of a board without moves: movable pieces are exchanged at random, one line of
// the most common colour is arranged so that a move exists, ready lines are broken again, and
// every shuffled piece shakes and shows at its new cell. A board that cannot be reshuffled
// loses the level.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "board/BoardDelays.h"
#include "board/BoardServices.h"
#include "board/GameControll.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "board/shakeBoard.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/store/Settings.h"
#include "framework/ConfigSpeed.h"
#include "framework/DelayFunction.h"
#include "sdk/core/Language.h"
#include "sdk/core/SDKManager.h"

namespace {

// Upper bound on the passes of checkCanEliamte. The count lives in loopTimesForRefreshElimate, so
// the bound holds per run only if the caller sets that field to zero first, as refreshGrid and
// refresh2 do.
constexpr int kMaxMatchBreakingPasses = 10;
// Shorter than the hold below: the state may go back to play while isRefresh still refuses taps on
// specials and a second reshuffle.
constexpr float kBackToPlaySeconds = 0.4f;
constexpr float kHoldAfterShakeSeconds = 0.7f;
// Shown when the packaged text table has no entry for the reshuffle toast.
constexpr std::string_view kToastFallback = "没有可以移动的了，重新洗牌";

// The result is used as an index, so the list must not be empty. The callers test that before they
// draw.
int RandomIndex(size_t count) {
    return engine::Random::Range(0, static_cast<int>(count));
}

bool Contains(const std::vector<GridPos>& list, GridPos cell) {
    return std::find(list.begin(), list.end(), cell) != list.end();
}

void Erase(std::vector<GridPos>& list, GridPos cell) {
    list.erase(std::remove(list.begin(), list.end(), cell), list.end());
}

// False for a null piece and for a piece without kind data, so an empty slot can be passed in
// directly. The same test serves centre pieces and the covers above them.
bool KindRefreshes(const gridControll* g) {
    return g && g->elimateGridInfo && g->elimateGridInfo->isRefresh;
}

// A special that fires alone: on its own cell, free to touch, under no fixed cover.
bool FiresOnTap(const GameControll& gc, const gridControll* g) {
    if (!g || !g->isNormal() || !g->CheckCanClick()) return false;
    const gridControll* top = gc.getMapGridData(g->m_pos, GRID_TOP);
    if (top && !KindRefreshes(top)) return false;
    // Only these five kinds count here. This is narrower than the scan in refreshGrid, which
    // accepts a clickable piece whose sKILL is SKILL_VLINE or higher.
    switch (g->sKILL) {
        case SKILL_VLINE:
        case SKILL_HLINE:
        case SKILL_BOOM:
        case SKILL_RAINBOW:
        case SKILL_FIRE:
            return true;
        default:
            return false;
    }
}

// Runs `fn` after `seconds` of scaled time unless `owner` is gone; at once without a scheduler,
// so no step of a shown piece is lost.
void AfterOn(engine::GameObject* owner, float seconds, std::function<void()> fn) {
    RunAfterOn(owner, seconds, std::move(fn), "reshuffle");
}

}  // namespace

// ---------------------------------------------------------------------------- line tests

bool GameControll::gridCanRefresdUpdate(gridControll* tempControl) const {
    return tempControl && tempControl->isBaseGrid() && tempControl->CheckCanClick();
}

// Collects free cells outward from pos in one direction and stops at the first blocked cell or the
// board edge. The limit counts the whole list and not this call, so two calls with opposite
// directions share it: if the left side gave two cells and length is 3, the right side can add one
// more at most.
void GameControll::getGridCanRefresh(GridPos pos, int gridDection, std::vector<GridPos>& listTemp,
                                     int length) const {
    if (isPosCrossBorder(pos)) return;
    // The walk starts at the neighbour. The cell pos is neither tested nor added, so the collected
    // cells always come in addition to it.
    for (GridPos cell = getArrountPos(pos, gridDection); static_cast<int>(listTemp.size()) < length;
         cell = getArrountPos(cell, gridDection)) {
        if (isPosCrossBorder(cell) || !gridCanRefresdUpdate(getMapGridData(cell, GRID_CENTER)))
            return;
        listTemp.push_back(cell);
    }
}

// Tells whether the cell has enough free neighbours to arrange a line around it. Three free cells
// in its row or column are enough. With two, one more free cell is needed to the side, either
// beside pos or beside one of those two.
bool GameControll::canSatisfyRefresh(GridPos pos) const {
    std::vector<GridPos> h;
    getGridCanRefresh(pos, GRID_LEFT, h, 3);
    getGridCanRefresh(pos, GRID_RIGHT, h, 3);
    if (h.size() == 3) return true;
    std::vector<GridPos> v;
    getGridCanRefresh(pos, GRID_UP, v, 3);
    getGridCanRefresh(pos, GRID_DOWN, v, 3);
    if (v.size() == 3) return true;
    // Here h holds at most two cells. If it is empty, the cells beside the two column cells are
    // tried, so a column of three with one free cell next to any of them still passes.
    if (v.size() == 2) {
        if (!h.empty()) return true;
        for (GridPos cell : std::vector<GridPos>(v)) {
            getGridCanRefresh(cell, GRID_LEFT, h, 3);
            getGridCanRefresh(cell, GRID_RIGHT, h, 3);
        }
        return !h.empty();
    }
    // One free cell in the column serves as the side cell, so the row must bring two.
    if (v.size() == 1) return h.size() >= 2;
    // The column is empty from here on, so the row needs its two cells and a free cell above or
    // below one of them.
    if (h.size() != 2) return false;
    for (GridPos cell : std::vector<GridPos>(h)) {
        getGridCanRefresh(cell, GRID_UP, v, 3);
        getGridCanRefresh(cell, GRID_DOWN, v, 3);
    }
    return !v.empty();
}

// Picks the cells that form the line together with tempPos, which is not in the result. A row of
// three comes first, then a column of three or two, then a row of two. Each cell that
// canSatisfyRefresh accepts gets a line here as long as the board has not changed in between,
// because every case accepted there has two or three cells in one direction.
std::optional<std::vector<GridPos>> GameControll::creatRandonGridForRefresh(GridPos tempPos,
                                                                            int /*keyID*/) const {
    std::vector<GridPos> h;
    getGridCanRefresh(tempPos, GRID_LEFT, h, 3);
    if (h.size() == 3) return h;
    getGridCanRefresh(tempPos, GRID_RIGHT, h, 3);
    if (h.size() == 3) return h;
    std::vector<GridPos> v;
    getGridCanRefresh(tempPos, GRID_UP, v, 3);
    getGridCanRefresh(tempPos, GRID_DOWN, v, 3);
    if (v.size() == 3 || v.size() == 2) return v;
    if (h.size() == 2) return h;
    return std::nullopt;
}

// ---------------------------------------------------------------------------- match breaking

bool GameControll::checkCanEliamte(const std::vector<GridPos>& eliList) {
    // Breaks ready matches by swapping a matched piece with a neighbour of another colour. Both
    // cells must be in eliList, so pieces outside the shuffled set stay where they are. Passes
    // repeat because a swap can form a new match elsewhere. The result is false after a pass that
    // finds no match, and true when the pass limit is reached with matches still found.
    if (eliList.empty()) return false;
    while (true) {
        // Starting from zero, passes one to nine go on while matches are found, and a tenth pass
        // that still finds one ends the loop with true.
        ++loopTimesForRefreshElimate;
        bool found = false;
        for (GridPos e : eliList) {
            // The piece is read anew for each cell, since an earlier swap of the same pass may
            // have put another one here.
            gridControll* p = getMapGridData(e, GRID_CENTER);
            if (!p || !checkGridIsSameBy(e, p->Id())) continue;
            found = true;
            std::vector<GridPos> others;
            for (GRIDDIRECTION dir : {GRID_LEFT, GRID_RIGHT, GRID_UP, GRID_DOWN}) {
                const GridPos n = getArrountPos(e, dir);
                gridControll* q = getMapGridData(n, GRID_CENTER);
                if (q && q->Id() != p->Id() && Contains(eliList, n)) others.push_back(n);
            }
            // A matched piece without a usable neighbour stays, but found is already set. The next
            // pass tries again, when other swaps may have changed its surroundings.
            if (!others.empty()) reverSetGrid(e, others[RandomIndex(others.size())], GRID_CENTER);
        }
        if (!found) return false;
        if (loopTimesForRefreshElimate >= kMaxMatchBreakingPasses) return true;
    }
}

// ---------------------------------------------------------------------------- showing

void GameControll::reverSetGridAndMove(GridPos posFrom, bool playAni) {
    // Brings the view of the piece now recorded at posFrom to its cell. The board data must be
    // changed before the call, because this method only moves the view. With animation the order
    // is shake, first clip, jump to the cell, second clip, and then willBeClearn is cleared.
    gridControll* piece = getMapGridData(posFrom, GRID_CENTER);
    if (!piece) return;
    engine::Ref<gridControll> ref = piece;
    // The target cell is read from m_pos when the step runs and not when it is set up, so it
    // follows the data at that time. The depth of the view is kept.
    auto placeAtCell = [ref] {
        if (!ref) return;
        engine::Transform* t = ref->transform();
        const engine::Vector3 cell = getPositionByPoint(ref->m_pos.x, ref->m_pos.y, 0);
        t->set_localPosition({cell.x, cell.y, t->localPosition().z});
    };
    // The direct way, used by refresh2 and by a reshuffle that ends in a loss: flag and position
    // are settled before the call returns.
    if (!playAni) {
        piece->willBeClearn = false;
        placeAtCell();
        return;
    }
    // An existing shake component is reused, so repeated reshuffles do not pile up components on
    // one piece.
    auto* shake = piece->gameObject()->GetComponent<shakeBoard>();
    if (!shake) shake = piece->gameObject()->AddComponent<shakeBoard>();
    // Each later step tests ref again, because the piece can be destroyed while a shake or clip is
    // running.
    shake->statShake([ref, placeAtCell] {
        if (!ref) return;
        PlayBoardClip(ref->gameObject(), "shuaxin1_ani", [ref, placeAtCell] {
            if (!ref) return;
            placeAtCell();
            PlayBoardClip(ref->gameObject(), "shuaxin2_ani", [ref] {
                if (ref) ref->willBeClearn = false;
            });
        });
    });
}

// ---------------------------------------------------------------------------- the reshuffle

void GameControll::refreshGrid() {
    std::string toast = vantrel::Language::G_TOAST_TIPS1();
    vantrel::SDKManager::Toast(toast.empty() ? kToastFallback : std::string_view(toast));
    stopTipGridClearn();

    // All three lists start with the same cells. The pairing uses up s, the line step cuts p down
    // to the cells it may still draw from, and e stays whole for match breaking and showing.
    std::vector<GridPos> s, p, e;
    bool clickableSpecial = false;
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            const GridPos cell{x, y};
            gridControll* top = getMapGridData(cell, GRID_TOP);
            // A cover whose kind does not refresh locks the cell: its piece is not shuffled, and a
            // special under it does not count as playable.
            if (top && !KindRefreshes(top)) continue;
            gridControll* centre = getMapGridData(cell, GRID_CENTER);
            if (!centre) continue;
            if (centre->sKILL >= SKILL_VLINE && centre->CheckCanClick()) clickableSpecial = true;
            if (KindRefreshes(centre) &&
                (centre->isNormal() || !centre->elimateGridInfo->isCanUse)) {
                s.push_back(cell);
                p.push_back(cell);
                e.push_back(cell);
            }
        }

    // The flags are set before GameOver, so isRefresh does not stay on after a loss.
    auto lose = [this] {
        _isOver = true;
        isRefresh = false;
        GameOver(false);
    };
    // With two movable pieces or fewer there is nothing useful to exchange. A clickable special
    // still gives the player something to do, so the level goes on in that case.
    if (p.size() <= 2 && !clickableSpecial) {
        lose();
        return;
    }
    if (isRefresh) {
        // A second request would end the running one's hold on the loop while its pieces are
        // still on their way; the running one finishes the job.
        engine::Log::Info("refreshGrid: a reshuffle is already running");
        return;
    }

    engine::Settings::Shared().Save();
    m_state = STATE_REFRESHGRID;
    tempTipTime = 0;
    isOperation = true;
    isRefresh = true;

    if (!s.empty()) BoardServices::PlaySound("sound_shuaxin");
    // Each turn swaps the first cell with another one and takes both out, so a cell is swapped
    // once at most. With five cells there are two swaps, and the last cell keeps its piece.
    while (!s.empty()) {
        if (s.size() >= 2) {
            const size_t j =
                static_cast<size_t>(engine::Random::Range(1, static_cast<int>(s.size()) - 1));
            reverSetGrid(s[0], s[j], GRID_CENTER);
            // The later index goes first. Removing the front entry before it would shift j by one
            // and drop the wrong cell.
            s.erase(s.begin() + static_cast<std::ptrdiff_t>(j));
        }
        s.erase(s.begin());
    }

    engine::Ref<GameControll> self = this;
    AfterOn(gameObject(), kBackToPlaySeconds, [self] {
        // Only a board still held by this reshuffle goes back to play; a level left meanwhile
        // keeps its new state.
        if (self && self->m_state == STATE_REFRESHGRID) self->ChangeGameState(STATE_GAME);
    });
    // Must be zero before checkCanEliamte runs below, or passes of an earlier run would use up the
    // limit.
    loopTimesForRefreshElimate = 0;

    // Cells outside the shuffled set whose piece the line step changed; they are shown too.
    std::vector<GridPos> changed;
    auto loseAfterPairing = [&] {
        // The pairing already moved pieces in the board data: their views follow at once.
        for (GridPos cell : e) reverSetGridAndMove(cell, false);
        lose();
    };

    // Arrange a line of the most common colour.
    std::vector<std::pair<int, std::vector<GridPos>>> groups;
    // The ids are read after the pairing, so the groups describe the shuffled board. The lookup
    // cannot give null here: p holds cells that had a centre piece, and the swaps only exchange
    // pieces.
    for (GridPos cell : p) {
        const int id = getMapGridData(cell, GRID_CENTER)->Id();
        auto it = std::find_if(groups.begin(), groups.end(),
                               [id](const auto& group) { return group.first == id; });
        if (it == groups.end())
            groups.push_back({id, {cell}});
        else
            it->second.push_back(cell);
    }
    // A stable sort keeps the scan order for groups of equal size, so the winner of a tie is the
    // colour met first, going column by column.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        return a.second.size() > b.second.size();
    });
    // There can be no groups at all when nothing is movable but a clickable special kept the level
    // alive. The line step is skipped then.
    bool lineStep = !groups.empty();
    int k = 0;
    std::vector<GridPos> q;
    if (lineStep) {
        k = groups.front().first;
        // Only the largest group is tried. If none of its cells has room for a line, the board is
        // lost unless a special can be clicked.
        for (GridPos cell : groups.front().second)
            if (canSatisfyRefresh(cell)) q.push_back(cell);
        if (q.empty()) {
            if (!clickableSpecial) {
                loseAfterPairing();
                return;
            }
            lineStep = false;
        }
    }
    if (lineStep) {
        const GridPos c = q[static_cast<size_t>(RandomIndex(q.size()))];
        const std::optional<std::vector<GridPos>> line = creatRandonGridForRefresh(c, k);
        if (!line) {
            if (!clickableSpecial) {
                loseAfterPairing();
                return;
            }
        } else {
            // The line and its anchor c leave p, so the spare pieces collected next cannot be
            // taken out of the line itself.
            for (GridPos cell : *line) Erase(p, cell);
            Erase(p, c);
            std::vector<GridPos> r;
            for (GridPos cell : p)
                if (getMapGridData(cell, GRID_CENTER)->Id() == k) r.push_back(cell);
            for (GridPos cell : r) Erase(p, cell);
            // Line cells that still need colour k. The cells that already have it are left alone.
            std::vector<GridPos> d;
            for (GridPos cell : *line)
                if (gridControll* g = getMapGridData(cell, GRID_CENTER); g && g->Id() != k)
                    d.push_back(cell);
            // The loop stops with one cell left, so while spares last one line cell keeps its
            // other colour. With three cells to fill and two spares, two swaps are made and the
            // third cell stays as it was.
            while (d.size() >= 2) {
                // Without spare pieces the remaining cells are recoloured instead, all of them.
                // The break is essential: d does not shrink in this branch, so the loop would not
                // end.
                if (r.empty()) {
                    for (GridPos cell : d) {
                        getMapGridData(cell, GRID_CENTER)->reSetGridInfo(k);
                        if (!Contains(e, cell)) changed.push_back(cell);
                    }
                    break;
                }
                const size_t di = static_cast<size_t>(RandomIndex(d.size()));
                const size_t ri = static_cast<size_t>(RandomIndex(r.size()));
                reverSetGrid(d[di], r[ri], GRID_CENTER);
                // The line is found with a different test than the shuffled set, so a line cell
                // may lie outside e. It is noted here, or its view would not be updated.
                if (!Contains(e, d[di])) changed.push_back(d[di]);
                d.erase(d.begin() + static_cast<std::ptrdiff_t>(di));
                r.erase(r.begin() + static_cast<std::ptrdiff_t>(ri));
            }
        }
    }

    // Runs after the line step, because its swaps can complete a match, and before the views move
    // and the signature is taken.
    if (e.size() >= 3) checkCanEliamte(e);
    for (GridPos cell : e) reverSetGridAndMove(cell, true);
    for (GridPos cell : changed) reverSetGridAndMove(cell, true);

    // isRefresh stays on until the shake and the hold are over. Until then refreshGrid does not
    // start again and fireTappedSpecial refuses taps.
    AfterOn(gameObject(), ConfigSpeed::i()->boardShakeTime + kHoldAfterShakeSeconds, [self] {
        if (self) self->isRefresh = false;
    });
    // The board data is final here; the views only catch up.
    reshuffledBoard_ = BoardSignature();
}

// ---------------------------------------------------------------------------- stuck boards

std::vector<int> GameControll::BoardSignature() const {
    // A flat copy of the board for comparison: three numbers per layer slot, always in the same
    // order, so equal vectors mean equal id, skill and mBlood everywhere. An empty slot adds -1
    // three times, which keeps later entries in place.
    std::vector<int> sig;
    sig.reserve(static_cast<size_t>(gameConstData::gridSizeW * gameConstData::gridSizeH *
                                    kGridLayerCount * 3));
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y)
            for (int layer = 0; layer < kGridLayerCount; ++layer) {
                const gridControll* g = getMapGridData({x, y}, layer);
                sig.push_back(g ? g->Id() : -1);
                sig.push_back(g ? static_cast<int>(g->sKILL) : -1);
                sig.push_back(g ? g->mBlood : -1);
            }
    return sig;
}

gridControll* GameControll::tappableSpecial() const {
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y)
            if (gridControll* g = getMapGridData({x, y}, GRID_CENTER); FiresOnTap(*this, g))
                return g;
    return nullptr;
}

// True means the board is still exactly the one the last reshuffle left, and the caller need not
// reshuffle. Either a special can be tapped or the level has just been lost here. False means that
// no reshuffle is recorded or that something has changed since.
bool GameControll::holdReshuffledBoard() {
    if (reshuffledBoard_.empty() || reshuffledBoard_ != BoardSignature()) return false;
    if (tappableSpecial()) return true;
    // Another reshuffle would deal the same dead board again: nothing is left to play.
    engine::Log::Info("refreshGrid: the reshuffled board has no move left");
    _isOver = true;
    isRefresh = false;
    GameOver(false);
    return true;
}

bool GameControll::fireTappedSpecial(gridControll* g) {
    if (!FiresOnTap(*this, g)) return false;
    if (moveStep <= 0 || _isOver || isStop || isRefresh || m_state != STATE_GAME) return false;
    // Any count other than zero means that pieces are still moving or clearing, and the tap is
    // refused.
    if (movingCount != 0 || ClearningCount != 0 || boomCount != 0 || collectTarget != 0)
        return false;
    // The order matters: holdReshuffledBoard can end the level, so it is asked only after
    // clearnTipWithPriority has returned false.
    if (clearnTipWithPriority(true, true) || !holdReshuffledBoard()) return false;
    stopTipGridClearn();
    tempTipTime = 0;
    isOperation = true;
    BoardServices::PlaySound("SoundPlayerMove");
    useMoves();
    doSkillElimate(g, nullptr, ELIMATE_NONE, /*elimatePanbian=*/true, /*createNeadow=*/false);
    return true;
}

// A quiet variant of the reshuffle. It selects cells by the same rule but does no pairing, line
// step, sound or state change. It only breaks ready matches and puts the views in place at once.
void GameControll::refresh2() {
    std::vector<GridPos> cells;
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            const GridPos cell{x, y};
            gridControll* top = getMapGridData(cell, GRID_TOP);
            if (top && !KindRefreshes(top)) continue;
            gridControll* centre = getMapGridData(cell, GRID_CENTER);
            if (KindRefreshes(centre) && (centre->isNormal() || !centre->elimateGridInfo->isCanUse))
                cells.push_back(cell);
        }
    loopTimesForRefreshElimate = 0;
    checkCanEliamte(cells);
    for (GridPos cell : cells) reverSetGridAndMove(cell, false);
}

// Gives KeyID to every listed piece except one chosen at random. With three cells, two end up with
// KeyID. The chosen piece is redrawn only if it has KeyID already, and cells without a piece are
// passed over.
void GameControll::updateCreateListNewGrid(GridPos /*pos*/, const std::vector<GridPos>& tempList,
                                           int KeyID) {
    if (tempList.empty()) return;
    const size_t chosen = static_cast<size_t>(RandomIndex(tempList.size()));
    for (size_t i = 0; i < tempList.size(); ++i) {
        gridControll* g = getMapGridData(tempList[i], GRID_CENTER);
        if (!g) continue;
        if (i == chosen) {
            if (g->Id() == KeyID) g->reSetGridInfo(getGridRandomIdNotClude(KeyID));
        } else if (g->Id() != KeyID) {
            g->reSetGridInfo(KeyID);
        }
    }
}
