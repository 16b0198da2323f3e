#include "screens/AgreementPages.h"

#include "engine/core/Log.h"
#include "engine/device/SystemActions.h"
#include "sdk/core/VaAppConfig.h"

namespace agreement_pages {

std::optional<std::string> PageUrl(std::string_view path) {
    std::string base = vantrel::VaAppConfig::Ins().AgreementPageUrl;
    // A bare path or another scheme would hand the system something that is not our page.
    if (!base.starts_with("https://") && !base.starts_with("http://")) {
        engine::Log::Error("agreement pages: AgreementPageUrl is not an http(s) address");
        return std::nullopt;
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + std::string(path);
}

bool Open(std::string_view path) {
    std::optional<std::string> url = PageUrl(path);
    return url && engine::SystemActions::OpenURL(*url);
}

}  // namespace agreement_pages
