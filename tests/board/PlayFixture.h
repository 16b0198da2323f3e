#pragma once
// Packaged levels played headless: start a level from a seed, swap by touch, wait for the
// board to come to rest, and describe the board and its counters for failure messages.
#include <sstream>
#include <string>
#include <vector>

#include "tests/board/BoardFixture.h"

namespace board_tests {

// The packaged level list's length; a test checks the table against it.
inline constexpr int kPackagedLevels = 40;

class PlayFixture : public BoardFixture {
  protected:
    void StartPackaged(int level, unsigned seed) {
        engine::Random::InitState(seed);
        gc->StartLevel(level);
        ASSERT_EQ(gc->m_state, STATE_GAME) << "level " << level;
        ASSERT_FALSE(gc->isTarget);
    }

    static engine::Vector2 Touch(GridPos p) {
        const engine::Vector3 c = GameControll::getPositionByPoint(p.x, p.y, 0);
        return {c.x, c.y};
    }

    // Press on `first`, release on `second`, as the touch input delivers a drag.
    void SwapByTouch(GridPos first, GridPos second) {
        gc->setClickGrid(true, Touch(first), false, false);
        gc->setClickGrid(false, Touch(second), false, false);
    }

    // No counter held and no piece moving, clearing or reserved; unlike the fixture's Quiet,
    // holes and empty cells of a packaged level are allowed.
    bool AtRest() const {
        if (!CountersZero()) return false;
        for (int layer = 0; layer < kGridLayerCount; ++layer)
            for (const auto& [cell, ref] : gc->mapGridData[layer])
                if (const gridControll* p = ref.get();
                    p && (p->isMoveing || p->isClearning || p->willBeClearn || p->isMoveLastTime))
                    return false;
        return true;
    }

    // Quiet on two frames in a row, so nothing was about to start; false after `frames`
    // frames of `frameSeconds` each.
    bool ComeToRest(int frames, float frameSeconds = kFrame) {
        int quietFrames = 0;
        for (int i = 0; i < frames; ++i) {
            quietFrames = AtRest() ? quietFrames + 1 : 0;
            if (quietFrames >= 2) return true;
            Step(1, frameSeconds);
        }
        return false;
    }

    // Every layer of every cell: element id, special and hits left.
    std::string BoardText() const {
        std::ostringstream s;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                s << '[';
                for (int layer = 0; layer < kGridLayerCount; ++layer)
                    if (const gridControll* p = At({x, y}, layer))
                        s << layer << ':' << p->Id() << '.' << p->sKILL << '.' << p->mBlood << ' ';
                s << ']';
            }
            s << '\n';
        }
        return s.str();
    }

    std::vector<int> GoalsLeft() const {
        std::vector<int> left;
        for (const auto& goal : gc->_panelGame->goalItemList) left.push_back(goal->tempGolaNum);
        return left;
    }
};

}  // namespace board_tests
