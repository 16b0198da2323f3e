// The booster bar: counts from the store with the configured defaults and written through on
// change, never below 0; the selection state machine with the drawer and the mask; the lock
// and the level's gate; a free booster for a video at count 0, granted on success only.
#include <gtest/gtest.h>

#include "board/PanelItem.h"
#include "board/gridControll.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/DispathMethod.h"
#include "tests/screens/ScreensFixture.h"

namespace screens_tests {
namespace {

// Buttons read their counts when the scene is built, so a test first writes the store with Give
// and Unlock, then calls Restart, and only then fetches buttons with Booster. Pointers taken
// before a Restart belong to the old scene.
class BoosterBar : public ScreensFixture {
  protected:
    // Rebuilds the board scene so the buttons read the store and configuration anew.
    void Restart() {
        // The old scene goes first and the new one is built last, after the caches are empty.
        // Values written with Give and Unlock survive this, because only the cached reads are
        // cleared and not the settings behind them.
        engine::Engine::Reset();
        // The store's reads are cached with their defaults; the new buttons read it afresh.
        LocalData::MemorylInt.clear();
        LocalData::MemoryBool.clear();
        BuildScene();
    }
    void Unlock(int type) { LocalData::SetBool(skillButton::LockKey(type), true); }
    void Give(int type, int n) { LocalData::SetInt(skillButton::CountKey(type), n); }
    // The argument is the gate's state: 1 lets the boosters be pressed, 0 shuts them off again.
    void OpenGate() { DispathMethod::dispathEvent("skillBtnCanClick", 1); }
};

TEST_F(BoosterBar, CountsStartFromTheConfiguredDefaultsAndAreStoredOnlyOnChange) {
    // The position in the list is the booster's type: 2 for the first, 1 for the second, an
    // unreadable entry for the third and none for the fourth.
    CashMode({{"PropCfg", "2,1,x"}});
    Restart();
    EXPECT_EQ(Booster(1)->itemNums, 2);
    EXPECT_EQ(Booster(2)->itemNums, 1);
    EXPECT_EQ(Booster(3)->itemNums, 0) << "not a number";
    EXPECT_EQ(Booster(4)->itemNums, 0) << "no entry";
    EXPECT_EQ(Booster(1)->itemText->text(), "2");
    EXPECT_TRUE(Booster(3)->objAddShow->activeSelf());
    EXPECT_FALSE(Booster(3)->itemText->gameObject()->activeSelf());
    // Reading a default must not write it: a stored count wins over the configuration, so a
    // default saved here would hide any later change to it.
    EXPECT_FALSE(engine::Settings::Shared().HasKey(skillButton::CountKey(1)))
        << "nothing stored yet";

    // The event's argument is the booster type, not an amount. Each refreshItemState takes one
    // away, each refreshItemStateAdd gives one, and both reach every button, which must ignore
    // types other than its own.
    DispathMethod::dispathEvent("refreshItemState", 1);
    EXPECT_EQ(Booster(1)->itemNums, 1);
    EXPECT_EQ(LocalData::GetInt(skillButton::CountKey(1), -1), 1);
    EXPECT_EQ(Booster(2)->itemNums, 1) << "another booster's use changes nothing here";
    EXPECT_TRUE(Booster(3)->m_VideoIcon->activeSelf()) << "the refresh shows the video badge";

    DispathMethod::dispathEvent("refreshItemStateAdd", 3);
    EXPECT_EQ(Booster(3)->itemNums, 1);
    EXPECT_EQ(LocalData::GetInt(skillButton::CountKey(3), -1), 1);
    DispathMethod::dispathEvent("refreshItemStateAdd", 9);  // no such booster
    DispathMethod::dispathEvent("refreshItemState", 4);
    DispathMethod::dispathEvent("refreshItemState", 4);
    EXPECT_EQ(Booster(4)->itemNums, 0) << "never below 0";

    ConfigDev::i()->isLimitSkill = true;
    // Without the switch this use would take the count from 1 to 0.
    DispathMethod::dispathEvent("refreshItemState", 2);
    EXPECT_EQ(Booster(2)->itemNums, 1) << "the developer switch keeps the count";
}

TEST_F(BoosterBar, StoredCountsWinOverDefaults) {
    CashMode({{"PropCfg", "2,2,2,2"}});
    // Only booster 2 has a stored count, so it shows 5 while booster 1 falls back to the
    // configured 2.
    Give(2, 5);
    Restart();
    EXPECT_EQ(Booster(2)->itemNums, 5);
    EXPECT_EQ(Booster(1)->itemNums, 2);
}

TEST_F(BoosterBar, SelectingArmsTheBoardAndASecondPressOrAnotherButtonDisarms) {
    Unlock(1);
    Unlock(2);
    // Counts above 0 keep the video request out of this test, as a press at count 0 asks for a
    // video instead of selecting.
    Give(1, 3);
    Give(2, 3);
    Restart();
    OpenGate();
    skillButton* hammer = Booster(1);
    skillButton* rake = Booster(2);
    ASSERT_TRUE(gc->m_panelItem);

    hammer->skillClick();
    EXPECT_TRUE(hammer->isSelect);
    EXPECT_TRUE(gc->isUserSkill);
    EXPECT_EQ(gc->itemType, ITEM_CHUIZI);
    EXPECT_FALSE(gc->m_panelItem->closed) << "the drawer shows the booster";
    EXPECT_EQ(gc->m_panelItem->shownType, ITEM_CHUIZI);
    EXPECT_TRUE(hammer->blackMaskObj->activeSelf());
    EXPECT_EQ(hud->skillParent->parent(), hammer->parent2.get()) << "the bar is lifted";

    // Pressed while the hammer is still selected: the board stays armed and only the type changes,
    // so no press is needed in between to clear the first selection.
    rake->skillClick();
    EXPECT_FALSE(hammer->isSelect) << "one selection at a time";
    EXPECT_TRUE(rake->isSelect);
    EXPECT_EQ(gc->itemType, ITEM_HLINE);

    rake->skillClick();
    EXPECT_FALSE(rake->isSelect);
    EXPECT_FALSE(gc->isUserSkill);
    EXPECT_TRUE(gc->m_panelItem->closed);
    EXPECT_FALSE(rake->blackMaskObj->activeSelf());
    EXPECT_EQ(hud->skillParent->parent(), rake->parnet1.get());
    EXPECT_EQ(rake->itemNums, 3) << "selecting spends nothing";
}

TEST_F(BoosterBar, LockedOrGatedBoostersCannotBeUsed) {
    Give(1, 3);
    Restart();
    OpenGate();
    skillButton* hammer = Booster(1);
    EXPECT_TRUE(hammer->lockObj->activeSelf());
    EXPECT_FALSE(hammer->skillBtn->interactable());
    // Called directly, past the disabled button, so skillClick itself has to refuse. The count of
    // 3 and the open gate leave the lock as the only reason.
    hammer->skillClick();
    EXPECT_FALSE(hammer->isSelect);
    EXPECT_FALSE(gc->isUserSkill);

    Unlock(1);
    // The button learns of an unlock through this event, without the scene being rebuilt.
    DispathMethod::dispathEvent("checkButtonLock");
    EXPECT_TRUE(hammer->unLockObj->activeSelf());
    EXPECT_TRUE(hammer->skillBtn->interactable());

    // Now unlocked but gated: the lock check must combine both conditions, or it would enable the
    // button just because the lock is gone.
    DispathMethod::dispathEvent("skillBtnCanClick", 0);
    DispathMethod::dispathEvent("checkButtonLock");
    EXPECT_FALSE(hammer->skillBtn->interactable()) << "the lock check keeps the gate closed";
    hammer->skillClick();
    EXPECT_FALSE(gc->isUserSkill);
    OpenGate();
    hammer->skillClick();
    EXPECT_TRUE(gc->isUserSkill);
}

TEST_F(BoosterBar, AnEmptyBoosterAsksForAVideoAndOnlyAGrantAddsOne) {
    CashMode();
    Unlock(3);
    Restart();
    OpenGate();
    skillButton* basket = Booster(3);
    ASSERT_EQ(basket->itemNums, 0);
    basket->skillClick();
    ASSERT_EQ(videoScenes, (std::vector<int>{10022}));
    EXPECT_FALSE(gc->isUserSkill);
    AnswerVideo(false);
    EXPECT_EQ(basket->itemNums, 0) << "a closed video gives nothing";

    // The refused video leaves the booster usable for another request. The grant goes straight to
    // the store as well, and arming the board takes a further press.
    basket->skillClick();
    AnswerVideo(true);
    EXPECT_EQ(basket->itemNums, 1);
    EXPECT_EQ(LocalData::GetInt(skillButton::CountKey(3), -1), 1);
    EXPECT_FALSE(basket->isSelect) << "the grant does not select";
}

TEST_F(BoosterBar, AUsedBoosterIsSpentByTheBoardsReport) {
    Unlock(1);
    Give(1, 1);
    Restart();
    gc->StartLevel(3);
    // The level opens the gate itself here, so the test waits for the button instead of calling
    // OpenGate.
    ASSERT_TRUE(StepUntil(
        [&] { return gc->m_state == STATE_GAME && Booster(1)->skillBtn->interactable(); }, 60 * 6));
    Booster(1)->skillClick();
    ASSERT_TRUE(gc->isUserSkill);
    // The piece is looked up only once the board reports that it is at rest, since a falling piece
    // could leave the chosen cell.
    ASSERT_TRUE(StepUntil([] { return GameControll::isClearn() && GameControll::isDrop(); }, 600));
    // A cell whose piece takes boosters.
    std::optional<GridPos> cell;
    // Both loops test `cell`, so the search ends at the first match, going down each column in
    // turn.
    for (int x = 0; x < 9 && !cell; ++x)
        for (int y = 0; y < 9 && !cell; ++y)
            if (gridControll* p = gc->getMapGridData({x, y}, GRID_CENTER);
                p && p->elimateGridInfo && p->elimateGridInfo->isItemCheck)
                cell = GridPos{x, y};
    ASSERT_TRUE(cell);
    const engine::Vector3 local = GameControll::getPositionByPoint(cell->x, cell->y, 0);
    gc->setClickGrid(true, {local.x, local.y}, false, false);
    EXPECT_FALSE(gc->isUserSkill);
    // The test sends no refreshItemState of its own: the count goes from 1 to 0 because the board
    // reports the use, and the store follows.
    EXPECT_EQ(Booster(1)->itemNums, 0);
    EXPECT_EQ(LocalData::GetInt(skillButton::CountKey(1), -1), 0);
}

}  // namespace
}  // namespace screens_tests
