#include "sdk/rewards/ReferralPanels.h"

#include "sdk/rewards/ApprenticeTxCompt.h"

namespace vantrel {

void RegisterReferralPanels() {
    ApprenticeTxCompt::RegisterTemplate();
}

}  // namespace vantrel
