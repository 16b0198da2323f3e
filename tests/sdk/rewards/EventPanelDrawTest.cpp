// The event panels drawn headless with their art in both bundles: the dark mask around, the
// framed body, and each panel's own centre piece in its colour (the wheel's warm disc, the
// piggy bank's pink, the box's purple, the clock's red, the calendar's cells).
#include <string>
#include <vector>

#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "tests/sdk/rewards/EventsFixture.h"
#include "tests/support/DrawnFixture.h"

namespace {

using events_test::Json;

// Renders each event panel and samples two points of the captured frame: one near a corner, which
// has to be dark, and one on the centre piece, which has to pass the panel's colour predicate.
// SetUp configures content for all the panels at once, so a case needs no more than a panel name,
// a point and a predicate. Each case runs its panel through both bundles in turn, switching the
// configuration and reloading in between. The predicates test broad colour ranges, not exact
// values, so that one predicate fits the art of either bundle.
class EventPanelDrawTest : public testing_support::Drawn<events_test::EventsFixture> {
  protected:
    // The base comes first: it prepares the drawing and the configuration that Configure then adds
    // to.
    void SetUp() override {
        Drawn::SetUp();
        Configure(
            {{"dzp_act_awards",
              Json::array(
                  {{{"k", 0}, {"t", 4}, {"a", 0.3}, {"d", ""}, {"l", "%s元"}, {"g", ""}, {"i", ""}},
                   {{"k", 1}, {"t", 6}, {"a", 1}, {"d", ""}, {"l", "%s元"}, {"g", ""}, {"i", ""}},
                   {{"k", 2}, {"t", 10}, {"a", 1}, {"d", ""}, {"l", "道具"}, {"g", ""}, {"i", ""}},
                   {{"k", 3}, {"t", 1}, {"a", 0}, {"d", ""}, {"l", "谢谢"}, {"g", ""}, {"i", ""}},
                   {{"k", 4},
                    {"t", 4},
                    {"a", 0.88},
                    {"d", ""},
                    {"l", "%s元"},
                    {"g", ""},
                    {"i", ""}},
                   {{"k", 5}, {"t", 11}, {"a", 1}, {"d", ""}, {"l", "道具"}, {"g", ""}, {"i", ""}},
                   {{"k", 6},
                    {"t", 30},
                    {"a", 2},
                    {"d", ""},
                    {"l", "大红包"},
                    {"g", ""},
                    {"i", ""}},
                   {{"k", 7},
                    {"t", 12},
                    {"a", 1},
                    {"d", ""},
                    {"l", "道具"},
                    {"g", ""},
                    {"i", ""}}})},
             {"DzpDailyMaxContLimit", 5},
             {"wdb_content", "0,100,a,r,30,10;1,500,a,r,30,20;2,1000,a,r,30,40"},
             {"hourly_content", "0,1,30,a,r;1,3,100,a,r;2,7,500,a,r"},
             {"guog_content", "0,10,100,a,r;1,20,200,a,r;2,30,300,a,r;3,50,500,a,r"},
             {"DailyTasksConfig", "1,30,a,r;10,100,a,r;30,500,a,r"},
             {"DailyTasksFirstNeedTimes", 1},
             {"DailyTasksNeedTimes", 3},
             {"surprise_dailycount_limit", 2},
             {"MHShowMaxAmount", 88},
             {"HourlyBaseCount", 2},
             {"guog_kill_count_limit", 2}});
        // Balance and video count are set before a panel opens. 6 videos fall short of the 10, 20
        // and 40 that the piggy-bank tiers ask for, so those are drawn partly filled.
        balance_ = 7500;
        StorageMgr::Storage::setInt(vantrel::LOCALKEY::SHOW_AD_CT, 6);
    }
    // All three channels have to be low, so a strong single colour does not pass as the mask.
    static bool Dark(engine::Color c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.3f; }
};

struct DrawCase {
    const char* panel;
    float x, y;  // a point of the centre piece, design units from the surface's centre
    // A plain function pointer, so each case in the table can name its predicate directly.
    bool (*colour)(engine::Color);
};

// The gap between red and blue is what counts: orange and yellow pass, while white fails, as its
// channels are equal.
bool Warm(engine::Color c) {
    return c.r > 0.7f && c.r > c.b + 0.4f;
}
// The upper bound on green keeps white and cream out, and the lower bound on blue keeps orange
// out.
bool Pink(engine::Color c) {
    return c.r > 0.85f && c.g < 0.75f && c.b > 0.55f;
}
// Blue is strong with some red in it; the low green separates this from light greys and sky blue.
bool Purple(engine::Color c) {
    return c.b > 0.6f && c.r > 0.3f && c.g < 0.5f;
}
// Blue may drop to 0.6, so cream cells and paper pass as well as white.
bool Light(engine::Color c) {
    return c.r > 0.85f && c.g > 0.8f && c.b > 0.6f;
}

// Adds the parameter to the fixture, so each panel is a test of its own with its own SetUp.
class EventPanelDrawCase : public EventPanelDrawTest,
                           public ::testing::WithParamInterface<DrawCase> {};

TEST_P(EventPanelDrawCase, DrawsItsBodyAndCentrePieceInBothBundles) {
    const DrawCase c = GetParam();
    // The order matters: the switch to "jf" is not undone within the test, so "wz" has to run
    // first, on the configuration SetUp left.
    for (const char* bundle : {"wz", "jf"}) {
        SCOPED_TRACE(bundle);
        if (std::string(bundle) == "jf") {
            config_["IsOpenRedBag"] = 0;
            config_["isScoreModel"] = 1;
            // Applied before the reload, so that the reload already sees the changed switches.
            ApplyConfig();
            Reload();
        }
        mgr().showUI(c.panel);
        Settle(1.f);
        engine::TexturePtr frame = Capture(std::string(c.panel) + "_" + bundle + ".png");
        ASSERT_TRUE(frame);
        // A point close to the corner, outside the framed body, where just the mask is drawn.
        EXPECT_TRUE(Dark(At(frame, -355, -630)));
        const engine::Color piece = At(frame, c.x, c.y);
        // A failure prints the sampled channels, which tells a slightly different shade from a
        // point that missed the piece.
        EXPECT_TRUE(c.colour(piece)) << piece.r << "," << piece.g << "," << piece.b;
        // Closed so that the next bundle opens the panel again after its reload.
        mgr().getExistUI(c.panel)->hide(false);
        Settle();
    }
}

// Point and predicate belong together and have to fit both bundles; moving a panel's centre piece
// calls for a new point here.
INSTANTIATE_TEST_SUITE_P(Panels, EventPanelDrawCase,
                         ::testing::Values(DrawCase{"RoulettePanel", 0, 330, Warm},
                                           DrawCase{"CQGPanel", -40, 330, Pink},
                                           DrawCase{"SurpriseBoxPanel", -60, 150, Purple},
                                           DrawCase{"HourlyKillEnterPanel", -90, 200, Warm},
                                           DrawCase{"HourlyKillPanel", 60, 150, Light},
                                           DrawCase{"GuogKillPanel", 0, 330, Warm},
                                           DrawCase{"GuogKillEnterPanel", -80, 230, Warm},
                                           DrawCase{"GuogKillTxPanel", 60, 240, Light},
                                           DrawCase{"SignInPanel", -240, 320, Light}),
                         [](const ::testing::TestParamInfo<DrawCase>& test) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // so a panel can be listed once and its name has to be a plain
                             // identifier.
                             return std::string(test.param.panel);
                         });

}  // namespace
