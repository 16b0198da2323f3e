/*
 * Each access to the summary goes through Held(), so a null or non-object JSON value counts as no
 * summary; SetBalanceFen stores yuan again, 2950 fen going in as 29.5.
 */
#include "sdk/rewards/ApprenticeSummary.h"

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

void ApprenticeSummary::SetBalanceFen(int fen) {
    if (!Held()) return;
    (*VantrelSDK::ApprenticeData)["invitBalance"] = Yuan(fen);
}

}  // namespace vantrel
