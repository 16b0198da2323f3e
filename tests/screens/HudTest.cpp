// The HUD's own behaviour: the move counter stepping toward its target, the score bar easing
// on time to its exact target and never down, stars, the level title through the text
// binder, the reward row's arch, prizes and sounds from the SDK bus, and level jumps.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/DispathMethod.h"
#include "framework/LaunchScript.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/Language.h"
#include "tests/screens/ScreensFixture.h"

namespace screens_tests {
namespace {

using vantrel::EVENT_KEY;
using vantrel::EventMgr;
using vantrel::EventParam;

// Every test works on a HUD the fixture has already built and moves time only through Step, so a
// value read before the next Step shows what the call did at once.
class Hud : public ScreensFixture {};

TEST_F(Hud, MoveCounterStepsTowardItsTargetAndAJumpEndsTheSteps) {
    hud->setMoveText(3, false);
    EXPECT_EQ(hud->moveText->text(), "3");
    hud->setMoveText(8, true);
    EXPECT_EQ(hud->shownMoves, 3) << "the counter steps on the scheduler, not at once";
    std::vector<int> seen;
    // The limit of 150 frames turns a counter that never moves into a failed comparison, not an
    // endless loop. Only changes are recorded after the first frame, and that frame must already
    // show 4, since a 3 there would head the list.
    for (int i = 0; i < 150 && hud->shownMoves != 8; ++i) {
        Step(1);
        if (seen.empty() || seen.back() != hud->shownMoves) seen.push_back(hud->shownMoves);
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 5, 6, 7, 8}));
    EXPECT_EQ(hud->moveText->text(), "8");

    hud->setMoveText(2, true);
    StepSeconds(0.5f);
    EXPECT_LT(hud->shownMoves, 8) << "counts down the same way";
    hud->setMoveText(10, false);
    EXPECT_EQ(hud->moveText->text(), "10");
    // Two seconds give a count toward 2 that was still alive ample time to overwrite the 10.
    StepSeconds(2);
    EXPECT_EQ(hud->shownMoves, 10) << "a direct value stops the running count";
}

TEST_F(Hud, ScoreBarReachesItsTargetExactlyOnTimeAndNeverEasesDown) {
    // The same second of easing at different frame rates gives the same fill.
    struct Case {
        // Frames times step is one second in each case, so only the size of the time slices
        // differs.
        int frames;
        float step;
    };
    std::vector<float> after;
    for (const Case& c : {Case{30, 1 / 30.f}, Case{60, 1 / 60.f}, Case{120, 1 / 120.f}}) {
        // The fill has to go back to 0 for each case, because the easing refuses lower targets and
        // the next run would otherwise start where the last one ended.
        hud->updateProgress(0);
        // This request carries no callback and the next one comes before a frame has run, so each
        // case also covers a null callback and a repeated target.
        hud->setProgressWithAnim(0.4f, nullptr);
        hud->setProgressWithAnim(0.4f, [](float) {});
        Step(c.frames, c.step);
        after.push_back(hud->progressFill);
    }
    // The finest run is the reference. An easing of a fixed 10% per frame would fail here: 30
    // frames give 0.4 * (1 - 0.9^30), about 0.383, while 120 frames give almost 0.4, a gap of
    // 0.017.
    EXPECT_NEAR(after[0], after[2], 0.01f);
    EXPECT_NEAR(after[1], after[2], 0.01f);

    hud->updateProgress(0.1f);
    int calls = 0;
    float last = 0;
    hud->setProgressWithAnim(0.5f, [&](float f) {
        ++calls;
        last = f;
    });
    ASSERT_TRUE(StepUntil([&] { return !hud->progressEasing(); }, 60 * 30));
    // Exact comparison is meant: 0.5 has an exact float value, and an easing that only came close
    // to its target would fail.
    EXPECT_EQ(hud->progressFill, 0.5f) << "snapped onto the target";
    EXPECT_EQ(last, 0.5f);
    EXPECT_FLOAT_EQ(hud->progressImg->fillAmount(), 0.5f);
    const int settled = calls;
    Step(30);
    EXPECT_EQ(calls, settled) << "the easing has ended";

    // The new callback adds to the same counter, so an unchanged count proves that a lower target
    // never calls it.
    hud->setProgressWithAnim(0.2f, [&](float) { ++calls; });
    Step(30);
    EXPECT_EQ(hud->progressFill, 0.5f) << "never eases down";
    EXPECT_EQ(calls, settled);
}

TEST_F(Hud, StarsFollowTheCountAndTheTitleNamesTheLevel) {
    hud->updateStarShow(2);
    ASSERT_EQ(hud->starObj.size(), 3u);
    EXPECT_TRUE(hud->starObj[0]->activeSelf());
    EXPECT_TRUE(hud->starObj[1]->activeSelf());
    EXPECT_FALSE(hud->starObj[2]->activeSelf());

    vantrel::Language::Init();
    const std::string pattern = vantrel::Language::G_GAME_LEVEL();
    // Without a placeholder, find returns npos and the replace below would throw instead of
    // failing cleanly.
    ASSERT_NE(pattern.find("%s"), std::string::npos);
    hud->setLevelText(17);
    std::string expected = pattern;
    expected.replace(expected.find("%s"), 2, "17");
    EXPECT_EQ(hud->levelText->text(), expected);
}

TEST_F(Hud, RewardRowArch) {
    // The rows fit x = 118 * (i - (n - 1) / 2) and y = 18 - 8 * steps from the middle. Button 0 of
    // 5 is two steps left, so x = -236 and y = 18 - 16 = 2.
    const struct {
        int i, n;
        float x, y;
    } cases[] = {{0, 1, 0, 18},   {0, 3, -118, 10}, {1, 3, 0, 18}, {2, 3, 118, 10},
                 {0, 5, -236, 2}, {2, 5, 0, 18},    {4, 5, 236, 2}};
    for (const auto& c : cases) {
        const engine::Vector2 at = PanelGameScreen::ArchPosition(c.i, c.n);
        EXPECT_FLOAT_EQ(at.x, c.x) << c.i << "/" << c.n;
        EXPECT_FLOAT_EQ(at.y, c.y) << c.i << "/" << c.n;
    }
    EXPECT_EQ(hud->redBagBtnList.size(), 5u);
    EXPECT_FALSE(hud->redBagParent->gameObject()->activeSelf()) << "no cash mode, no reward row";
}

TEST_F(Hud, TheRewardRowFollowsSwitchesThatArriveAfterTheFirstRun) {
    ShowHud();
    ASSERT_FALSE(hud->redBagParent->gameObject()->activeSelf());
    CashMode(
        {{"IsOpenQD", 1}, {"IsOpenDZP", 1}, {"IsOpenMS", 0}, {"IsOpenST", 1}, {"IsOpenGG", 0}});
    // The HUD is hidden first so that ShowHud is a new showing, which must read the switches
    // again.
    hud->gameObject()->SetActive(false);
    ShowHud();
    EXPECT_TRUE(hud->redBagParent->gameObject()->activeSelf());
    std::vector<bool> shown;
    for (const auto& b : hud->redBagBtnList) shown.push_back(b->activeSelf());
    // The buttons stand in the order QD, DZP, MS, ST, GG, so the two switches set to 0 hide the
    // third and the fifth.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, true, false}));
}

TEST_F(Hud, AnythingButFiveRewardButtonsIsAStartUpErrorNotACrash) {
    hud->redBagBtnList.pop_back();
    hud->OnStart();
    EXPECT_TRUE(Logged("the HUD needs exactly 5 reward buttons, it has 4"));
    EXPECT_FALSE(hud->redBagParent->gameObject()->activeSelf());
    // Two repeated entries take the list from 4 to 6, which shows that the count must be exactly 5
    // and not just at least 5.
    hud->redBagBtnList.push_back(hud->redBagBtnList.front());
    hud->redBagBtnList.push_back(hud->redBagBtnList.front());
    hud->OnStart();
    EXPECT_TRUE(Logged("it has 6"));
}

TEST_F(Hud, PrizesOfTheSdkBecomeBoostersAndOthersAreIgnored) {
    std::vector<int> added;
    DispathMethod::registerEvent(
        "refreshItemStateAdd",
        DispathMethod::MethodDelgate::Owned(hud->gameObject(), [&](const std::any& a) {
            // The pointer form of any_cast gives null for another type instead of throwing, and -1
            // then records the wrong payload in the list.
            const int* v = std::any_cast<int>(&a);
            added.push_back(v ? *v : -1);
        }));
    EventParam prize;
    // p1 is the prize type and p2 the amount. Type 12 maps to booster 3, and an amount of 2
    // arrives as two separate events.
    prize.p1 = 12;
    prize.p2 = 2;
    EventMgr::ins().send(EVENT_KEY::DZP_REWARDS_TO_GAME, prize);
    EXPECT_EQ(added, (std::vector<int>{3, 3}));

    added.clear();
    prize.p1 = 7;
    EventMgr::ins().send(EVENT_KEY::DZP_REWARDS_TO_GAME, prize);
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(Logged("prize type 7 is no booster"));

    // Both ends of the range are checked: types 10 to 13 give boosters 1 to 4, and 14 gives -1.
    EXPECT_EQ(PanelGameScreen::BoosterOfPrize(10), 1);
    EXPECT_EQ(PanelGameScreen::BoosterOfPrize(13), 4);
    EXPECT_EQ(PanelGameScreen::BoosterOfPrize(14), -1);
    EXPECT_STREQ(PanelGameScreen::SoundOfId(100), "转盘弹出");
    EXPECT_STREQ(PanelGameScreen::SoundOfId(109), "次数增加");
    // Ids just outside 100 to 109 must give an empty string, since EXPECT_STREQ would fail on a
    // null pointer.
    EXPECT_STREQ(PanelGameScreen::SoundOfId(110), "");
    EXPECT_STREQ(PanelGameScreen::SoundOfId(99), "");
}

TEST_F(Hud, JumpLevelStartsANumberedLevelAndIgnoresOtherText) {
    gc->StartLevel(1);
    EventParam p;
    p.p1 = std::string("abc");
    EventMgr::ins().send(EVENT_KEY::ON_JUMP_LEVEL, p);
    EXPECT_EQ(gc->mPlayLevelId, 1);
    p.p1 = std::string("4");
    EventMgr::ins().send(EVENT_KEY::ON_JUMP_LEVEL, p);
    EXPECT_EQ(gc->mPlayLevelId, 4);
}

TEST_F(Hud, BlankJumpTextTurnsDeveloperModeOnInABuildWithDeveloperTools) {
    engine::GameObject::Create("LaunchScript")->AddComponent<LaunchScript>();
    // The flag lives in a shared object, so it is cleared before the event and again at the end,
    // or later tests would inherit it.
    ConfigDev::i()->isDebugModel = false;
    EventParam p;
    p.p1 = std::string("  ");
    EventMgr::ins().send(EVENT_KEY::ON_JUMP_LEVEL, p);
#ifndef NDEBUG
    EXPECT_TRUE(ConfigDev::i()->isDebugModel);
#else
    // With NDEBUG defined, the same blank text must leave the flag off.
    EXPECT_FALSE(ConfigDev::i()->isDebugModel);
#endif
    ConfigDev::i()->isDebugModel = false;
}

TEST_F(Hud, TheMoveCounterIsWhereSettlementFlightsStart) {
    EXPECT_EQ(hud->geMovePostion(), hud->MoveTran->position());
    // Item numbers count from 1, so 3 means propObj[2], and 0 gives the first booster.
    EXPECT_EQ(hud->getItemPostion(0), hud->propObj[0]->position());
    EXPECT_EQ(hud->getItemPostion(3), hud->propObj[2]->position());
}

}  // namespace
}  // namespace screens_tests
