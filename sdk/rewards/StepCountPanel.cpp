/*
 * Starts the rewarded video of the GAME_ADD_STEP scene and ignores its result.
 */
#include "sdk/rewards/StepCountPanel.h"

#include "sdk/panels/ADBase.h"
#include "sdk/rewards/RedBagLadder.h"

namespace vantrel {

void StepCountPanel::onAddStepCount() {
    RedBagLadder::PlayVideo(static_cast<int>(AD_FROM::GAME_ADD_STEP), [](bool) {});
}

}  // namespace vantrel
