// Every panel template of the library, both bundles.
#include "sdk/panels/GMPanel.h"
#include "sdk/panels/NotifyPanel.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/panels/PromptCompt.h"
#include "sdk/panels/PushGamesCompt.h"
#include "sdk/panels/PushInternalCompt.h"
#include "sdk/panels/ShopComp.h"
#include "sdk/panels/ToastTipCompt.h"
#include "sdk/panels/VerifiedPanel.h"
#include "sdk/panels/WxTipPanel.h"
#include "sdk/panels/YSCompt.h"

namespace vantrel {

// Hands the builders over by name and opens no panel. A new panel class needs its line here, or
// Install leaves its name without a template.
void PanelTemplates::RegisterAll() {
    ToastTipCompt::RegisterTemplate();
    PromptCompt::RegisterTemplate();
    NotifyPanel::RegisterTemplate();
    WxTipPanel::RegisterTemplate();
    YSCompt::RegisterTemplate();
    AgeTipCompt::RegisterTemplate();
    VerifiedPanel::RegisterTemplate();
    PushGamesCompt::RegisterTemplate();
    PushInternalCompt::RegisterTemplate();
    // Covers ScanCodeCompt and SpeedUpItem, which is why they have no lines of their own here.
    RegisterInviteTemplates();
    GMPanel::RegisterTemplate();
    ShopComp::RegisterTemplate();
}

}  // namespace vantrel
