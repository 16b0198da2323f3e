#pragma once
// The identity-check client against the local fake gateway: the SDK state fixture (pinned wall
// clock, clean store), the gateway's address and placeholder secrets as the build settings, the
// gateway's clock on the device clock, a pinned monotonic clock and the client installed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/WithdrawModules.h"
#include "sdk/panels/VerifiedClient.h"
#include "tests/sdk/core/SdkStateFixture.h"
#include "tests/support/FakeIdGateway.h"

namespace panels_test {

inline constexpr const char* kSecretId = "AKIDtestGatewaySecretId0000000000000000";
inline constexpr const char* kSecretKey = "testGatewaySigningKey000000000000000000";
inline constexpr const char* kCardNo = "11010519491231002X";
inline constexpr const char* kName = "张 三";

class VerifiedFixture : public sdk_test::SdkStateFixture {
  protected:
    void SetUp() override {
        SdkStateFixture::SetUp();
        engine::Device::SetMonotonicOverride(1'000'000);
        gateway_ = std::make_unique<testing_support::FakeIdGateway>(kSecretId, kSecretKey);
        ASSERT_TRUE(gateway_->Started());
        gateway_->SetNow(NowSeconds());
        UseSettings({{"IdCheckBaseUrl", gateway_->BaseUrl()},
                     {"IdCheckSecretId", kSecretId},
                     {"IdCheckSecretKey", kSecretKey}});
        vantrel::VantrelSDK::IsInit = true;
        vantrel::VerifiedClient::Install();
    }
    void TearDown() override {
        gateway_.reset();
        vantrel::VantrelSDK::withdrawModules() = {};
        vantrel::VantrelSDK::IsInit = false;
        engine::Device::SetMonotonicOverride(std::nullopt);
        SdkStateFixture::TearDown();
    }

    vantrel::VerifiedClient& Client() {
        return static_cast<vantrel::VerifiedClient&>(
            *vantrel::VantrelSDK::withdrawModules().verified);
    }

    // Runs one check to its answer (or the wall-clock bound); the answers it received.
    std::vector<vantrel::VerifiedData> Check(const std::string& cardNo = kCardNo,
                                             const std::string& name = kName) {
        std::vector<vantrel::VerifiedData> answers;
        Client().exe(cardNo, name,
                     [&answers](const vantrel::VerifiedData& d) { answers.push_back(d); });
        EXPECT_TRUE(StepUntilReal([&] { return !answers.empty(); }));
        for (int i = 0; i < 10; ++i) Step();  // a second answer would come now
        return answers;
    }

    // No log line and no analytics event holds the person's details or the gateway secrets.
    void ExpectNothingPrivateWritten(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> secrets = {kSecretId, kSecretKey,  kCardNo, "张",
                                            "cardNo",  "%e5%bc%a0", "isok"};
        secrets.insert(secrets.end(), extra.begin(), extra.end());
        for (const std::string& line : LogLines())
            for (const std::string& s : secrets) EXPECT_EQ(line.find(s), std::string::npos) << line;
        for (const auto& event : Events()) {
            const std::string text = event.dump();
            for (const std::string& s : secrets) EXPECT_EQ(text.find(s), std::string::npos) << text;
        }
    }

    std::unique_ptr<testing_support::FakeIdGateway> gateway_;
};

}  // namespace panels_test
