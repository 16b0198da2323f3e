// The floating red envelopes: slot allocation and docking, the drift over the board with its
// slowing rate, claims through the level reward, the level-start clear, and the guards against
// early releases, a finished level and a stale drift step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "framework/DispathMethod.h"
#include "screens/FlyRedBag.h"
#include "sdk/core/UIMgr.h"
#include "tests/screens/ScreensFixture.h"

namespace screens_tests {
namespace {

using engine::Vector3;

class Envelopes : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        bags = engine::FindObjectOfType<FlyRedBag>();
        ASSERT_NE(bags, nullptr);
        ASSERT_EQ(bags->m_hongBaoList.size(), 3u);
        // Cash on, and every floating envelope routed to the closed envelope.
        CashMode({{"LevelRewardUseDaZhuanPanRate", -1}, {"LevelRewardUseCloseRedbagRate", -1}});
        vantrel::UIMgr::Hooks ui;
        ui.showUI = [this](std::string_view name, vantrel::UIMgr::PanelCallback,
                           vantrel::UIMgr::Callback,
                           vantrel::UIMgr::Callback) { opened.emplace_back(name); };
        vantrel::UIMgr::Install(std::move(ui));
    }
    void TearDown() override {
        vantrel::UIMgr::Install({});
        ScreensFixture::TearDown();
    }

    // Past the start-up wait, so the docking places are known.
    void Settle() {
        StepSeconds(2.1f);
        ASSERT_EQ(bags->hongBaoPosList.size(), 3u);
    }
    // A piece landing at a screen point of the game screen (design units from its centre).
    void Release(engine::Vector2 fromCentre) {
        engine::Transform* screen = bags->transform();
        DispathMethod::dispathEvent(FlyRedBag::AddHongBao,
                                    screen->TransformPoint({fromCentre.x, fromCentre.y, 0}));
    }
    engine::GameObject* Slot(int i) { return bags->m_hongBaoList[static_cast<size_t>(i)].get(); }
    bool Shown(int i) { return Slot(i)->activeSelf(); }
    static bool Same(Vector3 a, Vector3 b) {
        return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
    }
    bool InFront(int i) {
        auto* layer = Slot(i)->GetComponent<engine::Canvas>();
        return layer && layer->overrideSorting && layer->sortingOrder == FlyRedBag::kFrontOrder;
    }

    FlyRedBag* bags = nullptr;
    std::vector<std::string> opened;
};

TEST_F(Envelopes, ThreeSlotsFourReleases) {
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(i));
    Settle();
    const std::vector<Vector3> docks = bags->hongBaoPosList;
    // The docks are the slots' own places in the margin left of the board.
    const Vector3 firstDock = bags->transform()->InverseTransformPoint(docks[0]);
    EXPECT_NEAR(firstDock.x, -324, 1e-3f);
    EXPECT_NEAR(firstDock.y, 170, 1e-3f);
    Release({0, 100});
    Release({50, 0});
    Release({-50, -100});
    Release({100, 100});
    EXPECT_EQ(bags->getHongBaoCount(), 3) << "the fourth release finds no free slot";
    EXPECT_EQ(bags->currFlyReadBag.get(), Slot(0));
    EXPECT_TRUE(InFront(0));
    EXPECT_TRUE(InFront(1)) << "released envelopes fly in front of the board";
    StepSeconds(2.4f);  // 0.3 s wait and 2 s flight
    EXPECT_TRUE(Same(Slot(1)->transform()->position(), docks[0]));
    EXPECT_TRUE(Same(Slot(2)->transform()->position(), docks[1]));
    EXPECT_FALSE(InFront(1)) << "a docked envelope goes behind";
    EXPECT_FALSE(InFront(2));
    EXPECT_TRUE(opened.empty());
}

TEST_F(Envelopes, ReleasesBeforeTheDocksAreKnownOrAfterTheLevelEndedAreDropped) {
    Release({0, 0});
    EXPECT_EQ(bags->getHongBaoCount(), 0) << "within the first 2 s";
    Settle();
    gc->isOver(true);
    Release({0, 0});
    EXPECT_EQ(bags->getHongBaoCount(), 0);
    gc->isOver(false);
    Release({0, 0});
    EXPECT_EQ(bags->getHongBaoCount(), 1);
    // A tap after the last move of a lost level is ignored.
    gc->isOver(true);
    bags->BtnClick(0);
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(opened.empty());
}

TEST_F(Envelopes, ClaimingTheDrifterLetsTheNextReleaseDriftAndKeepsTheDocked) {
    Settle();
    Release({0, 100});
    Release({0, 0});
    Release({0, -100});
    StepSeconds(2.4f);
    const Vector3 dock1 = Slot(1)->transform()->position();
    const Vector3 dock2 = Slot(2)->transform()->position();

    bags->BtnClick(0);
    EXPECT_FALSE(Shown(0));
    EXPECT_EQ(bags->currFlyReadBag.get(), nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"CloseRedBagPanel"}));
    bags->BtnClick(0);
    EXPECT_EQ(opened.size(), 1u) << "a hidden envelope pays nothing";

    const Vector3 landed = bags->transform()->TransformPoint({120, 40, 0});
    Release({120, 40});
    EXPECT_EQ(bags->currFlyReadBag.get(), Slot(0));
    EXPECT_TRUE(Same(Slot(0)->transform()->position(), landed)) << "starts at the landed piece";
    EXPECT_FLOAT_EQ(bags->currFlyReadBagTimeRate, 0.6f);
    StepSeconds(1);
    EXPECT_TRUE(Same(Slot(1)->transform()->position(), dock1));
    EXPECT_TRUE(Same(Slot(2)->transform()->position(), dock2));

    // A docked one is claimed the same way and leaves the drifter alone.
    bags->BtnClick(2);
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(bags->currFlyReadBag.get(), Slot(0));
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(Envelopes, LevelStartClearsEverythingWithoutAReward) {
    Settle();
    Release({0, 0});
    Release({0, 50});
    StepSeconds(3);
    DispathMethod::dispathEvent(FlyRedBag::ClearHongBao);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(i));
    EXPECT_EQ(bags->getHongBaoCount(), 0);
    EXPECT_EQ(bags->currFlyReadBag.get(), nullptr);
    EXPECT_TRUE(opened.empty());
    const Vector3 before = Slot(0)->transform()->localPosition();
    StepSeconds(5);
    EXPECT_TRUE(Same(Slot(0)->transform()->localPosition(), before)) << "no drift goes on";
}

TEST_F(Envelopes, DriftStaysOverTheBoardAndSlowsToItsBaseSpeed) {
    engine::Random::InitState(4242);
    Settle();
    Release({0, 0});
    ASSERT_NE(bags->currFlyReadBag.get(), nullptr);
    Vector3 lo, hi;
    ASSERT_TRUE(bags->BoardArea(&lo, &hi));
    // The board's 9 x 9 cells: its lower-left cell's centre half a cell inside the corner.
    const float cell = (hi.x - lo.x) / 9;
    EXPECT_GT(cell, 0);
    EXPECT_NEAR(hi.y - lo.y, 9 * cell, 1e-2f);
    const Vector3 corner = bags->transform()->InverseTransformPoint(
        gc->getPositionByPointOfParentGg(0, gameConstData::gridSizeH - 1, 0));
    EXPECT_NEAR(corner.x, lo.x + cell / 2, 1e-2f);
    EXPECT_NEAR(corner.y, lo.y + cell / 2, 1e-2f);
    const float w = hi.x - lo.x, h = hi.y - lo.y;

    Vector3 from = Slot(0)->transform()->localPosition();
    float rate = 0.6f;
    int far = 0;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ASSERT_FLOAT_EQ(bags->currFlyReadBagTimeRate, rate);
        const FlyRedBag::DriftStep step = bags->NextDriftStep(from);
        EXPECT_GE(step.to.x, lo.x - 1e-3f);
        EXPECT_LE(step.to.x, lo.x + 0.7f * w + 1e-3f);
        EXPECT_GE(step.to.y, lo.y + 0.3f * h - 1e-3f);
        EXPECT_LE(step.to.y, hi.y + 1e-3f);
        const float d = std::hypot(step.to.x - from.x, step.to.y - from.y);
        EXPECT_NEAR(step.duration, d / FlyRedBag::kDriftSpeed * rate, 1e-3f);
        if (std::abs(step.to.x - from.x) > w / 2 || std::abs(step.to.y - from.y) > h / 2) ++far;
        rate = std::min(rate * 1.1f, 1.f);
        from = step.to;
    }
    EXPECT_FLOAT_EQ(bags->currFlyReadBagTimeRate, 1.f);
    EXPECT_GE(far, 10) << "a far candidate is nearly always found among 20";
}

TEST_F(Envelopes, TheDrifterMovesAfterItsEntranceAndPulses) {
    Settle();
    Release({0, 0});
    const Vector3 start = Slot(0)->transform()->localPosition();
    StepSeconds(0.7f);
    EXPECT_TRUE(Same(Slot(0)->transform()->localPosition(), start)) << "still growing in";
    EXPECT_LT(Slot(0)->transform()->localScale().x, 1.f);
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(Slot(0)->transform()->localScale().x, 1.f);
    EXPECT_FALSE(Same(Slot(0)->transform()->localPosition(), start)) << "drifting";
    // The pulse beats every 3 s: the image shrinks to 0.85 and back within 1.4 s.
    engine::Transform* image = Slot(0)->transform()->Find("ImagRedBag");
    float smallest = 1;
    for (int i = 0; i < 200; ++i) {
        Step(1);
        smallest = std::min(smallest, image->localScale().x);
    }
    EXPECT_NEAR(smallest, 0.85f, 0.01f);
}

TEST_F(Envelopes, AStepOfAnEndedDriftNeverDrivesTheNextOne) {
    Settle();
    Release({0, 0});
    StepSeconds(0.4f);  // the first step is due 0.8 s after the release
    bags->BtnClick(0);
    Release({100, -100});
    const Vector3 placed = Slot(0)->transform()->localPosition();
    StepSeconds(0.6f);  // past the old step's time, before the new one's
    EXPECT_TRUE(Same(Slot(0)->transform()->localPosition(), placed))
        << "the old drift's step moved the new envelope";
    StepSeconds(0.4f);
    EXPECT_FALSE(Same(Slot(0)->transform()->localPosition(), placed));
}

TEST_F(Envelopes, TheVideoBadgeFollowsTheHideSwitch) {
    Settle();
    Release({0, 0});
    EXPECT_TRUE(Slot(0)->transform()->Find("VideoNode")->gameObject()->activeSelf());
    CashMode({{"IsHideVideoIcon", 1}});
    Release({0, 0});
    EXPECT_FALSE(Slot(1)->transform()->Find("VideoNode")->gameObject()->activeSelf());
}

}  // namespace
}  // namespace screens_tests
