/*
 * Keeps one configuration object filled in layers and drives a fetch from request to finish.
 * execLocal gives it the packaged and cached values; exe then sends the request, and control
 * passes through onResp and handleResp to answer, which either calls exe again or goes on to
 * onUpdate and the waiting callback. handleResp leaves the signature and the sbsh value in members
 * that onUpdate reads, so both belong to the reply in hand. The request counter is never set back,
 * so later fetches draw on the same budget. When no reply is accepted the fetch still ends, with
 * the layers already in place.
 */
#include "sdk/core/AcquireConfig.h"

#include <limits>

#include "engine/text/Numbers.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/CommHttpCom.h"
#include "sdk/core/Constants.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/LoadMgr.h"
#include "sdk/core/Report.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

using Json = nlohmann::ordered_json;

// Why a reply member could not be read; becomes the text of error 10002.
struct ReadFailure {
    std::string reason;
};

// An int member: an integer or a decimal-integer text; a missing or null member reads 0.
int IntMember(const Json& object, std::string_view name) {
    // Absent and null count as 0, so a reply without "result" passes as successful; only a present
    // value of the wrong kind throws.
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return 0;
    if (it->is_number_integer()) {
        const auto n = it->get<std::int64_t>();
        // The range is tested in 64 bits before the cast, so 3000000000 throws instead of turning
        // into a negative int.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return static_cast<int>(n);
        throw ReadFailure{std::string(name) + " is out of the int range"};
    }
    int n = 0;
    // A text such as "12" is accepted here. A float such as 1.0 or a boolean reaches the throw,
    // since is_number_integer is false for both.
    if (it->is_string() && engine::TryParseInt(it->get_ref<const std::string&>(), n)) return n;
    throw ReadFailure{std::string(name) + " is not a whole number"};
}

// A scalar member's text form as the server signs it: numbers in decimal, texts as they are,
// booleans as True and False; nullopt for a missing member, a null, an array or an object.
std::optional<std::string> SignedText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return std::string(v.get<bool>() ? "True" : "False");
    // Tested before is_number_integer, which is true for unsigned values too; a number above the
    // int64 range would otherwise come out negative and spoil the signature.
    if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
    if (v.is_number_integer()) return engine::FormatInt(v.get<std::int64_t>());
    if (v.is_number_float()) return engine::FormatDouble(v.get<double>());
    return std::nullopt;
}

bool IsNonEmptyText(const Json& object, std::string_view name) {
    // The type test has to come before get_ref, which throws on a value that is not a string.
    auto it = object.find(name);
    return it != object.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

}  // namespace

// ---------------------------------------------------------------- request address

ParamMap AcquireConfigMakeUrl::makeParam() {
    ParamMap param;
    param["appid"] = Constants::AppID();
    param["chanel"] = VaAppConfig::Ins().Channel;
    std::string forced = StorageMgr::Storage::getString("ForcedVersion", "");
    param["version"] = forced.empty() ? VantrelSDK::GameVersion : forced;
    param["dzp_act_id"] = "33";
    param["id"] = UserInfo::ins().userID();
    param["msg_id"] = engine::FormatInt(CommFun::nextSid());
    return param;
}

std::string AcquireConfigMakeUrl::exe() {
    // Read anew for each request, so a host taken by onUpdateMainHost applies from the next
    // request on. The path brings its own slash; a base ending in one would give "//regist".
    const std::string base =
        VaAppConfig::Ins().IsDevelop ? Constants::MainHostTest() : Constants::MainHost();
    ParamMap param = makeParam();
    return base + "/regist?" + ParamMaker::make(param).urlParam;
}

// ---------------------------------------------------------------- fetcher

AcquireConfig::AcquireConfig() {
    auto config = std::make_unique<ConfigData>();
    // Taken before the move, which leaves the local pointer null.
    _config = config.get();
    VantrelSDK::_setConfig(std::move(config));
}

AcquireConfig::~AcquireConfig() {
    // A configuration that someone else has set in the meantime is left alone. The pointer is only
    // compared here, not followed.
    if (_config && VantrelSDK::Config() == _config) VantrelSDK::_setConfig(nullptr);
}

ConfigData* AcquireConfig::Config() const {
    // Gives null also when the SDK holds a configuration other than this fetcher's, so the methods
    // below skip their writes instead of changing a foreign object.
    ConfigData* config = VantrelSDK::Config();
    return config == _config ? config : nullptr;
}

// A null argument clears both sides, after which IsReady is false.
void AcquireConfig::set_Config(std::unique_ptr<ConfigData> config) {
    _config = config.get();
    VantrelSDK::_setConfig(std::move(config));
}

void AcquireConfig::ReportInterval(std::string_view eventKey) const {
    vantrel::Report* report = VantrelSDK::Report();
    // Without a Report the event is dropped, not kept for later.
    if (!report) return;
    report->SubmitEvent(eventKey, "Interval",
                        DataTimeHelper::getTimestamp() - VantrelSDK::StartTimeStamp);
}

void AcquireConfig::execLocal() {
    // The order matters: fillCacheConfig ends by reading ServerAddr for the base address, which
    // must happen after both layers have been handed over.
    fillNativeConfig();
    fillCacheConfig();
}

// Unpacks two levels: the packaged file is a JSON object whose "data" member is Base64 text, and
// that text decodes to the JSON object passed to SetLocal. Each failing step leaves its reason in
// one string, reported once at the end. A missing, null or empty "data" is no error and leaves the
// local layer unset.
void AcquireConfig::fillNativeConfig() {
    CommFun::Log("填充本地配置!");
    ConfigData* config = Config();
    if (!config) return;
    std::string failure;
    std::optional<std::string> text = LoadMgr::ins().loadJson(kNativeConfigPath);
    if (!text) {
        failure = "no packaged resource " + std::string(kNativeConfigPath);
    } else if (std::optional<Json> file = LoadMgr::ParseJsonObject(*text, failure)) {
        auto member = file->find("data");
        std::optional<std::string> data;
        if (member != file->end() && !member->is_null()) {
            data = SignedText(*member);
            if (!data) failure = "data is not a text";
        }
        if (data && !data->empty()) {
            const std::string decoded = CommFun::Base64Decode(*data);
            if (std::optional<Json> payload = LoadMgr::ParseJsonObject(decoded, failure))
                config->SetLocal(*payload);
        }
    }
    if (!failure.empty()) CommFun::OnError(kParseError, "解析本地配置错误!" + failure);
}

void AcquireConfig::fillCacheConfig() {
    ConfigData* config = Config();
    if (!config) return;
    if (StorageMgr::JsonObject cached = StorageMgr::Storage::getObject(CONFIG_CACEH)) {
        CommFun::Log("取上次缓存配置!");
        // A copy, so that the erase below does not alter the object that storage handed out.
        Json record = *cached;
        // A notice is shown once, from the answer that brought it.
        record.erase("NotifyMsg");
        config->SetLastCache(record);
    } else if (std::string text = StorageMgr::Storage::getString(CONFIG_CACEH, ""); !text.empty()) {
        // Something is stored but it gave no object. It is parsed only to learn the reason for the
        // error report; nothing from it enters the configuration.
        std::string failure;
        if (!LoadMgr::ParseJsonObject(text, failure)) {
            CommFun::OnError(kParseError, "解析缓存配置错误!" + failure);
            if (vantrel::Report* report = VantrelSDK::Report())
                report->SubmitEvent("pb_parsecfg_err", "ErrMsg", failure);
        }
    }
    if (VaAppConfig::Ins().IsDevelop)
        config->ManuallySetConf("ServerAddr", Constants::MainHostTest());
    // Has to follow the develop override above, since it reads the ServerAddr that the override
    // sets.
    onUpdateMainHost(config->ServerAddr());
}

void AcquireConfig::exe() {
    // One request at a time: a second call returns at once, and the reply under way also serves
    // the callback set by then.
    if (_isRequesting) {
        CommFun::Log("【配置拉取中,请稍后.....】");
        return;
    }
    _isRequesting = true;
    ReportInterval("pb_dl_qd_getcfg_start");
    const std::string url = AcquireConfigMakeUrl::exe();
    CommFun::Log("【拉取配置请求】" + url);
    CommHttpCom* http = CommHttpCom::ins();
    // Counted before the transport is checked, so a missing transport uses up the budget too. That
    // is what ends the recursion between exe and answer in that case.
    ++_tryCounter;
    if (!http) {
        // Without a transport the request fails like a dead network.
        _isRequesting = false;
        // The flag is cleared before this call because a retry inside answer calls exe, which
        // would return at once while it is set.
        answer(std::nullopt, std::string("通信错误。") + "no transport");
        return;
    }
    // Only a weak reference to _life is captured; a shared one would keep it alive, and the expiry
    // test that guards the use of this would never fire.
    http->get(url, [this, life = std::weak_ptr<int>(_life)](std::optional<std::string> err,
                                                            std::optional<Json> resp) {
        if (life.expired()) return;
        onResp(std::move(err), std::move(resp));
    });
}

void AcquireConfig::onResp(std::optional<std::string> err, std::optional<Json> resp) {
    _isRequesting = false;
    if (err || !resp) {
        const std::string text = err.value_or("no reply");
        CommFun::Log("通信错误。" + text);
        answer(std::nullopt, "通信错误。" + text);
        return;
    }
    handleResp(*resp);
}

std::string AcquireConfig::RedactedText(const Json& reply) {
    // Works on a copy, since the caller goes on to read the real reply. The key is masked at the
    // top level and inside "config", and only where present, so the log still tells whether it was
    // sent.
    Json shown = reply;
    if (shown.is_object()) {
        if (shown.contains("sb")) shown["sb"] = kRedacted;
        auto config = shown.find("config");
        if (config != shown.end() && config->is_object() && config->contains("sb"))
            (*config)["sb"] = kRedacted;
    }
    // By default dump throws on invalid UTF-8; the replace handler keeps a badly encoded reply
    // from turning a log line into an exception.
    return shown.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

void AcquireConfig::handleResp(const Json& data) {
    std::optional<Json> config;
    try {
        CommFun::Log("【拉取配置回应】" + CommHttpCom::ReplyExcerpt(RedactedText(data)));
        // Reset first, so a reply that fails before its own sbsh is read does not inherit the
        // value of the one before.
        _sbsh = 0;
        if (!data.is_object()) throw ReadFailure{"the reply is not an object"};
        const int result = IntMember(data, "result");
        _sbsh = IntMember(data, "sbsh");
        if (result != 0) {
            CommFun::Log("请求出错。");
            answer(std::nullopt, std::string("请求出错。"));
            return;
        }
        // Every successful reply sets the server clock, also one whose configuration is refused
        // below; a reply without a time leaves the clock as it was.
        if (data.contains("servertime"))
            DataTimeHelper::set_ServerTime(IntMember(data, "servertime"));
        // A missing or non-text signature becomes empty, which onUpdate refuses.
        auto sign = data.find("s");
        _remoteSign = sign != data.end() && sign->is_string() ? sign->get<std::string>() : "";
        auto member = data.find("config");
        // Without a "config" member the optional stays empty, and answer treats that like a failed
        // request and retries.
        if (member != data.end() && !member->is_null()) {
            if (!member->is_object()) throw ReadFailure{"config is not an object"};
            config = *member;
        }
    } catch (const ReadFailure& failure) {
        CommFun::OnError(kParseError, "解析远程配置错误!" + failure.reason);
        // No message is passed because the failure has just been reported; answer still retries,
        // as there is no data.
        answer(std::nullopt, std::nullopt);
        return;
    }
    answer(std::move(config), std::nullopt);
}

void AcquireConfig::answer(std::optional<Json> data, std::optional<std::string> errMsg) {
    // With a budget of 4, failures after requests 1, 2 and 3 send another one, and a failure after
    // the fourth falls through. A wrong signature is not retried, because it is found only later,
    // in onUpdate.
    if ((!data || errMsg) && _tryCounter < kRequestBudget) {
        CommFun::Log("重试请求配置!");
        exe();
        return;
    }
    if (errMsg && !errMsg->empty()) CommFun::OnError(kLoadError, "加载配置错误 : " + *errMsg);
    // Called without data as well, since onUpdate also applies the review window and announces the
    // end of the fetch.
    onUpdate(data);
    if (onComplete) {
        // Taken first: the callback may ask for the next fetch and set a new one.
        OnComplete done = std::move(onComplete);
        onComplete = nullptr;
        // With the configuration gone, the callback is dropped without being called.
        if (ConfigData* config = Config()) done(*config);
    }
}

void AcquireConfig::onUpdate(const std::optional<Json>& data) {
    CommFun::Log("更新配置!!!!");
    ReportInterval("pb_fill_cfg_update");
    ConfigData* config = Config();
    bool taken = false;
    if (data && data->is_object() && config) {
        ParamMap param;
        // The signature covers the scalar members only; nulls, arrays and objects are left out, so
        // changes in them do not affect the check.
        for (const auto& [key, value] : data->items()) {
            if (std::optional<std::string> text = SignedText(value)) param[key] = *text;
        }
        const std::string sign = ParamMaker::makeVerifyString(param);
        // An empty signature is refused before the comparison, so an unsigned reply cannot match
        // by chance.
        if (!_remoteSign.empty() && _remoteSign == sign) {
            // ServerAddr tells a full configuration from a partial one; only a full one replaces
            // the remote layer and the cache.
            if (IsNonEmptyText(*data, "ServerAddr")) {
                CommFun::Log("签名正确,更新远端配置,更新缓存配置!");
                config->SetRemote(*data);
                CommFun::Log("更新网络配置!");
                StorageMgr::Storage::setObject(CONFIG_CACEH, std::make_shared<Json>(*data));
                onUpdateMainHost(config->ServerAddr());
                // sbsh came in the outer reply and counts only once the configuration beside it
                // has been accepted.
                if (_sbsh == 1) inGetConfigOpenScoreModel();
                taken = true;
            } else {
                CommFun::Log("更新版本信息!");
                // From a partial reply only these version keys are taken, looked up exactly as
                // spelled here. taken stays false, so the review window below still applies.
                for (std::string_view key : {"CfgVersion", "iosHeadVersion", "andHeadVerion"}) {
                    if (IsNonEmptyText(*data, key)) config->ManuallySetConf(key, data->at(key));
                }
            }
        } else {
            CommFun::OnError(kSignError, "签名有问题");
        }
    }
    // Reached after a failed fetch, a refused signature or a partial reply. On the AppStore
    // channel, review mode then goes on while the current time is before CurrentSafeTime.
    if (!taken && config) {
        const VaAppConfig& settings = VaAppConfig::Ins();
        if (settings.Channel == "AppStore" &&
            DataTimeHelper::CurrentTime() < settings.CurrentSafeTime) {
            inGetConfigOpenScoreModel();
        }
    }
    if (config && VaAppConfig::Ins().IsDevelop)
        config->ManuallySetConf("ServerAddr", Constants::MainHostTest());
    ReportInterval("pb_net_cfg_end");
    // Sent on every outcome, even without a configuration, so listeners learn that the fetch is
    // over and not that it succeeded.
    VantrelSDK::OnConfigUpdate();
}

void AcquireConfig::onUpdateMainHost(const std::optional<std::string>& host) {
    if (host && !host->empty()) Constants::set_MainHost(*host);
}

void AcquireConfig::openScoreModel() {
    // No method of this class takes the two values back, so a later reply without the flag does
    // not itself end the mode.
    ConfigData* config = Config();
    if (!config) return;
    config->ManuallySetConf("IsOpenRedBag", 0);
    config->ManuallySetConf("isScoreModel", 1);
}

}  // namespace vantrel
