// The reserved withdrawal with a video: its outcome table (reservation refused, video closed
// early, withdrawal refused, success), what reaches the clients in each case, and the busy
// refusal of a second attempt.
#include <optional>
#include <vector>

#include "sdk/rewards/ReservedWithdrawal.h"
#include "tests/sdk/rewards/EventsFixture.h"

namespace {

using events_test::Refused;
using Outcome = vantrel::ReservedWithdrawal::Outcome;

// Runs a reserved withdrawal against scripted answers: wire_ records the reservations and
// withdrawals asked for, videos_ the videos shown, and videoWatched_ decides whether a video
// counts as watched. The order is token, video, then the withdrawal that spends the token, and a
// step that fails leaves the later records empty. Start only sets this going and the outcome
// arrives while Settle runs, so a test starts, settles and then reads the records.
class ReservedWithdrawalTest : public events_test::EventsFixture {};

TEST_F(ReservedWithdrawalTest, EachOutcomeReachesOnlyTheStepsItShould) {
    struct Case {
        const char* name;
        std::optional<vantrel::TXResp> reserve;  // none: a token
        bool watched;
        std::optional<vantrel::TXResp> withdraw;  // none: success
        Outcome outcome;
        int videos;
        int withdrawals;
    };
    const Case cases[] = {
        {"reservation refused", Refused(), true, std::nullopt, Outcome::NoToken, 0, 0},
        {"reservation without token", vantrel::TXResp{}, true, std::nullopt, Outcome::NoToken, 0,
         0},
        {"video closed early", std::nullopt, false, std::nullopt, Outcome::VideoNotDone, 1, 0},
        {"withdrawal refused", std::nullopt, true, Refused("limit"), Outcome::Failed, 1, 1},
        {"success", std::nullopt, true, std::nullopt, Outcome::Success, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The records live in the fixture, not in the row, so without this reset the counts below
        // would add up from row to row.
        wire_ = {};
        videos_.clear();
        // Only a deviation is scripted. With nothing queued the reservation hands out the token
        // tk-1 and the withdrawal succeeds.
        if (c.reserve) wire_.reserveAnswers.push_back(*c.reserve);
        if (c.withdraw) wire_.txAnswers.push_back(*c.withdraw);
        videoWatched_ = c.watched;
        vantrel::ReservedWithdrawal sequence(10028);
        std::vector<Outcome> outcomes;
        bool busyAtEnd = true;
        ASSERT_TRUE(sequence.Start({300, "act-7", "rw-2"}, [&](Outcome o) {
            outcomes.push_back(o);
            // Read inside the callback because the sequence must already be free when it reports
            // its outcome, not some time later.
            busyAtEnd = sequence.busy();
        }));
        EXPECT_TRUE(sequence.busy());
        Settle(1.f);
        EXPECT_EQ(outcomes, std::vector<Outcome>{c.outcome});
        EXPECT_FALSE(busyAtEnd);
        ASSERT_EQ(wire_.reserves.size(), 1u);
        EXPECT_EQ(wire_.reserves[0].amount, 300);
        EXPECT_EQ(wire_.reserves[0].actId, "act-7");
        EXPECT_EQ(static_cast<int>(videos_.size()), c.videos);
        // Rows that stop at the reservation have no videos_[0] to read.
        if (c.videos) {
            EXPECT_EQ(videos_[0], 10028);
        }
        ASSERT_EQ(static_cast<int>(wire_.withdrawals.size()), c.withdrawals);
        if (c.withdrawals) {
            EXPECT_EQ(wire_.withdrawals[0].token, "tk-1");
            EXPECT_EQ(wire_.withdrawals[0].rewardId, "rw-2");
            EXPECT_EQ(wire_.withdrawals[0].amount, 300);
        }
    }
}

TEST_F(ReservedWithdrawalTest, ASecondAttemptWhileOneRunsIsRefused) {
    vantrel::ReservedWithdrawal sequence(10007);
    int answers = 0;
    ASSERT_TRUE(sequence.Start({100, "a", "r"}, [&](Outcome) { ++answers; }));
    // The refused call must also drop its callback: answers stays at 1 after settling, and only
    // one reservation went out.
    EXPECT_FALSE(sequence.Start({100, "a", "r"}, [&](Outcome) { ++answers; }));
    Settle(1.f);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(wire_.reserves.size(), 1u);
    EXPECT_TRUE(sequence.Start({100, "a", "r"}, [&](Outcome) { ++answers; }));
    Settle(1.f);
    EXPECT_EQ(answers, 2);
}

TEST_F(ReservedWithdrawalTest, AnAnswerAfterTheOwnerWentRunsNothing) {
    int answers = 0;
    {
        // The inner scope destroys the sequence while its reservation is still unanswered; answers
        // lives outside it, so a late callback would be counted.
        vantrel::ReservedWithdrawal sequence(10005);
        ASSERT_TRUE(sequence.Start({100, "a", "r"}, [&](Outcome) { ++answers; }));
    }
    Settle(1.f);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(wire_.withdrawals.empty());
}

TEST_F(ReservedWithdrawalTest, TheReportCarriesTheCodeAndTheAmount) {
    // Needs no running sequence. Failed is reported as code 3, and the amount goes out as the
    // plain integer 500, not as yuan text.
    vantrel::ReservedWithdrawal::ReportOutcome("pb_cqg_cl", Outcome::Failed, 500);
    const auto reports = Reports("pb_cqg_cl");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["Rst"], "3");
    EXPECT_EQ(reports[0]["Amount"], "500");
}

}  // namespace
