// The ladder, success and help panels drawn headless with our art: the dark mask, the light
// body, the envelope rows and the orange withdraw button; each frame is saved for a look.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "sdk/rewards/StepHelpCompt.h"
#include "sdk/rewards/TxOKCompt.h"
#include "tests/sdk/rewards/LadderFixture.h"
#include "tests/support/DrawnFixture.h"

namespace {

using namespace rewards_test;

// Renders the ladder, success and help panels, saves each captured frame as an image and probes a
// few positions in it by colour. Each test stores its state first, opens the panel, steps the
// clock so the opening can finish, and only then captures. The colour classes are loose, so small
// changes to the art don't fail a test.
class LadderDrawTest : public testing_support::Drawn<LadderFixture> {
  protected:
    static bool Dark(engine::Color c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.3f; }
    static bool Warm(engine::Color c) { return c.r > c.b + 0.3f; }
};

TEST_F(LadderDrawTest, BothLaddersDrawTheirRowsTasksAndWithdrawButton) {
    // Tier 1 counts as paid, so tier 2 is selected, with 2 stored towards its 3 videos. The state
    // has to be in place before the panel opens.
    StorageMgr::Storage::setInt(vantrel::LOCALKEY::RED_TX_INDEX, 1);
    vantrel::VantrelSDK::StepData->AddStep(1, 0);
    StorageMgr::RingStorage::day().setInt("DAILY_SHOW_REWARDAD_COUNT", 2);
    vantrel::VantrelSDK::ApprenticeData =
        Json{{"allLogs", Json::array({Json{{"Name", "小明"}, {"amount", 1.5}},
                                      Json{{"Name", "阿花"}, {"amount", 0.3}}})}};
    Configure({{"IsLadderTxNeedAd", 1}});
    balance_ = 260;
    target_ = 1000;
    for (const Kind kind : {Kind::New, Kind::Old}) {
        SCOPED_TRACE(PanelOf(kind));
        vantrel::RedBagLadder* panel = Open(kind);
        ASSERT_TRUE(panel);
        StepSeconds(1.5f);
        engine::TexturePtr frame =
            Capture(kind == Kind::New ? "ladder_new_wz.png" : "ladder_old_wz.png");
        ASSERT_TRUE(frame);
        EXPECT_TRUE(Dark(At(frame, -350, 620)));  // the mask above the body
        // The withdraw button is probed 20 units lower on the newer panel. Closing at the end of
        // each round keeps this panel out of the next frame.
        EXPECT_TRUE(Warm(At(frame, 0, kind == Kind::New ? -440 : -420)));  // withdraw button
        CloseAll();
    }
}

TEST_F(LadderDrawTest, TheSuccessAndHelpPanelsDraw) {
    Configure({{"IsOpenFission", 1}, {"IsOpenTxSucFission", 1}});
    mgr().showUI<vantrel::TxOKCompt>("TxOKPanel", [](vantrel::TxOKCompt& p) { p.setAmount(30); });
    StepSeconds(1.f);
    engine::TexturePtr frame = Capture("txok_wz.png");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Dark(At(frame, -350, 620)));
    EXPECT_TRUE(Warm(At(frame, -135, -240)));  // the share button
    CloseAll();

    mgr().showUI<vantrel::StepHelpCompt>(
        "StepHelpPanel", [](vantrel::StepHelpCompt& p) { p.init(vantrel::Language::G_TIPS_5()); });
    StepSeconds(1.f);
    frame = Capture("stephelp_wz.png");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Warm(At(frame, 0, -320)));
}

}  // namespace
