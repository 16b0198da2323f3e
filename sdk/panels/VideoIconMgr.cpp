/*
 * Sets every non-null icon's active state once, at start; without a loaded configuration the icons
 * show.
 */
#include "sdk/panels/VideoIconMgr.h"

#include "sdk/core/ConfigData.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

void VideoIconMgr::Start() {
    const bool hide = VantrelSDK::Config() && VantrelSDK::Config()->IsHideVideoIcon();
    for (const auto& icon : AdIcons)
        if (icon) icon->SetActive(!hide);
}

}  // namespace vantrel
