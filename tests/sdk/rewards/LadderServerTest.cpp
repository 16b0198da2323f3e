// Both ladder panels with the real withdrawal clients against the local API server: what the
// client asks, what the server grants, and the bookkeeping on each side after a refused
// reservation, a video closed early, a refused withdrawal, a paid one, and local progress that
// runs ahead of the server's record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/core/Constants.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/rewards/RewardClients.h"
#include "server/LocalApiServer.h"
#include "tests/sdk/rewards/LadderFixture.h"

namespace {

using namespace rewards_test;
using kova_server::LocalApiServer;
using StorageMgr::Storage;
using vantrel::LOCALKEY;

// Handed to both the server and the client configuration; the second test repeats it in its own
// Configure call so that the two sides still agree on it.
constexpr const char* kSb = "ladder-local-sb";

class LadderServerTest : public LadderKindFixture {
  protected:
    void SetUp() override {
        LadderKindFixture::SetUp();
        // One object configures both sides: the server gets it as an option and the client through
        // UseConfig, so a disagreement in a test comes from balances or records, not from
        // different tiers.
        const Json ladder = {{"IsOpenRedBag", 1},
                             {"sb", kSb},
                             {"RedBagTasksConfig", kTiers},
                             {"RedBagTakeOutFirstDayCounter", "5,5"},
                             {"IsLadderTxNeedAd", 1}};
        LocalApiServer::Options options;
        options.salt = vantrel::VaAppConfig::Ins().SignSalt;
        options.config = ladder;
        options.seed = 3;
        server_ = std::make_unique<LocalApiServer>(options);
        std::string why;
        // A fatal assertion in SetUp makes gtest skip the test body, so no test runs against a
        // server that failed to open or start.
        ASSERT_TRUE(server_->Open(why)) << why;
        ASSERT_TRUE(server_->Start());
        vantrel::Constants::set_MainHost(server_->BaseUrl());
        // Emptied before Install so that modules registered earlier do not answer in place of the
        // real clients. Requests are therefore read from the server here, not from the fixture's
        // tx_ list.
        vantrel::VantrelSDK::withdrawModules() = {};
        vantrel::RewardClients::Install();
        UseConfig(ladder);
        user_ = vantrel::UserInfo::ins().userID();
        // Needs both the running server and user_, which is the key of the record it edits.
        ServerBalance(1000);
    }
    void TearDown() override {
        server_->Stop();
        server_.reset();
        vantrel::Constants::set_MainHost("");
        LadderKindFixture::TearDown();
    }

    // The balance the server believes (what the client last pushed).
    void ServerBalance(int fen) {
        server_->Edit(user_, [fen](Json& user) {
            user["balance"] = fen;
            user["regTime"] = 0;
        });
    }
    // A tier counts as paid as soon as its key exists under "ladder"; the entry's contents are
    // ignored. An unknown user or one without a ladder gives an empty list.
    std::vector<std::string> ServerPaidTiers() {
        std::vector<std::string> tiers;
        if (const std::optional<Json> user = server_->Snapshot(user_)) {
            auto ladder = user->find("ladder");
            if (ladder != user->end())
                for (const auto& [tier, entry] : ladder->items()) tiers.push_back(tier);
        }
        return tiers;
    }
    // Lists the whole history since the server started, so a caller that loops has to cut off the
    // earlier calls. A reservation of tier 2 reads "pre=1 awards=aw2", its withdrawal "pre=0
    // awards=aw2".
    std::vector<std::string> TxCalls() {
        std::vector<std::string> calls;
        for (const auto& r : server_->Requests("tx"))
            calls.push_back("pre=" + r.Param("pre") + " awards=" + r.Param("awards"));
        return calls;
    }
    // Answers travel over a real connection, so the state has to be polled. The result is false
    // when the limit runs out, which is why callers assert it.
    bool Settled(const std::function<bool()>& done) { return StepUntilReal(done, 10); }

    std::unique_ptr<LocalApiServer> server_;
    std::string user_;
};

TEST_P(LadderServerTest, TheReservedPathAsTheServerAnswersIt) {
    // Tier 2 (videos needed before it), with tier 1 paid on both sides.
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 1);
    vantrel::VantrelSDK::StepData->AddStep(1, 0);
    // Without this entry the server would refuse tier 2, as the next test shows.
    server_->Edit(user_, [](Json& user) { user["ladder"]["1"] = Json{{"c", 1}, {"t", 1}}; });
    Day().setInt("DAILY_SHOW_REWARDAD_COUNT", 3);
    // Meets the client's own check for tier 2, which costs 100. A server balance of 90 is then
    // refused by the server and not by the panel.
    balance_ = 100;

    struct Case {
        const char* name;
        int serverBalance;
        bool rewarded;
        bool loseToken;  // the server forgets the reservation before the withdrawal
        std::vector<std::string> calls;
        std::vector<int> rst;
        int txIndexAfter;
        std::vector<std::string> serverPaid;
    };
    // The paid case must stay last: it moves both records to tier 2, while the other three leave
    // them at tier 1 for the next case. A video closed early yields no report and no second call.
    const std::vector<Case> cases = {
        {"reservation refused", 90, true, false, {"pre=1 awards=aw2"}, {5}, 1, {"1"}},
        {"video closed early", 1000, false, false, {"pre=1 awards=aw2"}, {}, 1, {"1"}},
        {"withdrawal refused",
         1000,
         true,
         true,
         {"pre=1 awards=aw2", "pre=0 awards=aw2"},
         {6},
         1,
         {"1"}},
        {"paid", 1000, true, false, {"pre=1 awards=aw2", "pre=0 awards=aw2"}, {0}, 2, {"1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropPanels();
        Reload();
        ServerBalance(c.serverBalance);
        videoRewarded_ = c.rewarded;
        const std::size_t callsBefore = server_->Requests("tx").size();
        const std::size_t rstBefore = Results().size();
        vantrel::RedBagLadder* panel = Open(kind());
        ASSERT_TRUE(panel);
        if (c.loseToken) {
            // Holding the video opens a gap between the reservation and the withdrawal in which
            // the token can be removed.
            holdVideos_ = true;
            panel->onTxClick();
            ASSERT_TRUE(Settled([&] { return !heldVideos_.empty(); }));
            server_->Edit(user_, [](Json& user) { user["tokens"] = Json::object(); });
            holdVideos_ = false;
            // The callback is moved out before the list is cleared, so it survives the clearing
            // and the list is already empty when the path runs on.
            auto done = std::move(heldVideos_.front());
            heldVideos_.clear();
            done(true);
        } else {
            panel->onTxClick();
        }
        // A refusal or an early close ends with the button free; a payment can also be recognised
        // by its success panel, which has to be closed before the checks.
        ASSERT_TRUE(Settled([&] { return !panel->IsBusy() || PanelOpen("TxOKPanel"); }));
        if (PanelOpen("TxOKPanel")) CloseSuccess();
        StepSeconds(0.5f);

        std::vector<std::string> calls = TxCalls();
        calls.erase(calls.begin(), calls.begin() + static_cast<long>(callsBefore));
        EXPECT_EQ(calls, c.calls);
        std::vector<int> rst = Results();
        rst.erase(rst.begin(), rst.begin() + static_cast<long>(rstBefore));
        EXPECT_EQ(rst, c.rst);
        EXPECT_EQ(TxIndex(), c.txIndexAfter);
        EXPECT_EQ(ServerPaidTiers(), c.serverPaid);
        CloseAll();
    }
    // The paid tier was posted to the server.
    ASSERT_TRUE(Settled([&] { return !server_->Requests("step_status").empty(); }));
    EXPECT_EQ(server_->Requests("step_status").back().Param("step"), "2");
}

TEST_P(LadderServerTest, LocalProgressAheadOfTheServerIsRefusedThere) {
    // The store says tier 1 was paid, the server never paid it: tier 2 is asked and refused.
    Storage::setInt(LOCALKEY::RED_TX_INDEX, 1);
    Day().setInt("DAILY_SHOW_REWARDAD_COUNT", 3);
    // The video switch is not given here, and the expected call is a direct one with pre=0. The
    // server balance of 1000 from SetUp covers the tier, so the missing record of tier 1 is what
    // stands in the way.
    Configure({{"sb", kSb}, {"RedBagTakeOutFirstDayCounter", "5,5"}});
    balance_ = 100;
    vantrel::RedBagLadder* panel = Open(kind());
    ASSERT_TRUE(panel);
    panel->onTxClick();
    ASSERT_TRUE(Settled([&] { return !panel->IsBusy(); }));
    EXPECT_EQ(TxCalls(), std::vector<std::string>{"pre=0 awards=aw2"});
    EXPECT_EQ(Results(), std::vector<int>{6});
    // The refusal leaves the local index where it was; it is not pulled back to the server's
    // record.
    EXPECT_EQ(TxIndex(), 1);
    EXPECT_TRUE(ServerPaidTiers().empty());
    StepSeconds(0.5f);
    EXPECT_TRUE(PanelOpen("PromptPanel"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LadderServerTest, testing::Values(Kind::New, Kind::Old), KindName);

}  // namespace
