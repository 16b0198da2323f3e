#include "sdk/rewards/ApprenticeSummary.h"

#include <cmath>

#include "sdk/core/CommFun.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

bool ApprenticeSummary::Held() {
    return VantrelSDK::ApprenticeData && VantrelSDK::ApprenticeData->is_object();
}

std::optional<ApprenticeData> ApprenticeSummary::Record() {
    if (!Held()) return std::nullopt;
    return ApprenticeData(*VantrelSDK::ApprenticeData);
}

int ApprenticeSummary::BalanceFen() {
    const std::optional<ApprenticeData> summary = Record();
    return summary ? summary->invitBalanceFen : 0;
}

void ApprenticeSummary::SetBalance(float yuan) {
    if (!Held()) return;
    const int fen = std::isfinite(yuan) ? CommFun::ConvertToFen(static_cast<double>(yuan)) : 0;
    (*VantrelSDK::ApprenticeData)["invitBalance"] = Yuan(fen);
}

}  // namespace vantrel
