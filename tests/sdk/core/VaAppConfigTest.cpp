// The build settings' getters that combine the record with the configuration.
#include <gtest/gtest.h>

#include "sdk/core/VaAppConfig.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using vantrel::VaAppConfig;

// Runs the getters on the shared SDK fixture: UseSettings sets values of the record, UseConfig
// sets the configuration, and the static AdNetworkType hook decides which network's ids are read.
class VaAppConfigTest : public sdk_test::SdkCoreFixture {
  protected:
    void TearDown() override {
        // The hook is static, so a lambda left in it would steer the getters in later tests of the
        // same process.
        VaAppConfig::AdNetworkType = nullptr;
        SdkCoreFixture::TearDown();
    }
};

TEST_F(VaAppConfigTest, AdIdsComeFromTheConfigurationOrTheTestBuild) {
    const VaAppConfig& s = VaAppConfig::Ins();
    EXPECT_EQ(s.TxAdId(), std::nullopt);
    EXPECT_EQ(s.WxGyAppSecret(), std::nullopt);
    // Each ad list is split at its comma: "tx-app,tx-gy" gives TxAdId the first part and WxGyAppId
    // the second. WxGyAppSecret gets nothing from it and stays nullopt.
    UseConfig({{"TxAD", "tx-app,tx-gy"},
               {"GmAD", "gm-app,gm-gy"},
               {"TxSplash", "tx-splash"},
               {"GmSplashID", "gm-splash"}});
    EXPECT_EQ(s.TxAdId(), "tx-app");
    EXPECT_EQ(s.WxGyAppId(), "tx-gy");
    EXPECT_EQ(s.WxGyAppSecret(), std::nullopt);
    EXPECT_EQ(s.GmGyAppId(), "gm-gy");
    EXPECT_EQ(s.SplashPosId(), "tx-splash");
    // No banner entry is configured, so the getter falls back to the record's own id.
    EXPECT_EQ(s.BannerPosId(), s.AndBannerPosId);

    UseSettings({{"IsRemoteTestOpt", true}});
    const VaAppConfig& t = VaAppConfig::Ins();
    EXPECT_EQ(t.TxAdId(), t.TestWxAdAndroidId);
    // With the remote-test flag this is an empty string, which counts as a value, unlike the
    // nullopt expected without flag and configuration.
    EXPECT_EQ(t.WxGyAppId(), "");
    EXPECT_EQ(t.SplashPosId(), t.TestAndSplashPosId);
    EXPECT_EQ(t.BannerPosId(), t.TestAndBannerPosId);
    EXPECT_TRUE(Logged("Warning 注意:云测版本!! " + t.TestWxAdAndroidId));
    // The mediation network ignores the remote-test flag.
    VaAppConfig::AdNetworkType = [] { return 2; };
    EXPECT_EQ(t.SplashPosId(), "gm-splash");
}

TEST_F(VaAppConfigTest, NoTestBuildAndNoConfigurationGivesNoTxId) {
    UseSettings({{"IsRemoteTestOpt", false}});
    ASSERT_FALSE(VaAppConfig::Ins().IsRemoteTestOpt);
    EXPECT_EQ(VaAppConfig::Ins().TxAdId(), std::nullopt);
    EXPECT_EQ(VaAppConfig::Ins().WxGyAppId(), std::nullopt);
    // A configuration without the ad list gives none either.
    UseConfig({{"GmAD", "gm-app,gm-gy"}});
    EXPECT_EQ(VaAppConfig::Ins().TxAdId(), std::nullopt);
    EXPECT_FALSE(Logged("云测版本"));
}

TEST_F(VaAppConfigTest, TheTestBuildGivesItsTxIdWithoutAConfiguration) {
    UseSettings({{"IsRemoteTestOpt", true}});
    EXPECT_EQ(VaAppConfig::Ins().TxAdId(), VaAppConfig::Ins().TestWxAdAndroidId);
}

TEST_F(VaAppConfigTest, ReviewModeInvitesToTheDownloadPage) {
    // With isScoreModel 1 the getter returns DownLoadJumpUrl. With 0 the same configured page is
    // ignored and the record's InvitationUrl is used.
    UseConfig({{"isScoreModel", 1}, {"IsOpenRedBag", 0}, {"DownLoadJumpUrl", "https://dl/page"}});
    EXPECT_EQ(VaAppConfig::Ins().MyInvitationUrl(), "https://dl/page");
    UseConfig({{"isScoreModel", 0}, {"DownLoadJumpUrl", "https://dl/page"}});
    EXPECT_EQ(VaAppConfig::Ins().MyInvitationUrl(), VaAppConfig::Ins().InvitationUrl);
}

TEST_F(VaAppConfigTest, PackagedSettingsHoldEveryServiceId) {
    const VaAppConfig& s = VaAppConfig::Ins();
    for (const std::string* field :
         {&s.AndStatKey, &s.WxAppId, &s.WxAppSecret, &s.ShareKitId, &s.ShareKitSecret,
          &s.CrashAndroidId, &s.AndBannerPosId, &s.TestWxAdAndroidId, &s.InvitationUrl})
        EXPECT_FALSE(field->empty());
    EXPECT_EQ(s.DesignWidth, 720);
    EXPECT_FALSE(s.AndRewardAdIds().empty());
}

}  // namespace
