// The templates of the invitation panel and the speed-up row.
#include "sdk/panels/PanelTemplates.h"
#include "sdk/panels/ScanCodeCompt.h"
#include "sdk/panels/SpeedUpItem.h"

namespace vantrel {

void PanelTemplates::RegisterInviteTemplates() {
    ScanCodeCompt::RegisterTemplate();
    SpeedUpItem::RegisterTemplate();
}

}  // namespace vantrel
