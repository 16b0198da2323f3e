// The surprise box on a fake server clock: the window across midnight and 20:00, the
// countdown, the day's draws with extra ones, the prizes of a draw (envelope, consolation,
// refusal) and the HUD button's red point.
#include <string>
#include <vector>

#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/rewards/RedBag.h"
#include "sdk/rewards/SurpriseBoxCompt.h"
#include "tests/sdk/rewards/EventsFixture.h"

namespace {

using events_test::Draw;
using events_test::Json;
using StorageMgr::RingStorage;
using StorageMgr::Storage;
using vantrel::SurpriseBoxCompt;

// Runs the box with the device clock and the server clock set to the same instant. A test signs up
// in the panel or stores the entry time itself, moves both clocks, and opens the panel again. The
// start is 21:00 on 31 January, so the day of the draw falls in the next month.
class SurpriseBoxTest : public events_test::EventsFixture {
  protected:
    void SetUp() override {
        EventsFixture::SetUp();
        Configure({{"IsOpenMH", 1},
                   {"surprise_dailycount_limit", 2},
                   {"surprise_act_id", "sb-act"},
                   {"MHShowMaxAmount", 88}});
        Now(At(2027, 1, 31, 21));
    }
    // The device and the server clock at `utc`.
    void Now(std::int64_t utc) {
        SetClock(utc);
        // The server time is an int of seconds; the 2027 dates used here, around 1.8 billion,
        // still fit in 32 bits.
        vantrel::DataTimeHelper::set_ServerTime(static_cast<int>(utc));
    }
    SurpriseBoxCompt* Open() {
        mgr().showUI<SurpriseBoxCompt>("SurpriseBoxPanel");
        Settle();
        return mgr().getExistUI<SurpriseBoxCompt>("SurpriseBoxPanel");
    }
    // Signing up plays a reward video, so the result is there only after Settle has run the
    // video's callback.
    void SignUp(SurpriseBoxCompt* box) {
        box->onEnterClick();
        Settle();
    }
    std::string Countdown(SurpriseBoxCompt* box) const { return box->Lb_CountDown->text(); }
    // A missing object counts as hidden, so a false answer doesn't prove that the object exists.
    bool On(const engine::Ref<engine::GameObject>& o) const { return o && o->activeSelf(); }
};

TEST_F(SurpriseBoxTest, TheWindowOpensAtTwentyOnTheNextDayAndEndsWithIt) {
    SurpriseBoxCompt* box = Open();
    ASSERT_TRUE(box);
    EXPECT_TRUE(On(box->Btn_Enter));
    SignUp(box);
    EXPECT_EQ(videos_, std::vector<int>{10023});
    EXPECT_TRUE(On(box->Btn_State));
    EXPECT_TRUE(On(box->Btn_AddCt));
    box->hide(true);
    Settle();

    // One minute before the draw opens, hence the 00:01:00 below.
    Now(At(2027, 2, 1, 19, 59));
    box = Open();
    EXPECT_TRUE(On(box->Btn_State));
    EXPECT_FALSE(On(box->Btn_Draw));
    EXPECT_NE(Countdown(box).find("00:01:00"), std::string::npos) << Countdown(box);
    // The countdown runs on the server clock: a minute later the draw opens by itself.
    for (int s = 1; s <= 61; ++s) {
        // The clock moves before the frames run, so the countdown reads the new second. The last
        // pass stands at 20:00:01, one second into the window.
        Now(At(2027, 2, 1, 19, 59, 0) + s);
        Step(60);
    }
    EXPECT_TRUE(On(box->Btn_Draw));
    EXPECT_FALSE(On(box->Btn_State));
    // Past the opening the countdown rests at zero and doesn't go negative.
    EXPECT_NE(Countdown(box).find("00:00:00"), std::string::npos);
    box->hide(true);
    Settle();

    Now(At(2027, 2, 2, 0, 0, 1));
    box = Open();
    EXPECT_TRUE(On(box->Btn_Enter));
    // Opening the panel after midnight clears the stored entry; if it stayed, the player would
    // still count as signed up for a window that is over.
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::SURPRISE_BOX_ENTER_TIME, 0), 0);
}

TEST_F(SurpriseBoxTest, TheCountdownReadsTheServerClockAsItIs) {
    Now(At(2027, 3, 5, 10));
    SurpriseBoxCompt* box = Open();
    SignUp(box);
    box->hide(true);
    Settle();
    box = Open();
    // From 10:00 on 5 March to 20:00 on 6 March is 14 + 20 = 34 hours.
    EXPECT_NE(Countdown(box).find("34:00:00"), std::string::npos) << Countdown(box);
    Now(At(2027, 3, 5, 10, 0, 5));
    Step(70);
    // Five seconds later about 33:59:55 is left. The text is matched only up to the tens of
    // seconds, so a refresh a little earlier or later still passes.
    EXPECT_NE(Countdown(box).find("33:59:5"), std::string::npos) << Countdown(box);
}

TEST_F(SurpriseBoxTest, DrawsOfTheDayWithAnExtraOneThenTheEventEnds) {
    vantrel::RedBag::ins().init(std::string("10000;0;10;9900;172800;0,30,30"));
    SurpriseBoxCompt* box = Open();
    SignUp(box);
    box->hide(true);
    Settle();
    Now(At(2027, 2, 1, 20, 30));
    box = Open();
    ASSERT_TRUE(On(box->Btn_Draw));
    box->onAddClick();
    Settle();
    // Two draws from the daily limit and one from the add button.
    EXPECT_EQ(SurpriseBoxCompt::_remainCount(), 3);
    // One answer for each tap, in this order: a prize of 0.5 yuan, a refusal, an empty draw and a
    // prize of 1 yuan. Four answers serve three draws because the refusal uses none.
    wire_.drawAnswers = {Draw({{"result", 0}, {"awards", 2}, {"objId", 4}, {"objCount", 0.5}}),
                         events_test::FailedDraw(),
                         Draw({{"result", 0}, {"awards", 0}, {"objId", 0}, {"objCount", 0}}),
                         Draw({{"result", 0}, {"awards", 1}, {"objId", 4}, {"objCount", 1}})};
    for (int i = 0; i < 4; ++i) {
        box->onOpen();
        Settle();
        // The refused draw opens no envelope, so there is one to close only after the other three.
        if (mgr().IsOpened("RewardRedBagPanel"))
            mgr().getExistUI<vantrel::Panel>("RewardRedBagPanel")->hide(true);
        Settle();
    }
    EXPECT_EQ(wire_.draws, (std::vector<int>{1, 1, 1, 1}));
    // The refused draw granted nothing and used no draw.
    EXPECT_EQ(events_test::EnvelopeStandIn::amounts, (std::vector<int>{50, 30, 100}));
    // The refused draw and the empty one both report 3. Only the draw count and the envelope
    // amounts tell them apart: the empty draw still shows 30 fen, a sum its answer doesn't carry.
    EXPECT_EQ(Rsts("pb_sprs_rec_res"), (std::vector<int>{-1, 3, 3, -1}));
    EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::SURPRISE_DAILY_COUNT, 0), 3);
    // The third counted draw ends the event at once, though the window is open until midnight: the
    // entry is cleared and the sign-up button returns.
    EXPECT_EQ(Storage::getInt(vantrel::LOCALKEY::SURPRISE_BOX_ENTER_TIME, 0), 0);
    EXPECT_TRUE(On(box->Btn_Enter));
    box->onOpen();
    Settle();
    // With no entry left, the fifth tap is turned down on the device: it reports 1 and sends no
    // request.
    EXPECT_EQ(wire_.draws.size(), 4u);
    EXPECT_EQ(Rsts("pb_sprs_rec_res").back(), 1);
}

TEST_F(SurpriseBoxTest, AClosedDrawVideoUsesNoDraw) {
    SurpriseBoxCompt* box = Open();
    SignUp(box);
    Now(At(2027, 2, 1, 21));
    box->hide(true);
    Settle();
    box = Open();
    // Set only after the sign-up, which needs its own video watched to the end.
    videoWatched_ = false;
    box->onOpen();
    Settle();
    // The server is asked only after a watched video, so closing it early reports 2 and leaves
    // both draws.
    EXPECT_TRUE(wire_.draws.empty());
    EXPECT_EQ(Rsts("pb_sprs_rec_res"), std::vector<int>{2});
    EXPECT_EQ(SurpriseBoxCompt::_remainCount(), 2);
}

TEST_F(SurpriseBoxTest, TheHudButtonShowsItsRedPointInTheWindow) {
    // The entry is stored directly, so the button is tested without the panel ever being opened.
    Storage::setInt(vantrel::LOCALKEY::SURPRISE_BOX_ENTER_TIME,
                    static_cast<int>(At(2027, 1, 31, 21)));
    Now(At(2027, 2, 1, 19, 59, 58));
    auto* go = engine::GameObject::Create("SurpriseBtn", nullptr, true);
    auto* button = go->AddComponent<vantrel::SurpriseBtnCompt>();
    button->RedPoint = engine::GameObject::Create("RedPoint", go->transform(), true);
    int beats = 0;
    vantrel::EventMgr::ins().register_(
        vantrel::EVENT_KEY::TIMER_TRIGGER,
        vantrel::EventHandler([&](const vantrel::EventParam*) { ++beats; }));
    // The button takes its first state from this event, so its component must exist before it is
    // sent. At 19:59:58 the button shows but its red point is off.
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::INIT_OVER);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(button->RedPoint->activeSelf());
    Now(At(2027, 2, 1, 20, 0, 1));
    // Long enough for exactly one timer event, which the counter confirms; the red point has
    // followed the clock past 20:00 by then.
    Settle(5.2f);
    EXPECT_TRUE(button->RedPoint->activeSelf());
    EXPECT_EQ(beats, 1);
}

// A prize of the box is credited as the server's yuan rounded to the fen, or not at all: an
// amount that is negative, not a number, not finite, or above the box's top prize
// (MHShowMaxAmount, 88 yuan here) changes nothing and is reported as an error.
TEST_F(SurpriseBoxTest, APrizeAmountIsCheckedBeforeItIsCredited) {
    struct Case {
        const char* name;
        Json objCount;  // null: no member
        int credited;   // -1: refused
    };
    // 88.01 yuan is 8801 fen, one above the cap of 8800. 20,000,000 yuan is 2,000,000,000 fen,
    // which still fits an int, so only the cap can refuse it. 1e308 is finite as sent but becomes
    // infinite when multiplied by 100. A number sent as text is accepted, and text that isn't a
    // number is refused.
    const std::vector<Case> cases = {
        {"0.53 yuan", 0.53, 53},
        {"0.53 yuan as text", "0.53", 53},
        {"the top prize", 88, 8800},
        {"-5 yuan", -5, -1},
        {"20,000,000 yuan", 20000000, -1},
        {"just above the top", 88.01, -1},
        {"1e308", 1e308, -1},
        {"2^63", 9223372036854775808ull, -1},
        {"NaN", "NaN", -1},
        {"abc", "abc", -1},
        {"missing", nullptr, -1},
    };
    Storage::setInt(vantrel::LOCALKEY::SURPRISE_BOX_ENTER_TIME,
                    static_cast<int>(At(2027, 1, 31, 21)));
    Now(At(2027, 2, 1, 20, 30));
    // With the fixture's limit of 2, the second paid case would use up the draws and end the
    // event, and the later cases would find no draw button.
    Configure({{"surprise_dailycount_limit", 99}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        balance_ = 1000;
        // The list is static and outlives each envelope, so it is emptied for every case.
        events_test::EnvelopeStandIn::amounts.clear();
        // Error reports and the day's draws add up over the cases, so each case is measured
        // against the counts taken before its draw.
        const std::size_t errors = Reports("pb_comm_err").size();
        const int drawn =
            RingStorage::day().getValue<int>(vantrel::LOCALKEY::SURPRISE_DAILY_COUNT, 0);
        Json answer = {{"result", 0}, {"awards", 1}, {"objId", 4}};
        // A null leaves the member out of the answer altogether; it isn't sent as a JSON null.
        if (!c.objCount.is_null()) answer["objCount"] = c.objCount;
        wire_.drawAnswers = {Draw(answer)};
        SurpriseBoxCompt* box = Open();
        ASSERT_TRUE(box);
        ASSERT_TRUE(On(box->Btn_Draw));
        box->onOpen();
        Settle();
        const bool paid = c.credited >= 0;
        EXPECT_EQ(balance_, 1000 + (paid ? c.credited : 0));
        EXPECT_EQ(events_test::EnvelopeStandIn::amounts,
                  paid ? std::vector<int>{c.credited} : std::vector<int>{});
        // A refused amount uses no draw, just like a refused request.
        EXPECT_EQ(RingStorage::day().getValue<int>(vantrel::LOCALKEY::SURPRISE_DAILY_COUNT, 0),
                  drawn + (paid ? 1 : 0));
        const std::vector<nlohmann::json> reported = Reports("pb_comm_err");
        ASSERT_EQ(reported.size(), errors + (paid ? 0 : 1));
        if (!paid) {
            // rfind with position 0 matches only at the start of the text, so the code must come
            // first. A report without ErrMsg reads as empty and fails.
            EXPECT_EQ(reported.back().value("ErrMsg", "").rfind("Code:10013|", 0), 0u);
        }
        if (mgr().IsOpened("RewardRedBagPanel"))
            mgr().getExistUI<vantrel::Panel>("RewardRedBagPanel")->hide(true);
        box->hide(true);
        Settle();
    }
}

}  // namespace
