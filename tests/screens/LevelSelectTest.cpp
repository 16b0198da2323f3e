// The level list: page of a level, lock and stars per button, paging guards and the slide,
// and starting a level from a button or the start button.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "framework/UserUtility.h"
#include "screens/UILevelScreen.h"
#include "tests/screens/ScreensFixture.h"

namespace screens_tests {
namespace {

class LevelSelect : public ScreensFixture {
  protected:
    void SetUp() override {
        // The base comes first because it makes gc, which the screen is built with.
        ScreensFixture::SetUp();
        engine::GameObject* canvas = engine::GameObject::Create("LevelCanvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        screen = UILevelScreen::BuildInScene(canvas->transform(), gc);
        ASSERT_NE(screen, nullptr);
    }
    // The current level is stored before the screen is shown, since the page, the title and the
    // locks are worked out from it on opening.
    void Open(int nowLevel) {
        UserUtility::Instance()->NowLevel(nowLevel);
        screen->DoShowUI();
        Step(1);
    }
    // The panel is one of the two that take turns in sliding, not a page number. k counts from 0,
    // so on page 1 the button k = 0 is level 21.
    UILevelItem* Button(int panel, int k) const {
        engine::Transform* page = screen->_panelListItem[static_cast<size_t>(panel)]->transform();
        return page->GetChild(k)->GetComponent<UILevelItem>();
    }
    float PageX(int panel) const {
        return screen->_panelListItem[static_cast<size_t>(panel)]->transform()->localPosition().x;
    }
    UILevelScreen* screen = nullptr;
};

TEST(LevelSelectPages, ALevelsPageCountsTwentyToAPage) {
    struct Case {
        int level, page;
    };
    // The cases sit on both sides of each page change: (20 - 1) / 20 = 0 but (21 - 1) / 20 = 1.
    for (const Case c : {Case{1, 0}, Case{20, 0}, Case{21, 1}, Case{40, 1}, Case{41, 2},
                         Case{199, 9}, Case{200, 9}})
        EXPECT_EQ(UILevelScreen::GetPageIdxByLevel(c.level), c.page) << c.level;
}

TEST_F(LevelSelect, OpensOnThePageOfTheCurrentLevelClampedToThePagesThatExist) {
    struct Case {
        int nowLevel, page;
    };
    // Level 345 would fall on page 17, but the last page is 9, so that one opens with levels 181
    // to 200. The title still names 345.
    for (const Case c : {Case{20, 0}, Case{21, 1}, Case{200, 9}, Case{345, 9}}) {
        Open(c.nowLevel);
        EXPECT_EQ(screen->_nowPage, c.page) << c.nowLevel;
        EXPECT_EQ(screen->_showIdx, 0);
        EXPECT_EQ(screen->_txtLv->text(), "LEVEL " + std::to_string(c.nowLevel));
        EXPECT_EQ(Button(0, 0)->mLevel, c.page * 20 + 1);
        EXPECT_EQ(Button(0, 19)->mLevel, c.page * 20 + 20);
        EXPECT_FLOAT_EQ(PageX(0), 0);
        // The idle panel waits one page width, 1280, to the right of the shown one.
        EXPECT_FLOAT_EQ(PageX(1), 1280);
    }
}

TEST_F(LevelSelect, LevelsAboveTheCurrentOneAreLockedAndOpenOnesShowTheirBestStars) {
    // The stars are saved before opening because the buttons are filled in when the screen is
    // shown.
    UserUtility::Instance()->SetLevelStart(3, 2);
    Open(5);
    for (int k = 0; k < 20; ++k) {
        UILevelItem* item = Button(0, k);
        const bool open = k + 1 <= 5;
        EXPECT_EQ(item->mIsOpen, open) << k;
        EXPECT_EQ(item->_panelUnLock->activeSelf(), open) << k;
        EXPECT_EQ(item->_panelLock->activeSelf(), !open) << k;
        EXPECT_EQ(item->_txtLv->text(), "<color=#FFFFFF>" + std::to_string(k + 1) + "</color>");
    }
    // Level 3: two earned stars and one empty; level 1: none earned.
    UILevelItem* three = Button(0, 2);
    ASSERT_EQ(three->_listImageStart.size(), 3u);
    // Sprite 0 is the earned star and sprite 1 the empty one.
    EXPECT_EQ(three->_listImageStart[0]->sprite, three->_listSprite[0]);
    EXPECT_EQ(three->_listImageStart[1]->sprite, three->_listSprite[0]);
    EXPECT_EQ(three->_listImageStart[2]->sprite, three->_listSprite[1]);
    EXPECT_EQ(Button(0, 0)->_listImageStart[0]->sprite, three->_listSprite[1]);

    // A locked button does nothing but the click; an open one starts its level.
    Button(0, 9)->OnClick();
    EXPECT_NE(gc->mPlayLevelId, 10);
    Button(0, 2)->OnClick();
    EXPECT_EQ(gc->mPlayLevelId, 3);
}

TEST_F(LevelSelect, PagingSlidesTheIncomingPageInAndRefusesPastTheEndsOrDuringASlide) {
    Open(1);
    // The right click goes back a page and the left click goes forward.
    screen->OnRightClick();
    EXPECT_EQ(screen->_nowPage, 0) << "no page before the first";
    EXPECT_FALSE(screen->_isAct);

    screen->OnLeftClick();  // forward
    EXPECT_EQ(screen->_nowPage, 1);
    EXPECT_TRUE(screen->_isAct);
    // The idle panel gets its new levels as the slide starts, so they are already right while it
    // moves in.
    EXPECT_EQ(Button(1, 0)->mLevel, 21);
    screen->OnLeftClick();  // during the slide: refused
    EXPECT_EQ(screen->_nowPage, 1);
    Step(30);  // 0.5 s: both moves done
    EXPECT_FALSE(screen->_isAct);
    // The panels swap roles once the slide is over: 1 is now shown, and 0 waits at 1280 to carry
    // the next page.
    EXPECT_EQ(screen->_showIdx, 1);
    EXPECT_EQ(screen->_NextIdx, 0);
    EXPECT_NEAR(PageX(1), 0, 0.01f);
    EXPECT_NEAR(PageX(0), 1280, 0.01f);

    screen->OnRightClick();  // back to page 0 from the left
    Step(30);
    EXPECT_EQ(screen->_nowPage, 0);
    EXPECT_EQ(screen->_showIdx, 0);
    EXPECT_NEAR(PageX(0), 0, 0.01f);
    EXPECT_EQ(Button(0, 0)->mLevel, 1);

    // Up to the last page, then no further.
    for (int i = 0; i < 12; ++i) {
        screen->OnLeftClick();
        Step(30);
    }
    EXPECT_EQ(screen->_nowPage, 9);
    // The shown panel changes with every turn, so it is looked up through _showIdx: nine turns
    // from panel 0 end on panel 1.
    EXPECT_EQ(Button(screen->_showIdx, 19)->mLevel, 200);
}

TEST_F(LevelSelect, StartButtonStartsTheCurrentLevel) {
    Open(7);
    // No level button was clicked, so the level has to come from the stored current level.
    screen->OnStartClick();
    EXPECT_EQ(gc->mPlayLevelId, 7);
}

}  // namespace
}  // namespace screens_tests
