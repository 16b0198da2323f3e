// The cross-promotion views: the weighted draw, the strip's placement, slide scheduling and
// slides with wrap-around, pause and resume, a download shown on the buttons, the start tap,
// the interstitial with its daily limit and gates, and the panels' choice of strip.
#include <map>
#include <string>
#include <vector>

#include "engine/android/AndroidDownloads.h"
#include "engine/android/AndroidJava.h"
#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/Tools.h"
#include "sdk/core/UIMgr.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PushGameMgr.h"
#include "sdk/panels/PushGamesCompt.h"
#include "sdk/panels/PushInternalCompt.h"
#include "sdk/panels/ToastTipCompt.h"
#include "tests/sdk/panels/PanelFixture.h"
#include "tests/support/DrawnFixture.h"

namespace {

using vantrel::PushGamesCompt;
using vantrel::PushInternalCompt;
using vantrel::RuntimeData;
using Json = nlohmann::ordered_json;
using StorageMgr::RingStorage;

// Everything is derived from the id, so a test can tell a game by any of its texts: "a" gives the
// package "com.game.a" and the description "about a". IsCKInstall is left out and the picture
// address is empty.
Json Game(const std::string& id, int weight, int duration, int sort) {
    return {{"Name", "game " + id},
            {"AppId", id},
            {"AndroidPackage", "com.game." + id},
            {"AndroidUrl", "https://dl.example/" + id + ".apk"},
            {"IsShow", 1},
            {"Weight", weight},
            {"DurationTime", duration},
            {"Sort", sort},
            {"Intial", {{"pic", ""}, {"des", "about " + id}}}};
}

class PushGamesStripTest : public panels_test::PackagedPanelFixture {
  protected:
    // The strip is fetched only once the panel root is there. A failed assertion here keeps the
    // test body from running with a null strip.
    void SetUp() override {
        PackagedPanelFixture::SetUp();
        ResetPushState();
        engine::AndroidStandIn::ClearCalls();
        engine::AndroidDownloads::Reset();
        vantrel::PushGameMgr::ins().Init();
        ASSERT_TRUE(mgr().root());
        strip = PushGamesCompt::Ins.get();
        ASSERT_TRUE(strip);
    }
    void TearDown() override {
        ResetPushState();
        engine::AndroidDownloads::Reset();
        PackagedPanelFixture::TearDown();
    }
    // These statics outlast a test. The first two hold the game list and the weight total taken
    // from the configuration, the other two the running download.
    static void ResetPushState() {
        RuntimeData::PushGameLimit.reset();
        RuntimeData::TotalPushGameWeight = 0;
        RuntimeData::IsDownloadingApp = false;
        RuntimeData::DownLoadData.reset();
    }
    // Promotion on with the games a (weight 1, 30 s), b (weight 0, 10 s), c (weight 3, 20 s).
    void Promote(Json extra = Json::object(), Json games = Json()) {
        // Only a null list is replaced by the standard games; an explicit array, even an empty
        // one, is used as given.
        if (games.is_null())
            games = Json::array({Game("a", 1, 30, 1), Game("b", 0, 10, 2), Game("c", 3, 20, 3)});
        Json config = {{"IsOpenPushGame", 1},
                       {"PushLimitADCT", "0,0,0"},
                       {"PushADLimit", 2},
                       {"PushGamesNew", games}};
        // Entries in extra replace the standard ones of the same key and leave the rest, so a test
        // names just what it changes.
        for (const auto& [k, v] : extra.items()) config[k] = v;
        UseConfig(config);
        // Cleared after the new configuration is in place. A kept list or total would let the next
        // draw still use the previous games.
        RuntimeData::PushGameLimit.reset();
        RuntimeData::TotalPushGameWeight = 0;
    }
    // Seeds the SDK's random source so that the next weighted draw gives `first`. (The draw
    // gives no game when r lands on the total, so unseeded draws may come up empty.)
    void SeedFor(const std::string& first) {
        // Tries seeds until one gives the wanted game on its first draw. The seed holds for the
        // next draw only, so nothing else may take a random number between this call and the draw
        // under test.
        for (int seed = 1; seed < 200; ++seed) {
            vantrel::Tools::r().Seed(static_cast<std::uint64_t>(seed));
            auto drawn = RuntimeData::GetPushDataFromWeight();
            if (!drawn || (*drawn)["AppId"] != first) continue;
            // The trial draw has moved the source on, so the seed is set again to repeat the same
            // draw.
            vantrel::Tools::r().Seed(static_cast<std::uint64_t>(seed));
            return;
        }
        // FAIL leaves only this function; the calling test carries on and is marked as failed.
        FAIL() << "no seed draws " << first;
    }
    // Shows the strip with `first` drawn.
    void ShowWith(const std::string& first) {
        SeedFor(first);
        strip->Show();
        // Long enough for the strip's delay of a tenth of a second. Tests that check the time to
        // the next slide allow for these 0.4 s.
        StepSeconds(0.4f);
    }
    std::string Toast() const {
        engine::Transform* t = root_->transform()->Find("ToastTip");
        auto* toast = t ? t->gameObject()->GetComponent<vantrel::ToastTipCompt>() : nullptr;
        return toast && t->gameObject()->activeSelf() ? toast->Lb_Tips->text() : "<none>";
    }
    std::string Current() const {
        return strip->currentData() ? strip->currentData()->AppId.value_or("") : "<none>";
    }
    static void Progress(const std::string& text) {
        vantrel::EventParam p;
        p.p1 = text;
        vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::APP_DOWNLOAD_PROGRESS, p);
    }
    // "hutui_report" requests: eventId/showType/targetAppid/isDownload.
    std::vector<std::string> PushReports() const {
        std::vector<std::string> out;
        for (auto& q : LoggedQueries("[push_report]"))
            out.push_back(q["eventId"] + "/" + q["showType"] + "/" + q["targetAppid"] + "/" +
                          q["isDownload"]);
        return out;
    }
    // Asks for activity in the hierarchy, so a button under a switched-off parent counts as not
    // shown; an empty reference does too.
    bool Active(const engine::Ref<engine::GameObject>& go) const {
        return go && go->activeInHierarchy();
    }

    PushGamesCompt* strip = nullptr;
};

TEST_F(PushGamesStripTest, TheWeightedDrawWalksTheListWithTheSeededSource) {
    Promote();
    // Total weight 4, r from 0 to 4: 0 draws a, 1 to 3 draw c, 4 draws nothing.
    vantrel::Tools::r().Seed(2024);
    // The raw numbers are recorded first, then the source is seeded the same way for the real
    // draws. This works only as long as each draw takes exactly one number from the source; one
    // more or less would shift all later results.
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i) expected.push_back(vantrel::Tools::rangeInt(0, 4));
    vantrel::Tools::r().Seed(2024);
    std::map<std::string, int> seen;
    for (int i = 0; i < 200; ++i) {
        const auto drawn = RuntimeData::GetPushDataFromWeight();
        const int r = expected[static_cast<size_t>(i)];
        // The weights are taken off in list order: a covers r = 0, b with weight 0 covers nothing,
        // and c covers the next three values.
        const std::string want = r == 0 ? "a" : r <= 3 ? "c" : "";
        ASSERT_EQ(drawn ? (*drawn)["AppId"].get<std::string>() : std::string(), want) << i;
        ++seen[want];
    }
    EXPECT_EQ(seen.count("b"), 0u) << "a weight of 0 is never drawn";
    EXPECT_GT(seen["a"], 0);
    EXPECT_GT(seen[""], 0);
}

TEST_F(PushGamesStripTest, AllWeightsZeroShowNoGameAndOpenNoInterstitial) {
    // Both games are listed but the total weight is 0, so no draw can give one.
    Promote(Json::object(), Json::array({Game("a", 0, 30, 1), Game("b", 0, 30, 2)}));
    strip->Show();
    StepSeconds(0.4f);
    EXPECT_FALSE(strip->currentData());
    EXPECT_TRUE(PushReports().empty());
    PushInternalCompt::ShowPushGameInternal(1);
    StepSeconds(0.5f);
    EXPECT_FALSE(mgr().IsOpened(vantrel::PanelDefined::PushInternal));
    // An interstitial that finds no game must not use up one of the day's showings.
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::PUSH_TIMES, 0), 0);
}

TEST_F(PushGamesStripTest, ShowOpensAfterATenthAndAHideBeforeThatKeepsItHidden) {
    Promote();
    ShowWith("a");
    EXPECT_TRUE(strip->gameObject()->activeSelf());
    EXPECT_EQ(Current(), "a");
    EXPECT_EQ(PushReports(), (std::vector<std::string>{"hutui_show/0/a/0"}));
    EXPECT_NEAR(strip->transform()->localScale().x, 1.f, 1e-3f);
    EXPECT_EQ(strip->nextData()->AppId, "b") << "the next game in the list";

    strip->Hide();
    EXPECT_FALSE(strip->gameObject()->activeSelf());
    // Hiding also cancels the scheduled slide, so nothing moves while the strip is out of sight.
    EXPECT_FALSE(strip->slideDueIn());
    strip->Show();
    // Two frames are less than the tenth of a second before the strip appears. The 0.3 s after the
    // hide would reveal an opening that had not been cancelled.
    Step(2);
    strip->Hide();
    StepSeconds(0.3f);
    EXPECT_FALSE(strip->gameObject()->activeSelf());

    // The gate: fewer lifetime videos than entry 0 of PushLimitADCT.
    Promote({{"PushLimitADCT", "3,0,0"}});
    // The limit is 3: with 2 videos the strip stays hidden, and with exactly 3 it shows. The count
    // is looked at when Show is called, so the test calls it again after each change.
    StorageMgr::Storage::setInt(vantrel::LOCALKEY::SHOW_AD_CT, 2);
    strip->Show();
    StepSeconds(0.3f);
    EXPECT_FALSE(strip->gameObject()->activeSelf());
    StorageMgr::Storage::setInt(vantrel::LOCALKEY::SHOW_AD_CT, 3);
    strip->Show();
    StepSeconds(0.3f);
    EXPECT_TRUE(strip->gameObject()->activeSelf());
}

TEST_F(PushGamesStripTest, SlidesFallOnMultiplesOfTheGapCountedFromThePlacement) {
    Promote();
    ShowWith("a");
    ASSERT_TRUE(strip->slideDueIn());
    EXPECT_NEAR(*strip->slideDueIn(), 30.f - 0.4f, 0.05f) << "a's display time";
    struct Case {
        int triggers;
        float due;
    };
    // The counter advances 5 a time; with a gap of 30 a counter of 10 leaves 20 s, 60 a full 30.
    const Case cases[] = {{2, 20.f}, {10, 30.f}, {1, 25.f}};
    // The wait is the gap less the remainder of the counter divided by it. The last row brings the
    // counter to 10 + 50 + 5 = 65; the remainder of 65 by 30 is 5, which leaves 25 s.
    int counter = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.triggers);
        for (int i = 0; i < c.triggers; ++i)
            vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::TIMER_TRIGGER);
        // The counter runs on through hides and shows, so the rows add up and their order matters.
        counter += 5 * c.triggers;
        EXPECT_EQ(strip->timeCounter(), counter);
        // The due time is worked out when the strip is placed, so it has to be hidden and shown
        // again to pick up the new counter.
        strip->Hide();
        ShowWith("a");
        ASSERT_TRUE(strip->slideDueIn());
        EXPECT_NEAR(*strip->slideDueIn() + 0.4f, c.due, 0.05f);
    }

    // In the background nothing slides; back, the slide is scheduled again.
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::ON_PAUSE);
    // Pausing removes the scheduled slide instead of letting it run out, and the resume event
    // makes a new one.
    EXPECT_TRUE(strip->isPaused());
    EXPECT_FALSE(strip->slideDueIn());
    EXPECT_TRUE(Logged("pushGames onPause-------------------"));
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::ON_RESUME);
    EXPECT_FALSE(strip->isPaused());
    EXPECT_TRUE(strip->slideDueIn());
}

TEST_F(PushGamesStripTest, ASlideMovesBothPicturesLeftAndTheLastGameIsFollowedByTheFirst) {
    Promote();
    ShowWith("a");
    // Plain pointers to the two pictures are kept from the start, so the checks below follow the
    // same two objects whichever role they have after a slide.
    engine::RawImage* first = strip->GameADIcon.get();
    engine::RawImage* second = strip->NextGameADIcon.get();
    EXPECT_EQ(first->rectTransform()->anchoredPosition.x, 0.f);
    EXPECT_EQ(second->rectTransform()->anchoredPosition.x, PushGamesCompt::kWidth);
    EXPECT_FALSE(second->gameObject()->activeSelf()) << "the next slot waits hidden";

    // The display time still left after ShowWith, plus half a second, which lands in the middle of
    // the move.
    StepSeconds(30.f - 0.4f + 0.5f);
    EXPECT_TRUE(strip->isChanging());
    EXPECT_TRUE(second->gameObject()->activeSelf());
    const float x1 = first->rectTransform()->anchoredPosition.x;
    const float x2 = second->rectTransform()->anchoredPosition.x;
    EXPECT_LT(x1, 0.f);
    EXPECT_GT(x1, -PushGamesCompt::kWidth);
    // The two pictures must keep exactly one width between them, or a gap or an overlap would show
    // during the move.
    EXPECT_NEAR(x2 - x1, PushGamesCompt::kWidth, 0.5f) << "side by side while they move";
    StepSeconds(0.8f);  // the move's end and its 0.2 s pause
    EXPECT_FALSE(strip->isChanging());
    EXPECT_EQ(Current(), "b");
    EXPECT_EQ(second->rectTransform()->anchoredPosition.x, 0.f) << "the slot that slid in";
    EXPECT_EQ(first->rectTransform()->anchoredPosition.x, PushGamesCompt::kWidth)
        << "parked right of it";
    ASSERT_TRUE(strip->slideDueIn());
    EXPECT_NEAR(*strip->slideDueIn(), 10.f, 0.3f) << "b's display time";

    // The extra 1.3 s covers a whole slide with its pause, the same 0.5 s and 0.8 s as stepped
    // above.
    StepSeconds(10.f + 1.3f);
    EXPECT_EQ(Current(), "c");
    EXPECT_EQ(strip->nextData()->AppId, "a") << "after the last comes the first";
    StepSeconds(20.f + 1.3f);
    EXPECT_EQ(Current(), "a");
    // Each game is reported once when it takes the visible place, and a game that comes round
    // again is reported anew.
    EXPECT_EQ(PushReports(), (std::vector<std::string>{"hutui_show/0/a/0", "hutui_show/0/b/0",
                                                       "hutui_show/0/c/0", "hutui_show/0/a/0"}));
}

TEST_F(PushGamesStripTest, ADownloadShowsOnTheButtonsAndStopsTheSlidesUntilItEnds) {
    Promote();
    ShowWith("a");
    EXPECT_TRUE(Active(strip->BtnStart));
    EXPECT_FALSE(Active(strip->BtnLoading));

    // The start tap: not installed, so its download starts.
    strip->OnClick();
    // The last digit is 1 because the tap starts a download; for an installed game it is 0.
    EXPECT_EQ(PushReports().back(), "hutui_click/0/a/1");
    ASSERT_EQ(engine::AndroidStandIn::CallsOf("jumpToApp").size(), 1u);
    ASSERT_EQ(engine::AndroidDownloads::CurrentPackage(), "com.game.a");

    Progress("30");
    EXPECT_TRUE(RuntimeData::IsDownloadingApp);
    // If no game is stored, value_or supplies a null Json whose "AppId" is null, so the check
    // fails without throwing.
    EXPECT_EQ(RuntimeData::DownLoadData.value_or(Json())["AppId"], "a");
    EXPECT_FALSE(Active(strip->BtnStart));
    EXPECT_TRUE(Active(strip->BtnLoading));
    EXPECT_EQ(strip->downLoadText->text(), "30%");
    EXPECT_FALSE(strip->slideDueIn()) << "no slides during the download";
    // Half a turn in 2.5 s means a full turn in 5 s, or 72 degrees a second.
    StepSeconds(2.5f);
    EXPECT_NEAR(strip->BtnLoadingZhuanzi->localEulerAngles().z, 180.f, 5.f) << "half a turn";

    strip->OnClick();
    // The count is still the 1 from the first tap, so a tap during the download does not reach the
    // Android layer.
    EXPECT_EQ(engine::AndroidStandIn::CallsOf("jumpToApp").size(), 1u) << "a tap while loading";

    Progress("100");
    EXPECT_FALSE(RuntimeData::IsDownloadingApp);
    EXPECT_FALSE(RuntimeData::DownLoadData);
    // The finished download is reported on the game that was loading, and afterwards the strip is
    // back in its start state with a slide scheduled.
    EXPECT_EQ(PushReports().back(), "hutui_dlc/0/a/0");
    EXPECT_TRUE(Active(strip->BtnStart));
    EXPECT_FALSE(Active(strip->BtnLoading));
    EXPECT_TRUE(strip->slideDueIn());

    // A failure: the toast, no finished-download report.
    const size_t reports = PushReports().size();
    // The number of reports is taken before the tap, so the one allowed extra entry is the tap's
    // own.
    strip->OnClick();
    Progress("12");
    Progress("-1");
    EXPECT_FALSE(RuntimeData::IsDownloadingApp);
    EXPECT_EQ(PushReports().size(), reports + 1) << "only the click";
    EXPECT_EQ(Toast(), "下载失败!");

    // Progress of another package is not this strip's.
    engine::AndroidDownloads::JumpToApp("com.other", "https://dl.example/other.apk");
    Progress("50");
    EXPECT_FALSE(RuntimeData::IsDownloadingApp);
    EXPECT_TRUE(Active(strip->BtnStart));
}

TEST_F(PushGamesStripTest, AnInstalledGameIsOpenedAndReportedAsNoDownload) {
    Promote();
    engine::AndroidDownloads::SetInstalled("com.game.a", true);
    Promote();  // the list is read again: a is not dropped (IsCKInstall 0)
    ShowWith("a");
    strip->OnClick();
    // The start tap takes the other branch here: the app is opened, and the report says that no
    // download was started.
    EXPECT_EQ(PushReports().back(), "hutui_click/0/a/0");
    EXPECT_EQ(engine::AndroidDownloads::Opened(), (std::vector<std::string>{"com.game.a"}));
}

TEST_F(PushGamesStripTest, TheInterstitialShowsADrawnGameAtMostTheDailyLimit) {
    Promote();
    // Seeded just before the opening, because the interstitial makes its own draw and would stay
    // closed if that gave no game.
    SeedFor("c");
    vantrel::UIMgr::ShowPushGameInternal(1);  // as the withdrawal-success panel opens it
    Settle();
    ASSERT_TRUE(mgr().IsOpened(vantrel::PanelDefined::PushInternal));
    auto* panel = mgr().getExistUI<PushInternalCompt>(vantrel::PanelDefined::PushInternal);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->currentData());
    const std::string id = panel->currentData()->AppId.value_or("");
    EXPECT_EQ(id, "c");
    EXPECT_EQ(panel->Name->text(), "game " + id);
    EXPECT_EQ(panel->Des->text(), "about " + id);
    EXPECT_EQ(PushReports(), (std::vector<std::string>{"hutui_show/1/" + id + "/0"}));
    // The day's count goes up with the showing itself, before the player taps anything.
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::PUSH_TIMES, 0), 1);

    // From here the interstitial goes through the same states as the strip, but its reports carry
    // show type 1 instead of 0.
    panel->onTryPlayClick();
    EXPECT_EQ(PushReports().back(), "hutui_click/1/" + id + "/1");
    Progress("40");
    EXPECT_TRUE(RuntimeData::IsDownloadingApp);
    EXPECT_TRUE(Active(panel->BtnLoading));
    EXPECT_EQ(panel->downLoadText->text(), "40%");
    Progress("100");
    EXPECT_EQ(PushReports().back(), "hutui_dlc/1/" + id + "/0");
    EXPECT_TRUE(Active(panel->BtnStart));
    Click(std::string(vantrel::PanelDefined::PushInternal), "UI/Body/Btn_Close");
    Settle();
    EXPECT_FALSE(mgr().IsOpened(vantrel::PanelDefined::PushInternal));

    SeedFor("a");
    // Opened from the other origin, yet it adds to the same daily count: the limit of 2 in the
    // configuration is shared by both.
    PushInternalCompt::ShowPushGameInternal(2);
    Settle();
    ASSERT_TRUE(mgr().IsOpened(vantrel::PanelDefined::PushInternal));
    Click(std::string(vantrel::PanelDefined::PushInternal), "UI/Body/Btn_Close");
    Settle();
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::PUSH_TIMES, 0), 2);
    // A drawable game is made certain once more, so the daily limit is the only reason left for
    // the panel to stay closed.
    SeedFor("a");
    const size_t reports = PushReports().size();
    PushInternalCompt::ShowPushGameInternal(1);
    Settle();
    EXPECT_FALSE(mgr().IsOpened(vantrel::PanelDefined::PushInternal)) << "the daily limit";
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::PUSH_TIMES, 0), 2);
    // A refused opening leaves no trace: no report, and the day's count stays at 2.
    EXPECT_EQ(PushReports().size(), reports);
}

TEST_F(PushGamesStripTest, TheInterstitialOpensOnlyThroughItsGateAndClosesWithoutAGame) {
    struct Case {
        const char* name;
        Json extra;
        int showAdCt;
        int from;
        bool opens;
    };
    // The origin picks the entry of PushLimitADCT. With "0,2,5", origin 1 needs 2 videos and 2 are
    // enough; origin 2 needs 5 and 4 are too few. With just "0" there is no entry 1, so the panel
    // stays closed even after 9 videos.
    const Case cases[] = {
        {"enough videos for the success entry", {{"PushLimitADCT", "0,2,5"}}, 2, 1, true},
        {"too few for the failure entry", {{"PushLimitADCT", "0,2,5"}}, 4, 2, false},
        {"promotion off", {{"IsOpenPushGame", 0}}, 9, 1, false},
        {"no entry for the origin", {{"PushLimitADCT", "0"}}, 9, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorageMgr::Storage::setInt(vantrel::LOCALKEY::SHOW_AD_CT, c.showAdCt);
        Promote(c.extra, Json::array({Game("a", 1, 30, 1)}));
        // Even a single game of weight 1 is not certain to be drawn: r is 0 or 1, and 1 is the
        // total, which draws nothing.
        SeedFor("a");
        PushInternalCompt::ShowPushGameInternal(c.from);
        Settle();
        EXPECT_EQ(mgr().IsOpened(vantrel::PanelDefined::PushInternal), c.opens);
        // Closed again so that the next row's check does not see this panel. Only one row opens
        // it, so the daily limit of 2 plays no part.
        if (c.opens) {
            Click(std::string(vantrel::PanelDefined::PushInternal), "UI/Body/Btn_Close");
            Settle();
        }
    }

    // Opened without a game (none drawable, none downloading): it closes itself.
    Promote(Json::object(), Json::array({Game("a", 1, 30, 1)}));
    // Opened through the manager directly, past the gates and the draw, so the panel itself has to
    // deal with the missing game.
    mgr().showUI<PushInternalCompt>(vantrel::PanelDefined::PushInternal,
                                    [](PushInternalCompt& p) { p.initData(std::nullopt); });
    Settle();
    EXPECT_FALSE(mgr().IsOpened(vantrel::PanelDefined::PushInternal));
    EXPECT_TRUE(Logged("没拿到推送配置!"));
}

TEST_F(PushGamesStripTest, APanelThatWantsTheStripShowsItAndHidesItWhenItCloses) {
    Promote();
    SeedFor("a");
    mgr().showUI<vantrel::Panel>(vantrel::PanelDefined::WxTipPanel);
    // One second covers the panel's opening and the strip's own delay after it.
    Settle(1.f);
    EXPECT_TRUE(strip->gameObject()->activeSelf());
    Click(std::string(vantrel::PanelDefined::WxTipPanel), "UI/Body/Btn_Confirm");
    Settle();
    // Closing the panel is enough to hide the strip; the test does not call Hide itself.
    EXPECT_FALSE(strip->gameObject()->activeSelf());

    // A panel without the strip leaves it hidden.
    mgr().showUI<vantrel::Panel>(vantrel::PanelDefined::NotifyPanel);
    Settle(1.f);
    EXPECT_FALSE(strip->gameObject()->activeSelf());
}

TEST_F(PushGamesStripTest, AStalledDownloadLeavesTheLoadingStateLikeAFailedOne) {
    Promote();
    ShowWith("a");
    strip->OnClick();
    Progress("30");
    ASSERT_TRUE(Active(strip->BtnLoading));
    // No message arrives after "30", so only the stall limit can end the download. The extra
    // second puts the check clearly past it.
    StepSeconds(vantrel::PushGameMgr::kStallSeconds + 1.f);
    EXPECT_FALSE(RuntimeData::IsDownloadingApp);
    // The buttons must follow although no message told the strip of a failure; otherwise it would
    // stay in its loading state and never slide again.
    EXPECT_TRUE(Active(strip->BtnStart));
    EXPECT_FALSE(Active(strip->BtnLoading));
    EXPECT_TRUE(strip->slideDueIn()) << "sliding again";
}

// The strip and the interstitial drawn headless with our own placeholder art.
class PushGamesDrawTest : public testing_support::Drawn<PushGamesStripTest> {
  protected:
    // Accepts the orange tones of the placeholder art: (1, 0.6, 0.2) passes, white fails on blue,
    // and a darkened picture fails on red.
    static bool Warm(engine::Color c) { return c.r > 0.9f && c.g > 0.3f && c.b < 0.5f; }
};

TEST_F(PushGamesDrawTest, TheStripSitsAtTheBottomAndTheInterstitialShowsTheGameIcon) {
    Promote();
    SeedFor("a");
    mgr().showUI<vantrel::Panel>(vantrel::PanelDefined::WxTipPanel);
    StepSeconds(1.f);
    engine::TexturePtr frame = Capture("push_strip.png");
    ASSERT_TRUE(frame);
    // Positions count from the centre of a picture 1280 high, so this point is 40 above the bottom
    // edge at y = -600, and the next one 200 above it at y = -440.
    EXPECT_TRUE(Warm(At(frame, -200, -1280 / 2 + 40))) << "the placeholder banner, undimmed";
    EXPECT_FALSE(Warm(At(frame, -200, -1280 / 2 + 200))) << "no higher than the strip";

    // The first panel is closed, and the strip with it, so that neither can supply the warm colour
    // looked for in the second picture.
    Click(std::string(vantrel::PanelDefined::WxTipPanel), "UI/Body/Btn_Confirm");
    Settle();
    SeedFor("c");
    PushInternalCompt::ShowPushGameInternal(1);
    StepSeconds(1.f);
    frame = Capture("push_internal.png");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Warm(At(frame, -60, 170))) << "the placeholder icon";
}

}  // namespace
