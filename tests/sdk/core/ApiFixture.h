#pragma once
// The SDK core against the local fake API server: a clean store and identity record per test,
// the base address pointing at the server, the packaged signing salt shared with it, and
// frame stepping that gives the server's thread real time to answer.
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/device/Device.h"
#include "framework/Storage.h"
#include "sdk/core/Constants.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/ParamMaker.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "tests/sdk/core/SdkCoreFixture.h"
#include "tests/support/FakeApiServer.h"

namespace sdk_test {

class ApiFixture : public SdkCoreFixture {
  protected:
    void SetUp() override {
        SdkCoreFixture::SetUp();
        StorageMgr::Storage::removeAll();
        vantrel::UserInfo::_reset();
        vantrel::EventMgr::ins().destory();
        vantrel::VantrelSDK::GameVersion = "1.0.0";
        vantrel::VantrelSDK::IsNewUser = false;
        vantrel::ParamMaker::AdNetworkName = nullptr;
        vantrel::ParamMaker::AnonymousAdId = nullptr;
        server_ =
            std::make_unique<testing_support::FakeApiServer>(vantrel::VaAppConfig::Ins().SignSalt);
        ASSERT_TRUE(server_->Started());
        vantrel::Constants::set_MainHost(server_->BaseUrl());
    }
    void TearDown() override {
        // The server first: it releases replies that were told never to come.
        server_.reset();
        vantrel::Constants::set_MainHost("");
        vantrel::UserInfo::_reset();
        vantrel::EventMgr::ins().destory();
        vantrel::ParamMaker::AdNetworkName = nullptr;
        vantrel::ParamMaker::AnonymousAdId = nullptr;
        engine::Device::SetClockOverride(std::nullopt);
        engine::Device::SetMonotonicOverride(std::nullopt);
        StorageMgr::Storage::removeAll();
        SdkCoreFixture::TearDown();
    }

    // Steps frames until `done` holds or `seconds` of wall time pass; true when it held.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 10) {
        return StepUntilReal(done, seconds);
    }
    // A few more frames, for a callback that must not come a second time.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::unique_ptr<testing_support::FakeApiServer> server_;
};

}  // namespace sdk_test
