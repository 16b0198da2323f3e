#include "sdk/panels/VerifiedClient.h"

#include <utility>

#include "engine/text/Numbers.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/CommHttpCom.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/VerifiedMakeUrl.h"

namespace vantrel {

namespace {

VerifiedData Failure(std::string_view why) {
    VerifiedData data;
    data.err = std::string(why);
    return data;
}

// "error_code" as a whole number; nullopt when absent or of any other form ("abc", 1.5, "").
std::optional<int> ErrorCode(const VerifiedClient::Json& answer) {
    auto it = answer.find("error_code");
    if (it == answer.end()) return std::nullopt;
    int code = 0;
    // Through the text, so a number beyond int fails instead of wrapping.
    if (it->is_number_integer() && engine::TryParseInt(it->dump(), code)) return code;
    if (it->is_string() && engine::TryParseInt(it->get<std::string>(), code)) return code;
    return std::nullopt;
}

// Every copy of the address in a transport error text, without its query.
std::string Redacted(std::string text, const std::string& url, const std::string& shown) {
    if (url.empty()) return text;
    for (std::size_t at = text.find(url); at != std::string::npos;
         at = text.find(url, at + shown.size())) {
        text.replace(at, url.size(), shown);
    }
    return text;
}

}  // namespace

// One check in flight. The transport's completion owns it, so it outlives the client.
struct VerifiedClient::Pending {
    VerifiedCallback onComplete;
    std::string url;
    std::string shownUrl;

    void answer(const VerifiedData& data) {
        VerifiedCallback cb = std::exchange(onComplete, nullptr);
        if (cb) cb(data);
    }
};

bool VerifiedClient::IsBusy() const {
    // Free from the moment the answer is handed on, not only once the transport lets go.
    const std::shared_ptr<Pending> pending = pending_.lock();
    return pending && pending->onComplete;
}

void VerifiedClient::Install() {
    VantrelSDK::withdrawModules().verified = std::make_unique<VerifiedClient>();
}

void VerifiedClient::exe(std::string_view cardNo, std::string_view realName,
                         VerifiedCallback onComplete) {
    if (IsBusy()) {
        CommFun::Log("实名认证：上一次认证尚未返回，本次忽略");
        if (onComplete) onComplete(Failure(kBusy));
        return;
    }
    auto pending = std::make_shared<Pending>();
    // An empty completion still counts as a check out until its answer.
    pending->onComplete = onComplete ? std::move(onComplete) : [](const VerifiedData&) {};
    pending->url = VerifiedMakeUrl::exe(cardNo, realName).url;
    pending->shownUrl = VerifiedMakeUrl::withoutQuery(pending->url);
    pending_ = pending;

    CommFun::Log("实名认证请求：" + pending->shownUrl);
    const CommHttpCom::TextMap headers = VerifiedMakeUrl::makeHeaders();
    CommHttpCom::ins()->get(
        pending->url,
        [pending](std::optional<std::string> err, std::optional<Json> rsp) {
            if (err) {
                const std::string why = Redacted(*err, pending->url, pending->shownUrl);
                CommFun::Log("通信错误：" + why);
                pending->answer(Failure(why));
                return;
            }
            pending->answer(handleResp(rsp));
        },
        headers);
}

VerifiedData VerifiedClient::handleResp(const std::optional<Json>& resp) {
    if (!resp || !resp->is_object()) return Failure(kNoAnswer);
    // Only the code: the reply may echo the name and the identity number.
    const std::optional<int> code = ErrorCode(*resp);
    CommFun::Log("实名认证回应：error_code " +
                 (code ? engine::FormatInt(*code) : std::string("?")));
    if (ErrorCode(*resp) != 0) {
        CommFun::Log("实名认证失败。");
        return Failure(kRefused);
    }
    VerifiedData data;
    data.data = *resp;
    return data;
}

}  // namespace vantrel
