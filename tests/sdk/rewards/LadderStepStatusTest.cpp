// What the server hears of the ladder: a "step_status" post with the paid tier after each
// withdrawal, and none after a refused one.
#include <gtest/gtest.h>

#include <memory>

#include "sdk/core/Constants.h"
#include "sdk/core/VaAppConfig.h"
#include "tests/sdk/rewards/LadderFixture.h"
#include "tests/support/FakeApiServer.h"

namespace {

using namespace rewards_test;
using StorageMgr::Storage;

class LadderStepStatusTest : public LadderKindFixture {
  protected:
    void SetUp() override {
        LadderKindFixture::SetUp();
        // The server gets the same salt the client signs with, which the verifyOk check at the end
        // depends on.
        server_ =
            std::make_unique<testing_support::FakeApiServer>(vantrel::VaAppConfig::Ins().SignSalt);
        ASSERT_TRUE(server_->Started());
        vantrel::Constants::set_MainHost(server_->BaseUrl());
        Configure({{"RedBagTakeOutFirstDayCounter", "5,5"}});
    }
    void TearDown() override {
        server_.reset();
        vantrel::Constants::set_MainHost("");
        LadderKindFixture::TearDown();
    }
    std::unique_ptr<testing_support::FakeApiServer> server_;
};

TEST_P(LadderStepStatusTest, EachPaidTierIsPostedWithItsId) {
    // Covers tier 1 at 30 and tier 2 at 100, and the three videos set next complete the task of
    // tier 2, so both later presses reach a request.
    balance_ = 500;
    Day().setInt("DAILY_SHOW_REWARDAD_COUNT", 3);
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    panel->onTxClick();
    ASSERT_EQ(tx_.size(), 1u);
    // The refusal comes first, so a wrong post for it would be posts[0] or a third entry.
    tx_[0].answer(Err("7"));
    CloseAll();
    StepSeconds(3.5f);  // past the repeated-tap guard
    panel->onTxClick();
    ASSERT_EQ(tx_.size(), 2u);
    tx_[1].answer(Ok());
    CloseSuccess();
    StepSeconds(3.5f);
    panel->onTxClick();
    ASSERT_EQ(tx_.size(), 3u);
    tx_[2].answer(Ok());
    CloseSuccess();

    // Posts arrive asynchronously. Waiting for at least two and then asserting exactly two also
    // catches a surplus post that has arrived by then.
    ASSERT_TRUE(StepUntilReal([&] { return server_->RequestCount("step_status") >= 2; }, 10));
    const auto posts = server_->Requests("step_status");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].Form("step"), "1");
    EXPECT_EQ(posts[1].Form("step"), "2");
    EXPECT_EQ(posts[0].Form("VivoId"), "open-1");
    EXPECT_TRUE(posts[0].verifyOk);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LadderStepStatusTest, testing::Values(Kind::New, Kind::Old),
                         KindName);

}  // namespace
