// Firing of a cleared special: the line rockets sweep their column or row, the bomb clears the
// diamond around it. The chosen pieces are reserved and timed so the clear spreads outward from
// the special, and a special among them fires in turn from its own clear.
#include <algorithm>
#include <cstdlib>

#include "board/BoardServices.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/GridImage_Di.h"
#include "board/MyAnimation.h"
#include "board/PanelGame.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "board/useItemSpine.h"
#include "engine/core/Delegate.h"
#include "framework/ConfigSpeed.h"
#include "framework/ConfigTime.h"
#include "framework/DispathMethod.h"

namespace {

// Runs the blasts on the centre layer of the board. doSkillElimate picks a blast from the
// special's selfSkill; the sweeps and the diamond then gather pieces, write flags and times into
// them, grow meadow where it applies, and finally tell them to clear. Marking has to come before
// clearing, because clearnSelfObj is handed no timing: that sits in the piece. GameBoomCount goes
// up while a rocket or bomb runs and down when it ends, so the two calls must stay paired. The
// searches at the end look for specials on the board or in a list.
bool Takeable(const gridControll* p) {
    return p && p->isNormal() && !p->isShowAni;
}

// Plain pieces of a sweep: only the first plays its removal sound.
void TimeSweep(std::vector<gridControll*>& list, bool needClearnState, GridPos triggerPos,
               float removeTail) {
    // The first time grows with distance while the second is shared by the whole sweep. With the
    // special in row 2 and the farthest taken piece in row 8, a piece in row 5 gets 3 * h and 6 *
    // h + removeTail.
    const float h = ConfigTime::i()->h_jiangeTime;
    int farthest = 0;
    // A pass of its own, since the shared time is not known until all distances are seen. The
    // caller must have set mH_dis already; an empty list times nothing.
    for (gridControll* p : list) farthest = std::max(farthest, p->mH_dis);
    bool firstPlain = true;
    for (gridControll* p : list) {
        // Specials keep their own isPlaysound, which playhvLineAni and playBoomAni read when they
        // fire. The first plain piece is the one with the lowest row or column, not the one
        // nearest to the special.
        if (p->sKILL == SKILL_NORMAL) {
            p->isPlaysound = firstPlain;
            firstPlain = false;
        }
        if (needClearnState) {
            p->willBeClearn = true;
            p->triggerSkillPos = triggerPos;
        }
        p->setClearnTime(h * static_cast<float>(p->mH_dis),
                         h * static_cast<float>(farthest) + removeTail);
    }
}

}  // namespace

// Fires one special by selfSkill, not by sKILL, which the sweeps test. Null or a kind without a
// case does nothing. secGrid matters to the rainbow alone, and createNeadow to the lines and the
// bomb.
void GameControll::doSkillElimate(gridControll* tempGrid, gridControll* secGrid,
                                  ELIMATE_TYPE /*eType*/, bool /*elimatePanbian*/,
                                  bool createNeadow) {
    if (!tempGrid) return;
    const GridPos pos = tempGrid->m_pos;
    const engine::Vector3 at = getPositionByPointOfParentGg(pos.x, pos.y, 0);
    switch (tempGrid->selfSkill) {
        case SKILL_VLINE:
            AddScoreByType(SCORE_TYPE::Use_Line, at);
            // Both flags are dropped before the sweep starts. The sweep also visits the special's
            // own cell, at distance 0, and reserves it afresh if it is takeable. The row and bomb
            // cases rely on the same order.
            tempGrid->willBeClearn = tempGrid->triggerSkill = false;
            vLine(pos, pos, ELIMATE_VLINE, true, true, true, createNeadow);
            break;
        case SKILL_HLINE:
            AddScoreByType(SCORE_TYPE::Use_Line, at);
            tempGrid->willBeClearn = tempGrid->triggerSkill = false;
            hLine(pos, pos, ELIMATE_HLINE, true, true, true, createNeadow);
            break;
        case SKILL_BOOM:
            AddScoreByType(SCORE_TYPE::Use_Boom, at);
            tempGrid->willBeClearn = tempGrid->triggerSkill = false;
            checkSkillCollect(75, pos);
            playBoomAni(tempGrid, false, ELIMATE_BOOM, createNeadow);
            break;
        case SKILL_RAINBOW:
            AddScoreByType(SCORE_TYPE::Use_Rainbow, at);
            tempGrid->triggerSkill = false;
            rainBomm(tempGrid, secGrid);
            break;
        case SKILL_FIRE:
            AddScoreByType(SCORE_TYPE::Use_Fire, at);
            tempGrid->triggerSkill = false;
            // Reserved before the ranking, so a butterfly fired while idle never picks itself.
            tempGrid->willBeClearn = true;
            tianXiaoSkill(pos, SKILL_NORMAL, ELIMATE_NONE, tempGrid->isPlaysound, false, "");
            tempGrid->setMofang(false);
            tempGrid->clearnSelfObj(ELIMATE_NORMAL, false);
            break;
        default:
            break;
    }
}

std::vector<gridControll*> GameControll::vLine(GridPos pos, GridPos triggerPos,
                                               ELIMATE_TYPE /*cStype*/, bool Directelimination,
                                               bool needClearnState, bool playAni,
                                               bool createNeadow) {
    // The rocket is skipped when the caller wants just the list, and with it the goal count 74 and
    // the sound, since both live in playhvLineAni.
    if (Directelimination && playAni) playhvLineAni(pos, true);
    std::vector<gridControll*> list;
    for (int y = 0; y < gameConstData::gridSizeH; ++y) {
        gridControll* p = getMapGridData({pos.x, y}, GRID_CENTER);
        if (!Takeable(p)) continue;
        p->mH_dis = std::abs(y - pos.y);
        list.push_back(p);
    }
    TimeSweep(list, needClearnState, triggerPos, ConfigTime::i()->H_V_elementTime);
    if (Directelimination) {
        // Meadow comes before clearing because the check looks at the pieces in the list, which
        // must still be as the blast found them.
        blastGrass(createNeadow, pos, list);
        clearnList(list, ELIMATE_VLINE);
    }
    return list;
}

std::vector<gridControll*> GameControll::hLine(GridPos pos, GridPos triggerPos, ELIMATE_TYPE cStype,
                                               bool Directelimination, bool needClearnState,
                                               bool playAni, bool createNeadow) {
    if (Directelimination && playAni) playhvLineAni(pos, false);
    std::vector<gridControll*> list;
    for (int x = 0; x < gameConstData::gridSizeW; ++x) {
        gridControll* p = getMapGridData({x, pos.y}, GRID_CENTER);
        if (!Takeable(p)) continue;
        p->mH_dis = std::abs(x - pos.x);
        list.push_back(p);
    }
    const ConfigTime* t = ConfigTime::i();
    // The tail is added to the shared end time of the whole row, so a three-row blast can hold its
    // pieces for a different time without changing how fast the sweep travels.
    TimeSweep(list, needClearnState, triggerPos,
              cStype == ELIMATE_THREE_HLINE ? t->three_H_V_elementTime : t->H_V_elementTime);
    if (Directelimination) {
        blastGrass(createNeadow, pos, list);
        clearnList(list, ELIMATE_HLINE);
        // The pieces have already been told to clear, so the caller gets an empty list and has
        // nothing left to clear twice.
        return {};
    }
    return list;
}

void GameControll::playhvLineAni(GridPos pos, bool flg) {
    checkSkillCollect(74, pos);
    if (gridControll* p = getMapGridData(pos, GRID_CENTER); p && p->isPlaysound)
        BoardServices::PlaySound("单火箭");
    // Each way out below takes this count back once: the branch without a spine at once, the
    // normal path when the animation reports its end.
    GameBoomCount(1);
    engine::GameObject* go = EffectManager::getPoolObj("lineSpine", nullptr);
    useItemSpine* spine = go ? go->GetComponent<useItemSpine>() : nullptr;
    if (!spine) {
        // Without the rocket view there is nothing to wait for.
        if (go) EffectManager::addGameObjPool("lineSpine", go);
        GameBoomCount(-1);
        return;
    }
    go->transform()->set_position(getWordPositionByPoint(pos.x, pos.y, 0));
    // The rocket comes from a pool and may still have the angle of its last use, so z is written
    // for the row as well as for the column.
    engine::Vector3 euler = go->transform()->localEulerAngles();
    euler.z = flg ? -90.f : 0.f;
    go->transform()->set_localEulerAngles(euler);
    // The reference lets the callback notice that the rocket was destroyed meanwhile. It then
    // skips the return to the pool but still lowers the count.
    engine::Ref<engine::GameObject> ref = go;
    spine->playAniNoDestory("animation", engine::Delegate<void()>::Owned(gameObject(), [ref] {
                                if (ref) EffectManager::addGameObjPool("lineSpine", ref.get());
                                GameBoomCount(-1);
                            }));
}

std::vector<gridControll*> GameControll::boomElimate(GridPos pos, bool isDouble,
                                                     ELIMATE_TYPE cStype, bool Directelimination,
                                                     bool needClearnState, bool createNeadow) {
    // The reach is counted in steps along rows and columns. A reach of 2 covers up to 13 cells:
    // offset (1,1) adds up to 2 and is in, (2,1) adds up to 3 and is out. A double bomb reaches
    // one step further, up to 25 cells in this example.
    const int r = gameConstData::BoomRange() + (isDouble ? 1 : 0);
    const ConfigTime* t = ConfigTime::i();
    std::vector<gridControll*> list;
    for (int x = pos.x - r; x <= pos.x + r; ++x)
        for (int y = pos.y - r; y <= pos.y + r; ++y) {
            // The square around a bomb near an edge runs off the board, so such cells are dropped
            // before the lookup.
            if (isPosCrossBorder({x, y})) continue;
            if (std::abs(x - pos.x) + std::abs(y - pos.y) > r) continue;
            gridControll* p = getMapGridData({x, y}, GRID_CENTER);
            if (!Takeable(p)) continue;
            if (needClearnState) {
                p->willBeClearn = true;
                // The start delay is 0 for the whole diamond, unlike the sweeps, where it grows
                // with distance.
                p->setClearnTime(0, isDouble ? t->double_boom_elementTime : t->boom_elementTime);
            }
            // Written even when the pieces are not reserved, so a caller that takes just the list
            // still finds the blast centre in them.
            p->triggerSkillPos = pos;
            list.push_back(p);
        }
    if (Directelimination) {
        blastGrass(createNeadow, pos, list);
        clearnList(list, cStype);
        return {};
    }
    return list;
}

void GameControll::playBoomAni(gridControll* tempGrid, bool isDouble, ELIMATE_TYPE cStype,
                               bool createNeadow) {
    if (!tempGrid) return;
    if (tempGrid->isPlaysound) BoardServices::PlaySound("SoundBomb2");
    GameBoomCount(1);
    tempGrid->willBeClearn = false;
    // Directelimination is false here, so this call reserves and times the pieces but clears
    // nothing and grows no meadow; the delayed step below does both. For the same reason cStype
    // has no effect, and the final type follows isDouble.
    std::vector<gridControll*> list =
        boomElimate(tempGrid->m_pos, isDouble, cStype, false, true, false);
    std::vector<engine::Ref<gridControll>> held;
    for (gridControll* p : list) {
        // The bomb's own sound stands for the plain pieces. Specials keep their flag and can still
        // be heard when they fire.
        if (p->sKILL == SKILL_NORMAL) p->isPlaysound = false;
        held.emplace_back(p);
    }
    // Copied out because the bomb itself may be gone by the time the delayed step runs.
    const GridPos origin = tempGrid->m_pos;
    After(ConfigSpeed::i()->boomElimateTime, [this, held, isDouble, createNeadow, origin] {
        GameBoomCount(-1);
        std::vector<gridControll*> alive;
        // Pieces destroyed during the wait are dropped here, so neither the meadow check nor the
        // clear touches them.
        for (const auto& r : held)
            if (r) alive.push_back(r.get());
        blastGrass(createNeadow, origin, alive);
        clearnList(alive, isDouble ? ELIMATE_DOUBLEBOOM : ELIMATE_BOOM);
    });
    shakeCheckBoard();
}

bool GameControll::blastGrowsGrass(bool flag, const std::vector<gridControll*>& list) const {
    // One reason is enough: the caller's flag, meadow among the listed pieces, or
    // checkCollectHadMeadow.
    return flag || checkHadMeadow(list) || checkCollectHadMeadow();
}

void GameControll::blastGrass(bool flag, GridPos origin, const std::vector<gridControll*>& list) {
    if (!blastGrowsGrass(flag, list)) return;
    // The origin is handled apart from the list, because the special's own piece may not have been
    // takeable and would then be absent from it.
    createMEADOW(origin);
    createMEADOWByList(list);
}

void GameControll::clearnList(const std::vector<gridControll*>& newList, ELIMATE_TYPE elimateType) {
    // Clearing one piece can set off others and destroy pieces further down the list. The
    // references turn null in that case, where the raw pointers would dangle.
    std::vector<engine::Ref<gridControll>> refs(newList.begin(), newList.end());
    for (const auto& r : refs)
        if (r) r->clearnSelfObj(elimateType, false);
}

void GameControll::checkSkillCollect(int gid, GridPos pos) {
    PanelGame* panel = _panelGame.get();
    // Without a panel, or when checkCollect declines the id, no event goes out. Otherwise the id
    // becomes part of the event name: 74 gives "goalItemEventGoal74".
    if (!panel || !panel->checkCollect(gid, true)) return;
    GridImage_Di* tile = getGridFrame(pos);
    // A cell without a tile still counts; the icon then flies from the cell's position.
    const engine::Vector3 at =
        tile ? tile->transform()->position() : getWordPositionByPoint(pos.x, pos.y, 0);
    DispathMethod::dispathEvent("goalItemEventGoal" + std::to_string(gid), at);
}

void GameControll::shakeCheckBoard() {
    // The blast does not wait for the shake.
    if (engine::Transform* board = scaleTran.get())
        MyAnimation::Play(board->gameObject(), "qipanzhenping", /*speed=*/0, nullptr);
}

// Walks column by column from the top, so the result has a fixed order. Empty cells are skipped.
std::vector<gridControll*> GameControll::getSkillGridAll(SKILL_TYPE type) const {
    std::vector<gridControll*> out;
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y)
            if (gridControll* p = getMapGridData({x, y}, GRID_CENTER); p && p->sKILL == type)
                out.push_back(p);
    return out;
}

// Compares by the order of the SKILL_TYPE values and leaves out type itself, so reordering that
// enum changes what is found here and in hasSkillGridGreater.
std::vector<gridControll*> GameControll::getSkillGridGreaterAll(SKILL_TYPE type) const {
    std::vector<gridControll*> out;
    for (int x = 0; x < gameConstData::gridSizeW; ++x)
        for (int y = 0; y < gameConstData::gridSizeH; ++y)
            if (gridControll* p = getMapGridData({x, y}, GRID_CENTER); p && p->sKILL > type)
                out.push_back(p);
    return out;
}

// Null entries are allowed, and an empty list gives false.
bool GameControll::hasSkillGrid(const std::vector<gridControll*>& newList, SKILL_TYPE type) {
    for (gridControll* p : newList)
        if (p && p->sKILL == type) return true;
    return false;
}

bool GameControll::hasSkillGridGreater(const std::vector<gridControll*>& newList, SKILL_TYPE type) {
    for (gridControll* p : newList)
        if (p && p->sKILL > type) return true;
    return false;
}
