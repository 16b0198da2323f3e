/*
 * Gathers the template registration of nine reward components in one call, each supplying its own
 * RegisterTemplate. A new component of this kind needs its header and its call added here, HUD
 * buttons included.
 */
#include "sdk/rewards/EventPanels.h"

#include "sdk/rewards/CqgCompt.h"
#include "sdk/rewards/GuogKillCompt.h"
#include "sdk/rewards/HourlyKillCompt.h"
#include "sdk/rewards/RouletteCompt.h"
#include "sdk/rewards/SignInCompt.h"
#include "sdk/rewards/SurpriseBoxCompt.h"

namespace vantrel {

void RegisterEventPanels() {
    RouletteCompt::RegisterTemplate();
    CqgCompt::RegisterTemplate();
    CqgBtnCompt::RegisterTemplate();
    SignInCompt::RegisterTemplate();
    SurpriseBoxCompt::RegisterTemplate();
    SurpriseBtnCompt::RegisterTemplate();
    HourlyEnterCompt::RegisterTemplate();
    HourlyKillCompt::RegisterTemplate();
    GuogKillCompt::RegisterTemplate();
}

}  // namespace vantrel
