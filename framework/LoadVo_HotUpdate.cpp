// The hot update's text downloads and the asset-bundle server's address.
#include <optional>
#include <utility>

#include "engine/net/HttpOperation.h"
#include "framework/LoadVo.h"
#include "framework/MyDebug.h"
#include "framework/ResourceLoadType.h"

namespace {

// Without a value, the packaged setting applies. Being a local static, it is built on first use
// and does not depend on the order in which other statics start up.
std::optional<std::string>& ServerOverride() {
    static std::optional<std::string> url;
    return url;
}

// One GET; whatever happens, the callback gets a text.
engine::Routine FetchServerText(std::string fileName, LoadVo::StringDelegate CallBack) {
    if (LoadVo::ServerURL().empty()) {
        MyDebug::LogWarning("HotUpdate: no asset-bundle server address; " + fileName +
                            " not requested");
        // Lets a frame pass so that the callback comes later here too, as it does after a real
        // request.
        co_await engine::NextFrame();
        CallBack(std::string());
        co_return;
    }
    engine::HttpRequest request;
    request.url = LoadVo::ServerPath(fileName);
    // Read when the request is made; a later change affects only later requests.
    request.timeoutSeconds = LoadVo::TextTimeoutSeconds;
    engine::HttpResult reply = co_await engine::HttpOperation(std::move(request));
    // An error page is no stamp and no version list: it would be stored as one.
    if (!reply.ok) {
        // fileName was taken by value and lives in the coroutine's frame, so it is still valid
        // after the wait.
        MyDebug::LogWarning("HotUpdate: " + fileName + " failed: " + reply.error);
        CallBack(std::string());
        co_return;
    }
    CallBack(reply.body);
}

}  // namespace

std::string LoadVo::ServerURL() {
    if (const std::optional<std::string>& url = ServerOverride()) return *url;
    std::shared_ptr<const ResourceLoadType> settings = ResourceLoadType::i();
    return settings ? settings->AndroidURL : std::string();
}

void LoadVo::SetServerURL(std::string url) {
    if (url.empty()) {
        // Storing the empty text instead would count as an override and hide the packaged setting.
        ServerOverride().reset();
    } else {
        ServerOverride() = std::move(url);
    }
}

std::string LoadVo::ServerPath(std::string_view fileName) {
    std::string base = ServerURL();
    // Both "host" and "host/" give "host/a.txt" for "a.txt". An empty base gives "/a.txt", which
    // is why FetchServerText checks the address first.
    if (base.empty() || base.back() != '/') base.push_back('/');
    base.append(fileName);
    return base;
}

engine::Routine LoadVo::LoadBuildingTime(StringDelegate CallBack) {
    return FetchServerText("_BuildingTime.txt", std::move(CallBack));
}

engine::Routine LoadVo::LoadAssetBundleVersion(StringDelegate CallBack) {
    return FetchServerText("AssetBundleVersion.txt", std::move(CallBack));
}
