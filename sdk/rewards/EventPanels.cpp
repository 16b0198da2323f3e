#include "sdk/rewards/EventPanels.h"

#include "sdk/rewards/RouletteCompt.h"

namespace vantrel {

void RegisterEventPanels() {
    RouletteCompt::RegisterTemplate();
}

}  // namespace vantrel
