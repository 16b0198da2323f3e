// Every panel template of the library, both bundles.
#include "sdk/panels/PanelTemplates.h"
#include "sdk/panels/VerifiedPanel.h"

namespace vantrel {

void PanelTemplates::RegisterAll() {
    VerifiedPanel::RegisterTemplate();
}

}  // namespace vantrel
