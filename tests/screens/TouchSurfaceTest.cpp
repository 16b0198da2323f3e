// The board's touch surface: pointer events from the input queue reach it through the UI,
// its points are the board's own, and presses, drags and releases reach the board only when
// the board and the booster selection allow.
#include <gtest/gtest.h>

#include <vector>

#include "board/NeedPlane.h"
#include "board/gridControll.h"
#include "engine/device/Input.h"
#include "engine/render/Camera.h"
#include "screens/sliderGame.h"
#include "tests/screens/ScreensFixture.h"

namespace screens_tests {
namespace {

// The fixture replaces the static gridInput hook with a recorder, so each call the surface would
// pass to the board becomes one of these entries. Tests then either inject pointer events, which
// travel through the whole UI, or call the surface's handlers directly to check the gating. In an
// entry, a press has flg set, a drag has neither flag set, and a release normally has isMouseUp
// set. The last test removes the recorder so that a tap reaches the real board.
struct GridCall {
    bool flg;
    engine::Vector2 pos;
    bool isMouseUp;
};

class TouchSurface : public ScreensFixture {
  protected:
    // The hook goes in only after the level has started. The wait allows up to 600 frames, 10 s,
    // for the game state to be reached and the goal board to leave, because the board takes no
    // normal input before that.
    void SetUp() override {
        ScreensFixture::SetUp();
        gc->StartLevel(1);
        sliderGame::gridInput = [this](bool flg, engine::Vector2 pos, bool, bool up) {
            calls.push_back({flg, pos, up});
        };
        // The goal board has left and the surface sits over the board.
        ASSERT_TRUE(StepUntil([&] { return gc->m_state == STATE_GAME && !OpenGoalBoard(); }, 600));
        Step(1);
    }
    void TearDown() override {
        // The recorder holds a pointer to this fixture and the hook is static, so it must be
        // cleared before the fixture goes away.
        sliderGame::gridInput = nullptr;
        ScreensFixture::TearDown();
    }
    bool OpenGoalBoard() const { return engine::FindObjectOfType<NeedPlane>() != nullptr; }
    // The design-surface point over the centre of a cell.
    engine::Vector2 CellOnScreen(GridPos cell) const {
        // Goes from cell to world to screen; the tests turn the recorded points back into cells to
        // show that the round trip ends on the same one.
        const engine::Vector3 w = gc->getWordPositionByPoint(cell.x, cell.y, 0);
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    std::vector<GridCall> calls;
};

TEST_F(TouchSurface, WindowPointerEventsReachTheBoardAsItsOwnPoints) {
    const GridPos cell{2, 3};
    const engine::Vector2 at = CellOnScreen(cell);
    engine::Input::InjectPointerMove(at);
    engine::Input::InjectPointerDown(at);
    Step(1);
    engine::Input::InjectPointerUp(at);
    Step(1);
    // Exactly a press and a release: a pointer that stays still between them sends no drag.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].flg);
    EXPECT_EQ(GameControll::GetGridPosFromPosition(calls[0].pos), cell);
    EXPECT_FALSE(calls[1].flg);
    EXPECT_TRUE(calls[1].isMouseUp);
    EXPECT_EQ(GameControll::GetGridPosFromPosition(calls[1].pos), cell);
}

TEST_F(TouchSurface, ADragCarriesThePointToTheNeighbour) {
    const engine::Vector2 from = CellOnScreen({4, 4});
    const engine::Vector2 to = CellOnScreen({5, 4});
    engine::Input::InjectPointerMove(from);
    engine::Input::InjectPointerDown(from);
    Step(1);
    // Four moves of a quarter of the way each, one per frame, the last landing on the centre of
    // the neighbour cell.
    for (int i = 1; i <= 4; ++i) {
        engine::Input::InjectPointerMove(from + (to - from) * (static_cast<float>(i) / 4.f));
        Step(1);
    }
    engine::Input::InjectPointerUp(to);
    Step(1);
    ASSERT_GE(calls.size(), 3u);
    bool reached = false;
    // Only drag entries count here; the release also ends on the neighbour and would otherwise
    // satisfy the check without any drag.
    for (const GridCall& c : calls)
        if (!c.flg && !c.isMouseUp && GameControll::GetGridPosFromPosition(c.pos) == GridPos{5, 4})
            reached = true;
    EXPECT_TRUE(reached) << "a drag onto the neighbour reaches the board";
}

TEST_F(TouchSurface, GatingByQuietBoardAndBoosterSelection) {
    auto* surface = engine::FindObjectOfType<sliderGame>();
    ASSERT_NE(surface, nullptr);
    // Built by hand and given straight to the handlers, so only their own conditions decide what
    // gets through.
    engine::PointerEventData data;
    data.position = CellOnScreen({1, 1});

    // Adds one to a shared count of moving pieces. The matching -1 below must follow, or the board
    // would still count as moving afterwards.
    GameControll::GameMovingCount(1);  // pieces still falling
    surface->onPointClickDown(data);
    surface->onPointClicDrag(data);
    EXPECT_TRUE(calls.empty()) << "neither a press nor a drag while pieces move";
    surface->onPointClickUp(data);
    ASSERT_EQ(calls.size(), 1u) << "a release always reaches the board";
    GameControll::GameMovingCount(-1);

    calls.clear();
    gc->setUserSkill(true, ITEM_CHUIZI);
    surface->onPointClickDown(data);
    surface->onPointClicDrag(data);
    surface->onPointClickUp(data);
    // The press and the release get through; the drag between them does not.
    ASSERT_EQ(calls.size(), 2u) << "no drag while a booster is selected";
    EXPECT_TRUE(calls[0].flg);
    EXPECT_FALSE(calls[1].isMouseUp) << "the release flag is off with a booster selected";
}

TEST_F(TouchSurface, ARealTapWithASelectedBoosterUsesItOnTheBoard) {
    // Restores the normal path to the board in place of the recorder.
    sliderGame::gridInput = nullptr;
    LocalData::SetBool(skillButton::LockKey(1), true);
    // Two in stock, so that using one leaves a count that can be checked.
    LocalData::SetInt(skillButton::CountKey(1), 2);
    skillButton* hammer = Booster(1);
    hammer->OnStart();  // read the store again
    hammer->checkLock();
    const engine::Vector2 button = [&] {
        const engine::Vector3 s =
            engine::Camera::main()->WorldToScreenPoint(hammer->transform()->position());
        return engine::Vector2{s.x, s.y};
    }();
    engine::Input::InjectPointerMove(button);
    engine::Input::InjectPointerDown(button);
    Step(1);
    engine::Input::InjectPointerUp(button);
    Step(1);
    ASSERT_TRUE(gc->isUserSkill) << "the click on the button selected the hammer";

    // Held as a Ref because the hammer may destroy the piece while the test is still waiting.
    engine::Ref<gridControll> target = gc->getMapGridData({4, 4}, GRID_CENTER);
    ASSERT_TRUE(target);
    const engine::Vector2 cell = CellOnScreen({4, 4});
    engine::Input::InjectPointerMove(cell);
    engine::Input::InjectPointerDown(cell);
    Step(1);
    engine::Input::InjectPointerUp(cell);
    Step(1);
    // One tap on the board both ends the selection and spends one hammer, from 2 to 1.
    EXPECT_FALSE(gc->isUserSkill);
    EXPECT_EQ(hammer->itemNums, 1);
    // The empty test comes first, so a piece that is already gone is not read. Either outcome
    // counts as a hit, within 120 frames or 2 s.
    ASSERT_TRUE(StepUntil([&] { return !target || target->isClearning; }, 120))
        << "the hammer hits the tapped piece";
}

}  // namespace
}  // namespace screens_tests
