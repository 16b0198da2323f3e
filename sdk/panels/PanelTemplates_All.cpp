// Every panel template of the library, both bundles.
#include "sdk/panels/PanelTemplates.h"

namespace vantrel {

void PanelTemplates::RegisterAll() {}

}  // namespace vantrel
