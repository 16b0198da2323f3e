#include "sdk/rewards/ApprenticeSummary.h"

#include <cmath>

#include "sdk/core/CommFun.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

bool ApprenticeSummary::Held() {
    return VantrelSDK::ApprenticeData && VantrelSDK::ApprenticeData->is_object();
}

int ApprenticeSummary::Fen(const Json& object, std::string_view member) {
    if (!object.is_object()) return 0;
    auto it = object.find(member);
    if (it == object.end()) return 0;
    if (it->is_number()) {
        const double yuan = it->get<double>();
        return std::isfinite(yuan) ? CommFun::ConvertToFen(yuan) : 0;
    }
    if (it->is_string())
        return CommFun::ConvertToFen(std::string_view(it->get_ref<const std::string&>()));
    return 0;
}

std::optional<int> ApprenticeSummary::FenOf(std::string_view member) {
    if (!Held()) return std::nullopt;
    return Fen(*VantrelSDK::ApprenticeData, member);
}

int ApprenticeSummary::BalanceFen() {
    return FenOf("invitBalance").value_or(0);
}

void ApprenticeSummary::SetBalance(float yuan) {
    if (!Held()) return;
    const int fen = std::isfinite(yuan) ? CommFun::ConvertToFen(static_cast<double>(yuan)) : 0;
    (*VantrelSDK::ApprenticeData)["invitBalance"] = Yuan(fen);
}

}  // namespace vantrel
