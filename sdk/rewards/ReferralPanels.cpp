/*
 * A single entry point that hands registration to each component's own RegisterTemplate.
 */
#include "sdk/rewards/ReferralPanels.h"

#include "sdk/rewards/ApprenticeCompt.h"
#include "sdk/rewards/ApprenticeTxCompt.h"

namespace vantrel {

void RegisterReferralPanels() {
    ApprenticeCompt::RegisterTemplate();
    ApprenticeTxCompt::RegisterTemplate();
}

}  // namespace vantrel
