// Touches become swaps of two neighbouring pieces; a swap that makes a line clears it, any
// other swap slides back. Also the runs and match lists that the cascade check shares.
#include <cstdlib>

#include "board/BoardServices.h"
#include "board/ConfigCurve.h"
#include "board/GameControll.h"
#include "board/gridControll.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "framework/DelayFunction.h"
#include "framework/DispathMethod.h"
#include "framework/LocalData.h"
#include "sdk/core/SDKManager.h"

namespace {

// Names the stored flag that doExchange checks and sets. Under another string the flag would read
// as unset, and the envelope would open once more.
constexpr std::string_view kFirstSwapRewardKey = "IsOpenRewardRedBag";

// The same cell and diagonals don't count: (2,3) and (2,4) are neighbours, (2,3) and (3,4) are
// not.
bool AreNeighbours(GridPos a, GridPos b) {
    return (a.x == b.x && std::abs(a.y - b.y) == 1) || (a.y == b.y && std::abs(a.x - b.x) == 1);
}

// The match lists wait out the swap animation, so they are kept as Refs that can be tested for
// null when the delay ends.
std::vector<engine::Ref<gridControll>> Refs(const std::vector<gridControll*>& list) {
    std::vector<engine::Ref<gridControll>> out;
    out.reserve(list.size());
    for (gridControll* p : list) out.emplace_back(p);
    return out;
}

}  // namespace

void GameControll::After(float seconds, std::function<void()> fn) {
    engine::GameObject* owner = gameObject();
    DelayFunction::Static_RunFunctionForSeconds(
        engine::Delegate<void()>::Owned(owner, std::move(fn)), owner, seconds);
}

// Remembers levelRound_ at the time of the call and drops fn if it has changed when the delay
// ends. Whatever fn would have undone, such as an earlier GameMovingCount(1), then stays undone.
void GameControll::AfterInLevel(float seconds, std::function<void()> fn) {
    const int round = levelRound_;
    After(seconds, [this, round, fn = std::move(fn)] {
        if (round == levelRound_) fn();
    });
}

bool GameControll::takesSwapTouch(const gridControll* g) {
    return g && g->isNormal() && g->CheckCanClick();
}

// Turns touch events into a booster use or a swap. With flg set, the touched piece is stored in
// firstClick; later calls without flg compare the cell now touched with it, and the first
// neighbour that takes a swap goes to slideEnd.
void GameControll::setClickGrid(bool flg, engine::Vector2 pos, bool /*isDoubleClick*/,
                                bool isMouseUp) {
    if (moveStep == 0 || _isOver || isRefresh || m_state == STATE_REFRESHGRID) return;
    const GridPos cell = GetGridPosFromPosition(pos);
    if (isUserSkill) {
        // An armed booster takes the tap, press or release alike.
        gridControll* centre = getMapGridData(cell, GRID_CENTER);
        // The covering layer is asked too, so a cell can be a booster target through its cover
        // when its centre piece is not.
        gridControll* cover = getMapGridData(cell, GRID_TOP);
        firstClick = centre;
        auto takes = [](const gridControll* p) {
            return p && p->elimateGridInfo && p->elimateGridInfo->isItemCheck;
        };
        if (takes(centre) || takes(cover)) {
            // This booster needs a plain base piece in the centre. Returning here leaves it armed,
            // so the player can tap another cell.
            if (itemType == ITEM_VLINE && !(centre && centre->isBaseGrid() && centre->isNormal()))
                return;
            userItem(cell, itemType);
            setUserSkill(false, ITEM_NONE);
            return;
        }
        // A tap on a cell the booster can't use disarms it without calling userItem, and the next
        // touch is handled as an ordinary one.
        setUserSkill(false, ITEM_NONE);
        tempTipTime = 0;
        isOperation = true;
        firstClick.reset();
        return;
    }
    gridControll* touched = getMapGridData(cell, GRID_CENTER);
    if (flg) {
        // Pressing a piece that can't be swapped also forgets the earlier pick, so a drag can't
        // start from an old cell.
        if (takesSwapTouch(touched))
            firstClick = touched;
        else
            firstClick.reset();
        return;
    }
    gridControll* first = firstClick.get();
    // Released where it was pressed: on a board with no swap its special is the move.
    if (isMouseUp && first && first == touched && fireTappedSpecial(first)) {
        firstClick.reset();
        return;
    }
    // firstClick is kept here, so the drag goes on until it reaches a neighbour. From (3,3), the
    // cells (3,3) and (4,4) do nothing, while (4,3) goes on to the swap.
    if (!first || !touched || !AreNeighbours(first->m_pos, cell)) return;
    secrondClick = touched;
    if (takesSwapTouch(touched))
        slideEnd();
    else
        secrondClick.reset();
}

void GameControll::slideEnd() {
    if (moveStep <= 0) return;
    if (!firstClick || !secrondClick) {
        engine::Log::Info("firstClick or secrondClick is null");
        return;
    }
    if (AreNeighbours(firstClick->m_pos, secrondClick->m_pos))
        doExchange();
    else
        engine::Log::Info("firstClick and secrondClick is not cant exchange");
}

// Refuses just one pairing, in either order: a rainbow with a plain piece that can't be
// eliminated. A rainbow with another special passes without that test.
bool GameControll::isCanExchange(gridControll* firstG, gridControll* sercondG) const {
    if (!firstG || !sercondG) return false;
    auto matchable = [](gridControll* g) {
        return g->elimateGridInfo && g->elimateGridInfo->isCanElimate;
    };
    if (firstG->sKILL == SKILL_RAINBOW && sercondG->sKILL == SKILL_NORMAL && !matchable(sercondG))
        return false;
    if (sercondG->sKILL == SKILL_RAINBOW && firstG->sKILL == SKILL_NORMAL && !matchable(firstG))
        return false;
    return true;
}

// Swaps the two cells on the board first, then decides from the new layout whether the swap is a
// combo, a match or a refusal. A refusal puts the cells back and costs no move; an accepted swap
// pays with useMoves and finishes after exchageTime, in triggerSkill or ResolveSwap.
void GameControll::doExchange() {
    stopTipGridClearn();
    gridControll* f = firstClick.get();
    gridControll* s = secrondClick.get();
    firstClick.reset();
    secrondClick.reset();
    if (!f || !s) return;
    swapFirst = f;
    swapSecond = s;
    const GridPos posF = f->m_pos, posS = s->m_pos;
    // Must come before the match test, because the run searches start from m_pos and read the
    // board around it.
    reverSetGrid(posF, posS, GRID_CENTER);
    // In debug mode the swap simply stands: no match is needed and no move is spent.
    if (isDebug) {
        doMoveExchange(f, s, true, false);
        return;
    }
    tempTipTime = 0;
    isOperation = true;
    // These flags come off again on three paths: below for plain base pieces, in ResolveSwapSide
    // for a side without a match, and in doMoveExchangeFail after the slide back.
    f->willBeClearn = true;
    s->willBeClearn = true;

    // Two specials, or a rainbow with anything, fire as a combo instead of matching.
    const SKILL_TYPE kf = f->sKILL, ks = s->sKILL;
    if ((kf > SKILL_NORMAL && ks > SKILL_NORMAL) || kf == SKILL_RAINBOW || ks == SKILL_RAINBOW) {
        BoardServices::PlaySound("SoundPlayerMove");
        const bool bothRainbows = kf == SKILL_RAINBOW && ks == SKILL_RAINBOW;
        const bool noRainbow = kf != SKILL_RAINBOW && ks != SKILL_RAINBOW;
        // Only the dragged piece moves when it lands on a partner it fuses with.
        const bool moveOne = bothRainbows || (kf > SKILL_NORMAL && ks > SKILL_NORMAL && noRainbow);
        doMoveExchange(f, s, true, moveOne);
        // The cells are still swapped here, so the refusal has to undo them as well as the
        // picture.
        if (!isCanExchange(f, s)) {
            BoardServices::PlaySound("SoundError");
            doMoveExchange(f, s, false, false);
            reverSetGrid(f->m_pos, s->m_pos, GRID_CENTER);
            return;
        }
        DispathMethod::dispathEvent("CanvasGuideHide");
        useMoves();
        // Held until triggerSkill has run, so the board counts as moving for the whole wait; the
        // delayed call takes it back.
        GameMovingCount(1);
        engine::Ref<gridControll> fr = f, sr = s;
        AfterInLevel(ConfigCurve::i()->exchageTime, [this, fr, sr] {
            triggerSkill(fr.get(), sr.get());
            GameMovingCount(-1);
        });
        return;
    }

    // The lists hold the neighbours without the swapped piece itself, so two entries already mean
    // three in a line.
    const std::vector<gridControll*> lf = arrangementList(getColSameList(f), getRowSameList(f), f);
    setGridWillBeClearn(lf);
    const std::vector<gridControll*> ls = arrangementList(getColSameList(s), getRowSameList(s), s);
    setGridWillBeClearn(ls);
    for (gridControll* g : {f, s})
        if (g->isBaseGrid() && g->sKILL == SKILL_NORMAL) g->willBeClearn = false;

    if (lf.size() < 2 && ls.size() < 2) {
        BoardServices::PlaySound("SoundError");
        // Order matters: the slide takes its targets from the swapped m_pos, then the cells are
        // put back. When the slide ends, doMoveExchangeFail reads m_pos again and finds the old
        // cells to return to.
        doMoveExchange(f, s, false, false);
        reverSetGrid(f->m_pos, s->m_pos, GRID_CENTER);
        return;
    }
    // The first accepted swap of the first level opens the reward envelope, once per install.
    if (mPlayLevelId == 1 && !LocalData::GetBool(kFirstSwapRewardKey, false)) {
        LocalData::SetBool(kFirstSwapRewardKey, true);
        vantrel::SDKManager::OpenRewardRedBag(nullptr, nullptr);
    }
    BoardServices::PlaySound("SoundPlayerMove");
    DispathMethod::dispathEvent("CanvasGuideHide");
    useMoves();
    GameMovingCount(1);
    doMoveExchange(f, s, true, false);
    for (gridControll* g : {f, s})
        if (g->Id() == 69) g->reSetGridIndex();
    // Only the sound plays now; the special itself is made in ResolveSwapSide after the delay.
    // Each side is asked, and a shape that earns nothing stays silent.
    PlayCreateSkillSound(getCreateSkill(lf, f->m_pos));
    PlayCreateSkillSound(getCreateSkill(ls, s->m_pos));
    swapListFirst = Refs(lf);
    swapListSecond = Refs(ls);
    AfterInLevel(ConfigCurve::i()->exchageTime, [this] { ResolveSwap(); });
}

// Settles both sides from the lists saved by doExchange, without searching the board again. The
// moving count taken there is given back last, once both sides have cleared.
void GameControll::ResolveSwap() {
    ResolveSwapSide(swapFirst.get(), swapListFirst);
    ResolveSwapSide(swapSecond.get(), swapListSecond);
    swapFirst.reset();
    swapSecond.reset();
    swapListFirst.clear();
    swapListSecond.clear();
    GameMovingCount(-1);
}

void GameControll::ResolveSwapSide(gridControll* swapped,
                                   const std::vector<engine::Ref<gridControll>>& list) {
    if (!swapped) return;
    if (list.size() < 2) {
        swapped->willBeClearn = false;
        return;
    }
    // Counted per side, so a swap that matches on both sides raises comboNum by two.
    ++comboNum;
    AddScoreByType(SCORE_TYPE::Normal, swapped->transform()->position());
    std::vector<gridControll*> members;
    for (const auto& ref : list)
        if (gridControll* p = ref.get()) members.push_back(p);
    // Runs before the clears, while the members are still in place. Passing false keeps the
    // special on the swapped piece, clickable or not.
    createSkill(members, swapped->m_pos, false);
    // Read before the clears: a piece that leaves takes its cell's grass test with it.
    const bool onGrass = swapped->isMEADOW() || checkHadMeadow(members);
    // Copied because the clear below may take the piece off its cell.
    const GridPos swappedCell = swapped->m_pos;
    swapped->clearnSelfObj(ELIMATE_NORMAL, false);
    for (const auto& ref : list)
        if (gridControll* p = ref.get()) p->clearnSelfObj(ELIMATE_NORMAL, false);
    // One grass cell in the match is enough to spread grass to the swapped cell and to the cells
    // of the members whose refs still resolve.
    if (onGrass) {
        createMEADOW(swappedCell);
        for (const auto& ref : list)
            if (gridControll* p = ref.get()) createMEADOW(p->m_pos);
    }
}

// Slides the pieces to the cells in their m_pos, so the caller must have swapped those already.
// With flg false the pieces slide back afterwards; with moveOne the second piece stays where it is
// drawn. gameSpeed is a duration in seconds, so a larger value is slower.
void GameControll::doMoveExchange(gridControll* firstGrid, gridControll* sercondGrid, bool flg,
                                  bool moveOne) {
    if (!firstGrid || !sercondGrid) return;
    engine::Ref<gridControll> f = firstGrid, s = sercondGrid;
    const engine::Vector3 toF = getPositionByPoint(firstGrid->m_pos.x, firstGrid->m_pos.y, -50);
    engine::Tween t = engine::Tweens::DOLocalMove(firstGrid->transform(), toF, gameSpeed);
    if (!flg) {
        // This callback doesn't go through AfterInLevel, so it checks the round itself before
        // sliding anything back.
        const int round = levelRound_;
        t.OnComplete(engine::Delegate<void()>::Owned(gameObject(), [this, f, s, round] {
            if (f && s && round == levelRound_) doMoveExchangeFail(f.get(), s.get());
        }));
    }
    if (!moveOne) {
        const engine::Vector3 toS =
            getPositionByPoint(sercondGrid->m_pos.x, sercondGrid->m_pos.y, 0);
        engine::Tweens::DOLocalMove(sercondGrid->transform(), toS, gameSpeed);
    }
    GameMovingCount(1);
    AfterInLevel(gameSpeed, [] { GameMovingCount(-1); });
}

// The caller has restored m_pos by now, so these slides lead home. Each piece loses willBeClearn
// only on arrival, and the moving count covers this second slide separately.
void GameControll::doMoveExchangeFail(gridControll* firstGrid, gridControll* sercondGrid) {
    for (gridControll* g : {firstGrid, sercondGrid}) {
        if (!g) continue;
        engine::Ref<gridControll> ref = g;
        engine::Tweens::DOLocalMove(g->transform(), getPositionByPoint(g->m_pos.x, g->m_pos.y, 0),
                                    gameSpeed)
            .OnComplete(engine::Delegate<void()>::Owned(g->gameObject(), [ref] {
                if (ref) ref->willBeClearn = false;
            }));
    }
    GameMovingCount(1);
    AfterInLevel(gameSpeed, [] { GameMovingCount(-1); });
}

void GameControll::setGridWillBeClearn(const std::vector<gridControll*>& tempList) {
    // Fewer than two neighbours is no match, so nothing gets marked.
    if (tempList.size() < 2) return;
    for (gridControll* p : tempList)
        if (p) p->willBeClearn = true;
}

// Walks outwards from the piece in both directions and stops at the first cell that is empty or
// doesn't match. The loops have no bound of their own: getMapGridData must give null beyond the
// board. With equal pieces at y = 2, 3 and 5 around y = 4, the result is 3, 2, 5.
std::vector<gridControll*> GameControll::getColSameList(gridControll* gControl,
                                                        std::vector<gridControll*> gridList) const {
    if (!gControl) return gridList;
    const GridPos at = gControl->m_pos;
    for (int dir : {-1, 1}) {
        for (int y = at.y + dir;; y += dir) {
            gridControll* p = getMapGridData({at.x, y}, GRID_CENTER);
            if (!p || !p->isCanGetToElimate() || !p->isNormal() || p->Id() != gControl->Id()) break;
            gridList.push_back(p);
        }
    }
    return gridList;
}

// The row counterpart of getColSameList, with the same stop rules; the piece itself is again left
// out.
std::vector<gridControll*> GameControll::getRowSameList(gridControll* gControl,
                                                        std::vector<gridControll*> gridList) const {
    if (!gControl) return gridList;
    const GridPos at = gControl->m_pos;
    for (int dir : {-1, 1}) {
        for (int x = at.x + dir;; x += dir) {
            gridControll* p = getMapGridData({x, at.y}, GRID_CENTER);
            if (!p || !p->isCanGetToElimate() || !p->isNormal() || p->Id() != gControl->Id()) break;
            gridList.push_back(p);
        }
    }
    return gridList;
}

std::vector<gridControll*> GameControll::arrangementList(const std::vector<gridControll*>& list1,
                                                         const std::vector<gridControll*>& list2,
                                                         gridControll* checkPos) const {
    std::vector<gridControll*> result;
    arrangementListInto(result, list1, list2, checkPos);
    return result;
}

// Joins both runs when each has two or more, otherwise keeps the longer, with list2 winning a tie.
// out is overwritten while the inputs are still being read, so it must not be one of them.
void GameControll::arrangementListInto(std::vector<gridControll*>& out,
                                       const std::vector<gridControll*>& list1,
                                       const std::vector<gridControll*>& list2,
                                       gridControll* checkPos) const {
    auto both = [&] {
        out.assign(list1.begin(), list1.end());
        out.insert(out.end(), list2.begin(), list2.end());
    };
    if (list1.size() >= 2 && list2.size() >= 2) {
        both();
    } else {
        const std::vector<gridControll*>& longer = list1.size() > list2.size() ? list1 : list2;
        out.assign(longer.begin(), longer.end());
    }
    // A run of three neighbours or a cross outranks a square. With one neighbour each way, out
    // holds one piece and is no match, but a square found here makes it three: both neighbours and
    // the corner.
    if (out.size() >= 3 || list1.empty() || list2.empty() || !checkPos) return;
    const GridPos corner = canCreateAircraft(list1, list2, checkPos->m_pos, checkPos->Id());
    if (corner.x == -1 && corner.y == -1) return;
    both();
    out.push_back(getMapGridData(corner, GRID_CENTER));
}
