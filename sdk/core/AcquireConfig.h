#pragma once
// The SDK's configuration fetcher: fills the packaged and cached layers of the configuration
// at start-up, asks the API server ("regist") with at most four requests per run in total,
// checks the answer's signature, caches an accepted answer for the next run and switches
// review mode on when the answer or the store's review window calls for it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/core/ConfigData.h"
#include "sdk/core/ParamMaker.h"

namespace vantrel {

// The address of the configuration request.
class AcquireConfigMakeUrl {
  public:
    // The test server in develop builds, else the API server, then "/regist?" and the signed
    // query of makeParam plus the common parameters.
    static std::string exe();
    // appid, chanel, version (the stored "ForcedVersion" when set), dzp_act_id "33", id (the
    // user id) and msg_id.
    static ParamMap makeParam();
};

class AcquireConfig {
  public:
    using Json = nlohmann::ordered_json;
    using OnComplete = std::function<void(ConfigData&)>;

    static constexpr std::string_view kNativeConfigPath = "Vantrel/Config/AndroidConfig";
    // Stored key of the last accepted configuration (spelling as the stores know it).
    static constexpr std::string_view CONFIG_CACEH = "VT_CONFIG_CACEH";
    // Requests per run, the start-up request and every re-fetch together.
    static constexpr int kRequestBudget = 4;
    static constexpr int kSignError = 10000;
    static constexpr int kLoadError = 10001;
    static constexpr int kParseError = 10002;
    // Written in log lines in place of the configuration's signing key.
    static constexpr std::string_view kRedacted = "***";

    // Creates the configuration and makes it the SDK's (VantrelSDK::Config).
    AcquireConfig();
    // Removes the configuration from the SDK when it is still this fetcher's.
    ~AcquireConfig();
    AcquireConfig(const AcquireConfig&) = delete;
    AcquireConfig& operator=(const AcquireConfig&) = delete;

    // The SDK's configuration; null once removed.
    ConfigData* Config() const;
    void set_Config(std::unique_ptr<ConfigData> config);
    bool IsReady() const { return Config() != nullptr; }

    // Fills the packaged default and the cached answer, then points the base address at the
    // configured ServerAddr.
    void execLocal();
    void init() { exe(); }
    // Sends "regist" unless a request is in flight (that one completes the fetch).
    void exe();
    // Transport callback of the request.
    void onResp(std::optional<std::string> err, std::optional<Json> resp);
    // Reads a reply object: result, sbsh, servertime, the signature `s` and `config`.
    void handleResp(const Json& data);
    // Retries at once while the budget lasts, else finishes the fetch with what it has.
    void answer(std::optional<Json> data, std::optional<std::string> errMsg);
    // Checks and takes the configuration, then ends the fetch (VantrelSDK::OnConfigUpdate).
    void onUpdate(const std::optional<Json>& data);
    // A present, non-empty host becomes Constants::MainHost.
    static void onUpdateMainHost(const std::optional<std::string>& host);

    // Review mode: IsOpenRedBag 0 and isScoreModel 1 in the manual layer.
    void inGetConfigOpenScoreModel() { openScoreModel(); }
    void openScoreModel();

    // The reply as a log text, the configuration's signing key `sb` replaced by kRedacted.
    static std::string RedactedText(const Json& reply);

    // Called once with the configuration after the next fetch ends, then dropped.
    OnComplete onComplete;

    bool isRequesting() const { return _isRequesting; }
    int tryCounter() const { return _tryCounter; }
    int sbsh() const { return _sbsh; }

  private:
    void fillNativeConfig();
    void fillCacheConfig();
    void ReportInterval(std::string_view eventKey) const;

    ConfigData* _config = nullptr;  // identity only; VantrelSDK owns it
    std::string _remoteSign;
    bool _isRequesting = false;
    int _tryCounter = 0;
    int _sbsh = 0;
    // Replies that arrive after the fetcher is gone are dropped.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace vantrel
