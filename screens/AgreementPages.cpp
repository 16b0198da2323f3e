#include "screens/AgreementPages.h"

#include "engine/core/Log.h"
#include "engine/device/SystemActions.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/VaAppConfig.h"

namespace agreement_pages {

std::optional<std::string> PageUrl(std::string_view path) {
    std::string base = vantrel::VaAppConfig::Ins().MyAgreementPageUrl();
    // A bare path or another scheme would hand the system something that is not our page.
    if (!engine::SystemActions::IsWebAddress(base)) {
        engine::Log::Error("agreement pages: AgreementPageUrl is not an http(s) address");
        return std::nullopt;
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + std::string(path);
}

bool Open(std::string_view path) {
    // Without an address the player still hears that the page did not open.
    return vantrel::CommFun::OpenWebPage(PageUrl(path).value_or(""));
}

}  // namespace agreement_pages
