#pragma once
// The extra-moves panel "StepCountPanel": one button that plays a rewarded video. Nothing
// opens it; the revive screen plays its own video for the same scene.
#include "sdk/panels/Panel.h"

namespace vantrel {

class StepCountPanel : public Panel {
  public:
    void onAddStepCount();

    void onShow() override {}
    void onHide() override {}
    void onInit() override {}
    bool ShowAnimation(Callback) override { return false; }
};

}  // namespace vantrel
