#pragma once
// The SDK's build-time settings record, packaged as the resource "Vantrel/VaAppConfig": build
// flags, the app's identity, outside services' ids, ad position ids, share texts, review-mode
// panels and the scrambler keys.
// Loaded once on first use; IsDebug may change while running (the remote debug switch).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrel {

// The build's text language.
enum class ELanguage { CN = 1, EN = 2 };

class VaAppConfig {
  public:
    static constexpr std::string_view kResourcePath = "Vantrel/VaAppConfig";

    // The one record, read from the packaged resource on first use. A missing or broken
    // resource logs an error and leaves the defaults below.
    static VaAppConfig& Ins();
    // Replaces the record by the defaults overlaid with `json` (tests, and a reload).
    static void Load(const nlohmann::ordered_json& json);

    std::string CurrentVersion;  // not read
    int CurrentSafeTime = 0;     // yyyyMMdd, end of the store review window
    bool IsDevelop = false;
    bool IsDebug = false;
    // New-user stamp at start, and the game's preload event also starts the new-user flow.
    bool IsWaitLoaded = false;
    // Rewarded videos granted without being shown (cleared at start unless IsDebug).
    bool IsSkipVideoAd = false;
    // Remote (cloud) test build: test ad ids, empty attribution ids, log lines marked.
    bool IsRemoteTestOpt = false;
    std::string TestWxAdAndroidId;
    std::string TestAndRewardAdPosId;
    std::string TestAndNativePosId;
    std::string TestAndSplashPosId;
    std::string TestAndBannerPosId;
    ELanguage Language = ELanguage::CN;
    std::string AppId;
    std::string IOSID;
    int ResPathId = 1;
    std::string Channel;
    int DesignWidth = 720;
    // Outside services' ids, keys and secrets: settings of the build, never written to a log.
    std::string AndStatKey;
    std::string IOSStatKey;
    std::string WxAppId;
    std::string WxAppSecret;
    std::string WxAndGYAppId;
    std::string WxAndGYSecret;
    std::string WxIosGYAppId;
    std::string WxIosGYSecret;
    std::string WxAdAndroidId;
    std::string WxAdIOSId;
    std::string CrashAndroidId;
    std::string CrashAndroidSecret;
    std::string CrashIOSId;
    std::string CrashIOSSecret;
    std::string ShareKitId;
    std::string ShareKitSecret;
    std::string tagForLog = "vantrelSDK___";
    // Ad position ids.
    std::string IosSplashPosId;
    std::string AndSplashPosId;
    std::string IosNativePosId;
    std::string AndNativePosId;
    std::string IosShortNativePosId;
    std::string AndShortNativePosId;
    std::string IosBannerPosId;
    std::string AndBannerPosId;
    std::vector<std::string> AndRewardAdPosId;
    std::vector<std::string> IosRewardAdPosId;
    // Base of the invitation link; the user's code is appended.
    std::string InvitationUrl;
    std::string SInvitationUrl;
    // Scheme and host of the user-agreement ("/xy.html") and privacy ("/ys.html") pages.
    std::string AgreementPageUrl;
    std::string WxShareTitle = "Tamblor：消烦恼，消压力，萌狗陪你度过愉快时光！";
    std::string WxShareImageUrl;
    bool IsUseAllScorePanel = false;
    std::vector<std::string> ScorePanelNames;

    // One-byte keys (low 8 bits used): the text table's scrambler and the default of
    // CommFun::Encypt. Settings of the build, never written to a log.
    int LanguageKey = 0;
    int EncyptKey = 0;

    // The SDK API server: the base address of every request until the configuration names its
    // own (ServerAddr), and the test server of develop builds. Empty means no server: requests
    // fail at once and the SDK goes on with its packaged configuration.
    std::string MainHost;
    std::string MainHostTest;
    // Seconds a request may take before it fails with a time-out; 0 means no limit.
    int HttpTimeout = 10;
    // Shared with the API server: the salt of the request and configuration signatures. Like
    // the identity gateway's secret id and key, never written to a log.
    std::string SignSalt;
    // The identity-check gateway: scheme and host (empty: no gateway, every check fails at
    // once), the secret id of the Authorization header and the key that signs it.
    std::string IdCheckBaseUrl;
    std::string IdCheckSecretId;
    std::string IdCheckSecretKey;
    // The regulator's notice on play time for minors, opened from the identity-check panel.
    std::string RegulatorNoticeUrl;
    // The developer panel's password and the token of its test withdrawal: settings of
    // developer builds, never written to a log or shown in the clear.
    std::string GMPassword;
    std::string TxTestToken;

    // ------------------------------------------------------------ getters
    // The configuration-based ones answer nullopt without a configuration, list or element.
    // Remote test builds log "Warning 注意:云测版本!!" (with the test id an id getter returns).

    const std::string& Chanel() const { return Channel; }
    // TxAD element 0; the test id in remote test builds.
    std::optional<std::string> TxAdId() const;
    // GmAD element 0; the test id in remote test builds.
    std::optional<std::string> GmAdId() const;
    // TxAD elements 1 and 2, GmAD element 1; "" in remote test builds.
    std::optional<std::string> WxGyAppId() const;
    std::optional<std::string> WxGyAppSecret() const;
    std::optional<std::string> GmGyAppId() const;
    std::string WxAdAndId() const;
    // GmSplashID under the ad-mediation network (2), whatever the build; else the test id in
    // remote test builds, else TxSplash.
    std::optional<std::string> SplashPosId() const;
    std::string BannerPosId() const;
    const std::string& NativePosId() const { return AndNativePosId; }
    const std::string& NativeShortPosId() const { return AndShortNativePosId; }
    std::vector<std::string> AndRewardAdIds() const;
    // In review mode the configured download page, otherwise InvitationUrl.
    std::string MyInvitationUrl() const;
    // Base of the agreement pages: the configuration's text "AgreementPageUrl" when it names
    // one, else the build's AgreementPageUrl.
    std::string MyAgreementPageUrl() const;
    const std::string& MyWxShareTitle() const { return WxShareTitle; }
    const std::string& MyWxShareImageUrl() const { return WxShareImageUrl; }
    const std::vector<std::string>& MyScorePanelNames() const { return ScorePanelNames; }

    // The ad module's network (1 direct, 2 mediation), filled in by the ad manager. Unset:
    // the configuration's ADType.
    static inline std::function<int()> AdNetworkType;
    static constexpr std::string_view kRemoteTestWarning = "Warning 注意:云测版本!!";

  private:
    static VaAppConfig FromJson(const nlohmann::ordered_json& json);
};

}  // namespace vantrel
