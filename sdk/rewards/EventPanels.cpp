#include "sdk/rewards/EventPanels.h"

#include "sdk/rewards/CqgCompt.h"
#include "sdk/rewards/RouletteCompt.h"

namespace vantrel {

void RegisterEventPanels() {
    RouletteCompt::RegisterTemplate();
    CqgCompt::RegisterTemplate();
}

}  // namespace vantrel
