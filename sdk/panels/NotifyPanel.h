#pragma once
// The notice panel "NotifyPanel": the announcement of the remote NotifyMsg ("id;title;content"),
// offered once per announcement: with the toggle on when it closes, "nf-" + id is stored and
// that notice is not offered again.
#include <string>

#include "sdk/panels/Panel.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

namespace vantrel {

class NotifyPanel : public Panel {
  public:
    static constexpr std::string_view kStoredPrefix = "nf-";

    engine::Ref<engine::Text> Lb_Content;
    engine::Ref<engine::Text> Lb_Title;
    engine::Ref<engine::Toggle> tog_isclose;
    std::string gid;

    void onConfirmClick() { hide(true); }

    void onShow() override {}
    void onHide() override;
    void onInit() override;
    bool ShowAnimation(Callback) override { return false; }

    static void RegisterTemplate();
};

}  // namespace vantrel
