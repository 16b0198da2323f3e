// The SDK root's level hooks, the routing of the level reward, the feature openers, the prize
// fly-in and the small queries, against a fake panel manager that records what opens and lets
// a test close a panel, with or without a watched video.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/SystemActions.h"
#include "engine/render/Sprite.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/SyncData.h"
#include "sdk/core/Tools.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "tests/sdk/core/SdkStateFixture.h"
#include "tests/sdk/core/SyncFixture.h"

namespace {

using vantrel::LOCALKEY;
using vantrel::SDKManager;
using vantrel::VantrelSDK;
using Json = nlohmann::ordered_json;
using StorageMgr::RingStorage;
using StorageMgr::Storage;

// Stands in for a real panel and only records what the SDK does to it. The starting values are
// ones the tests can tell apart from a real call: -1 for type and amount, an empty optional for
// the flags. A setter that was never called therefore cannot pass for one called with 0 or false.
struct FakePanel : vantrel::UIPanelAccess {
    std::string name;
    // Stays -1 unless SetType runs, which is what the routing table expects of the envelope
    // panels.
    int type = -1;
    int forcedStarts = 0;
    int hides = 0;
    // The answer IsShowVideo gives. Close sets it just before the hide callback runs, because that
    // is when a level reward decides between Rst 0 and 1.
    bool showVideo = false;
    // Optional so that "set to false" and "never set" differ; OpenRewardRedBag must set it to
    // false explicitly.
    std::optional<bool> autoPop;
    int amount = -1;
    std::optional<bool> hideAddBalance;
    std::string prompt;
    bool promptCloseIcon = false;
    std::shared_ptr<engine::Sprite> icon;
    std::vector<int> iconAsks;

    void SetType(int t) override { type = t; }
    void ForcedStart() override { ++forcedStarts; }
    bool IsShowVideo() const override { return showVideo; }
    void set_IsAutoPop(bool v) override { autoPop = v; }
    void setAmount(int a, bool add) override {
        amount = a;
        hideAddBalance = add;
    }
    // Keeps only the text and the close-icon flag; the number and both button callbacks are
    // dropped. The text is copied because a string_view does not own its characters.
    void initPrompt(std::string_view content, int, bool closeIcon, std::function<void()>,
                    std::function<void()>) override {
        prompt = std::string(content);
        promptCloseIcon = closeIcon;
    }
    void hide() override { ++hides; }
    // Returns the same icon for every type, null unless a test sets one, and notes each type asked
    // for so a test can check that the right prize was looked up.
    std::shared_ptr<engine::Sprite> getAwardIconByType(int t) override {
        iconAsks.push_back(t);
        return icon;
    }
};

// One recorded call of the prize animation. The fake never runs `done` itself, so a test decides
// when the flight lands and what changes before that.
struct FlyIn {
    int propType = 0;
    int count = 0;
    engine::Vector3 target;
    std::shared_ptr<engine::Sprite> icon;
    vantrel::UIMgr::Callback done;
};

// Fixture for tests that need panels but no server. Tests set a configuration with Cash or
// UseConfig, call the SDK, then read opened_ and Last() and end a panel's life with Close.
class LevelHooksTest : public sdk_test::SdkStateFixture {
  protected:
    // The base set-up runs first, then the static SDK state is put back by hand, since statics
    // outlive a single test and a leftover value would leak into the next one.
    void SetUp() override {
        SdkStateFixture::SetUp();
        VantrelSDK::_resetForTests();
        vantrel::RuntimeData::IsAutoStartRoulette = false;
        vantrel::RuntimeData::NeedOpenBalanceId = -1;
        engine::SystemActions::ClearOpenedUrls();
        InstallPanels();
        // The handlers capture `key` by value. It points to a string literal, so it stays valid
        // after the loop ends, and signals_ receives the names in the order the SDK sends them.
        for (const char* key : {"LV_UP", "CLEAR_PROP"}) {
            vantrel::EventMgr::ins().register_(
                key, vantrel::EventHandler(
                         [this, key](const vantrel::EventParam*) { signals_.push_back(key); }));
        }
    }
    // Mirrors SetUp in reverse: the panel hooks go first because they capture `this`, and the base
    // fixture is torn down last.
    void TearDown() override {
        vantrel::UIMgr::Install({});
        VantrelSDK::_resetForTests();
        vantrel::RuntimeData::IsAutoStartRoulette = false;
        vantrel::RuntimeData::NeedOpenBalanceId = -1;
        engine::SystemActions::ClearOpenedUrls();
        SdkStateFixture::TearDown();
    }

    // A panel manager that shows every panel at once and keeps it open until Close; a name in
    // alreadyOpen_ runs show and hide at once without setting a panel up.
    void InstallPanels() {
        vantrel::UIMgr::Hooks ui;
        ui.showUI = [this](std::string_view name, vantrel::UIMgr::PanelCallback init,
                           vantrel::UIMgr::Callback onShow, vantrel::UIMgr::Callback onHide) {
            // The name is recorded before the already-open check, so opened_ lists every request
            // to show a panel, including those that set nothing up.
            opened_.push_back(std::string(name));
            // Here `init` is skipped and no FakePanel is made, so the code under test gets both
            // callbacks without ever having a panel to ask about a video.
            if (alreadyOpen_ == name) {
                if (onShow) onShow();
                if (onHide) onHide();
                return;
            }
            auto panel = std::make_unique<FakePanel>();
            panel->name = std::string(name);
            // Set-up runs before the show callback, so type, amount and forced start are already
            // in place when the caller hears that the panel is shown.
            if (init) init(*panel);
            // The panel and its hide callback are stored before onShow runs, so a show callback
            // that closes the panel or opens another one finds both lists complete.
            panels_.push_back(std::move(panel));
            hides_.push_back(std::move(onHide));
            if (onShow) onShow();
        };
        // Returns a plain pointer into existing_, which keeps ownership; it is null when no panel
        // is set or when the name differs.
        ui.getExistUI = [this](std::string_view name) -> vantrel::UIPanelAccess* {
            return existing_ && existing_->name == name ? existing_.get() : nullptr;
        };
        // Only stores the request. The callback is kept unrun, which leaves the animation in
        // flight until the test calls `done`.
        ui.showReceivePropAni = [this](int propType, int count, const engine::Vector3& target,
                                       std::shared_ptr<engine::Sprite> icon,
                                       vantrel::UIMgr::Callback done) {
            flyIns_.push_back({propType, count, target, std::move(icon), std::move(done)});
        };
        vantrel::UIMgr::Install(std::move(ui));
    }

    // Closes the newest open panel; `watched` is its IsShowVideo.
    void Close(bool watched) {
        // A failed assertion here leaves only this helper, not the calling test.
        ASSERT_FALSE(panels_.empty());
        // Must precede the hide callback, which reads IsShowVideo to fill the result report and
        // the day counter.
        panels_.back()->showVideo = watched;
        // The callback is taken off the list before it runs, because it may open another panel and
        // add to hides_ while running.
        auto hide = std::move(hides_.back());
        hides_.pop_back();
        if (hide) hide();
    }
    FakePanel& Last() { return *panels_.back(); }

    // Configuration with cash on and review mode off. Keys in `extra` are written last, so they
    // win over these two defaults.
    void Cash(const Json& extra = Json::object()) {
        Json config = {{"IsOpenRedBag", 1}, {"isScoreModel", 0}};
        for (const auto& [k, v] : extra.items()) config[k] = v;
        UseConfig(config);
    }

    // A seed of the SDK's generator whose next draw from 0 to 100 is `wanted`.
    static void SeedForDraw(int wanted) {
        // Tries seeds in order until the first draw matches, then seeds again, because the trial
        // itself used up that draw. The result holds only if the code under test draws from 0 to
        // 100 before anything else uses the generator.
        for (std::uint64_t seed = 1; seed < 1000000; ++seed) {
            vantrel::Tools::r().Seed(seed);
            if (vantrel::Tools::rangeInt(0, 100) == wanted) {
                vantrel::Tools::r().Seed(seed);
                return;
            }
        }
        FAIL() << "no seed draws " << wanted;
    }

    // Events of that id written so far.
    std::vector<Json> EventsNamed(const std::string& id) const {
        std::vector<Json> out;
        for (const auto& e : Events())
            if (e.value("event", "") == id) out.push_back(e["attributes"]);
        return out;
    }
    static std::string Attr(const Json& attrs, const std::string& key) {
        // A missing attribute becomes a visible text, so the comparison fails with a readable
        // message. An attribute stored as a number would throw instead, which means reports must
        // carry strings.
        return attrs.value(key, std::string("<missing>"));
    }

    // The counter of watched videos in the day storage, 0 when nothing has been stored for the
    // current day.
    static int Forced() { return RingStorage::day().getValue<int>(LOCALKEY::FORCED_SHOWAD_CCT, 0); }

    // Caller callbacks that count their calls.
    int shown_ = 0;
    int hidden_ = 0;
    // Counts calls in the fixture, so a test can tell "not called", "called once" and "called
    // twice" apart.
    VantrelSDK::Callback OnShow() {
        return [this] { ++shown_; };
    }
    VantrelSDK::Callback OnHide() {
        return [this] { ++hidden_; };
    }

    // Names requested from the panel manager, in order; it can be longer than panels_ because an
    // already open panel adds a name only.
    std::vector<std::string> opened_;
    std::vector<std::unique_ptr<FakePanel>> panels_;
    // Hide callbacks of panels not yet closed, newest last.
    std::vector<vantrel::UIMgr::Callback> hides_;
    std::string alreadyOpen_;
    // The panel getExistUI reports as present. It is separate from panels_, so a test can have a
    // wheel on screen without opening one.
    std::unique_ptr<FakePanel> existing_;
    std::vector<FlyIn> flyIns_;
    std::vector<std::string> signals_;
};

// ---------------------------------------------------------------- level hooks

TEST_F(LevelHooksTest, LevelUpStoresTheLevelAndSignals) {
    // With nothing stored, the level counts as 1 rather than 0.
    EXPECT_EQ(VantrelSDK::GetCurrentMaxLevel(), 1);
    struct Case {
        // Held as Json because the switch may arrive as a boolean, a number or null; false, 0 and
        // null all leave the props alone.
        Json clean;
        std::vector<std::string> signals;
    };
    const Case cases[] = {{false, {"LV_UP"}},
                          {true, {"LV_UP", "CLEAR_PROP"}},
                          {0, {"LV_UP"}},
                          {1, {"LV_UP", "CLEAR_PROP"}},
                          {nullptr, {"LV_UP"}}};
    // Raised before each call, so the cases run with levels 5 to 9 and a value left from the
    // previous case cannot satisfy the check.
    int lv = 4;
    for (const Case& c : cases) {
        Cash({{"IsCleanPropInLv", c.clean}});
        signals_.clear();
        VantrelSDK::LevelUp(++lv);
        EXPECT_EQ(Storage::getInt(LOCALKEY::MAX_LEVEL, 0), lv) << c.clean.dump();
        EXPECT_EQ(VantrelSDK::GetCurrentMaxLevel(), lv);
        EXPECT_EQ(signals_, c.signals) << c.clean.dump();
    }
}

// Separate fixture, because this test needs a server to receive the push, while the other level
// tests need fake panels.
class LevelUpPushTest : public sdk_test::SyncFixture {};

TEST_F(LevelUpPushTest, LevelUpPushesTheNextLevelToPlay) {
    server_->AnswerJson("syn", Json{{"result", 0}});
    SDKManager::LevelUp(7);
    // The push arrives on its own time, so the test waits for it before reading the last request.
    ASSERT_TRUE(WaitForRequests("syn", 1));
    const auto r = server_->LastRequest("syn");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.Query("cmd"), "push");
    // Finishing level 7 sends 8, the level to play next, while local storage keeps 7, the level
    // reached.
    EXPECT_EQ(r.Form("Lv"), "8");
    EXPECT_EQ(Storage::getInt(LOCALKEY::MAX_LEVEL, 0), 7);
}

// ---------------------------------------------------------------- level reward routing

TEST_F(LevelHooksTest, LevelRewardRoutingTable) {
    // One row is one LevelReward call: the two rates, the caller's origin, the balance state and
    // the draw go in; the panel, its type and the reported kind come out.
    struct Case {
        int wheelRate;
        int closeRate;
        int from;
        bool critical;
        int draw;
        std::string panel;  // "" when a video comes first and is refused
        // Expected argument of SetType; -1 means it must not have been called.
        int wheelType;
        // The Type in the entry report: 1 for the wheel, 2 for the close envelope, 3 for the
        // reward envelope.
        int kind;
    };
    // A rate wins when the draw is not above it, the wheel rate being tried first. With 50 and 80,
    // a draw of 50 gives the wheel, 51 and 80 give the close envelope, and 81 passes both and
    // gives the reward envelope. No draw can reach a rate of -1, which switches that route off.
    const Case cases[] = {
        // Rate 100: every draw is at most 100.
        {100, -1, 0, false, 100, "RoulettePanel", 2, 1},
        {100, -1, 0, false, 0, "RoulettePanel", 2, 1},
        // Rate 0: the wheel only for a draw of 0 or a critical balance.
        {0, -1, 0, false, 0, "RoulettePanel", 2, 1},
        {0, -1, 0, false, 1, "RewardRedBagPanel", -1, 3},
        {0, -1, 0, true, 77, "RoulettePanel", 2, 1},
        // Both rates -1: the reward envelope for a level.
        {-1, -1, 0, false, 0, "RewardRedBagPanel", -1, 3},
        {-1, -1, 0, false, 100, "RewardRedBagPanel", -1, 3},
        {-1, 100, 0, false, 100, "CloseRedBagPanel", -1, 2},
        {-1, 0, 0, false, 0, "CloseRedBagPanel", -1, 2},
        // Draw against the two rates in turn.
        {50, 80, 0, false, 50, "RoulettePanel", 2, 1},
        {50, 80, 0, false, 51, "CloseRedBagPanel", -1, 2},
        {50, 80, 0, false, 80, "CloseRedBagPanel", -1, 2},
        {50, 80, 0, false, 81, "RewardRedBagPanel", -1, 3},
        // From the floating envelope: never the reward envelope.
        {-1, -1, 1, false, 100, "CloseRedBagPanel", -1, 2},
        {-1, -1, 1, false, 0, "CloseRedBagPanel", -1, 2},
        {100, -1, 1, false, 3, "", -1, 1},
        {-1, -1, 1, true, 3, "", -1, 1},
        // Other `from` values route like a level.
        {-1, -1, 5, false, 50, "RewardRedBagPanel", -1, 3},
    };
    // Captured by reference below, so each row can change the answer without installing the
    // services again.
    bool critical = false;
    VantrelSDK::Services s;
    s.redBagIsCritical = [&] { return critical; };
    // Refuses every video on the spot. A wheel from the floating envelope therefore opens nothing,
    // although its entry is still reported as kind 1.
    s.showRewardVideo = [](int, int, std::function<void(bool)> cb) { cb(false); };
    VantrelSDK::SetServices(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wheelRate) + "/" + std::to_string(c.closeRate) + " from " +
                     std::to_string(c.from) + " draw " + std::to_string(c.draw));
        Cash({{"LevelRewardUseDaZhuanPanRate", c.wheelRate},
              {"LevelRewardUseCloseRedbagRate", c.closeRate}});
        critical = c.critical;
        opened_.clear();
        // Both lists are emptied together so they stay in step. The dropped hide callbacks never
        // run, so these rows produce no result reports.
        panels_.clear();
        hides_.clear();
        // The origin also picks the event: only 1 uses the floating envelope's id, and 5 reports
        // like a level.
        const std::string entryId = c.from == 1 ? "pb_gk_pfhb_cl" : "pb_gk_tg_enter";
        const size_t before = EventsNamed(entryId).size();
        // Seeded last before the call, so that nothing else can take the prepared draw.
        SeedForDraw(c.draw);
        VantrelSDK::LevelReward(nullptr, nullptr, c.from);
        if (c.panel.empty()) {
            EXPECT_TRUE(opened_.empty());
        } else {
            // Stops here if nothing opened, since Last() on an empty list would be undefined
            // behaviour.
            ASSERT_EQ(opened_, std::vector<std::string>{c.panel});
            EXPECT_EQ(Last().type, c.wheelType);
        }
        const auto entries = EventsNamed(entryId);
        ASSERT_EQ(entries.size(), before + 1);
        EXPECT_EQ(Attr(entries.back(), "Type"), std::to_string(c.kind));
        EXPECT_EQ(Attr(entries.back(), "LvRst"), "1");
    }
}

TEST_F(LevelHooksTest, LevelRewardWithoutCashOnlyCallsBack) {
    struct Case {
        Json config;
        bool opens;
    };
    // Only cash off together with review mode off skips the panel. With review mode on a panel
    // opens even though IsOpenRedBag is 0.
    const Case cases[] = {{Json{{"IsOpenRedBag", 0}, {"isScoreModel", 0}}, false},
                          {Json{{"IsOpenRedBag", 0}, {"isScoreModel", 1}}, true},
                          {Json{{"IsOpenRedBag", 1}, {"isScoreModel", 1}}, true}};
    for (const Case& c : cases) {
        UseConfig(c.config);
        opened_.clear();
        shown_ = hidden_ = 0;
        std::vector<std::string> order;
        VantrelSDK::LevelReward([&] { order.push_back("show"); }, [&] { order.push_back("hide"); },
                                0);
        EXPECT_EQ(!opened_.empty(), c.opens) << c.config.dump();
        if (c.opens) {
            // While the panel is open only the show callback may have run; hide has to wait for
            // Close.
            EXPECT_EQ(order, std::vector<std::string>{"show"});
            Close(false);
        }
        EXPECT_EQ(order, (std::vector<std::string>{"show", "hide"})) << c.config.dump();
    }
    // Before the start-up there is no configuration: cash off.
    VantrelSDK::_setConfig(nullptr);
    opened_.clear();
    // A null configuration must behave like cash off and still run both callbacks, or a caller
    // waiting to go on to the next level would hang.
    VantrelSDK::LevelReward(OnShow(), OnHide(), 0);
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(hidden_, 1);
}

TEST_F(LevelHooksTest, ResultReportAndTheDayCounter) {
    struct Case {
        std::string panel;
        int wheelRate;
        int closeRate;
        bool watched;
        std::string rst;
        // How much the day counter grows: 1 for a watched video, 0 otherwise, whichever panel was
        // used.
        int counted;
    };
    const Case cases[] = {
        {"RoulettePanel", 100, -1, false, "0", 0},    {"RoulettePanel", 100, -1, true, "1", 1},
        {"CloseRedBagPanel", -1, 100, false, "0", 0}, {"CloseRedBagPanel", -1, 100, true, "1", 1},
        {"RewardRedBagPanel", -1, -1, false, "0", 0}, {"RewardRedBagPanel", -1, -1, true, "1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel + (c.watched ? " watched" : " not watched"));
        Cash({{"LevelRewardUseDaZhuanPanRate", c.wheelRate},
              {"LevelRewardUseCloseRedbagRate", c.closeRate}});
        shown_ = hidden_ = 0;
        // Counter and events carry over from row to row, so each row is checked as a difference
        // from these starting values.
        const int forcedBefore = Forced();
        const size_t before = EventsNamed("pb_gk_tg_res").size();
        VantrelSDK::LevelReward(OnShow(), OnHide(), 0);
        EXPECT_EQ(shown_, 1);
        EXPECT_EQ(hidden_, 0);
        // Opening must not write the result report; it is due only at closing, when it is known
        // whether a video was watched.
        EXPECT_EQ(EventsNamed("pb_gk_tg_res").size(), before);
        Close(c.watched);
        EXPECT_EQ(hidden_, 1);
        const auto results = EventsNamed("pb_gk_tg_res");
        ASSERT_EQ(results.size(), before + 1);
        EXPECT_EQ(Attr(results.back(), "Rst"), c.rst);
        // The result uses the same kind numbers as the entry report, so the two can be matched.
        EXPECT_EQ(Attr(results.back(), "Type"), c.panel == "RoulettePanel"      ? "1"
                                                : c.panel == "CloseRedBagPanel" ? "2"
                                                                                : "3");
        EXPECT_EQ(Forced(), forcedBefore + c.counted);
    }
}

TEST_F(LevelHooksTest, AlreadyOpenPanelCallsBackAtOnceWithRstMinusOne) {
    Cash({{"LevelRewardUseDaZhuanPanRate", -1},
          {"LevelRewardUseCloseRedbagRate", -1},
          {"ForcedVideoCT", 1}});
    // A count of 5 against a limit of 1 would call for a forced start, but there is no panel to
    // start, and the count must come out unchanged.
    RingStorage::day().setInt(LOCALKEY::FORCED_SHOWAD_CCT, 5);
    alreadyOpen_ = "RewardRedBagPanel";
    VantrelSDK::LevelReward(OnShow(), OnHide(), 0);
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(hidden_, 1);
    EXPECT_TRUE(panels_.empty());
    const auto results = EventsNamed("pb_gk_tg_res");
    ASSERT_EQ(results.size(), 1u);
    // A third value beside 0 and 1: no panel was set up, so there was nothing to ask whether a
    // video was watched.
    EXPECT_EQ(Attr(results[0], "Rst"), "-1");
    EXPECT_EQ(Forced(), 5);
}

TEST_F(LevelHooksTest, WithoutAPanelManagerTheCallerStillHearsBack) {
    // Empty hooks mean there is no showUI at all. The SDK then has to run both callbacks itself,
    // in the usual order.
    vantrel::UIMgr::Install({});
    Cash({{"LevelRewardUseDaZhuanPanRate", 100}});
    std::vector<std::string> order;
    VantrelSDK::LevelReward([&] { order.push_back("show"); }, [&] { order.push_back("hide"); }, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"show", "hide"}));
    const auto results = EventsNamed("pb_gk_tg_res");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(Attr(results[0], "Rst"), "-1");

    order.clear();
    VantrelSDK::OpenRewardRedBag([&] { order.push_back("show"); },
                                 [&] { order.push_back("hide"); });
    EXPECT_EQ(order, (std::vector<std::string>{"show", "hide"}));
    // Plain openers have nobody waiting: nothing opens, nothing breaks.
    VantrelSDK::OpenShop();
    // The log line is the only trace a plain opener leaves when no panel manager is installed.
    EXPECT_GE(CountLogged("not opened: ShopPanel"), 1);
}

TEST_F(LevelHooksTest, ForcedStartAfterTheDayLimit) {
    struct Route {
        int wheelRate;
        int closeRate;
    };
    const Route routes[] = {{100, -1}, {-1, 100}, {-1, -1}};
    // Opens one panel on each of the three routes and checks its forced starts. Closing without a
    // video keeps the counter still, so all three routes see the same count.
    auto openEach = [&](int expectedForced) {
        for (const Route& r : routes) {
            Cash({{"ForcedVideoCT", 3},
                  {"LevelRewardUseDaZhuanPanRate", r.wheelRate},
                  {"LevelRewardUseCloseRedbagRate", r.closeRate}});
            VantrelSDK::LevelReward(nullptr, nullptr, 0);
            EXPECT_EQ(Last().forcedStarts, expectedForced) << Last().name;
            Close(false);
        }
    };
    // Closes with a watched video: 1, 2, 3, then a fourth.
    for (int i = 0; i < 4; ++i) {
        Cash({{"ForcedVideoCT", 3},
              {"LevelRewardUseDaZhuanPanRate", -1},
              {"LevelRewardUseCloseRedbagRate", -1}});
        VantrelSDK::LevelReward(nullptr, nullptr, 0);
        EXPECT_EQ(Last().forcedStarts, 0) << "close " << i;
        Close(true);
    }
    EXPECT_EQ(Forced(), 4);
    openEach(1);

    // The counter lives in the day bag: a new day starts again below the limit.
    SetClock(sdk_test::UtcMs(2024, 6, 2, 9));
    EXPECT_EQ(Forced(), 0);
    openEach(0);
}

TEST_F(LevelHooksTest, CheckForcedShowAD) {
    struct Case {
        // Json rather than int, so that a null limit can be tested too.
        Json limit;
        int count;
        bool runs;
    };
    // The count must be strictly above the limit: 3 against 3 does not run, 4 against 3 does. A
    // limit of 0, -1 or null turns the check off, however high the count.
    const Case cases[] = {{3, 3, false}, {3, 4, true},   {1, 2, true},
                          {0, 9, false}, {-1, 9, false}, {nullptr, 9, false}};
    for (const Case& c : cases) {
        Cash({{"ForcedVideoCT", c.limit}});
        RingStorage::day().setInt(LOCALKEY::FORCED_SHOWAD_CCT, c.count);
        int runs = 0;
        VantrelSDK::_checkForcedShowAD([&] { ++runs; });
        EXPECT_EQ(runs, c.runs ? 1 : 0) << c.limit.dump() << " " << c.count;
        VantrelSDK::_checkForcedShowAD(nullptr);  // no callback: nothing to run
    }
}

TEST_F(LevelHooksTest, FloatingEnvelopeWheelNeedsARewardedVideo) {
    Cash({{"LevelRewardUseDaZhuanPanRate", 100}, {"ForcedVideoCT", 1}});
    // A count of 7 over a limit of 1 would force the start on the level route, so the checks below
    // show that this route ignores the limit.
    RingStorage::day().setInt(LOCALKEY::FORCED_SHOWAD_CCT, 7);
    std::vector<std::pair<int, int>> videos;
    std::function<void(bool)> answer;
    VantrelSDK::Services s;
    // Holds the answer back instead of giving it at once, so the test can look at the state while
    // the video is still playing.
    s.showRewardVideo = [&](int id, int from, std::function<void(bool)> cb) {
        videos.emplace_back(id, from);
        answer = std::move(cb);
    };
    VantrelSDK::SetServices(s);

    // Refused: nothing more, no callback; the entry report went out at once.
    VantrelSDK::LevelReward(OnShow(), OnHide(), 1);
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0].second, 10015);
    EXPECT_EQ(EventsNamed("pb_gk_pfhb_cl").size(), 1u);
    answer(false);
    EXPECT_TRUE(opened_.empty());
    // The sum is 0 only if neither callback ran; unlike the cash-off case, a refused video leaves
    // the caller without a call.
    EXPECT_EQ(shown_ + hidden_, 0);
    EXPECT_FALSE(vantrel::RuntimeData::IsAutoStartRoulette);

    // Rewarded: the wheel spins by itself, type 4, no forced start, not counted.
    VantrelSDK::LevelReward(OnShow(), OnHide(), 1);
    // Asking for the video must not open the wheel early; that waits for the answer.
    EXPECT_TRUE(opened_.empty());
    answer(true);
    ASSERT_EQ(opened_, std::vector<std::string>{"RoulettePanel"});
    EXPECT_TRUE(vantrel::RuntimeData::IsAutoStartRoulette);
    EXPECT_EQ(Last().type, 4);
    EXPECT_EQ(Last().forcedStarts, 0);
    EXPECT_EQ(shown_, 1);
    Close(true);
    EXPECT_EQ(hidden_, 1);
    const auto results = EventsNamed("pb_gk_pfhb_res");
    // Exactly one result for two calls: the refused attempt wrote an entry but no result.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(Attr(results[0], "Type"), "1");
    EXPECT_EQ(Attr(results[0], "Rst"), "1");
    // The panel was closed as watched, yet the count stays at 7, because this route does not feed
    // the day counter.
    EXPECT_EQ(Forced(), 7);
}

TEST_F(LevelHooksTest, FloatingEnvelopeWithoutAnAdModuleGivesUp) {
    Cash({{"LevelRewardUseDaZhuanPanRate", 100}});
    // No video service has been set, so the wheel route has nothing to ask. It ends like a refused
    // video, without a panel and without callbacks.
    VantrelSDK::LevelReward(OnShow(), OnHide(), 1);
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(shown_ + hidden_, 0);
}

// ---------------------------------------------------------------- reward envelope

TEST_F(LevelHooksTest, OpenRewardRedBag) {
    Cash();
    std::vector<std::string> order;
    SDKManager::OpenRewardRedBag([&] { order.push_back("show"); },
                                 [&] {
                                     order.push_back("hide");
                                     // Checked inside the callback to fix the order: the caller's
                                     // hide runs while the id is still -1, and only afterwards
                                     // does it become 0.
                                     EXPECT_EQ(vantrel::RuntimeData::NeedOpenBalanceId, -1);
                                 });
    ASSERT_EQ(opened_, std::vector<std::string>{"RewardRedBagPanel"});
    EXPECT_EQ(Last().autoPop, std::optional<bool>(false));
    // The recorder starts at -1, so 0 proves that setAmount was really called.
    EXPECT_EQ(Last().amount, 0);
    EXPECT_EQ(Last().hideAddBalance, std::optional<bool>(true));
    EXPECT_EQ(EventsNamed("pb_gk_hb_fst").size(), 1u);
    EXPECT_EQ(order, std::vector<std::string>{"show"});
    Close(false);
    EXPECT_EQ(order, (std::vector<std::string>{"show", "hide"}));
    EXPECT_EQ(vantrel::RuntimeData::NeedOpenBalanceId, 0);

    // Cash off (review mode included): only the callbacks.
    for (const Json& config : {Json{{"IsOpenRedBag", 0}}, Json{{"isScoreModel", 1}}}) {
        UseConfig(config);
        opened_.clear();
        shown_ = hidden_ = 0;
        SDKManager::OpenRewardRedBag(OnShow(), OnHide());
        EXPECT_TRUE(opened_.empty());
        EXPECT_EQ(shown_, 1);
        EXPECT_EQ(hidden_, 1);
    }
    // Still the single report from the first opening; calls with cash off add none.
    EXPECT_EQ(EventsNamed("pb_gk_hb_fst").size(), 1u);
}

// ---------------------------------------------------------------- openers

TEST_F(LevelHooksTest, OpenersFollowTheirSwitches) {
    // One row per feature opener, with the switch that guards it, the panel it shows and the icon
    // report it writes.
    struct Case {
        std::string name;
        std::string switchKey;  // "" when always open
        std::function<void()> open;
        std::string panel;
        std::string report;  // "" when none
    };
    const std::vector<Case> cases = {
        {"roulette", "IsOpenDZP", [] { SDKManager::OpenRouletteView(); }, "RoulettePanel",
         "pb_gk_zp_icon"},
        {"sign", "IsOpenQD", [] { SDKManager::OpenSignView(); }, "SignInPanel", "pb_gk_qd_icon"},
        {"surprise", "IsOpenMH", [] { VantrelSDK::OpenSurpriseBox(nullptr, nullptr); },
         "SurpriseBoxPanel", ""},
        {"hourly", "IsOpenMS", [] { SDKManager::OpenHourlyKillView(); }, "HourlyKillEnterPanel",
         "pb_gk_ms_icon"},
        {"guog", "IsOpenGG", [] { SDKManager::OpenGuogKillView(); }, "GuogKillPanel",
         "pb_gk_qt_icon"},
        {"apprentice", "IsOpenST", [] { SDKManager::OpenApprenticeView(); }, "ApprenticePanel",
         "pb_gk_st_icon"},
        {"shop", "", [] { VantrelSDK::OpenShop(); }, "ShopPanel", ""},
        {"age tip", "", [] { SDKManager::OpenAgeTipView(); }, "AgeTipPanel", ""},
    };
    for (const Case& c : cases) {
        // Each opener runs with its switch off and then on. Openers without a switch must open in
        // both rounds.
        for (int on : {0, 1}) {
            SCOPED_TRACE(c.name + (on ? " on" : " off"));
            Json config = {{"IsOpenRedBag", 1}};
            if (!c.switchKey.empty()) config[c.switchKey] = on;
            UseConfig(config);
            opened_.clear();
            // The off round runs first, so comparing with this count proves that a closed feature
            // writes no report either.
            const size_t reportsBefore = c.report.empty() ? 0 : EventsNamed(c.report).size();
            c.open();
            const bool opens = on == 1 || c.switchKey.empty();
            EXPECT_EQ(opened_,
                      opens ? std::vector<std::string>{c.panel} : std::vector<std::string>{});
            if (!c.report.empty()) {
                EXPECT_EQ(EventsNamed(c.report).size(), reportsBefore + (opens ? 1 : 0));
            }
        }
    }
}

TEST_F(LevelHooksTest, OpenRouletteViewSetsTheEntryKindAndPassesCallbacks) {
    UseConfig({{"IsOpenDZP", 1}});
    SDKManager::OpenRouletteView();
    // The opener without arguments stands for kind 1; the overload below passes its own kind
    // through.
    EXPECT_EQ(Last().type, 1);
    VantrelSDK::OpenRouletteView(4, OnShow(), OnHide());
    EXPECT_EQ(Last().type, 4);
    EXPECT_EQ(shown_, 1);
    Close(false);
    EXPECT_EQ(hidden_, 1);

    // Switched off: nothing opens and neither callback runs.
    UseConfig({{"IsOpenDZP", 0}});
    opened_.clear();
    VantrelSDK::OpenRouletteView(2, OnShow(), OnHide());
    VantrelSDK::OpenSurpriseBox(OnShow(), OnHide());
    EXPECT_TRUE(opened_.empty());
    // Both counters keep the 1 from the earlier opening, so switched-off features stay silent,
    // unlike OpenRewardRedBag, which calls back with cash off.
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(hidden_, 1);
}

TEST_F(LevelHooksTest, HourlyKillEntryOrEventPanel) {
    UseConfig({{"IsOpenMS", 1}});
    // Returns the name of the panel opened by this call, or an empty string if there was none.
    auto open = [&] {
        opened_.clear();
        SDKManager::OpenHourlyKillView();
        return opened_.empty() ? std::string() : opened_.back();
    };
    // Never entered: the entry panel, flag cleared.
    Storage::setBool("HourlyOpen", true);
    EXPECT_EQ(open(), "HourlyKillEnterPanel");
    // The default is the opposite of the expected value, so a missing key would fail the test too.
    EXPECT_FALSE(Storage::getBool("HourlyOpen", true));

    // The entry time, 10:05, is stored in seconds while UtcMs gives milliseconds, hence the
    // division.
    const std::int64_t enter = sdk_test::UtcMs(2024, 6, 1, 10, 5) / 1000;
    Storage::setInt(LOCALKEY::HOURLY_KILL_ENTER_TIME, static_cast<int>(enter));
    SetClock(sdk_test::UtcMs(2024, 6, 1, 10, 59));
    EXPECT_EQ(open(), "HourlyKillEnterPanel");
    EXPECT_FALSE(Storage::getBool("HourlyOpen", true));
    // What counts is the clock hour, not sixty minutes passed: 10:59 still shows the entry panel,
    // and 11:00, only 55 minutes after entering, shows the event.
    SetClock(sdk_test::UtcMs(2024, 6, 1, 11, 0));
    EXPECT_EQ(open(), "HourlyKillPanel");
    EXPECT_TRUE(Storage::getBool("HourlyOpen", false));
    // Once open it stays the event panel, also back in the entry's hour on another day.
    SetClock(sdk_test::UtcMs(2024, 6, 2, 10, 30));
    EXPECT_EQ(open(), "HourlyKillPanel");
}

// ---------------------------------------------------------------- prize fly-in

TEST_F(LevelHooksTest, ReceivePropAniWithoutAWheelCallsBackAtOnce) {
    int called = 0;
    // existing_ is empty, so no wheel is found; the caller must be called back without an
    // animation to wait for.
    VantrelSDK::ShowReceivePropAni(2, 3, {}, [&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(flyIns_.empty());
}

TEST_F(LevelHooksTest, ReceivePropAniFliesThenHidesTheWheelAndMayTip) {
    // Texts are stored encoded with the language key, so the test encodes them the same way. The
    // three entries differ so that the prompt check below can tell that the third one is used.
    vantrel::Language::Apply(Json{
        {"ROU_TIPS",
         Json::array(
             {vantrel::CommFun::EncodeStr("a", vantrel::VaAppConfig::Ins().LanguageKey),
              vantrel::CommFun::EncodeStr("b", vantrel::VaAppConfig::Ins().LanguageKey),
              vantrel::CommFun::EncodeStr("再转一次", vantrel::VaAppConfig::Ins().LanguageKey)})}});
    struct Case {
        int balance;
        int shownBefore;
        int maxTips;
        bool tip;
    };
    // The tip needs a balance from 9990 to 9998 and fewer tips shown than allowed. 9989 and 9999
    // fall just outside; 2 shown of 2, or a maximum of 0, blocks it even at 9995.
    const Case cases[] = {{9990, 0, 2, true},  {9998, 1, 2, true},  {9999, 0, 2, false},
                          {9989, 0, 2, false}, {9995, 2, 2, false}, {9995, 0, 0, false}};
    int balance = 0;
    VantrelSDK::Services s;
    s.redBagBalance = [&] { return balance; };
    VantrelSDK::SetServices(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " tips " + std::to_string(c.shownBefore));
        UseConfig({{"PopRouTipsMaxCount", c.maxTips}});
        balance = c.balance;
        Storage::setInt(LOCALKEY::ROU_TIPS_COUNT, c.shownBefore);
        // A new wheel for each row, so hides and iconAsks start empty and can be checked as exact
        // values.
        existing_ = std::make_unique<FakePanel>();
        existing_->name = "RoulettePanel";
        existing_->icon = std::make_shared<engine::Sprite>();
        flyIns_.clear();
        opened_.clear();
        panels_.clear();
        int called = 0;
        VantrelSDK::ShowReceivePropAni(3, 2, {1, 2, 0}, [&] { ++called; });
        ASSERT_EQ(flyIns_.size(), 1u);
        EXPECT_EQ(existing_->iconAsks, std::vector<int>{3});
        EXPECT_EQ(flyIns_[0].propType, 3);
        EXPECT_EQ(flyIns_[0].count, 2);
        EXPECT_EQ(flyIns_[0].target, (engine::Vector3{1, 2, 0}));
        // Compares pointers: the animation must get the very icon the wheel handed out, not
        // another sprite.
        EXPECT_EQ(flyIns_[0].icon, existing_->icon);
        // Neither the callback nor the hiding of the wheel may come before the prize has landed.
        EXPECT_EQ(called, 0);
        flyIns_[0].done();
        EXPECT_EQ(called, 1);
        EXPECT_EQ(existing_->hides, 1);
        EXPECT_EQ(opened_,
                  c.tip ? std::vector<std::string>{"PromptPanel"} : std::vector<std::string>{});
        if (c.tip) {
            EXPECT_EQ(Last().prompt, "再转一次");
            EXPECT_TRUE(Last().promptCloseIcon);
        }
        // The stored count rises only when a tip was shown, which is what makes the maximum hold
        // over later prizes.
        EXPECT_EQ(Storage::getInt(LOCALKEY::ROU_TIPS_COUNT, 0), c.shownBefore + (c.tip ? 1 : 0));
    }
}

TEST_F(LevelHooksTest, ReceivePropAniSurvivesTheWheelGoingDuringTheFlight) {
    existing_ = std::make_unique<FakePanel>();
    existing_->name = "RoulettePanel";
    int called = 0;
    VantrelSDK::ShowReceivePropAni(1, 1, {}, [&] { ++called; });
    ASSERT_EQ(flyIns_.size(), 1u);
    // Destroys the wheel while the prize is still flying. A panel pointer kept since the start
    // would now dangle, so the landing step has to look the wheel up again and cope with null.
    existing_.reset();
    flyIns_[0].done();
    EXPECT_EQ(called, 1);
}

TEST_F(LevelHooksTest, ReceivePropAniWithoutTheAnimationStillCallsBack) {
    // Only getExistUI is supplied, so a wheel exists but there is no animation to play.
    vantrel::UIMgr::Hooks ui;
    // Ignores the name, which is why the panel below needs none.
    ui.getExistUI = [this](std::string_view) -> vantrel::UIPanelAccess* { return existing_.get(); };
    vantrel::UIMgr::Install(std::move(ui));
    existing_ = std::make_unique<FakePanel>();
    int called = 0;
    VantrelSDK::ShowReceivePropAni(1, 1, {}, [&] { ++called; });
    EXPECT_EQ(called, 1);
    // Without an animation the landing step still has to run in full: it hides the wheel as well
    // as calling back.
    EXPECT_EQ(existing_->hides, 1);
}

// ---------------------------------------------------------------- queries

TEST_F(LevelHooksTest, IsOpenTipsAd) {
    // One row is a complete state: the configuration, the balance, the day's videos, how many of
    // those were for sign-in, the stored level and the panel asking.
    struct Case {
        std::string name;
        Json config;
        int balance;
        int videos;
        int signVideos;
        // Empty means that the key is absent from storage, not that it holds an empty text.
        std::optional<std::string> ecpmLv;
        std::string panel;
        bool result;
    };
    const Json base = {{"IsOpenRedBag", 1},
                       {"tips_ad_balance", 100},
                       {"tips_ad_daily_count", 3},
                       {"tips_ad_ecpmlevel_interval", "2,4"},
                       {"tips_ad_isOpen_hourly_kill", 0},
                       {"tips_ad_isOpen_guog_kill", 1},
                       {"tips_ad_isOpen_signIn", 0}};
    // Copies the base and replaces single keys, so each changed row differs from the passing one
    // only where it says so.
    auto with = [&](const Json& extra) {
        Json j = base;
        for (const auto& [k, v] : extra.items()) j[k] = v;
        return j;
    };
    // All conditions must hold, with limits included. Balance 100 meets 100 and 99 does not; 5
    // videos less 2 for sign-in make the required 3, while 5 less 3 make 2. The interval "2,4"
    // takes level2 and level4 but not level1 or level5. A missing level passes only where the
    // interval starts at -1.
    const Case cases[] = {
        {"all met", base, 100, 5, 2, "level2", "", true},
        {"upper level end", base, 100, 5, 2, "level4", "TxPanel", true},
        {"balance short", base, 99, 5, 2, "level3", "", false},
        {"sign-in videos do not count", base, 100, 5, 3, "level3", "", false},
        {"level above", base, 100, 5, 0, "level5", "", false},
        {"level below", base, 100, 5, 0, "level1", "", false},
        {"no level stored", base, 100, 5, 0, std::nullopt, "", false},
        {"hourly off", base, 100, 5, 0, "level3", "HourlyKillPanel", false},
        {"guog on", base, 100, 5, 0, "level3", "GuogKillTxPanel", true},
        {"sign-in off", base, 100, 5, 0, "level3", "SignInPanel", false},
        {"review mode", with({{"IsOpenRedBag", 0}, {"isScoreModel", 1}}), 100, 5, 0, "level3", "",
         false},
        {"no-ecpm interval -1", with({{"tips_ad_ecpmlevel_interval", "-1,0"}}), 100, 3, 0,
         std::nullopt, "", true},
        {"one-number interval", with({{"tips_ad_ecpmlevel_interval", "3"}}), 100, 5, 0, "level3",
         "", false},
        {"no interval", with({{"tips_ad_ecpmlevel_interval", nullptr}}), 100, 5, 0, "level3", "",
         false},
    };
    int balance = 0;
    VantrelSDK::Services s;
    s.redBagBalance = [&] { return balance; };
    VantrelSDK::SetServices(s);
    for (const Case& c : cases) {
        UseConfig(c.config);
        balance = c.balance;
        RingStorage::day().setInt(LOCALKEY::DAILY_SHOW_REWARDAD_COUNT, c.videos);
        RingStorage::day().setInt(LOCALKEY::TEMP_SIGN_COUNT, c.signVideos);
        if (c.ecpmLv) {
            Storage::setString(LOCALKEY::ECPM_LV, *c.ecpmLv);
        } else {
            // Removes the level left by the previous row; otherwise the rows without a level would
            // be tested with an old one.
            Storage::removeStorage(LOCALKEY::ECPM_LV);
        }
        EXPECT_EQ(VantrelSDK::IsOpenTipsAd(c.panel), c.result) << c.name;
    }
    EXPECT_GE(CountLogged("balance:100--100"), 1);
    EXPECT_GE(CountLogged("adCount:3--2"), 1);
    // The log shows the interval's two ends, then the stored text, then the number taken from it.
    EXPECT_GE(CountLogged("ecpmLevel:2--4--level2--2"), 1);
    EXPECT_GE(CountLogged("isOpenConfig:False"), 1);
}

TEST_F(LevelHooksTest, RegisterDays) {
    EXPECT_EQ(VantrelSDK::GetRegisterDays(), 0);
    // Taken once, so all rows are measured from the same moment. The rows at the edge of a day
    // rely on the test clock standing still.
    const int now = static_cast<int>(NowSeconds());
    struct Case {
        int ago;
        int days;
    };
    // Days are full spans of 86400 seconds since registering, not calendar dates: 86399 seconds
    // give 0, 86400 give 1, and 259205 give 3. A registration time one day ahead gives -1.
    const Case cases[] = {{0, 0}, {86399, 0}, {86400, 1}, {3 * 86400 + 5, 3}, {-86400, -1}};
    for (const Case& c : cases) {
        Storage::setInt(LOCALKEY::NEW_USER, now - c.ago);
        EXPECT_EQ(VantrelSDK::GetRegisterDays(), c.days) << c.ago;
    }
    // A stored 0 counts as not registered; taken as a time, it would give a huge number of days
    // since 1970.
    Storage::setInt(LOCALKEY::NEW_USER, 0);
    EXPECT_EQ(VantrelSDK::GetRegisterDays(), 0);
}

TEST_F(LevelHooksTest, NewVersionComparesDotlessNumbers) {
    struct Case {
        Json head;
        std::string game;
        bool newer;
    };
    // The dots are dropped and the rest is compared as one number: 1.0.10 becomes 1010, which is
    // above 110 from 1.1.0, while 1.0.9 becomes 109, which is below it. Equal numbers are not
    // newer, and an empty, non-numeric or null version never is.
    const Case cases[] = {{"1.0.10", "1.1.0", true}, {"1.1.0", "1.1.0", false},
                          {"1.0.9", "1.1.0", false}, {"", "1.1.0", false},
                          {"abc", "0.0.0", false},   {nullptr, "1.0", false}};
    for (const Case& c : cases) {
        UseConfig({{"andHeadVerion", c.head}});
        VantrelSDK::GameVersion = c.game;
        EXPECT_EQ(VantrelSDK::IsHaveNewVersion(), c.newer) << c.head.dump() << " " << c.game;
    }
    VantrelSDK::_setConfig(nullptr);
    VantrelSDK::GameVersion = "0.0.1";
    // Without a configuration there is no version to compare with, so the answer is false even for
    // a very low game version.
    EXPECT_FALSE(VantrelSDK::IsHaveNewVersion());
}

TEST_F(LevelHooksTest, JumpToUpdateViewOpensTheConfiguredAddress) {
    UseConfig({{"DownLoadJumpUrl", "https://store.example.test/app"}});
    SDKManager::JumpToUpdateView();
    EXPECT_EQ(engine::SystemActions::OpenedUrls(),
              std::vector<std::string>{"https://store.example.test/app"});
    // The list of opened addresses accumulates, so it is emptied before checking that an empty
    // setting opens nothing.
    engine::SystemActions::ClearOpenedUrls();
    UseConfig({{"DownLoadJumpUrl", ""}});
    VantrelSDK::JumpToUpdateView();
    EXPECT_TRUE(engine::SystemActions::OpenedUrls().empty());
}

}  // namespace
