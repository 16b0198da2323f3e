#pragma once
// The ladder panels on the installed panel manager with the packaged bundles: a tier table in
// the configuration, a scripted balance, scripted rewarded videos, withdrawal and reservation
// clients whose answers the test gives, permissions and login that pass at once.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/StepStateData.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/WithdrawModules.h"
#include "sdk/rewards/LadderPanels.h"
#include "sdk/rewards/RedBagItem.h"
#include "sdk/rewards/RedBagLadder.h"
#include "tests/sdk/panels/PanelFixture.h"
#include "tests/sdk/rewards/TemplateScope.h"

namespace rewards_test {

using Json = nlohmann::ordered_json;

enum class Kind { New, Old };

inline std::string PanelOf(Kind kind) {
    return kind == Kind::New ? "RedBagBalanceNewPanel" : "RedBagBalancePanel";
}

inline std::string KindName(const testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::New ? "NewPanel" : "OldPanel";
}

// A request as a client received it, with its answer still to give.
struct Sent {
    std::string actId;
    std::string rewardId;
    int amount = -1;
    std::string token;
    vantrel::TXRespCallback answer;
};

struct FakeTx : vantrel::TxModule {
    std::vector<Sent>* log;
    explicit FakeTx(std::vector<Sent>* l) : log(l) {}
    void exe(std::string_view a, std::string_view r, int amount, std::string_view t,
             vantrel::TXRespCallback cb) override {
        log->push_back({std::string(a), std::string(r), amount, std::string(t), std::move(cb)});
    }
};

struct FakeReserve : vantrel::TxModuleReserve {
    std::vector<Sent>* log;
    explicit FakeReserve(std::vector<Sent>* l) : log(l) {}
    void exe(std::string_view a, std::string_view r, int amount,
             vantrel::TXRespCallback cb) override {
        log->push_back({std::string(a), std::string(r), amount, "", std::move(cb)});
    }
};

inline vantrel::TXResp Ok(std::string token = "") {
    vantrel::TXResp r;
    r.token = std::move(token);
    return r;
}
inline vantrel::TXResp Err(std::string err) {
    vantrel::TXResp r;
    r.err = std::move(err);
    return r;
}

// Tiers by id: 1 (30 fen, no tasks), 2 (100 fen, 3 videos today; 2 more for a high-risk user),
// 3 (500 fen, 2 balance sign-ins and level 10). Fields: id, amount, three targets, act, award,
// display, three extras, position.
inline constexpr const char* kTiers =
    "1,30,0,0,0,act1,aw1,,0,0,0,1;"
    "2,100,3,0,0,act2,aw2,,2,0,0,2;"
    "3,500,0,2,10,act3,aw3,,0,0,0,3";
// The same with a surprise tier (id 0, position 0) and a 9000/10000 pair at positions 2 and 3.
inline constexpr const char* kSurpriseTiers =
    "0,20,0,0,0,actS,awS,,0,0,0,0;"
    "1,30,0,0,0,act1,aw1,,0,0,0,1;"
    "2,9000,0,0,0,act2,aw2,,0,0,0,2;"
    "3,10000,0,0,0,act3,aw3,,0,0,0,3";

class LadderFixture : public panels_test::PackagedPanelFixture {
  protected:
    void SetUp() override {
        PackagedPanelFixture::SetUp();
        templates_.Enter();
        vantrel::LadderPanels::Register();
        vantrel::UserInfo::_reset();
        vantrel::UserInfo::ins().vivoID = "open-1";
        vantrel::VantrelSDK::IsInit = true;
        auto& m = vantrel::VantrelSDK::withdrawModules();
        m.tx = std::make_unique<FakeTx>(&tx_);
        m.txReserve = std::make_unique<FakeReserve>(&reserve_);
        vantrel::WithdrawGuards guards;
        guards.checkPermission = [](std::function<void()> cb) { cb(); };
        guards.auth = [](std::function<void(bool)> cb, int) { cb(true); };
        vantrel::VantrelSDK::_setWithdrawGuards(std::move(guards));

        vantrel::VantrelSDK::Services services;
        services.redBagBalance = [this] { return balance_; };
        services.redBagTargetAmount = [this] { return target_; };
        services.redBagAddBalance = [this](int amount) {
            balance_ += amount;
            return amount;
        };
        vantrel::VantrelSDK::SetServices(std::move(services));

        vantrel::RedBagLadder::Videos videos;
        videos.ready = [this] { return videoReady_; };
        videos.canLoad = [this] { return canLoad_; };
        videos.load = [this](std::function<void()> loaded) { loads_.push_back(std::move(loaded)); };
        videos.show = [this](int from, std::function<void(bool)> done) {
            videoFroms_.push_back(from);
            if (holdVideos_) {
                heldVideos_.push_back(std::move(done));
            } else {
                done(videoRewarded_);
            }
        };
        vantrel::RedBagLadder::SetVideos(std::move(videos));

        // Registered ten days ago: past the surprise window, not the registration day.
        StorageMgr::Storage::setInt(vantrel::LOCALKEY::NEW_USER,
                                    vantrel::DataTimeHelper::getTimestamp() - 10 * 86400);
        vantrel::VantrelSDK::StepData = std::make_shared<vantrel::StepStateData>();
        Configure({});
    }
    void TearDown() override {
        mgr()._reset();
        vantrel::VantrelSDK::withdrawModules() = {};
        vantrel::VantrelSDK::_setWithdrawGuards({});
        vantrel::VantrelSDK::IsInit = false;
        vantrel::VantrelSDK::SetServices({});
        vantrel::VantrelSDK::StepData.reset();
        vantrel::VantrelSDK::ApprenticeData.reset();
        vantrel::RedBagLadder::SetVideos({});
        vantrel::RuntimeData::StepRedBagItemMap.reset();
        vantrel::UserInfo::_reset();
        PackagedPanelFixture::TearDown();
        templates_.Leave();
    }

    // Cash mode with the tier table and day limits 1 and 1, plus `changes`.
    void Configure(const Json& changes, const char* tiers = kTiers) {
        Json config = {{"IsOpenRedBag", 1},
                       {"RedBagTasksConfig", tiers},
                       {"RedBagTakeOutFirstDayCounter", "1,1"}};
        for (const auto& [k, v] : changes.items()) config[k] = v;
        UseConfig(config);
    }

    static StorageMgr::RingStorage& Day() { return StorageMgr::RingStorage::day(); }
    static int TxIndex() { return StorageMgr::Storage::getInt(vantrel::LOCALKEY::RED_TX_INDEX, 0); }
    static int DayCount() { return Day().getValue<int>(vantrel::LOCALKEY::RED_DAY_TX_CT, 0); }

    // Every panel goes, as at a bundle switch; the next opening builds it anew.
    void DropPanels() { mgr().RemoveAllExistingUi(); }

    vantrel::RedBagLadder* Open(Kind kind) {
        mgr().showUI<vantrel::RedBagLadder>(PanelOf(kind));
        StepSeconds(1.f);
        return mgr().getExistUI<vantrel::RedBagLadder>(PanelOf(kind));
    }
    void CloseAll() {
        for (const char* name :
             {"RedBagBalanceNewPanel", "RedBagBalancePanel", "TxOKPanel", "PromptPanel"}) {
            if (mgr().IsOpened(name)) mgr().getExistUI(name)->hide(false);
        }
        StepSeconds(0.6f);
    }

    // `Rst` values of the withdraw reports so far, oldest first.
    std::vector<int> Results() const {
        std::vector<int> rst;
        for (const auto& e : Events())
            if (e["event"] == "pb_gk_hb_res")
                rst.push_back(std::stoi(e["attributes"]["Rst"].get<std::string>()));
        return rst;
    }
    bool PanelOpen(const std::string& name) { return mgr().IsOpened(name); }
    // Closes the success panel; the withdrawal's answer goes out when it has hidden.
    void CloseSuccess() {
        ASSERT_TRUE(PanelOpen("TxOKPanel"));
        mgr().getExistUI("TxOKPanel")->hide(false);
        StepSeconds(0.6f);
    }

    int balance_ = 0;
    int target_ = 0;
    bool videoReady_ = true;
    bool canLoad_ = true;
    bool videoRewarded_ = true;
    bool holdVideos_ = false;
    std::vector<int> videoFroms_;
    std::vector<std::function<void(bool)>> heldVideos_;
    std::vector<std::function<void()>> loads_;
    std::vector<Sent> tx_;
    std::vector<Sent> reserve_;
    TemplateScope templates_;
};

// The same, once per ladder panel.
class LadderKindFixture : public LadderFixture, public testing::WithParamInterface<Kind> {
  protected:
    Kind kind() const { return GetParam(); }
    std::string panelName() const { return PanelOf(GetParam()); }
};

}  // namespace rewards_test
