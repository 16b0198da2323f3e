// The rewarded-video pool on the two stand-in networks: the eCPM pick, daily limits and
// counters, rewards only for completed videos, every caller answered once, callbacks moved
// from the networks' threads onto the main thread.
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/device/Device.h"
#include "engine/vendors/DirectAdClient.h"
#include "engine/vendors/MedleyAdClient.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/SDKManager.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/GMRewardVideo.h"
#include "sdk/panels/TXRewardVideo.h"
#include "sdk/panels/VideoIconMgr.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using engine::StandInAdNetwork;
using StorageMgr::RingStorage;
using StorageMgr::Storage;
using vantrel::Ad;
using vantrel::ADType;
using Json = nlohmann::ordered_json;
using Outcome = StandInAdNetwork::ShowOutcome;

// Noon leaves twelve hours until the next UTC midnight, so the few seconds that tests add through
// Advance stay within one UTC day. The 24-hour jump in the daily-limit test is the exception.
constexpr std::int64_t kNoonMs = 1'767'268'800'000;  // 2026-01-01 12:00 UTC

// Both helpers return a reference, so a script queued through them or a count read from them
// concerns the one object the ad client exposes. Its state carries over from test to test unless
// Reset is called.
StandInAdNetwork& Direct() {
    return engine::DirectAdClient::Network();
}
StandInAdNetwork& Medley() {
    return engine::MedleyAdClient::Network();
}

// The answers one caller heard.
struct Answers {
    // One entry per call, in order. Comparing with {true} therefore checks the value and also that
    // the caller was answered exactly once; an empty list means no answer yet.
    std::vector<bool> heard;
    // The callback captures `this`, so the Answers object has to stay in place for as long as the
    // pool may still call it.
    vantrel::RewardVideo::BoolCallback cb() {
        return [this](bool rst) { heard.push_back(rst); };
    }
};

// Each test starts from a fixed clock, two reset networks, a freshly installed Ad and the default
// configuration. The tests then script the networks, drive the pool, and let frames run with
// Settle or Step before they look at the answers.
class RewardVideoTest : public panels_test::PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        nowMs_ = kNoonMs;
        // The clock is pinned before Ad is installed and the pool initialised, so the time they
        // read from Device during start-up is already the test's own.
        engine::Device::SetClockOverride(nowMs_);
        Direct().Reset();
        Medley().Reset();
        Ad::_reset();
        Ad::Install();
        Configure({});
    }
    void TearDown() override {
        Direct().Reset();
        Medley().Reset();
        Ad::_reset();
        // An empty optional lifts the override, so a later test that sets no clock of its own does
        // not inherit this one.
        engine::Device::SetClockOverride(std::nullopt);
        PanelFixture::TearDown();
    }

    // The test configuration with `changes` on top: videos on, a position id per network,
    // two pool entries, the reward at once after the close.
    void Configure(const Json& changes) {
        // Every call builds on these defaults and not on the previous call's result, so a change
        // that should last must be passed again. Configure does not reset Ad; case loops that need
        // a fresh pool call Ad::_reset first.
        Json config = {{"IsOpenVideoAds", 1},   {"ADType", 1},           {"AndVideoAdID", "tx-pos"},
                       {"GmVideoID", "gm-pos"}, {"VideoCfg", "1,0,0,2"}, {"VideoRewardCfg", "0,0"},
                       {"FromLoaded", 0}};
        for (const auto& [k, v] : changes.items()) {
            // A null value removes the key, which is how a test asks for an absent setting. An
            // empty argument has no items and leaves the defaults as they are.
            if (v.is_null())
                config.erase(k);
            else
                config[k] = v;
        }
        UseConfig(config);
        // Init runs after UseConfig so that the pool starts from the new values.
        pool().Init(false);
    }

    // The pool is looked up on each call, so no reference is held across an Ad::_reset.
    static vantrel::RewardVideo& pool() { return Ad::ins().rewardVideo(); }

    // This moves only the overridden clock and runs no frames. Waits that are counted in frames,
    // such as the answer time-out, need Step or Settle instead. The cast comes before the
    // multiplication so that the product is computed in 64 bits.
    void Advance(int seconds) {
        nowMs_ += static_cast<std::int64_t>(seconds) * 1000;
        engine::Device::SetClockOverride(nowMs_);
    }

    // Lets both networks answer and the main thread take the answers, a few times over.
    void Settle(int rounds = 30) {
        // Each round first drains the networks' threads and then steps the main thread, so answers
        // already given are there to be taken. Several rounds are needed because handling one
        // answer can start another request.
        for (int i = 0; i < rounds; ++i) {
            Direct().WaitIdle();
            Medley().WaitIdle();
            Step();
        }
    }

    // Asks the pool for one more entry (past the load throttle) and lets it load.
    void LoadOne(const std::string& id) {
        // Loads asked for at the same clock time are refused by the throttle, as the throttle test
        // shows with its starting value of 1. Two seconds more gets past that.
        Advance(2);
        pool().Load(id, nullptr);
        Settle();
    }

    // Plays a video for `from` to its end, the caller's answers collected.
    void ShowAndSettle(Answers& a, int from = 10022) {
        Ad::ins().ShowRewardVideo("", from, a.cb());
        // The default 30 rounds can be too few for a reward: the skip-switch test still hears
        // nothing after 30 frames and gets its answer within the next 60.
        Settle(90);
    }

    // Test time in milliseconds. Advance adds to this copy and writes it to the device, so a test
    // that set the override directly would have its value overwritten by the next Advance.
    std::int64_t nowMs_ = 0;
};

TEST_F(RewardVideoTest, PickTakesTheLoadedEntryWithTheHighestEcpm) {
    struct Entry {
        ADType net;
        // False means that the network never answers the request, which differs from answering
        // with an error (`fill` set to false in the refused-load test).
        bool loads;
        int ecpm;
    };
    struct Case {
        const char* name;
        Entry first, second;
        int shown;  // index of the entry played, -1: none
    };
    // Example: in "first not loaded" the 900 entry never gets its answer, so the entry worth 10 is
    // played and index 1 is expected.
    const Case cases[] = {
        {"direct higher", {ADType::DAN, true, 150}, {ADType::Medley, true, 80}, 0},
        // The mediation network tells its eCPM only once the ad is on screen.
        {"mediation eCPM unknown before the show",
         {ADType::Medley, true, 150},
         {ADType::DAN, true, 80},
         1},
        {"equal: the older", {ADType::DAN, true, 120}, {ADType::DAN, true, 120}, 0},
        {"both mediation: the older", {ADType::Medley, true, 120}, {ADType::Medley, true, 300}, 0},
        {"higher one not loaded", {ADType::DAN, true, 80}, {ADType::Medley, false, 500}, 0},
        {"first not loaded", {ADType::Medley, false, 900}, {ADType::DAN, true, 10}, 1},
        {"same network", {ADType::DAN, true, 10}, {ADType::DAN, true, 20}, 1},
        {"none loaded", {ADType::DAN, false, 10}, {ADType::Medley, false, 20}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripts, show counts and pool entries would otherwise carry over from the previous case
        // and spoil the exact counts below.
        Direct().Reset();
        Medley().Reset();
        Ad::_reset();
        Configure({{"VideoCfg", "1,0,0,2"}});
        std::vector<std::shared_ptr<vantrel::ADBase>> made;
        std::vector<ADType> order = {c.first.net, c.second.net};
        // The pool holds its ads by shared pointer, so an ad holding the pool the same way would
        // form a cycle. The weak pointer avoids that.
        std::weak_ptr<vantrel::IADListener> listener = pool().weak_from_this();
        pool().SetFactory([&](int, const std::string& resId) -> std::shared_ptr<vantrel::ADBase> {
            // Only two ads are ever made. A further request, such as a refill after the show, gets
            // null, so the list can be checked for exactly one remaining entry.
            if (made.size() >= order.size()) return nullptr;
            std::shared_ptr<vantrel::ADBase> ad;
            // The number of ads made so far is the index of the next one, so made[0] belongs to
            // `first` and made[1] to `second`.
            if (order[made.size()] == ADType::DAN)
                ad = vantrel::TXRewardVideo::Create(resId, listener);
            else
                ad = vantrel::GMRewardVideo::Create(resId, listener);
            made.push_back(ad);
            return ad;
        });
        // Each network takes its scripts in the order queued, which matches the order of creation.
        // For "same network" the direct network is given 10 and then 20.
        for (const Entry* e : {&c.first, &c.second}) {
            StandInAdNetwork::LoadScript script;
            script.ecpm = e->ecpm;
            script.ecpmLevel = std::to_string(e->ecpm);
            script.answer = e->loads;
            (e->net == ADType::DAN ? Direct() : Medley()).ScriptLoad(script);
        }
        LoadOne("tx-pos");
        // One request may already have filled both places, so the second is made only if an ad is
        // still lacking.
        if (made.size() < 2) LoadOne("tx-pos");
        ASSERT_EQ(made.size(), 2u);
        ASSERT_EQ(pool().ListOf("tx-pos").size(), 2u);

        Answers a;
        pool().show("tx-pos", a.cb());
        Settle();
        const int directShows = Direct().ShowRequests();
        const int medleyShows = Medley().ShowRequests();
        // With nothing loaded the caller is neither refused nor shown anything; it stays waiting
        // for an entry.
        if (c.shown < 0) {
            EXPECT_EQ(directShows + medleyShows, 0);
            EXPECT_TRUE(pool().IsCallerWaiting());
        } else {
            const Entry& e = c.shown == 0 ? c.first : c.second;
            EXPECT_EQ(directShows, e.net == ADType::DAN ? 1 : 0);
            EXPECT_EQ(medleyShows, e.net == ADType::Medley ? 1 : 0);
            // A mediation show stores -1 whatever eCPM was scripted, while a direct show stores
            // its own value. The read default of 0 would reveal that nothing was stored.
            EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::ECPM, 0),
                      e.net == ADType::DAN ? e.ecpm : -1);
            ASSERT_TRUE(made[c.shown]);
            // The played entry has left the list and the other remains: with shown = 0 the
            // survivor is made[1].
            EXPECT_TRUE(pool().ListOf("tx-pos").size() == 1 &&
                        pool().ListOf("tx-pos").front() == made[1 - c.shown]);
        }
        // The factory captures this iteration's locals by reference, so it must be removed before
        // they go out of scope.
        pool().SetFactory(nullptr);
    }
}

TEST_F(RewardVideoTest, DailyLimitRefusesTheShowPastItAndCountersFollowTheDay) {
    Configure({{"DailyVideoLimit", 3}});
    // One script is used up per show, so the three queued here cover the three loops below.
    for (int i = 0; i < 3; ++i) Direct().ScriptShow({Outcome::Complete});
    Settle();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        LoadOne("tx-pos");
        Answers a;
        ShowAndSettle(a);
        EXPECT_EQ(a.heard, (std::vector<bool>{true}));
        Advance(5);
    }
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::VT_DAILY_SHOW_AD_CT, 0), 3);
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::SHOW_AD_CT, 0), 3);
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::SHOW_REWARDAD_COUNT, 0), 3);
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::CLOSE_AD_CT, 0), 3);
    // This is a lower bound because the pool may ask for ads on its own besides the loads
    // requested here.
    EXPECT_GE(Storage::getInt(vantrel::LOCALKEY::REQ_AD_CT, 0), 3);

    Answers fourth;
    ShowAndSettle(fourth);
    EXPECT_EQ(fourth.heard, (std::vector<bool>{false}));
    // The count stays at 3, so the fourth show was refused before it reached the network.
    EXPECT_EQ(Direct().ShowRequests(), 3);

    // A new day starts the day counts again; the lifetime ones stay.
    Advance(24 * 3600);
    // The day store reads 0 after the jump, while the same shows still count as 3 in the lifetime
    // store.
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::VT_DAILY_SHOW_AD_CT, 0), 0);
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::SHOW_AD_CT, 0), 3);
    Direct().ScriptShow({Outcome::Complete});
    LoadOne("tx-pos");
    Answers nextDay;
    ShowAndSettle(nextDay);
    EXPECT_EQ(nextDay.heard, (std::vector<bool>{true}));
}

TEST_F(RewardVideoTest, AbsentOrNonNumericLimitSetsNone) {
    // Configure drops the key for the null case, whereas "lots" stays in the configuration as text
    // that is no number.
    for (const Json& limit : {Json(nullptr), Json("lots")}) {
        SCOPED_TRACE(limit.dump());
        // Clears the show counts of the previous case, so that both cases begin their five shows
        // from zero.
        Storage::removeAll();
        Configure({{"DailyVideoLimit", limit}});
        for (int i = 0; i < 5; ++i) {
            Direct().ScriptShow({Outcome::Complete});
            LoadOne("tx-pos");
            Answers a;
            ShowAndSettle(a);
            EXPECT_EQ(a.heard, (std::vector<bool>{true}));
            Advance(5);
        }
    }
}

TEST_F(RewardVideoTest, RewardOnlyForACompletedVideo) {
    struct Case {
        const char* name;
        int adType;
        Outcome outcome;
        // The first number is the delay of the reward after the close; the delay test uses 100. A
        // 1 as the second number pays even for a video closed early.
        const char* rewardCfg;
        bool rewarded;
    };
    const Case cases[] = {
        {"direct completed", 1, Outcome::Complete, "0,0", true},
        {"direct closed early", 1, Outcome::CloseEarly, "0,0", false},
        {"direct error", 1, Outcome::Error, "0,0", false},
        {"mediation completed and verified", 2, Outcome::Complete, "0,0", true},
        {"mediation verified false", 2, Outcome::Unverified, "0,0", false},
        {"mediation closed early", 2, Outcome::CloseEarly, "0,0", false},
        {"forced reward on an early close", 1, Outcome::CloseEarly, "0,1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Direct().Reset();
        Medley().Reset();
        Ad::_reset();
        Configure({{"ADType", c.adType}, {"VideoRewardCfg", c.rewardCfg}});
        StandInAdNetwork& net = c.adType == 1 ? Direct() : Medley();
        net.ScriptShow({c.outcome});
        LoadOne(c.adType == 1 ? "tx-pos" : "gm-pos");
        Answers a;
        ShowAndSettle(a);
        // Proves that a false answer came from a video that was really played and not from a
        // refused show.
        EXPECT_EQ(net.ShowRequests(), 1);
        EXPECT_EQ(a.heard, (std::vector<bool>{c.rewarded}));
    }
}

TEST_F(RewardVideoTest, AnErrorNeverTurnsTheNextCloseIntoAReward) {
    LoadOne("tx-pos");
    Answers a;
    Ad::ins().ShowRewardVideo("", 10022, a.cb());
    Settle();
    std::shared_ptr<engine::StandInAd> shown;
    // The pool may hold two entries, so the played ad is found by its show count and not by its
    // position.
    for (auto& ad : Direct().Ads())
        if (ad->ShowCount() == 1) shown = ad;
    ASSERT_TRUE(shown);
    // Both events are fired before any further step of the main thread. The single false expected
    // below means that the error decides the answer and the close adds no second one.
    shown->Fire([](engine::AdListener& l) { l.OnError(4015, "render"); });
    shown->Fire([](engine::AdListener& l) { l.OnClosed(); });
    Settle(90);
    EXPECT_EQ(a.heard, (std::vector<bool>{false}));

    // The next video closed without a reward earns nothing either.
    Direct().ScriptShow({Outcome::CloseEarly});
    LoadOne("tx-pos");
    Answers b;
    ShowAndSettle(b);
    EXPECT_EQ(b.heard, (std::vector<bool>{false}));
}

TEST_F(RewardVideoTest, SkipSwitchGrantsWithoutAnAdEvenPastTheLimit) {
    Configure({{"IsSkipVideoAds", 1}, {"DailyVideoLimit", 1}});
    // The count of 5 is already over the limit of 1, so an ordinary show would be refused here.
    RingStorage::day().setInt(vantrel::LOCALKEY::VT_DAILY_SHOW_AD_CT, 5);
    Answers a;
    Ad::ins().ShowRewardVideo("", 10020, a.cb());
    Step(30);
    EXPECT_TRUE(a.heard.empty());
    Settle(60);
    EXPECT_EQ(a.heard, (std::vector<bool>{true}));
    EXPECT_EQ(Direct().ShowRequests(), 0);
    // A skipped ad still counts as shown, although the network was never asked.
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::SHOW_AD_CT, 0), 1);
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::DAILY_SHOW_REWARDAD_COUNT, 0), 1);
    EXPECT_EQ(Storage::getString(vantrel::LOCALKEY::RWAD_LP, ""), "GAME_ADD_STEP");
}

TEST_F(RewardVideoTest, ASecondShowAnswersTheFirstCallerWithFailure) {
    // A silent show reaches the network but brings no callbacks, so the first caller is still
    // waiting when the second arrives.
    Direct().ScriptShow({Outcome::Silent});
    LoadOne("tx-pos");
    Answers first, second;
    Ad::ins().ShowRewardVideo("", 10022, first.cb());
    Settle(3);
    Ad::ins().ShowRewardVideo("", 10022, second.cb());
    Settle(3);
    EXPECT_EQ(first.heard, (std::vector<bool>{false}));
    EXPECT_TRUE(second.heard.empty());
    // The second call takes over the video already requested instead of starting another, and the
    // first caller is told false.
    EXPECT_EQ(Direct().ShowRequests(), 1);

    auto shown = Direct().LastAd();
    for (auto& ad : Direct().Ads())
        if (ad->ShowCount() == 1) shown = ad;
    // The completed video now pays the second caller only; the first caller's list must not grow.
    StandInAdNetwork::Play(shown, Outcome::Complete);
    Settle(90);
    EXPECT_EQ(first.heard, (std::vector<bool>{false}));
    EXPECT_EQ(second.heard, (std::vector<bool>{true}));
}

TEST_F(RewardVideoTest, OnlyTheVideoOnScreenAnswersItsCaller) {
    // Two entries; one goes on screen and stays there while the other closes or fails unseen.
    Direct().ScriptShow({Outcome::Silent});
    LoadOne("tx-pos");
    LoadOne("tx-pos");
    Answers a;
    Ad::ins().ShowRewardVideo("", 10022, a.cb());
    Settle(3);
    std::shared_ptr<engine::StandInAd> shown, unseen;
    // The conditional selects which of the two variables is assigned, so one pass sorts the played
    // ad from the unplayed one.
    for (auto& ad : Direct().Ads()) (ad->ShowCount() == 1 ? shown : unseen) = ad;
    ASSERT_TRUE(shown);
    ASSERT_TRUE(unseen);
    unseen->Fire([](engine::AdListener& l) { l.OnError(40020, "expired"); });
    unseen->Fire([](engine::AdListener& l) { l.OnClosed(); });
    Settle(90);
    EXPECT_TRUE(a.heard.empty()) << "the caller waits for the video it is watching";

    StandInAdNetwork::Play(shown, Outcome::Complete);
    Settle(90);
    EXPECT_EQ(a.heard, (std::vector<bool>{true}));
}

TEST_F(RewardVideoTest, ARefusedLoadAnswersAtOnce) {
    struct Case {
        const char* name;
        Json changes;
    };
    const Case cases[] = {
        {"no position id", {{"AndVideoAdID", ""}}},
        {"videos off", {{"IsOpenVideoAds", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ad::_reset();
        // The id list in the settings is emptied along with the configured id, so that "no
        // position id" has none in either place.
        UseSettings({{"AndRewardAdPosId", Json::array()}});
        Configure(c.changes);
        Answers a;
        Ad::ins().ShowRewardVideo("", 10022, a.cb());
        Settle(3);
        EXPECT_EQ(a.heard, (std::vector<bool>{false}));
        // Unlike a show that finds nothing loaded yet, a refused one leaves no caller waiting.
        EXPECT_FALSE(pool().IsCallerWaiting());
    }

    // Four errors in a row lock loading: a show then is refused at once.
    Ad::_reset();
    UseSettings({});
    Configure({});
    for (int i = 0; i < 4; ++i) {
        StandInAdNetwork::LoadScript fail;
        // The network does answer here, with an error. A request left unanswered would not count
        // as one of the four errors.
        fail.fill = false;
        fail.errCode = 40000 + i;
        Direct().ScriptLoad(fail);
        LoadOne("tx-pos");
    }
    // Without the lock the refusal below could have another cause, so the test stops here if it is
    // not set.
    ASSERT_TRUE(pool().IsErrorLocked());
    Answers locked;
    Ad::ins().ShowRewardVideo("", 10022, locked.cb());
    Settle(3);
    EXPECT_EQ(locked.heard, (std::vector<bool>{false}));
}

TEST_F(RewardVideoTest, NoAnswerWithinTheTimeOutAnswersFailureOnce) {
    Direct().ScriptShow({Outcome::Silent});
    LoadOne("tx-pos");
    Answers a;
    Ad::ins().ShowRewardVideo("", 10022, a.cb());
    Settle(3);
    ASSERT_EQ(Direct().ShowRequests(), 1);
    // Seconds are turned into frames by dividing by the frame length. Checking at 59 and again at
    // 61 seconds brackets a watch of about 60 and leaves room for the few frames already run.
    Step(static_cast<int>(59.f / kFrame));
    EXPECT_TRUE(a.heard.empty());
    Step(static_cast<int>(2.f / kFrame));
    EXPECT_EQ(a.heard, (std::vector<bool>{false}));

    // A late close of that video answers no one again.
    for (auto& ad : Direct().Ads())
        if (ad->ShowCount() == 1) StandInAdNetwork::Play(ad, Outcome::Complete);
    Settle(90);
    EXPECT_EQ(a.heard, (std::vector<bool>{false}));
}

// The configured delay runs from the close; the answer watch never cuts it short.
TEST_F(RewardVideoTest, ARewardDelayLongerThanTheAnswerWatchStillPays) {
    Configure({{"VideoRewardCfg", "100,0"}});
    Direct().ScriptShow({Outcome::Complete});
    LoadOne("tx-pos");
    Answers a;
    ShowAndSettle(a);
    ASSERT_EQ(Direct().ShowRequests(), 1);
    // The 90 frames run in ShowAndSettle plus 95 seconds stay under the delay of 100 although the
    // 60-second watch has long passed. Ten seconds more reach about 105, and the reward is paid.
    Step(static_cast<int>(95.f / kFrame));
    EXPECT_TRUE(a.heard.empty());
    Step(static_cast<int>(10.f / kFrame));
    EXPECT_EQ(a.heard, (std::vector<bool>{true}));
}

// A player may leave the video on screen longer than the watch: it counts only unanswered
// waits.
TEST_F(RewardVideoTest, AVideoLeftOnScreenPastTheAnswerWatchStillPays) {
    Direct().ScriptShow({Outcome::Silent});
    LoadOne("tx-pos");
    Answers a;
    Ad::ins().ShowRewardVideo("", 10022, a.cb());
    Settle(3);
    std::shared_ptr<engine::StandInAd> shown;
    for (auto& ad : Direct().Ads())
        if (ad->ShowCount() == 1) shown = ad;
    ASSERT_TRUE(shown);
    // These two events are what sets this test apart from the time-out test, where the network
    // stays silent and the caller gets false after about 60 seconds.
    shown->Fire([](engine::AdListener& l) {
        l.OnShown();
        l.OnExposed();
    });
    Settle(3);
    // Ninety seconds is well past the watch, so an answer here would mean that the watch still ran
    // during playback.
    Step(static_cast<int>(90.f / kFrame));
    EXPECT_TRUE(a.heard.empty());
    shown->Fire([](engine::AdListener& l) {
        l.OnCompleted();
        l.OnRewarded({{"rewardName", "reward"}});
        l.OnClosed();
    });
    Settle(90);
    EXPECT_EQ(a.heard, (std::vector<bool>{true}));
}

TEST_F(RewardVideoTest, NetworkThreadCallbacksReachThePoolOnlyOnTheMainThread) {
    const std::thread::id main = std::this_thread::get_id();
    // The last number is the pool size. With one entry there is exactly one load request and one
    // load to count.
    Configure({{"VideoCfg", "1,0,0,1"}});
    Advance(2);
    pool().Load("tx-pos", nullptr);
    // The entry is made and asks its network, which answers on its own thread.
    ASSERT_TRUE(StepUntil([] { return Direct().LoadRequests().size() == 1; }));
    // Waits for the network's thread without a step of the main thread, so the answer exists but
    // has not been delivered.
    Direct().WaitIdle();
    // The network answered on its thread; the pool has not heard yet.
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::LOADED_AD_CT, 0), 0);
    Step();
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::LOADED_AD_CT, 0), 1);

    Direct().ScriptShow({Outcome::Complete});
    std::vector<std::thread::id> threads;
    Ad::ins().ShowRewardVideo("", 10022,
                              [&](bool) { threads.push_back(std::this_thread::get_id()); });
    EXPECT_TRUE(threads.empty());  // never inside the call
    Settle(90);
    // Comparing the whole list checks that the callback ran on the main thread and that it ran
    // once.
    EXPECT_EQ(threads, (std::vector<std::thread::id>{main}));
}

}  // namespace

namespace {

TEST_F(RewardVideoTest, ReturningAfterFiveMinutesRefreshesThePool) {
    vantrel::CommFun::set_IsVerified(true);
    vantrel::VantrelSDK::IsInit = true;
    Configure({{"VideoCfg", "1,0,0,1"}});
    const int now = static_cast<int>(nowMs_ / 1000);
    // At 299 seconds away nothing is loaded, and the 300 set below is enough, so the limit itself
    // is included. Both times are taken from the overridden clock.
    Storage::setInt(vantrel::LOCALKEY::LAST_TIME_LEAVE, now - 299);
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::ON_RESUME);
    Settle();
    EXPECT_TRUE(Direct().LoadRequests().empty());
    Storage::setInt(vantrel::LOCALKEY::LAST_TIME_LEAVE, now - 300);
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::ON_RESUME);
    Settle();
    EXPECT_EQ(Direct().LoadRequests(), (std::vector<std::string>{"tx-pos"}));
    // The flag is static and would stay set for the tests that follow.
    vantrel::VantrelSDK::IsInit = false;
}

TEST_F(RewardVideoTest, VideoIconsFollowTheHideSwitch) {
    for (int hide : {0, 1}) {
        SCOPED_TRACE(hide);
        Configure({{"IsHideVideoIcon", hide}});
        engine::GameObject* host = engine::GameObject::Create("Reward");
        engine::GameObject* icon = engine::GameObject::Create("Icon", host->transform());
        // The icon starts in the opposite of the expected state, so the check passes only if the
        // component really switches it.
        icon->SetActive(hide == 1);
        auto* mgr = host->AddComponent<vantrel::VideoIconMgr>();
        // The second slot is left empty on purpose: the manager has to cope with an icon that is
        // not set.
        mgr->AdIcons = {engine::Ref<engine::GameObject>(icon), {}};
        Step();
        EXPECT_EQ(icon->activeSelf(), hide == 0);
        engine::GameObject::DestroyImmediate(host);
    }
}

}  // namespace

namespace {

TEST_F(RewardVideoTest, RepeatedLoadRequestsWidenTheThrottleUntilAnExposure) {
    StandInAdNetwork::LoadScript silent;
    silent.answer = false;
    Direct().ScriptLoad(silent);
    LoadOne("tx-pos");  // goes through; its network never answers
    ASSERT_EQ(Direct().LoadRequests().size(), 1u);
    // The clock does not move between these calls, so all four fall within the throttle and none
    // reaches the network.
    for (int i = 0; i < 4; ++i) pool().Load("tx-pos", nullptr);
    // Each refusal reports the throttle and the refusals before it.
    for (const char* reported : {"LastTime:1|0", "LastTime:1|1", "LastTime:1|2", "LastTime:1|3"})
        EXPECT_GT(CountLogged(reported), 0) << reported;
    EXPECT_EQ(CountLogged("LastTime:1|4"), 0);
    // The two numbers are the four refusals and the new throttle value of 2, which LoadThrottle
    // confirms next.
    EXPECT_EQ(CountLogged("过量请求,4|2,进入限制模式!"), 1);
    EXPECT_EQ(pool().LoadThrottle(), 2);
    pool().OnAdExposured();
    EXPECT_EQ(pool().LoadThrottle(), 1);
    Settle();
    EXPECT_EQ(Direct().LoadRequests().size(), 1u);
}

TEST_F(RewardVideoTest, ClicksPastTheDailyClickLimitCloseTheApp) {
    Configure({{"DailyVideoClickLimit", Json::array({3, 10})}});
    RingStorage::day().setInt(vantrel::LOCALKEY::VT_DAILY_SHOW_AD_CT, 1);
    // The limit is 3, yet four clicks are counted: the counts before them are 0, 1, 2 and 3, none
    // of them above the limit. The fifth click finds 4 and closes the app.
    for (int i = 0; i < 4; ++i) pool().OnAdClicked();
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::VT_DAILY_CLICK_AD_CT, 0), 4);
    EXPECT_EQ(CountLogged("ForceClose"), 0);

    // A show is refused now; the fifth click quits and is not counted.
    Answers refused;
    pool().show("tx-pos", refused.cb());
    // No frame runs between the call and this check, so the pool's own show refuses inside the
    // call, whereas ShowRewardVideo on Ad answers later.
    EXPECT_EQ(refused.heard, (std::vector<bool>{false}));
    pool().OnAdClicked();
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::VT_DAILY_CLICK_AD_CT, 0), 4);
    EXPECT_EQ(CountLogged("ForceClose"), 1);
}

}  // namespace
