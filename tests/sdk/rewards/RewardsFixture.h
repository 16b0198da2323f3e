#pragma once
// The cash-reward modules against the local fake API server: a fresh balance module installed
// into the SDK root's hooks, a clean store, "syn" answered, and the SDK's random source seeded.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/store/Settings.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Tools.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/rewards/RedBag.h"
#include "tests/sdk/core/SyncFixture.h"

namespace rewards_test {

class RewardsFixture : public sdk_test::SyncFixture {
  protected:
    void SetUp() override {
        SyncFixture::SetUp();
        engine::Settings::Shared().DeleteAll();
        StorageMgr::Storage::_localStorages.clear();
        StorageMgr::RingStorage::_rs.clear();
        vantrel::VantrelSDK::SetServices({});
        vantrel::RedBag::_reset();
        vantrel::RedBag::Install();
        vantrel::Tools::r().Seed(20240601);
        server_->AnswerJson("syn", Json{{"result", 0}});
    }
    void TearDown() override {
        vantrel::VantrelSDK::SetServices({});
        vantrel::SyncMakeUrl::RedBagBalance = nullptr;
        vantrel::RedBag::_reset();
        StorageMgr::RingStorage::_rs.clear();
        SyncFixture::TearDown();
    }

    // Counts UPDATE_RED_BALANCE from now on.
    void CountAnnouncements() {
        vantrel::EventMgr::ins().register_(
            vantrel::EVENT_KEY::UPDATE_RED_BALANCE,
            vantrel::EventHandler([this](const vantrel::EventParam*) { ++announced_; }));
    }

    // The balances pushed with "syn" so far (after waiting for `n`), sorted: pushes travel
    // on parallel connections and may arrive in any order.
    std::vector<std::string> PushedBalances(std::size_t n) {
        WaitForRequests("syn", n);
        std::vector<std::string> balances;
        for (const auto& r : server_->Requests("syn")) balances.push_back(r.Form("balance"));
        std::sort(balances.begin(), balances.end());
        return balances;
    }

    static vantrel::RedBag& Bag() { return vantrel::RedBag::ins(); }
    static constexpr const char* kBands = "1000;88;20;600;3600;50,5,10;300,2,5;800,1,2";

    int announced_ = 0;
};

}  // namespace rewards_test
