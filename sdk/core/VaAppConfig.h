#pragma once
// The SDK's build-time settings record, packaged as the resource "Vantrel/VaAppConfig": build
// flags, the app's identity, log tag, review-mode panels, share texts and the scrambler keys.
// Loaded once on first use; IsDebug may change while running (the remote debug switch).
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

    int CurrentSafeTime = 0;  // yyyyMMdd, end of the store review window
    bool IsDevelop = false;
    bool IsDebug = false;
    bool IsRemoteTestOpt = false;
    ELanguage Language = ELanguage::CN;
    std::string AppId;
    int ResPathId = 1;
    std::string Channel;
    std::string tagForLog = "vantrelSDK___";
    std::string InvitationUrl;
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
    std::string IdGatewayHost;
    std::string IdGatewaySecretId;
    std::string IdGatewaySecretKey;

    // In review mode the configured download page, otherwise InvitationUrl.
    std::string MyInvitationUrl() const;

  private:
    static VaAppConfig FromJson(const nlohmann::ordered_json& json);
};

}  // namespace vantrel
