// A board that no reshuffle can give a swap, as slime leaves a drained level: a lone clickable
// special keeps it alive, so it is reshuffled once and then waits for that special to be
// tapped, with the hint on it. Never two reshuffles of the same board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/board/PlayFixture.h"

namespace board_tests {
namespace {

using Cells = std::vector<std::pair<GridPos, std::string>>;

constexpr const char* kStone = "69";
// Enough frames for several reshuffles of the old loop (one each 1.7 s) and the hint (3 s).
constexpr int kWatchFrames = 60 * 12;

class StuckBoard : public PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        BoardServices::playSound = [this](std::string_view id) {
            if (id == "sound_shuaxin") ++reshuffles;
        };
    }

    // Single pieces between stones: no colour can make a line, whatever the reshuffle does.
    void Start(const Cells& cells) {
        engine::Random::InitState(40);
        UseColours(4);
        Build(Map(kStone, cells));
        gc->moveStep = 10;
        gc->_panelGame->clearnGoalParent();
        gc->_panelGame->initGoalItem("5", 50, 0);  // never met here: the level goes on
        gc->isTarget = false;
        gc->isOver(false);
        gc->isStop = false;
        gc->ChangeGameState(STATE_GAME);
    }

    void Tap(GridPos cell) {
        gc->setClickGrid(true, Touch(cell), false, false);
        gc->setClickGrid(false, Touch(cell), false, /*isMouseUp=*/true);
    }

    // Steps `frames` frames and fails when a reshuffle starts from the board the previous one
    // left, with nothing changed in between.
    void WatchReshuffles(int frames) {
        for (int i = 0; i < frames && !gc->isOver(); ++i) {
            const int before = reshuffles;
            const std::string board = BoardText();
            Step(1);
            if (gridControll* shown = gc->tipGridFirst.get()) hinted.push_back(shown);
            if (reshuffles == before) continue;
            if (board == lastDealt) {
                ADD_FAILURE() << "the same board was reshuffled twice\n" << board;
                return;
            }
            lastDealt = BoardText();
        }
    }

    gridControll* SpecialOnBoard() const {
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (gridControll* p = At({x, y}); p && p->sKILL > SKILL_NORMAL) return p;
        return nullptr;
    }

    int reshuffles = 0;
    std::string lastDealt;
    std::vector<engine::Ref<gridControll>> hinted;  // first pieces of the hints shown
};

TEST_F(StuckBoard, IsReshuffledOnceThenOffersItsSpecialAsTheMove) {
    // Three plain pieces far apart and a row rocket in a corner of stones.
    Start({{{0, 0}, "1"}, {{4, 0}, "2"}, {{8, 0}, "3"}, {{4, 8}, "1002"}});
    gridControll* rocket = At({4, 8});
    ASSERT_NE(rocket, nullptr);
    ASSERT_EQ(rocket->sKILL, SKILL_HLINE);
    ASSERT_FALSE(gc->clearnTipWithPriority(true, true));

    WatchReshuffles(kWatchFrames);
    EXPECT_EQ(reshuffles, 1) << "a reshuffle that made no move is not repeated";
    EXPECT_FALSE(gc->isOver()) << "the special is still a move";
    EXPECT_FALSE(gc->isRefresh);
    EXPECT_EQ(gc->m_state, STATE_GAME);
    // The hint shows the special on its own.
    gridControll* special = SpecialOnBoard();
    ASSERT_NE(special, nullptr);
    ASSERT_FALSE(hinted.empty()) << "a hint was shown";
    for (const engine::Ref<gridControll>& shown : hinted) EXPECT_EQ(shown.get(), special);
    EXPECT_TRUE(gc->clearnTipWithPriority(false, true)) << "the tap is the move";

    // A press and release on the special fires it for one move.
    const GridPos at = special->m_pos;
    engine::Ref<gridControll> fired = special;
    Tap(at);
    EXPECT_EQ(gc->moveStep, 9);
    ASSERT_TRUE(StepUntil([&] { return !OnBoard(fired); }, 300));

    // The board changed, so one more reshuffle may come; then the level ends or offers a
    // move (a swap, or a special to tap), within bounds.
    WatchReshuffles(kWatchFrames);
    EXPECT_LE(reshuffles, 2);
    EXPECT_FALSE(gc->isRefresh);
    if (!gc->isOver()) {
        EXPECT_TRUE(gc->clearnTipWithPriority(false, true)) << BoardText();
    }
}

TEST_F(StuckBoard, TapsThatAreNoMoveChangeNothing) {
    Start({{{0, 0}, "1"}, {{4, 0}, "2"}, {{8, 0}, "3"}, {{4, 8}, "1002"}, {{6, 6}, "4"}});
    ASSERT_FALSE(gc->clearnTipWithPriority(true, true));
    // Before the board has been reshuffled, the special is no move yet.
    Tap({4, 8});
    EXPECT_EQ(gc->moveStep, 10);
    WatchReshuffles(kWatchFrames);
    ASSERT_EQ(reshuffles, 1);
    ASSERT_FALSE(gc->isOver());
    // A plain piece does not fire, nor does a press released elsewhere.
    gridControll* plain = nullptr;
    gridControll* special = SpecialOnBoard();
    ASSERT_NE(special, nullptr);
    for (int x = 0; x < 9 && !plain; ++x)
        for (int y = 0; y < 9 && !plain; ++y)
            if (gridControll* p = At({x, y}); p && p->isBaseGrid() && p->sKILL == SKILL_NORMAL)
                plain = p;
    ASSERT_NE(plain, nullptr);
    Tap(plain->m_pos);
    gc->setClickGrid(true, Touch(special->m_pos), false, false);
    gc->setClickGrid(false, Touch(plain->m_pos), false, /*isMouseUp=*/true);
    EXPECT_EQ(gc->moveStep, 10);
    EXPECT_EQ(SpecialOnBoard(), special);
    WatchReshuffles(60);
    EXPECT_EQ(reshuffles, 1);
}

}  // namespace
}  // namespace board_tests
