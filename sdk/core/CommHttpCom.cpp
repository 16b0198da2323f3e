#include "sdk/core/CommHttpCom.h"

#include <exception>
#include <utility>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/TaskQueue.h"
#include "engine/net/HttpOperation.h"
#include "engine/text/Redact.h"
#include "engine/text/Strings.h"
#include "engine/text/Url.h"
#include "engine/text/Utf.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/Constants.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Report.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

// Completions that do not come from a reply are delivered from the frame loop, never from
// inside get/post or a destroy pass.
void Later(std::function<void()> task) {
    engine::TaskQueue::Named(CommHttpCom::kQueueName).Post(std::move(task));
}

void CallSafely(const CommHttpCom::Callback& cb, std::optional<std::string> err,
                std::optional<CommHttpCom::Json> rsp) {
    if (!cb) return;
    try {
        cb(std::move(err), std::move(rsp));
    } catch (const std::exception& e) {
        CommFun::LogErr(std::string("CommHttpCom: a request callback failed: ") + e.what());
    } catch (...) {
        CommFun::LogErr("CommHttpCom: a request callback failed");
    }
}

void FailLater(CommHttpCom::Callback cb, std::string err) {
    if (!cb) return;
    Later([cb = std::move(cb), err = std::move(err)] { CallSafely(cb, err, std::nullopt); });
}

// "scheme://host[:port]" in lower case, the scheme's default port dropped; "" when the address
// has no scheme and host.
std::string Origin(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) return "";
    const std::string scheme = engine::ToLowerAscii(url.substr(0, schemeEnd));
    std::string_view rest = url.substr(schemeEnd + 3);
    std::string authority(rest.substr(0, rest.find_first_of("/?#")));
    // A user part could dress another host up as ours.
    if (authority.empty() || authority.find('@') != std::string::npos) return "";
    authority = engine::ToLowerAscii(authority);
    if (scheme == "http" && engine::EndsWith(authority, ":80"))
        authority.resize(authority.size() - 3);
    if (scheme == "https" && engine::EndsWith(authority, ":443"))
        authority.resize(authority.size() - 4);
    return scheme + "://" + authority;
}

bool IsHttpAddress(std::string_view url) {
    const std::string origin = Origin(url);
    return engine::StartsWith(origin, "http://") || engine::StartsWith(origin, "https://");
}

std::string CutUrl(std::string_view url) {
    if (engine::Utf16Length(url) <= CommHttpCom::kReportUrlMaxLength) return std::string(url);
    return engine::Utf16Substr(url, 0, CommHttpCom::kReportUrlMaxLength);
}

// Addresses are logged and reported without their query: the API server's carries device
// ids, and the identity check's a person's name and identity number.
std::string ShownUrl(std::string_view url) {
    return CutUrl(engine::UrlWithoutQuery(url));
}

}  // namespace

// The callback of one request, travelling in its routine: if the routine ends without a
// reply (stopped, its component destroyed or deactivated), the callback still runs once,
// with an error.
class CommHttpCom::PendingCall {
  public:
    PendingCall(std::string url, Callback cb) : url_(std::move(url)), cb_(std::move(cb)) {}
    PendingCall(PendingCall&& o) noexcept
        : url_(std::move(o.url_)), cb_(std::exchange(o.cb_, nullptr)) {}
    PendingCall(const PendingCall&) = delete;
    PendingCall& operator=(const PendingCall&) = delete;
    PendingCall& operator=(PendingCall&&) = delete;
    ~PendingCall() {
        if (cb_) FailLater(std::move(cb_), "request cancelled (" + ShownUrl(url_) + ")");
    }

    const std::string& url() const { return url_; }
    Callback take() { return std::exchange(cb_, nullptr); }

  private:
    std::string url_;
    Callback cb_;
};

CommHttpCom::CommHttpCom() : timeout(VaAppConfig::Ins().HttpTimeout) {}

CommHttpCom* CommHttpCom::ins() {
    if (CommHttpCom* cached = com.get()) return cached;
    // The SDK root adds the transport to itself when it is created.
    CommHttpCom* transport = engine::FindObjectOfType<CommHttpCom>();
    if (!transport) {
        engine::GameObject* host = engine::GameObject::Create(std::string(kObjectName));
        // Scene loads must not cancel requests in flight.
        engine::GameObject::DontDestroyOnLoad(host);
        transport = host->AddComponent<CommHttpCom>();
    }
    com = transport;
    return transport;
}

engine::Coroutine CommHttpCom::get(std::string_view url, Callback cb, const TextMap& headers) {
    engine::HttpRequest request;
    request.method = "GET";
    request.url = std::string(url);
    for (const auto& [name, value] : headers) request.headers.emplace_back(name, value);
    return start(std::move(request), std::move(cb));
}

engine::Coroutine CommHttpCom::post(std::string_view url, const TextMap& bodys, Callback cb,
                                    const TextMap& headers) {
    engine::HttpRequest request;
    request.method = "POST";
    request.url = std::string(url);
    for (const auto& [name, value] : bodys) request.form.emplace_back(name, value);
    for (const auto& [name, value] : headers) request.headers.emplace_back(name, value);
    return start(std::move(request), std::move(cb));
}

void CommHttpCom::stop(engine::Coroutine task) {
    if (task) StopCoroutine(task);
}

engine::Coroutine CommHttpCom::start(engine::HttpRequest request, Callback cb) {
    if (!IsHttpAddress(request.url)) {
        // No server configured (an empty base address) must not reach the network layer,
        // which would take the path for a host name.
        FailLater(std::move(cb), "no server address: " + ShownUrl(request.url));
        return {};
    }
    request.timeoutSeconds = timeout > 0 ? timeout : 0;
    std::string url = request.url;
    // An inactive component cannot run the routine; its frame then goes at once and the
    // pending call reports the cancellation.
    return StartCoroutine(run(PendingCall(std::move(url), std::move(cb)), std::move(request)));
}

engine::Routine CommHttpCom::run(PendingCall call, engine::HttpRequest request) {
    engine::HttpResult result = co_await engine::HttpOperation(std::move(request));
    const Callback cb = call.take();
    if (result.ok) {
        onRsp(call.url(), cb, std::nullopt, std::move(result.body));
    } else {
        onRsp(call.url(), cb, std::move(result.error), std::nullopt);
    }
}

void CommHttpCom::onRsp(std::string_view url, const Callback& cb, std::optional<std::string> err,
                        std::optional<std::string> rsp) {
    if (err || !rsp) {
        CallSafely(cb, std::move(err), std::nullopt);
        return;
    }
    std::string failure;
    bool delivered = false;
    try {
        Json object = Json::parse(*rsp, nullptr, /*allow_exceptions=*/false);
        if (object.is_discarded()) {
            failure = "the reply is not JSON";
        } else if (!object.is_object()) {
            failure = "the reply is not a JSON object";
        } else {
            if (auto it = object.find("sdsc"); it != object.end()) {
                if (IsApiServerAddress(url)) {
                    EventParam param;
                    param.p1 = Json(*it);
                    EventMgr::ins().send(EVENT_KEY::SAFE_CTRL, param);
                    object.erase("sdsc");
                } else {
                    CommFun::LogErr(
                        "CommHttpCom: remote command ignored, the reply is not from "
                        "the API server: " +
                        ShownUrl(url));
                }
            }
            // Set first: a callback that fails on a good reply is reported, not called again.
            delivered = true;
            if (cb) cb(std::nullopt, std::move(object));
        }
    } catch (const std::exception& e) {
        failure = e.what();
        if (failure.empty()) failure = "unknown failure";
    } catch (...) {
        failure = "unknown failure";
    }
    if (failure.empty()) return;

    const std::string shown = ReplyExcerpt(*rsp);
    if (!delivered)
        CallSafely(cb, "http error ! msg:" + shown + "\nError:" + failure, std::nullopt);
    CommFun::OnError(kErrorCode, shown + " | " + failure);
    if (vantrel::Report* report = VantrelSDK::Report()) {
        report->SubmitEvent(kHttpErrReport, "ErrMsg", shown + "|" + failure, "url", ShownUrl(url));
    }
}

std::string CommHttpCom::ReplyExcerpt(std::string_view reply) {
    return engine::Excerpt(reply, kReplyExcerptBytes);
}

bool CommHttpCom::IsApiServerAddress(std::string_view url) {
    const std::string origin = Origin(url);
    if (origin.empty()) return false;
    if (origin == Origin(Constants::MainHost())) return true;
    return VaAppConfig::Ins().IsDevelop && origin == Origin(Constants::MainHostTest());
}

}  // namespace vantrel
