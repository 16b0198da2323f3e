#pragma once
// The ladder's help panel "StepHelpPanel": one text, set by the opener.
#include <string_view>

#include "sdk/panels/Panel.h"

namespace engine {
class Text;
}

namespace vantrel {

class StepHelpCompt : public Panel {
  public:
    engine::Ref<engine::Text> Lb_Content;

    // The panel's own init stays callable beside this one.
    using Panel::init;
    void init(std::string_view value);

    void onShow() override {}
    void onHide() override {}
    void onInit() override {}
    bool ShowAnimation(Callback) override { return false; }
};

}  // namespace vantrel
