// Pairs of swapped specials, and a rainbow swapped with any piece: instead of matching, the pair
// fires as one combo with an effect of its own (a cross of rockets, three rows and columns, a
// big bomb, a board-wide wave, a colour turned into the partner's special, a butterfly that
// carries its partner). Every delayed step holds a busy counter until it has run, so the board
// never settles, refills or ends the level while a combo still has something to fire.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

#include "board/BoardServices.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/PanelGame.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "board/useItemSpine.h"
#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "framework/ConfigSpeed.h"
#include "framework/ConfigTime.h"
#include "framework/DelayFunction.h"

namespace {

// Seconds between the column pass and the row pass of RocketWithBomb; the busy count taken at the
// start stays up across this gap too.
constexpr float kRowsAfterColumns = 0.7f;
// Travel time handed to each rainbow link, and the base from which the firing time of every
// converted piece is worked out. It is also the partner's wait between being hit and firing.
constexpr float kWaveTime = 0.9f;
// Added on top of the link interval for bombs, so that successive bombs fire slightly further
// apart than their links are drawn.
constexpr float kBombSpacingExtra = 0.03f;

using Held = std::vector<engine::Ref<gridControll>>;

// Both directions count as one kind here, so pairing rules and conversions need not care which way
// a rocket points.
bool IsLine(SKILL_TYPE k) {
    return k == SKILL_VLINE || k == SKILL_HLINE;
}

// The specials a rainbow or a butterfly hands on to its partner's targets.
bool IsCarried(SKILL_TYPE k) {
    // Rainbow and plain pieces are left out on purpose: triggerSkill relies on that to keep
    // rainbow with rainbow, and rainbow with a plain piece, out of the carrying branches.
    return IsLine(k) || k == SKILL_BOOM || k == SKILL_FIRE;
}

// Runs `fn` after `seconds` of scaled time, owned by the controller's object.
void Later(GameControll& gc, float seconds, std::function<void()> fn) {
    // Callers that hold the board raise GameBoomCount before they call Later. That order matters
    // because without a scheduler fn runs inside this call, and its decrement must find the count
    // already raised.
    engine::GameObject* owner = gc.gameObject();
    if (!DelayFunction::getInstance()) {
        // Without a scheduler the step would never come; run it now so no count stays held.
        engine::Log::Warning("GameControll: no scheduler, a combo step runs at once");
        fn();
        return;
    }
    DelayFunction::Static_RunFunctionForSeconds(
        engine::Delegate<void()>::Owned(owner, std::move(fn)), owner, seconds);
}

// Turns raw pointers into references that can be tested after a delay. A delayed step must capture
// this form, because a piece may be destroyed between scheduling and running.
Held Hold(const std::vector<gridControll*>& list) {
    return Held(list.begin(), list.end());
}

// The pieces of a held list that still stand on their cell: a piece that already left the
// board (its clear ran) is not cleared, and not collected, a second time.
std::vector<gridControll*> Standing(const GameControll& gc, const Held& held) {
    // The test compares the map entry at the piece's own cell and layer with the piece itself. If
    // another piece has taken over that cell, the pointers differ and the old piece is dropped
    // from the result.
    std::vector<gridControll*> out;
    for (const auto& ref : held)
        if (gridControll* p = ref.get(); p && gc.getMapGridData(p->m_pos, p->gridLayer) == p)
            out.push_back(p);
    return out;
}

// Duplicates are kept: a piece present in two lists comes out twice. That does no harm to a yes or
// no question such as blastGrowsGrass, but the result is no substitute for the separate lists when
// clearing.
std::vector<gridControll*> Joined(std::initializer_list<const std::vector<gridControll*>*> lists) {
    std::vector<gridControll*> out;
    for (const auto* list : lists) out.insert(out.end(), list->begin(), list->end());
    return out;
}

// Score popups are placed by cell and not by piece, so the position can still be found after the
// piece has been hidden or cleared.
engine::Vector3 CellScorePos(const GameControll& gc, GridPos cell) {
    return gc.getPositionByPointOfParentGg(cell.x, cell.y, 0);
}

// One pooled skeletal animation played once at a world position, handed back at its end.
void PlayPooled(GameControll& gc, const std::string& pool, std::string_view animation,
                engine::Vector3 at, bool aboveBoard) {
    // The effect is decoration: with no pooled object the method returns quietly and the combo
    // goes on, since no caller waits for the animation to end.
    engine::GameObject* go = EffectManager::getPoolObj(pool, nullptr);
    if (!go) return;
    go->transform()->set_position(at);
    if (aboveBoard)
        if (auto* canvas = go->GetComponent<engine::Canvas>()) {
            // The canvas needs its own sorting before the layer and order count; otherwise it
            // would keep drawing with its parent canvas.
            canvas->overrideSorting = true;
            canvas->sortingLayerName = "ui";
            canvas->sortingOrder = 1;
        }
    // The callback runs when the animation ends, by which time the object may be gone, so it holds
    // a testable reference. The pool name is copied as well, because the caller's string may not
    // live that long.
    engine::Ref<engine::GameObject> ref = go;
    auto back = [ref, pool] {
        if (ref) EffectManager::addGameObjPool(pool, ref.get());
    };
    // Without a spine component there is no end event to wait for, so the object goes straight
    // back to its pool instead of being lost to it.
    if (auto* spine = go->GetComponent<useItemSpine>())
        spine->playAniNoDestory(animation, engine::Delegate<void()>::Owned(gc.gameObject(), back));
    else
        back();
}

// Only the view is switched off. The piece keeps its board entry and its transform, which is why
// later code can still read its position or clear it.
void Hide(gridControll* p) {
    if (p) p->gameObject()->SetActive(false);
}

// Works in two stages: the blast area is collected and the effect started now, then the area is
// cleared after doubleBoomTime. The busy count spans the wait, so no piece drops into the area
// before it is cleared.
void TwoBombs(GameControll& gc, gridControll* f, gridControll* s, bool createNeadow) {
    // Cells and position are copied first because the delayed step uses the cells when the two
    // bombs may no longer exist.
    const GridPos fc = f->m_pos, sc = s->m_pos;
    const engine::Vector3 at = f->transform()->position();
    gc.AddScoreByType(SCORE_TYPE::Use_Boom_Boom, CellScorePos(gc, fc));
    for (gridControll* g : {f, s}) {
        Hide(g);
        // Both flags go down before boomElimate collects the area, and with triggerSkill off the
        // two bombs do not also fire one by one as they are cleared with it.
        g->willBeClearn = false;
        g->triggerSkill = false;
    }
    // The pair counts twice for the goal of firing bombs.
    gc.checkSkillCollect(GRID_ID::ID_SKIL_LBALL2, fc);
    gc.checkSkillCollect(GRID_ID::ID_SKIL_LBALL2, sc);
    const std::vector<gridControll*> list =
        gc.boomElimate(fc, true, ELIMATE_DOUBLEBOOM, false, true, false);
    // Plain pieces in the area are muted so that the blast is heard as one sound; specials caught
    // in it keep their own.
    for (gridControll* p : list)
        if (p->sKILL == SKILL_NORMAL) p->isPlaysound = false;
    PlayPooled(gc, "SkillOOSpine", "Ski11_Combine2", at, false);
    BoardServices::PlaySound("炸弹+炸弹");
    GameControll::GameBoomCount(1);
    const ConfigSpeed* speed = ConfigSpeed::i();
    GameControll* self = &gc;
    Later(gc, speed->doubleBoomTime, [self, held = Hold(list), fc, sc, createNeadow] {
        GameControll::GameBoomCount(-1);
        // The list was made before the wait, so it is filtered again here, and the same filtered
        // list serves both the grass test and the clearing.
        const std::vector<gridControll*> area = Standing(*self, held);
        if (self->blastGrowsGrass(createNeadow, area)) {
            // Grass is laid before clearnList because createMEADOWByList works from the pieces,
            // and clearing may take them away.
            self->createMEADOW(fc);
            self->createMEADOW(sc);
            self->createMEADOWByList(area);
        }
        self->clearnList(area, ELIMATE_DOUBLEBOOM);
    });
    // The shake holds no busy count: it changes nothing on the board, so the board need not wait
    // for it.
    Later(gc, speed->doubleShakeTime, [self] { self->shakeCheckBoard(); });
}

// Fires three columns first and three rows kRowsAfterColumns later, then sweeps the centre block.
// One busy count covers the whole chain: it is raised here and given back at the end of the inner
// step, so any new early exit in between must give it back too.
void RocketWithBomb(GameControll& gc, gridControll* f, gridControll* s, bool createNeadow) {
    const GridPos c = f->m_pos, sc = s->m_pos;
    const engine::Vector3 at = f->transform()->position();
    for (gridControll* g : {f, s}) {
        Hide(g);
        g->triggerSkill = false;
    }
    BoardServices::PlaySound("火箭+炸弹");
    f->willBeClearn = s->willBeClearn = false;
    // The columns reserve first, so the rows only take what lies outside them.
    std::vector<Held> columns, rows;
    // The centre line comes first, then its neighbours. For a pair at (4,4) this takes columns 4,
    // 3 and 5, and the rows below follow the same order.
    for (int x : {c.x, c.x - 1, c.x + 1})
        columns.push_back(
            Hold(gc.vLine({x, c.y}, c, ELIMATE_THREE_VLINE, false, true, true, false)));
    for (int y : {c.y, c.y - 1, c.y + 1})
        rows.push_back(Hold(gc.hLine({c.x, y}, c, ELIMATE_THREE_HLINE, false, true, true, false)));
    // The 3x3 around the centre is gathered straight from the map, without looking at
    // reservations. It catches pieces that no line took, and it is swept last so that the lines
    // get the first claim.
    Held block;
    for (int x = c.x - 1; x <= c.x + 1; ++x)
        for (int y = c.y - 1; y <= c.y + 1; ++y)
            if (gridControll* p = gc.getMapGridData({x, y}, GRID_CENTER)) block.emplace_back(p);
    PlayPooled(gc, "SkillOHSpine", "animation", at, false);
    GameControll::GameBoomCount(1);
    GameControll* self = &gc;
    Later(gc, ConfigSpeed::i()->rocketBoomTime, [self, columns, rows, block, c, sc, createNeadow] {
        std::vector<std::vector<gridControll*>> cols;
        std::vector<gridControll*> columnPieces;
        // The pieces are kept twice: per column, since each column is cleared as its own list, and
        // flattened, since the grass question is asked once for all three.
        for (const Held& h : columns) {
            cols.push_back(Standing(*self, h));
            columnPieces.insert(columnPieces.end(), cols.back().begin(), cols.back().end());
        }
        // Grass is decided separately for each pass. The columns may grow none while the rows
        // still do, if a row piece gives blastGrowsGrass its reason.
        if (self->blastGrowsGrass(createNeadow, columnPieces)) {
            self->createMEADOW(c);
            self->createMEADOW(sc);
            self->createMEADOWByList(columnPieces);
        }
        // Neighbours beyond the edge still play their rocket.
        self->playhvLineAni(c, true);
        self->playhvLineAni(GameControll::getArrountPos(c, GRID_LEFT), true);
        self->playhvLineAni(GameControll::getArrountPos(c, GRID_RIGHT), true);
        // Clearing comes after the grass and the rocket views have been started, because both of
        // those still refer to the state before the blast.
        for (const auto& list : cols) self->clearnList(list, ELIMATE_THREE_VLINE);
        self->AddScoreByType(SCORE_TYPE::Use_Line_Boom, CellScorePos(*self, c));
        // Scheduled from inside the column step, so the rows start at rocketBoomTime + 0.7
        // seconds. The held lists are copied on into this closure because the outer one ends here.
        Later(*self, kRowsAfterColumns, [self, rows, block, c, createNeadow] {
            std::vector<std::vector<gridControll*>> rowLists;
            std::vector<gridControll*> rowPieces;
            for (const Held& h : rows) {
                // Filtered only now and not together with the columns: the column pass may have
                // set off other specials that removed some of these pieces.
                rowLists.push_back(Standing(*self, h));
                rowPieces.insert(rowPieces.end(), rowLists.back().begin(), rowLists.back().end());
            }
            if (self->blastGrowsGrass(createNeadow, rowPieces)) self->createMEADOWByList(rowPieces);
            BoardServices::PlaySound("单火箭");
            self->playhvLineAni(c, false);
            self->playhvLineAni(GameControll::getArrountPos(c, GRID_UP), false);
            self->playhvLineAni(GameControll::getArrountPos(c, GRID_DOWN), false);
            for (const auto& list : rowLists) self->clearnList(list, ELIMATE_THREE_HLINE);
            // Filtered again after the rows have been cleared, so pieces that the rows have
            // already taken off the map are not passed on a second time.
            self->clearnList(Standing(*self, block), ELIMATE_THREE_HLINE);
            self->AddScoreByType(SCORE_TYPE::Use_Line_Boom, CellScorePos(*self, c));
            // The last act of the combo. Lowering the count any earlier would let the board refill
            // under the sweep.
            GameControll::GameBoomCount(-1);
        });
    });
}

// Fires a cross at once. Nothing here is delayed, so unlike the other rocket and bomb pairs it
// needs neither held references nor a busy count.
void TwoRockets(GameControll& gc, gridControll* f, gridControll* s, bool createNeadow) {
    const GridPos c = f->m_pos, sc = s->m_pos;
    for (gridControll* g : {f, s}) {
        g->willBeClearn = false;
        g->triggerSkill = false;
    }
    // Nothing is reserved: the crossing piece is in both lists.
    const std::vector<gridControll*> column =
        gc.vLine(c, c, ELIMATE_VLINE, false, false, true, false);
    const std::vector<gridControll*> row = gc.hLine(c, c, ELIMATE_HLINE, false, false, true, false);
    // The question is asked over both lines together, so grass under a single piece of the row
    // also spreads along the column, and the other way round.
    if (gc.blastGrowsGrass(createNeadow, Joined({&row, &column}))) {
        gc.createMEADOW(c);
        gc.createMEADOW(sc);
        gc.createMEADOWByList(row);
        gc.createMEADOWByList(column);
    }
    gc.playhvLineAni(c, true);
    gc.playhvLineAni(c, false);
    gc.clearnList(row, ELIMATE_H_VLINE);
    gc.clearnList(column, ELIMATE_H_VLINE);
    // Scored twice at the same cell, once for each rocket of the pair.
    gc.AddScoreByType(SCORE_TYPE::Use_Line_Line, CellScorePos(gc, c));
    gc.AddScoreByType(SCORE_TYPE::Use_Line_Line, CellScorePos(gc, c));
}

// Hides the pair, lets doubleRainboom reserve the board and set the timing of the wave, and clears
// everything after doubleRainElimateTime. Pieces stay reserved for the whole wait, with one busy
// count held beside them.
void TwoRainbows(GameControll& gc, gridControll* f, gridControll* s, bool createNeadow) {
    const GridPos fc = f->m_pos, sc = s->m_pos;
    const ConfigSpeed* speed = ConfigSpeed::i();
    GameControll* self = &gc;
    Later(gc, speed->doubleRainShakeTime, [self] { self->shakeCheckBoard(); });
    // Both stay reserved by the swap until the wave clears them.
    for (gridControll* g : {f, s}) {
        Hide(g);
        g->triggerSkill = false;
    }
    PlayPooled(gc, "rainDoubleBoomSpine", "animation", f->transform()->position(), false);
    // With false the list comes back uncleared, so the clearing, and with it the release of the
    // reserved pieces, becomes the duty of the delayed step below.
    const std::vector<gridControll*> list = gc.doubleRainboom(fc, false);
    GameControll::GameBoomCount(1);
    engine::Ref<gridControll> fr = f, sr = s;
    Later(gc, speed->doubleRainElimateTime,
          [self, held = Hold(list), fr, sr, fc, sc, createNeadow] {
              // Taken before the pair is cleared, so that clearing the two rainbows cannot change
              // which pieces the wave and the grass test see.
              const std::vector<gridControll*> wave = Standing(*self, held);
              if (self->blastGrowsGrass(createNeadow, wave)) {
                  self->createMEADOW(fc);
                  self->createMEADOW(sc);
                  self->createMEADOWByList(wave);
              }
              // Each rainbow is tested on its own: if one is gone, the other and the rest of the
              // wave are still cleared and the count still comes down.
              if (fr) fr->clearnSelfObj(ELIMATE_NORMAL, false);
              if (sr) sr->clearnSelfObj(ELIMATE_NORMAL, false);
              self->clearnList(wave, ELIMATE_DOUBLERAINBOOM);
              GameControll::GameBoomCount(-1);
          });
    BoardServices::PlaySound("彩球+彩球");
}

// A butterfly flies from f's cell carrying `carried`; `flier` is the butterfly piece.
void ButterflyCarries(GameControll& gc, gridControll* f, gridControll* s, gridControll* flier,
                      SKILL_TYPE carried, std::string_view partnerView) {
    // Score and flight both start from f's cell, even when the butterfly is the second piece of
    // the swap.
    gc.AddScoreByType(SCORE_TYPE::Use_Fire, CellScorePos(gc, f->m_pos));
    Hide(flier);
    // Must come before the flier is muted on the next line. When f is itself the butterfly, muting
    // first would pass false for the sound here.
    gc.tianXiaoSkill(f->m_pos, carried, ELIMATE_NORMAL, f->isPlaysound, false, partnerView);
    flier->isPlaysound = false;
    // Has to precede the two clears: with the flag still up, clearing could set off the special
    // that the butterfly is already carrying.
    f->triggerSkill = s->triggerSkill = false;
    // Both leave as plain pieces: the partner travels with the butterfly.
    f->clearnSelfObj(ELIMATE_NORMAL, false);
    s->clearnSelfObj(ELIMATE_NORMAL, false);
}

}  // namespace

// Without a panel the answer is false, so a missing goal panel means no extra grass rather than a
// failure.
bool GameControll::checkCollectHadMeadow() const {
    PanelGame* panel = _panelGame.get();
    return panel && panel->checkCollect(GRID_ID::ID_MEADOW, false);
}

// Picks one combo from the kinds of the swapped pair. Most branches accept both orders of the swap
// and pass on which piece plays which part. A branch must either fire the pieces or lift their
// reservation, because a reserved piece that nobody clears keeps the board from settling.
void GameControll::triggerSkill(gridControll* fGrid, gridControll* sGrid) {
    const bool createNeadow = (fGrid && fGrid->isMEADOW()) || (sGrid && sGrid->isMEADOW());
    if (!fGrid || !sGrid) {
        engine::Log::Warning("triggerSkill: a piece of the pair is gone, the pair does not fire");
        // The surviving piece, if there is one, loses its reservation and stays on the board as an
        // ordinary special or plain piece.
        for (gridControll* g : {fGrid, sGrid})
            if (g) g->willBeClearn = false;
        return;
    }
    const SKILL_TYPE f = fGrid->sKILL, s = sGrid->sKILL;
    if (f == SKILL_NORMAL && s == SKILL_RAINBOW) {
        // The plain partner's reservation is lifted first, then the rainbow fires with that piece
        // as its partner.
        fGrid->willBeClearn = false;
        doSkillElimate(sGrid, fGrid, ELIMATE_NORMAL, true, createNeadow);
    } else if (f == SKILL_RAINBOW && s == SKILL_NORMAL) {
        sGrid->willBeClearn = false;
        doSkillElimate(fGrid, sGrid, ELIMATE_NORMAL, true, createNeadow);
    } else if (f == SKILL_BOOM && s == SKILL_BOOM) {
        TwoBombs(*this, fGrid, sGrid, createNeadow);
    } else if ((f == SKILL_BOOM && IsLine(s)) || (IsLine(f) && s == SKILL_BOOM)) {
        RocketWithBomb(*this, fGrid, sGrid, createNeadow);
    } else if (IsLine(f) && IsLine(s)) {
        TwoRockets(*this, fGrid, sGrid, createNeadow);
    } else if (f == SKILL_RAINBOW && s == SKILL_RAINBOW) {
        TwoRainbows(*this, fGrid, sGrid, createNeadow);
    } else if (f == SKILL_RAINBOW && IsCarried(s)) {
        // The rainbow is the piece that acts; the partner's kind is passed as the special to hand
        // out, and the partner itself supplies the colour.
        fGrid->doRaniBoomAni(s, sGrid);
        fGrid->setMofang(false);
    } else if (IsCarried(f) && s == SKILL_RAINBOW) {
        sGrid->doRaniBoomAni(f, fGrid);
        sGrid->clearnSelfObj(ELIMATE_NORMAL, false);
        sGrid->setMofang(false);
    } else if (f == SKILL_FIRE && IsCarried(s)) {
        // Butterfly with butterfly lands here as well, since SKILL_FIRE counts as carried. The
        // next branch therefore names only rockets and bombs for its first piece.
        ButterflyCarries(*this, fGrid, sGrid, fGrid, s, "");
    } else if ((IsLine(f) || f == SKILL_BOOM) && s == SKILL_FIRE) {
        ButterflyCarries(*this, fGrid, sGrid, sGrid, f, sGrid->goal_objName);
    } else if ((f == SKILL_NORMAL && IsCarried(s)) || (IsCarried(f) && s == SKILL_NORMAL)) {
        // Exactly one of the two is plain in this branch, so one comparison is enough to tell the
        // parts apart for either order of the swap.
        gridControll* plain = f == SKILL_NORMAL ? fGrid : sGrid;
        gridControll* special = plain == fGrid ? sGrid : fGrid;
        plain->willBeClearn = special->willBeClearn = true;
        // The plain piece gets its ordinary match before the special fires. If it matches nothing,
        // doNormalElimate takes its reservation back, and the special still fires on the next
        // line.
        doNormalElimate(plain);
        doSkillElimate(special, plain, ELIMATE_NORMAL, true, createNeadow);
    } else {
        // A pair without a combo must not stay reserved, or the board never comes to rest.
        engine::Log::Warning("triggerSkill: no combo for the specials " + std::to_string(f) +
                             " and " + std::to_string(s));
        fGrid->willBeClearn = sGrid->willBeClearn = false;
    }
}

// Reserves the normal pieces of the centre layer and gives them times so that the effect runs
// outward from posColor. With Directelimination they are cleared here and the result is empty;
// otherwise the caller gets the list and must clear it.
std::vector<gridControll*> GameControll::doubleRainboom(GridPos posColor, bool Directelimination) {
    std::vector<gridControll*> list;
    int farthest = 0;
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y) {
            gridControll* p = getMapGridData({x, y}, GRID_CENTER);
            if (!p || !p->isNormal()) continue;
            p->willBeClearn = true;
            list.push_back(p);
            // Distance is the larger of the two offsets, which makes the rings square: 3 columns
            // and 1 row away is distance 3.
            farthest =
                std::max(farthest, std::max(std::abs(x - posColor.x), std::abs(y - posColor.y)));
        }
    const float step = ConfigSpeed::i()->DoubleRainJiangeTime;
    // One removal time shared by all pieces, measured from the farthest ring, so cells near the
    // centre do not empty while the wave is still travelling. With a step of 0.05 and a farthest
    // distance of 4, it is 0.2 plus raniBoom_elementTime.
    const float removeAt =
        step * static_cast<float>(farthest) + ConfigTime::i()->raniBoom_elementTime;
    for (gridControll* p : list) {
        const int dx = std::abs(p->m_pos.x - posColor.x), dy = std::abs(p->m_pos.y - posColor.y);
        // Square rings outward; the ring's diagonal cells go one step late.
        const int ring = dx == dy ? dx + 1 : std::max(dx, dy);
        p->setClearnTime(step * static_cast<float>(ring), removeAt);
    }
    if (Directelimination) {
        clearnList(list, ELIMATE_DOUBLERAINBOOM);
        return {};
    }
    return list;
}

// Links the rainbow to the pieces of one colour and turns them into skillType, then lets the
// partner fire as well. It returns one more than the number of targets, which doRaniBoomAni uses
// as the number of link intervals to wait. With no rainbow it returns 1, the same as for no
// targets.
int GameControll::rainBoomWithSkill(gridControll* rainGrid, SKILL_TYPE skillType,
                                    gridControll* skillGrid) {
    if (!rainGrid) return 1;
    const bool grass =
        rainGrid->isMEADOW() || (skillGrid && skillGrid->isMEADOW()) || checkCollectHadMeadow();
    // The partner's own Id decides the colour. Without a partner a board colour is drawn, and a
    // negative result leaves the target list empty.
    const int colour = skillGrid ? skillGrid->Id() : randomBoardColour(true);
    // Bottom to top within each column.
    std::vector<gridControll*> targets;
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = gameConstData::gridSizeH - 1; y >= 0; --y) {
            gridControll* p = getMapGridData({x, y}, GRID_CENTER);
            if (!p || colour < 0 || p->Id() != colour) continue;
            // Reserved at once, although the link reaches it later, so that nothing else claims
            // the piece in the meantime.
            p->willBeClearn = true;
            targets.push_back(p);
        }
    const int n = 1 + static_cast<int>(targets.size());
    BoardServices::PlaySound("soundskill5cake2");
    const float J = ConfigSpeed::i()->rainBoomJiangeTime;

    for (size_t i = 0; i < targets.size(); ++i) {
        const float k = static_cast<float>(i);
        // The delay shrinks by J per target, which cancels the later start of each link, so
        // rockets and butterflies go off together. With J = 0.1 target 0 waits 0.8 and target 3
        // waits 0.5.
        float t = kWaveTime - J * (k + 1);
        bool sound = false;
        if (skillType == SKILL_BOOM) {
            // For bombs the shrinking is undone and 0.03 per target added, leaving 0.9 - J +
            // 0.03k. With J = 0.1 target 3 waits 0.89, so bombs go off one after another.
            t += (J + kBombSpacingExtra) * k;
            // Only bombs 0, 2, 4 and so on sound, which keeps a long chain from stacking too many
            // blasts.
            sound = i % 2 == 0;
        }
        engine::Ref<gridControll> piece = targets[i];
        const GridPos cell = targets[i]->m_pos;
        auto hit = [this, piece, cell, t, sound, grass, skillType] {
            gridControll* p = piece.get();
            // A piece that left its cell, or is already clearing, goes its own way.
            if (!p || getMapGridData(cell, GRID_CENTER) != p || p->isClearning) return;
            p->isPlaysound = sound;
            if (grass) createMEADOW(cell);
            // The converted special fires t seconds from now; the board waits for it.
            GameBoomCount(1);
            Later(*this, t, [] { GameBoomCount(-1); });
            // A piece that cannot be clicked is not converted. It is cleared after the same t
            // instead, and the count scheduled just above already covers that wait.
            if (!p->CheckCanClick()) {
                Later(*this, t, [piece] {
                    if (piece) piece->clearnSelfObj(ELIMATE_NORMAL, false);
                });
                return;
            }
            SKILL_TYPE into = skillType;
            if (IsLine(skillType))
                into = engine::Random::Range(0, 2) == 0 ? SKILL_VLINE : SKILL_HLINE;
            else if (skillType == SKILL_FIRE)
                p->tianxiaoPanbian = false;
            p->changeToSkill(into, t, true, true);
        };
        rainBoomLianxian(rainGrid, cell, J * k, kWaveTime, hit, false);
    }

    // The partner is linked apart from its colour and is not converted. It fires as the special it
    // already is, kWaveTime after its link hits.
    if (skillGrid) {
        skillGrid->willBeClearn = true;
        engine::Ref<gridControll> partner = skillGrid;
        const GridPos cell = skillGrid->m_pos;
        auto hit = [this, partner, cell, grass] {
            GameBoomCount(1);
            Later(*this, kWaveTime, [this, partner, cell, grass] {
                // Given back before the checks below, so the early return cannot leave the board
                // held.
                GameBoomCount(-1);
                // The partner's own firing waits while the goal board is up.
                if (!partner || isTarget) return;
                if (grass) createMEADOW(cell);
                if (partner->sKILL == SKILL_FIRE) partner->tianxiaoPanbian = false;
                // No partner is passed, so it fires alone; the grass flag is false because grass
                // was laid just above.
                doSkillElimate(partner.get(), nullptr, ELIMATE_NORMAL, true, false);
            });
        };
        rainBoomLianxian(rainGrid, cell, J, kWaveTime, hit, false);
    }
    return n;
}

// Clears the ordinary match around one piece. Special creation, score, sound and grass all come
// before the clears, since they read the matched pieces while they are still in place.
void GameControll::doNormalElimate(gridControll* tempGrid) {
    if (!tempGrid) return;
    const std::vector<gridControll*> list =
        arrangementList(getColSameList(tempGrid), getRowSameList(tempGrid), tempGrid);
    // Fewer than two entries is no match: the piece stays and must lose its reservation, or the
    // board would wait for it for ever.
    if (list.size() < 2) {
        tempGrid->willBeClearn = false;
        return;
    }
    const GridPos cell = tempGrid->m_pos;
    createSkill(list, cell, false);
    AddScoreByType(SCORE_TYPE::Normal, CellScorePos(*this, cell));
    PlayCreateSkillSound(getCreateSkill(list, cell));
    if (tempGrid->isMEADOW() || checkHadMeadow(list)) {
        createMEADOW(cell);
        createMEADOWByList(list);
    }
    // Clearing one piece may destroy another, so from here on the members are reached through
    // references and tested one at a time.
    const Held members = Hold(list);
    tempGrid->clearnSelfObj(ELIMATE_NORMAL, false);
    for (const auto& p : members)
        if (p) p->clearnSelfObj(ELIMATE_NORMAL, false);
}

// Run on the rainbow piece itself: it starts the conversion of its targets, then stays on the
// board until the links are done, and only then clears itself. A partner kind that is not a
// special does nothing.
void gridControll::doRaniBoomAni(SKILL_TYPE r_type, gridControll* skillGrid) {
    if (r_type <= SKILL_NORMAL) return;
    GameControll* gc = GameControll::m_instance.get();
    if (!gc) {
        engine::Log::Warning("doRaniBoomAni: no board controller, the rainbow does not fire");
        return;
    }
    PlayPooled(*gc, "rainBoomSpine", "animation", transform()->position(), true);
    // Marked as clearing from the start, so that nothing else begins to clear the rainbow while
    // its links are still being drawn.
    willBeClearn = isClearning = true;
    eliType = ELIMATE_NORMAL;
    const int n = gc->rainBoomWithSkill(this, r_type, skillGrid);
    GameControll::GameBoomCount(1);
    const ConfigSpeed* speed = ConfigSpeed::i();
    const float createTime = speed->raniSkillCreateElimateTime;
    engine::Ref<gridControll> self = this;
    // Owned by the controller: the count is given back even if the rainbow is gone by then.
    Later(*gc, speed->rainBoomJiangeTime * static_cast<float>(n) + 2 * createTime,
          [self, createTime] {
              if (self) {
                  // Switched off before doClearn, so the rainbow goes as a plain removal and does
                  // not fire a second time; the two times must likewise be set before that call.
                  self->triggerSkill = false;
                  self->_playAniTime = 0;
                  self->_removeDataTime = createTime;
                  self->doClearn();
              }
              GameControll::GameBoomCount(-1);
          });
}
