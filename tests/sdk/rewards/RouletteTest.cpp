// The lucky wheel: slot labels from the configuration, the progress and tip labels, the spin
// table with a scripted draw (balance, cash and booster prizes, a refused draw, a slot outside
// the wheel, a video closed early), rounding of the server's yuan, the daily count, the
// opener's automatic spin and the close ignored while the wheel turns.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "framework/RingStorage.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/rewards/RouletteCompt.h"
#include "tests/sdk/rewards/EventsFixture.h"

namespace {

using events_test::Draw;
using events_test::FailedDraw;
using events_test::Json;
using StorageMgr::RingStorage;
using vantrel::RouletteCompt;

// Spins the wheel against scripted server answers and checks what reaches the player. A test
// queues its answer in wire_ before the spin, opens the wheel, presses a button or relies on the
// automatic start, and lets time pass. The spin goes from the draw to the video, then the turning,
// then the prize, and each stage leaves its trace in wire_, videos_, the balance, the envelope
// amounts, props_ or the daily count. These outlive a single spin, so the tests that loop over
// draws reset them for each case.
Json Slots() {
    Json slots = Json::array();
    // The three lists run in parallel, and the position is the slot number the server names in
    // "awards": slot 1 is kind 6, a cash prize, slot 3 is kind 12, a booster, and slot 5 is kind
    // 9, nothing.
    const Json kinds = {4, 6, 1, 12, 4, 9, 30, 10};
    // Amounts are in yuan. Among the red-envelope slots 0, 4 and 6 the largest amount is 1.5,
    // which is the ceiling for a drawn envelope; the 5 and 2 of slots 2 and 3 do not raise it.
    const Json yuan = {0.3, 1, 5, 2, 0.88, 0, 1.5, 1};
    const Json labels = {"%s元", "%s元%t", "%s次", "道具x%s", "%s元", "再来一次", "大红包", "道具"};
    for (int k = 0; k < 8; ++k)
        slots.push_back({{"id", k},
                         {"type", kinds[k]},
                         {"amount", yuan[k]},
                         {"desc", ""},
                         {"label", labels[k]},
                         {"lang", ""},
                         {"icon", ""}});
    return slots;
}

class RouletteTest : public events_test::EventsFixture {
  protected:
    void SetUp() override {
        EventsFixture::SetUp();
        Configure({{"IsOpenDZP", 1},
                   {"DzpDailyMaxContLimit", 5},
                   {"dzp_act_id", "dzp-act"},
                   {"dzp_act_awards", Slots()}});
        vantrel::EventMgr::ins().register_(
            vantrel::EVENT_KEY::DZP_REWARDS_TO_GAME,
            vantrel::EventHandler([this](const vantrel::EventParam* p) {
                // Booster prizes leave the wheel through this event. The casts need exactly an int
                // in p1 and a float in p2, since std::any_cast does not convert and throws on
                // another type.
                props_.push_back({std::any_cast<int>(p->p1), std::any_cast<float>(p->p2)});
            }));
    }
    // The type decides which daily counter a spin uses: type 1 counts under DZP_USETIMES, type 4
    // under DZP_LVREWARD_USETIMES.
    RouletteCompt* Open(int type = 1) {
        mgr().showUI<RouletteCompt>("RoulettePanel", [type](RouletteCompt& w) { w.SetType(type); });
        Settle();
        return mgr().getExistUI<RouletteCompt>("RoulettePanel");
    }
    // The wheel's angle, in 0..360.
    static float Angle(RouletteCompt* w) {
        float z = w->roule->localEulerAngles().z;
        // fmod drops whole turns but keeps the sign, so a negative angle needs one more turn
        // added: -1125 becomes -45 and then 315.
        z = std::fmod(z, 360.f);
        return z < 0 ? z + 360.f : z;
    }
    std::vector<std::pair<int, float>> props_;
};

TEST_F(RouletteTest, SlotsShowTheirLabelsAroundTheWheel) {
    RouletteCompt* wheel = Open();
    ASSERT_TRUE(wheel);
    ASSERT_EQ(wheel->config.size(), 8u);
    // Kind 4 prints its amount with two decimals and kind 6 without. The %t of slot 1 stays in the
    // text, and so does the %s of the booster in slot 3.
    const std::vector<std::string> labels = {"0.30元", "1元%t",    "500次",  "道具x%s",
                                             "0.88元", "再来一次", "大红包", "道具"};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(wheel->config[k].finalDesc, labels[k]);
        EXPECT_EQ(wheel->config[k].actId, "dzp-act");
        engine::Transform* item = wheel->content->children()[k];
        // Eight slots share the circle, 45 degrees each. Adding 360 first folds a negative
        // reading, so -45 counts as the 315 of slot 7.
        EXPECT_NEAR(std::fmod(item->localEulerAngles().z + 360.f, 360.f), k * 45.f, 0.01f);
    }
    // Kind 1 counts whole numbers; the yuan amount arrives as fen.
    EXPECT_EQ(wheel->config[2].awardCount, 500);
}

TEST_F(RouletteTest, ProgressAndTipFollowTheBalance) {
    struct Case {
        int balance;
        std::string progress;
        bool tip;
    };
    // The progress starts at 500, gains one for each 20 fen, rounds down and stops at 1000: 7500
    // gives 500 + 375 = 875, 9999 gives 999, and 12000 is capped. The tip does not follow a plain
    // range: it shows at 9995, is hidden at 9996, shows at 9997 and 9998, and is hidden again at
    // 9999.
    const Case cases[] = {{0, "500/1000", false},    {7500, "875/1000", false},
                          {9989, "999/1000", false}, {9990, "999/1000", true},
                          {9995, "999/1000", true},  {9996, "999/1000", false},
                          {9997, "999/1000", true},  {9998, "999/1000", true},
                          {9999, "999/1000", false}, {12000, "1000/1000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        // The balance must be in place before Open, and the wheel is closed after each row so that
        // the next opening picks up the new one.
        balance_ = c.balance;
        RouletteCompt* wheel = Open();
        ASSERT_TRUE(wheel);
        EXPECT_EQ(wheel->progressLabel->text(), c.progress);
        EXPECT_EQ(wheel->tipsLab->gameObject()->activeSelf(), c.tip);
        wheel->hide(true);
        Settle();
    }
}

TEST_F(RouletteTest, EachDrawAnswerGrantsWhatTheServerDrew) {
    struct Case {
        const char* name;
        vantrel::LotteryData answer;
        bool watched;
        // Result codes reported for the spin: -1 for a balance prize, 0 for cash, -2 for a
        // booster, 2 for a video closed early, 3 for a draw that was refused or names no slot.
        // Winning nothing reports no code.
        std::vector<int> rsts;
        int counted;
        std::vector<int> envelopes;
        int withdrawals;
        std::vector<std::pair<int, float>> props;
    };
    // objCount may be a number or text, in yuan: 0.29 becomes an envelope of 29 fen and "1.5" one
    // of 150. The cash prize of 1 yuan becomes a withdrawal of 100 fen that carries the draw's
    // token.
    const Case cases[] = {
        {"balance prize",
         Draw({{"result", 0}, {"awards", 4}, {"objId", 4}, {"objCount", 0.29}}),
         true,
         {-1},
         1,
         {29},
         0,
         {}},
        {"big balance prize",
         Draw({{"result", 0}, {"awards", 6}, {"objId", 30}, {"objCount", "1.5"}}),
         true,
         {-1},
         1,
         {150},
         0,
         {}},
        {"cash prize",
         Draw({{"result", 0},
               {"awards", 1},
               {"objId", 6},
               {"objCount", 1},
               {"ttoken", "draw-token"},
               {"tx_amount", "1"}}),
         true,
         {0},
         1,
         {},
         1,
         {}},
        {"booster prize",
         Draw({{"result", 0}, {"awards", 3}, {"objId", 12}, {"objCount", 2}}),
         true,
         {-2},
         1,
         {},
         0,
         {{12, 2.f}}},
        {"nothing won",
         Draw({{"result", 0}, {"awards", 5}, {"objId", 9}, {"objCount", 0}}),
         true,
         {},
         1,
         {},
         0,
         {}},
        {"refused draw", FailedDraw(), true, {3}, 0, {}, 0, {}},
        {"slot outside the wheel",
         Draw({{"result", 0}, {"awards", 8}, {"objId", 4}, {"objCount", 5}}),
         true,
         {3},
         0,
         {},
         0,
         {}},
        {"video closed early",
         Draw({{"result", 0}, {"awards", 4}, {"objId", 4}, {"objCount", 0.3}}),
         false,
         {2},
         0,
         {},
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit is 5 spins a day and the first five cases each use one. Without this reset the
        // refused draw, sixth in the list, would find no spins left and send nothing.
        RingStorage::day().deleteValue(vantrel::LOCALKEY::DZP_USETIMES);
        props_.clear();
        events_test::EnvelopeStandIn::amounts.clear();
        wire_ = {};
        videos_.clear();
        // Removing the analytics file makes Rsts see the codes of this case alone.
        std::filesystem::remove(data_.path() + "/" + std::string(vantrel::Report::kAnalyticsFile));
        // Queued after wire_ was emptied and before the button is pressed, or the spin would find
        // no answer.
        wire_.drawAnswers.push_back(c.answer);
        videoWatched_ = c.watched;
        RouletteCompt* wheel = Open(1);
        ASSERT_TRUE(wheel);
        wheel->onBtn1();
        Settle(5.f);
        EXPECT_EQ(wire_.draws, std::vector<int>{0});
        // A draw the server did not grant asks for no video.
        const bool granted = c.counted > 0 || !c.watched;
        // A count of 0 with a watched video marks the two draws turned down before the video. The
        // video closed early also counts 0, but it was asked for.
        EXPECT_EQ(videos_, granted ? std::vector<int>{10012} : std::vector<int>{});
        EXPECT_EQ(Rsts("pb_zp_rec_res"), c.rsts);
        EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::DZP_USETIMES, 0), c.counted);
        EXPECT_EQ(events_test::EnvelopeStandIn::amounts, c.envelopes);
        ASSERT_EQ(static_cast<int>(wire_.withdrawals.size()), c.withdrawals);
        if (c.withdrawals) {
            EXPECT_EQ(wire_.withdrawals[0].token, "draw-token");
            EXPECT_EQ(wire_.withdrawals[0].amount, 100);
        }
        EXPECT_EQ(props_, c.props);
        EXPECT_FALSE(wheel->IsRouletting);
        // Slot k sits at k times 45 degrees, so the wheel has to turn back by as much: slot 4
        // stops at 180, slot 1 at 315. The outer fmod turns the 360 of slot 0 into 0.
        if (c.counted) {
            // The drawn slot stops under the pointer.
            EXPECT_NEAR(Angle(wheel),
                        std::fmod(360.f - 45.f * c.answer.data["awards"].get<int>(), 360.f), 0.5f);
        }
        // Which panel is left open depends on the prize, so both are tried before the next case
        // opens a wheel.
        if (mgr().IsOpened("RewardRedBagPanel"))
            mgr().getExistUI<vantrel::Panel>("RewardRedBagPanel")->hide(false);
        if (mgr().IsOpened("RoulettePanel")) wheel->hide(false);
        Settle();
    }
}

// Binary fractions fall just short when multiplied: 0.29 times 100 is 28.999…, which truncation
// would make 28. Half a fen, from 0.005, is expected to give 0.
TEST_F(RouletteTest, ServerYuanRoundToTheNearestFen) {
    const std::pair<double, int> cases[] = {{0.29, 29},  {0.57, 57}, {1.15, 115},
                                            {9.99, 999}, {0.005, 0}, {2, 200}};
    for (const auto& [yuan, fen] : cases) {
        SCOPED_TRACE(yuan);
        vantrel::LotteryData d =
            Draw({{"result", 0}, {"awards", 0}, {"objId", 4}, {"objCount", yuan}});
        EXPECT_EQ(d.objCountFen(), fen);
    }
}

TEST_F(RouletteTest, NoSpinsLeftSendsNoDraw) {
    // The stored count equals the configured limit of 5, so the spin is stopped before the server
    // is asked and reports code 1.
    RingStorage::day().setInt(vantrel::LOCALKEY::DZP_USETIMES, 5);
    RouletteCompt* wheel = Open(1);
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->remainTimesLabel->text(), "今日剩余次数：0");
    wheel->onBtn0();
    Settle();
    EXPECT_TRUE(wire_.draws.empty());
    EXPECT_EQ(Rsts("pb_zp_rec_res"), std::vector<int>{1});
    // The level-reward types count apart.
    wheel->SetType(2);
    EXPECT_EQ(wheel->remainTimesLabel->text(), "今日剩余次数：5");
}

TEST_F(RouletteTest, AnOpenerThatPlayedAVideoGetsOneSpinWithoutAnother) {
    wire_.drawAnswers.push_back(
        Draw({{"result", 0}, {"awards", 3}, {"objId", 12}, {"objCount", 1}}));
    // Both the answer and the flag must be set before Open, because the spin then starts without a
    // button press.
    vantrel::RuntimeData::IsAutoStartRoulette = true;
    RouletteCompt* wheel = Open(4);
    ASSERT_TRUE(wheel);
    Settle(5.f);
    // The flag is used up by this spin; left set, it would start the next wheel as well.
    EXPECT_FALSE(vantrel::RuntimeData::IsAutoStartRoulette);
    EXPECT_TRUE(videos_.empty());
    EXPECT_EQ(wire_.draws.size(), 1u);
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::DZP_LVREWARD_USETIMES, 0), 1);
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::DZP_USETIMES, 0), 0);
}

TEST_F(RouletteTest, CloseIsIgnoredWhileTheWheelTurns) {
    wire_.drawAnswers.push_back(
        Draw({{"result", 0}, {"awards", 2}, {"objId", 1}, {"objCount", 0}}));
    RouletteCompt* wheel = Open(1);
    ASSERT_TRUE(wheel);
    wheel->onBtn0();
    // Waits for the turning itself instead of a fixed time, since a close asked before it would be
    // an ordinary one and prove nothing.
    ASSERT_TRUE(StepUntil([&] { return wheel->Rouletting; }));
    wheel->hide(true);
    Settle();
    EXPECT_TRUE(mgr().IsOpened("RoulettePanel"));
    // Lets the spin finish. The panel being open afterwards shows that the earlier close was
    // dropped, not kept until the wheel stopped.
    Settle(4.f);
    // A prize of nothing leaves the panel open; now it closes.
    EXPECT_TRUE(mgr().IsOpened("RoulettePanel"));
    wheel->hide(true);
    Settle();
    EXPECT_FALSE(mgr().IsOpened("RoulettePanel"));
}

TEST_F(RouletteTest, ABalancePrizeHandsTheOpenersCallbacksToTheEnvelope) {
    wire_.drawAnswers.push_back(
        Draw({{"result", 0}, {"awards", 0}, {"objId", 4}, {"objCount", 0.3}}));
    int hides = 0;
    // The callback belongs to whoever opened the wheel. When the wheel gives way to the envelope
    // it must not run yet, as the reward is still on screen; it runs once, when the envelope
    // closes.
    mgr().showUI<RouletteCompt>("RoulettePanel", nullptr, nullptr, [&] { ++hides; });
    Settle();
    mgr().getExistUI<RouletteCompt>("RoulettePanel")->onBtn0();
    Settle(5.f);
    EXPECT_FALSE(mgr().IsOpened("RoulettePanel"));
    EXPECT_TRUE(mgr().IsOpened("RewardRedBagPanel"));
    EXPECT_EQ(hides, 0);
    mgr().getExistUI<vantrel::Panel>("RewardRedBagPanel")->hide(false);
    Settle();
    EXPECT_EQ(hides, 1);
}

TEST_F(RouletteTest, AnAutomaticSpinDoesNotOutliveAWheelThatDidNotOpen) {
    Configure({{"IsOpenDZP", 0}});
    vantrel::RuntimeData::IsAutoStartRoulette = true;
    // With the wheel switched off no panel takes the flag, so the call itself has to clear it, or
    // a wheel opened later would spin unasked.
    vantrel::VantrelSDK::OpenRouletteView(3, nullptr, nullptr);
    EXPECT_FALSE(vantrel::RuntimeData::IsAutoStartRoulette);
    EXPECT_FALSE(mgr().IsOpened("RoulettePanel"));
    // Opened and closed before it was shown: the flag goes with it.
    Configure({{"IsOpenDZP", 1}});
    vantrel::RuntimeData::IsAutoStartRoulette = true;
    vantrel::VantrelSDK::OpenRouletteView(3, nullptr, nullptr);
    // Hidden straight after the request, with no time in between, so the wheel never gets to its
    // automatic spin.
    mgr().getExistUI<RouletteCompt>("RoulettePanel")->hide(false);
    Settle();
    EXPECT_FALSE(vantrel::RuntimeData::IsAutoStartRoulette);
    EXPECT_TRUE(wire_.draws.empty());
}

// A red-envelope prize of the wheel is credited as the server's yuan rounded to the fen, as
// the wheel starts turning after the video, or not at all: an amount that is negative, not a
// number, not finite, or above the wheel's largest red-envelope slot (1.5 yuan) is refused
// before any video, reported as an error, and changes nothing.
TEST_F(RouletteTest, APrizeAmountIsCheckedBeforeItIsCredited) {
    struct Case {
        const char* name;
        Json objCount;  // null: no member
        int credited;   // -1: refused
    };
    // The ceiling itself is allowed: 1.5 pays 150, 1.51 is refused. 1e308 is still a finite number
    // but overflows to infinity once multiplied by 100, and 2^63 does not fit a signed 64-bit
    // integer. NaN is sent as text because JSON has no such number.
    const std::vector<Case> cases = {
        {"0.53 yuan", 0.53, 53},
        {"the top slot", "1.5", 150},
        {"-5 yuan", -5, -1},
        {"20,000,000 yuan", 20000000, -1},
        {"above the top slot", 1.51, -1},
        {"1e308", 1e308, -1},
        {"2^63", 9223372036854775808ull, -1},
        {"NaN", "NaN", -1},
        {"abc", "abc", -1},
        {"missing", nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingStorage::day().deleteValue(vantrel::LOCALKEY::DZP_USETIMES);
        balance_ = 1000;
        events_test::EnvelopeStandIn::amounts.clear();
        videos_.clear();
        // The error log is not emptied between cases, so new entries are counted from here.
        const std::size_t errors = Reports("pb_comm_err").size();
        Json answer = {{"result", 0}, {"awards", 4}, {"objId", 4}};
        // The last case leaves the member out altogether, instead of sending a null.
        if (!c.objCount.is_null()) answer["objCount"] = c.objCount;
        wire_ = {};
        wire_.drawAnswers.push_back(Draw(answer));
        RouletteCompt* wheel = Open(1);
        ASSERT_TRUE(wheel);
        wheel->onBtn1();
        const bool paid = c.credited >= 0;
        // Long enough for the video to end and the wheel to start, but too short for the envelope.
        // At 0.53 yuan the balance must read 1053 by now.
        Settle(0.6f);
        // Paid as the wheel starts turning, before the envelope.
        EXPECT_EQ(balance_, 1000 + (paid ? c.credited : 0));
        EXPECT_TRUE(events_test::EnvelopeStandIn::amounts.empty());
        Settle(5.f);
        // Still 1053 after the envelope has appeared: it shows the 53 but must not credit it a
        // second time.
        EXPECT_EQ(balance_, 1000 + (paid ? c.credited : 0));
        EXPECT_EQ(events_test::EnvelopeStandIn::amounts,
                  paid ? std::vector<int>{c.credited} : std::vector<int>{});
        EXPECT_EQ(videos_, paid ? std::vector<int>{10012} : std::vector<int>{});
        EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::DZP_USETIMES, 0),
                  paid ? 1 : 0);
        const std::vector<nlohmann::json> reported = Reports("pb_comm_err");
        // Asserted before back() is used, which needs a list that is not empty; a refusal
        // guarantees at least one entry.
        ASSERT_EQ(reported.size(), errors + (paid ? 0 : 1));
        if (!paid) {
            // rfind with position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(reported.back().value("ErrMsg", "").rfind("Code:10013|", 0), 0u);
        }
        EXPECT_FALSE(wheel->IsRouletting);
        if (mgr().IsOpened("RewardRedBagPanel"))
            mgr().getExistUI<vantrel::Panel>("RewardRedBagPanel")->hide(false);
        if (mgr().IsOpened("RoulettePanel")) wheel->hide(false);
        Settle();
    }
}

}  // namespace
