/*
 * Puts the text handed in by the opener into the label.
 */
#include "sdk/rewards/StepHelpCompt.h"

#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"

namespace vantrel {

void StepHelpCompt::init(std::string_view value) {
    CommFun::SetLabel(Lb_Content, value);
}

}  // namespace vantrel
