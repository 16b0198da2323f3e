// The special a match shape earns and the piece that receives it: five in a line a rainbow,
// two crossing lines a bomb, four in a line a line special, a square a butterfly.
#include "board/BoardServices.h"
#include "board/GameControll.h"
#include "board/gridControll.h"
#include "engine/core/Random.h"

// Counts the other matched pieces in the column (c) and row (r) of pos. The swap code leaves the
// piece on pos out of newList, so a count of four means five in a line. The order of the tests
// settles mixed shapes: c = 3 with r = 2 gives the bomb, c = 3 with r = 1 the line special.
SKILL_TYPE GameControll::getCreateSkill(const std::vector<gridControll*>& newList,
                                        GridPos pos) const {
    if (!getMapGridData(pos, GRID_CENTER)) return SKILL_NORMAL;
    int c = 0, r = 0;
    bool offAxis = false;
    for (gridControll* p : newList) {
        if (!p) continue;
        if (p->m_pos.x == pos.x)
            ++c;
        else if (p->m_pos.y == pos.y)
            ++r;
        else
            offAxis = true;
    }
    if (c >= 4 || r >= 4) return SKILL_RAINBOW;
    if (c >= 2 && r >= 2) return SKILL_BOOM;
    if (c == 3) return SKILL_HLINE;
    if (r == 3) return SKILL_VLINE;
    // A square seen from (2,2) holds (2,3), (3,2) and (3,3): c = 1, r = 1, and the diagonal piece
    // sets offAxis.
    if (c >= 1 && r >= 1 && offAxis) return SKILL_FIRE;
    return SKILL_NORMAL;
}

bool GameControll::createSkill(const std::vector<gridControll*>& newList, GridPos pos,
                               bool ischeckPos) {
    gridControll* pivot = getMapGridData(pos, GRID_CENTER);
    if (!pivot) return false;
    const SKILL_TYPE special = getCreateSkill(newList, pos);
    if (special == SKILL_NORMAL) return false;
    // Only with ischeckPos can the special leave a pivot that can't be clicked; setCreateSkill
    // then picks another member at random.
    if (ischeckPos && !pivot->CheckCanClick()) {
        setCreateSkill(newList, pos, special, true);
        return true;
    }
    pivot->setSkill(special, true);
    // With checkCanClick false this only points the members at pos; SKILL_NORMAL is not applied to
    // them.
    setCreateSkill(newList, pos, SKILL_NORMAL, false);
    pivot->setsynthesisSkill(true, pos);
    return true;
}

void GameControll::setCreateSkill(const std::vector<gridControll*>& newList, GridPos pos,
                                  SKILL_TYPE skillType, bool checkCanClick) {
    for (gridControll* p : newList)
        if (p) p->setsynthesisSkill(true, pos);
    if (!checkCanClick) return;
    std::vector<gridControll*> clickable;
    for (gridControll* p : newList)
        if (p && p->CheckCanClick()) clickable.push_back(p);
    if (clickable.empty()) return;
    gridControll* chosen = clickable[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(clickable.size())))];
    chosen->setSkill(skillType, true);
    // The first pass pointed the members at pos; this one gives them the cell of the piece that
    // received the special.
    for (gridControll* p : newList)
        if (p) p->setsynthesisSkill(true, chosen->m_pos);
}

void GameControll::PlayCreateSkillSound(SKILL_TYPE type) {
    switch (type) {
        case SKILL_VLINE:
        case SKILL_HLINE:
        case SKILL_BOOM:
        case SKILL_FIRE:
            BoardServices::PlaySound("合成炸弹音效");
            break;
        case SKILL_RAINBOW:
            BoardServices::PlaySound("合成彩球音效");
            break;
        default:
            break;
    }
}
