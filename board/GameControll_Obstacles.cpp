// The steps of the obstacles' turn: slime and top slime spread, bubbles reach mouse holes,
// rise and appear, cat windows recover and rivers carry their pieces along.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "board/BoardServices.h"
#include "board/GameControll.h"
#include "board/GridImage_Di.h"
#include "board/PanelGame.h"
#include "board/catWindow.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "board/ufo.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "framework/CommonFunction.h"
#include "framework/MyDebug.h"

namespace {

// Seconds of one river step and of one bubble step.
constexpr float kRiverTime = 0.3f;
constexpr float kBubbleTime = 0.1f;
// Seconds in which an arrived bubble and the piece under it shrink away.
constexpr float kArrivalShrink = 0.5f;

// Tolerates null, so callers can pass a grid lookup straight in.
bool IsKind(const gridControll* p, int id) {
    return p && p->Id() == id;
}

// The test for a cell that slime may spread into: a piece must be there, in its normal state and
// of a base kind.
bool IsFreeBasePiece(const gridControll* p) {
    return p && p->isNormal() && p->isBaseGrid();
}

template <class T>
T* ViewComponent(const gridControll* p) {
    // Null at any link, be it the piece, its view or the component, gives null, so callers need a
    // single check.
    engine::GameObject* v = p ? p->view() : nullptr;
    return v ? v->GetComponentInChildren<T>(true) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------- slime

void GameControll::createYuni() {
    // The new slime enrols while this walks: walk the cells as they stood.
    const std::vector<GridPos> cells = yuniList;
    // At most one new slime appears per call: the first slime in list order with a free neighbour
    // spreads, and the method returns. A listed cell whose slime has since gone is passed over.
    for (GridPos pos : cells) {
        if (!IsKind(getMapGridData(pos, GRID_CENTER), GRID_ID::ID_SLIME)) continue;
        // The order of directions decides the target when several neighbours are free: up first,
        // down last.
        for (int dir : {GRID_UP, GRID_RIGHT, GRID_LEFT, GRID_DOWN}) {
            gridControll* n = getArrountGrid(pos, dir, GRID_CENTER);
            if (!IsFreeBasePiece(n)) continue;
            // The neighbour is turned into slime in place, so the piece that stood there is lost.
            // createYuniTop instead lays its slime over the piece.
            n->reSetGridInfo(GRID_ID::ID_SLIME);
            BoardServices::PlaySound("淤泥出现");
            return;
        }
    }
}

void GameControll::createYuniTop() {
    const std::vector<GridPos> cells = yuniTopList;
    for (GridPos pos : cells) {
        gridControll* slime = getMapGridData(pos, GRID_TOP);
        if (!IsKind(slime, GRID_ID::ID_SLIME_TOP) || !getGridFrame(pos)) continue;
        // The key carries the parent's remaining blood after a dot, so a slime with 2 left spawns
        // one that also starts with 2.
        const std::string key =
            std::to_string(GRID_ID::ID_SLIME_TOP) + "." + std::to_string(slime->mBlood);
        for (int dir : {GRID_UP, GRID_RIGHT, GRID_DOWN, GRID_LEFT}) {
            const GridPos at = getArrountPos(pos, dir);
            // The new slime needs an empty top layer with a free base piece beneath it, so covered
            // pieces are not covered twice.
            if (getMapGridData(at, GRID_TOP)) continue;
            if (!IsFreeBasePiece(getMapGridData(at, GRID_CENTER))) continue;
            CreateGirdByStr(at.x, at.y, key, false, SKILL_NORMAL);
            return;
        }
    }
}

// ---------------------------------------------------------------------------- bubbles

void GameControll::arrivalsMouseHole() {
    // A bubble has arrived when the hole in the bottommost layer and the bubble in the top layer
    // share a cell.
    for (GridPos pos : houseList) {
        gridControll* hole = getMapGridData(pos, GRID_ALBUTTOM);
        gridControll* bubble = getMapGridData(pos, GRID_TOP);
        if (!IsKind(hole, GRID_ID::ID_MOUSE_HOLE) || !IsKind(bubble, GRID_ID::ID_BUBBLE)) continue;
        gridControll* centre = getMapGridData(pos, GRID_CENTER);
        if (centre) engine::Tweens::DOScale(centre->transform(), 0.f, kArrivalShrink);
        engine::Tweens::DOScale(bubble->transform(), 0.f, kArrivalShrink);

        engine::Ref<GameControll> self = this;
        engine::Ref<gridControll> holeRef = hole;
        engine::Ref<gridControll> centreRef = centre;
        // Runs once the hole's light has played, or at once if there is none. The piece under the
        // bubble is cleared first, then the level is ended and the moves are set to 0.
        auto taken = [self, holeRef, centreRef] {
            // A board rebuilt meanwhile has lost this hole: the end belongs to that level.
            if (!self || !holeRef) return;
            if (gridControll* c = centreRef.get()) {
                c->willBeClearn = true;
                c->clearnSelfObj(ELIMATE_NORMAL, false);
            }
            self->isOver(true);
            self->moveStep = 0;
            if (PanelGame* hud = self->_panelGame.get()) hud->setMoveText(0, false);
        };
        ufo* light = ViewComponent<ufo>(hole);
        if (light && light->canShow())
            light->showAni(engine::Delegate<void()>::Owned(gameObject(), std::move(taken)));
        else
            // The rule does not hang on the art: a hole without its light ends the level now.
            taken();
    }
}

void GameControll::domoveOnGrid(gridControll* tempGrid, GridPos pos) {
    if (!tempGrid) return;
    // The moving count stays raised until the timer fires, and the mark on the piece keeps it
    // reserved for the same time. Each raise must be matched by one drop, or the board would stay
    // busy.
    GameMovingCount(1);
    tempGrid->willBeClearn = true;
    const engine::Vector3 to = getPositionByPoint(pos.x, pos.y, 0);
    engine::Tweens::DOLocalMove(tempGrid->transform(), to, kBubbleTime);
    // Ends on the controller's clock, so a piece destroyed on the way leaves no count behind.
    engine::Ref<gridControll> piece = tempGrid;
    After(kBubbleTime, [piece, to] {
        GameMovingCount(-1);
        if (!piece) return;
        piece->willBeClearn = false;
        // Sets the exact end position, so the piece does not depend on the tween having finished
        // by this moment.
        piece->transform()->set_localPosition(to);
    });
}

void GameControll::moveBubble() {
    // The list is copied so that changes to bubbleList during the walk do not disturb it, and the
    // references allow for pieces destroyed in between.
    const std::vector<engine::Ref<gridControll>> bubbles = bubbleList;
    for (const engine::Ref<gridControll>& ref : bubbles) {
        gridControll* b = ref.get();
        if (!b) continue;
        const GridPos pos = b->m_pos;
        // Skips a bubble whose recorded position no longer matches the grid, since moving it would
        // disturb another piece's cell.
        if (getMapGridData(pos, GRID_TOP) != b) continue;
        // Rows count downwards, so the cell above has the smaller y. A bubble at (3,5) rises to
        // (3,4) with the piece under it, the centre piece of (3,4) drops to (3,5), and anything on
        // top of (3,4) comes down too.
        const GridPos above{pos.x, pos.y - 1};
        gridControll* c = getMapGridData(pos, GRID_CENTER);
        gridControll* u = getMapGridData(above, GRID_CENTER);
        gridControll* t = getMapGridData(above, GRID_TOP);
        // The rise carries the piece under the bubble: without one it stays.
        if (!c || !u || !u->CheckCanClick()) continue;
        if (t) domoveOnGrid(t, pos);
        domoveOnGrid(c, above);
        domoveOnGrid(u, pos);
        domoveOnGrid(b, above);
        // The grid is updated at once while the pieces are still sliding, so the next bubble in
        // the list sees the new layout. The top layer may have an empty side; the centre layer has
        // a piece on both.
        reverSetGridWithNull(pos, above, GRID_TOP);
        reverSetGrid(pos, above, GRID_CENTER);
        // Runs after both layers have been exchanged, because the pieces' indices have to follow
        // their new cells.
        for (gridControll* p : {t, c, u, b})
            if (p) p->reSetGridIndex();
    }
}

void GameControll::randomBubble() {
    if (!_levelBean || _levelBean->LevelDB.showMaxCountId != "67") return;
    std::vector<GridPos> candidates;
    // Each column offers at most one candidate: its lowest cell with a frame. The scan stops there
    // even if a bubble already sits on it, so such a column offers nothing.
    for (int x = gameConstData::gridSizeW - 1; x >= 0; --x) {
        for (int y = gameConstData::gridSizeH - 1; y >= 0; --y) {
            if (!getGridFrame({x, y})) continue;
            if (!IsKind(getMapGridData({x, y}, GRID_TOP), GRID_ID::ID_BUBBLE))
                candidates.push_back({x, y});
            break;
        }
    }
    const int most = CommonFunction::ConvertInt(_levelBean->LevelDB.showMaxCountNum);
    // The configured maximum is cut to the number of candidates and never falls below 0.
    const int bound = std::max(0, std::min(most, static_cast<int>(candidates.size())));
    const int count = engine::Random::Range(0, bound);
    for (int i = 0; i < count; ++i) {
        const int index = engine::Random::Range(0, static_cast<int>(candidates.size()) - 1);
        const GridPos at = candidates[static_cast<size_t>(index)];
        CreateGirdByStr(at.x, at.y, std::to_string(GRID_ID::ID_BUBBLE), false, SKILL_NORMAL);
        // A used cell leaves the list, so one call cannot place two bubbles in the same column.
        candidates.erase(candidates.begin() + index);
    }
}

// ---------------------------------------------------------------------------- cat windows

void GameControll::returnCatWindows() {
    for (GridPos pos : catWindowList) {
        gridControll* window = getMapGridData(pos, GRID_CENTER);
        if (!IsKind(window, GRID_ID::ID_CAT_WINDOW)) continue;
        // A window down to 1 blood gets back to 2 unless a neighbouring clear touched it. In that
        // case the flag is used up here, and the window can recover on the next call if nothing
        // touches it again.
        if (window->mBlood == 1 && window->isNormal() && !window->arroundElimate) {
            window->resetBloodGrid(2);
            if (catWindow* view = ViewComponent<catWindow>(window)) view->showImgOpen();
        } else {
            window->arroundElimate = false;
        }
    }
}

// ---------------------------------------------------------------------------- rivers

void GameControll::moveRiver() {
    for (const auto& [group, cells] : DicRiver) {
        const size_t n = cells.size();
        // A one-cell river has nowhere to carry its pieces.
        if (n < 2) continue;
        // Each cell hands its contents to the one before it, and the first cell to the last. With
        // three cells the moves are 2 to 1, 1 to 0 and 0 to 2. The grid writes are delayed, so all
        // sources are read before any target is overwritten.
        for (size_t i = n - 1; i >= 1; --i) reSetGridDataByRiver(cells[i].pos, cells[i - 1].pos);
        reSetGridDataByRiver(cells[0].pos, cells[n - 1].pos);
    }
}

void GameControll::reSetGridDataByRiver(GridPos posFrom, GridPos posTo) {
    MyDebug::Log("reSetGridDataByRiver posfrom is " + posFrom.ToString() + " to " +
                 posTo.ToString());
    // Neighbours differ by exactly one step in one direction; anything else counts as a jump.
    const bool neighbour = std::abs(posFrom.x - posTo.x) + std::abs(posFrom.y - posTo.y) == 1;
    const engine::Vector3 target = getPositionByPoint(posTo.x, posTo.y, 0);
    engine::Ref<GameControll> self = this;
    for (int layer : {GRID_BUTTOM, GRID_CENTER, GRID_TOP, GRID_ALTOP}) {
        gridControll* piece = getMapGridData(posFrom, layer);
        if (!piece) {
            // An empty slot travels as well: without this write the target would keep the piece
            // that has just moved on from it.
            After(kRiverTime, [self, posTo, layer] {
                if (self) self->setMapGridData(nullptr, posTo, layer);
            });
            continue;
        }
        GameBoomCount(1);
        piece->willBeClearn = true;
        // The piece learns its new cell at once, but the grid changes only when the step ends.
        // Until then the two disagree, and the raised boom count and the mark on the piece cover
        // that gap.
        piece->m_pos = posTo;
        engine::Transform* t = piece->transform();
        if (neighbour) {
            engine::Tweens::DOLocalMove(t, target, kRiverTime);
        } else {
            // The jump from the first cell to the last comes in from half a cell off.
            engine::Vector3 start = target;
            // The offset lies along the axis of the jump. From (2,1) to (2,5) the start is half a
            // cell height added to the target's y. If both coordinates differ, only x is shifted.
            if (posFrom.x == posTo.x)
                start.y +=
                    static_cast<float>(posTo.y > posFrom.y ? gameConstData::GridHeight / 2
                                                           : -(gameConstData::GridHeight / 2));
            else
                start.x += static_cast<float>(posTo.x > posFrom.x ? gameConstData::GridWith / 2
                                                                  : -(gameConstData::GridWith / 2));
            // The piece vanishes at the old end and grows back while sliding in, so it is not seen
            // crossing the board.
            t->set_localScale(engine::Vector3::zero());
            t->set_localPosition(start);
            engine::Tweens::DOLocalMove(t, target, kRiverTime);
            engine::Tweens::DOScale(t, 1.f, kRiverTime);
        }
        engine::Ref<gridControll> ref = piece;
        After(kRiverTime, [self, ref, posTo, layer, target] {
            GameBoomCount(-1);
            if (!self) return;
            gridControll* p = ref.get();
            // A piece destroyed on the way writes null here, so the target does not keep a stale
            // entry.
            self->setMapGridData(p, posTo, layer);
            if (!p) return;
            p->willBeClearn = false;
            p->transform()->set_localPosition(target);
            p->transform()->set_localScale(engine::Vector3::one());
            p->reSetGridIndex();
        });
    }
}
