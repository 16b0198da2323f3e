// A level started while a swap of the previous one still plays: the new board has no piece
// reserved, moving or clearing, and the old swap's delayed steps touch none of its counters.
#include <gtest/gtest.h>

#include "tests/board/PlayFixture.h"
#include "tests/board/SwapProbe.h"

namespace board_tests {
namespace {

class NewLevelDuringSwap : public PlayFixture, public testing::WithParamInterface<int> {
  protected:
    std::string Reserved() const {
        std::string text;
        for (int layer = 0; layer < kGridLayerCount; ++layer)
            for (const auto& [cell, ref] : gc->mapGridData[layer])
                if (const gridControll* p = ref.get();
                    p && (p->willBeClearn || p->isMoveing || p->isClearning))
                    text += " " + p->m_pos.ToString() + " layer " + std::to_string(layer);
        return text;
    }
};

TEST_P(NewLevelDuringSwap, StartsWithNoPieceReserved) {
    const int framesIntoTheSwap = GetParam();
    StartPackaged(2, 4245);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<board_probe::Edge> swaps = board_probe::ValidSwaps(*gc);
    ASSERT_FALSE(swaps.empty());
    // An accepted swap, or a refused one that slides back.
    if (framesIntoTheSwap % 2 == 0) {
        SwapByTouch(swaps.front().first, swaps.front().second);
    } else {
        Swap({0, 0}, {1, 0});
    }
    Step(framesIntoTheSwap / 2);
    gc->StartLevel(3);
    ASSERT_EQ(gc->m_state, STATE_GAME);
    for (int frame = 0; frame < 90; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Step(1);
        ASSERT_EQ(Reserved(), "");
        ASSERT_TRUE(CountersZero()) << Counters();
    }
    EXPECT_FALSE(gc->isOver());
}

// Every frame of a swap's slide and resolution, at 60 frames a second.
INSTANTIATE_TEST_SUITE_P(Frames, NewLevelDuringSwap, testing::Range(0, 40));

}  // namespace
}  // namespace board_tests
