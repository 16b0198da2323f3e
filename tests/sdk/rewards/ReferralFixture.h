#pragma once
// The referral panels on the packaged UI bundles: the SDK counted as started, rewarded videos
// answered a frame later as the test scripts them, a scriptable referral-withdrawal client, a
// logged-in user, and the reports of pb_st_tx_res read back.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/WithdrawModules.h"
#include "sdk/rewards/ReferralPanels.h"
#include "tests/sdk/panels/PanelFixture.h"
#include "tests/sdk/rewards/TemplateScope.h"

namespace rewards_test {

using Json = nlohmann::ordered_json;
// How the next rewarded video ends.
enum class Outcome { Complete, CloseEarly };

// Records every referral withdrawal and answers it when the test says.
class ScriptedInviteTx : public vantrel::InviteTxModule {
  public:
    struct Call {
        std::string actId, rewardId;
        int amount = 0;
        std::string token;
        vantrel::InviteTXRespCallback onComplete;
    };
    void exe(std::string_view actId, std::string_view rewardId, int amount, std::string_view token,
             vantrel::InviteTXRespCallback onComplete) override {
        calls->push_back({std::string(actId), std::string(rewardId), amount, std::string(token),
                          std::move(onComplete)});
    }
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
};

// Answers the referral queries from what the test put in: the summary, the binding answer and
// the children by user id (a missing one fails), each at once.
class ScriptedApprentice : public vantrel::Apprentice {
  public:
    struct Script {
        std::optional<Json> summary;
        std::optional<Json> bindAnswer;
        std::map<std::string, Json> children;
        std::vector<std::string> asked;  // "cmd:queryId:pic"
    };
    void exe(std::string_view cmd, std::string_view queryId, std::string_view pic,
             vantrel::ApprenticeCallback onComplete) override {
        script->asked.push_back(std::string(cmd) + ":" + std::string(queryId) + ":" +
                                std::string(pic));
        std::optional<Json> answer;
        if (cmd == "queryInvitRewards") {
            answer = script->summary;
        } else if (cmd == "setParentInviteCode") {
            answer = script->bindAnswer;
        } else if (auto it = script->children.find(std::string(queryId));
                   it != script->children.end()) {
            answer = it->second;
        }
        onComplete(std::move(answer));
    }
    std::shared_ptr<Script> script = std::make_shared<Script>();
};

class ReferralFixture : public panels_test::PackagedPanelFixture {
  protected:
    void SetUp() override {
        PackagedPanelFixture::SetUp();
        templates_.Enter();
        vantrel::RegisterReferralPanels();
        vantrel::VantrelSDK::Services services;
        services.showRewardVideo = [this](int, int from, std::function<void(bool)> cb) {
            videoFroms_.push_back(from);
            pendingVideos_.push_back(std::move(cb));
        };
        services.queryInvitChildren = [](const std::string& id,
                                         std::function<void(std::optional<Json>)> cb) {
            vantrel::VantrelSDK::QueryInvitChildren(id, std::move(cb));
        };
        vantrel::VantrelSDK::SetServices(std::move(services));
        vantrel::VantrelSDK::IsInit = true;
        auto client = std::make_unique<ScriptedInviteTx>();
        calls_ = client->calls;
        vantrel::VantrelSDK::withdrawModules().inviteTx = std::move(client);
        auto apprentice = std::make_unique<ScriptedApprentice>();
        referral_ = apprentice->script;
        vantrel::VantrelSDK::withdrawModules().apprentice = std::move(apprentice);
        vantrel::VantrelSDK::_setWithdrawGuards(
            {[](std::function<void()> then) { then(); },
             [this](std::function<void(bool)> done, int) { done(loginSucceeds_); }});
        vantrel::UserInfo::ins().vivoID = "vivo-1";
    }
    void TearDown() override {
        vantrel::VantrelSDK::withdrawModules().inviteTx.reset();
        vantrel::VantrelSDK::withdrawModules().apprentice.reset();
        vantrel::VantrelSDK::_setWithdrawGuards({});
        vantrel::UserInfo::ins().vivoID.clear();
        vantrel::VantrelSDK::_resetForTests();
        PackagedPanelFixture::TearDown();
        templates_.Leave();
    }

    // Cash mode with rewarded videos of the direct network, plus the test's own members.
    void UseCash(Json extra = Json::object()) {
        Json config = {{"IsOpenRedBag", 1},
                       {"IsOpenVideoAds", 1},
                       {"ADType", 1},
                       {"AndVideoAdID", "tx-pos"},
                       {"VideoRewardCfg", "1,0"}};
        for (const auto& [k, v] : extra.items()) config[k] = v;
        UseConfig(config);
    }
    // The next rewarded video plays like this.
    void NextVideo(Outcome outcome) { outcomes_.push_back(outcome); }
    // Frames, answering the videos asked for (never inside the ask, as the ad facade does).
    void Pump(int frames = 30) {
        for (int i = 0; i < frames; ++i) {
            Step();
            auto pending = std::move(pendingVideos_);
            pendingVideos_.clear();
            for (auto& cb : pending) {
                const Outcome o = outcomes_.empty() ? Outcome::CloseEarly : outcomes_.front();
                if (!outcomes_.empty()) outcomes_.pop_front();
                cb(o == Outcome::Complete);
            }
        }
    }
    // The "Rst" values of pb_st_tx_res reported so far, with their amounts.
    std::vector<std::pair<std::string, std::string>> TxResults() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& e : Events()) {
            if (e.value("event", "") != "pb_st_tx_res") continue;
            out.emplace_back(e["attributes"].value("Rst", "?"),
                             e["attributes"].value("Amount", "?"));
        }
        return out;
    }
    static void HoldSummary(Json summary) {
        vantrel::VantrelSDK::ApprenticeData = std::move(summary);
    }

    std::shared_ptr<std::vector<ScriptedInviteTx::Call>> calls_;
    std::deque<Outcome> outcomes_;
    std::vector<std::function<void(bool)>> pendingVideos_;
    std::vector<int> videoFroms_;
    std::shared_ptr<ScriptedApprentice::Script> referral_;
    bool loginSucceeds_ = true;
    TemplateScope templates_;
};

}  // namespace rewards_test
