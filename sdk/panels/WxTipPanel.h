#pragma once
// The tips panel "WxTipPanel": how to reach the operators (the official account and the group
// number from the remote configuration), each copied to the clipboard by its button.
#include "sdk/panels/Panel.h"

namespace engine {
class Text;
}

namespace vantrel {

class WxTipPanel : public Panel {
  public:
    engine::Ref<engine::Text> Lb_Content;
    engine::Ref<engine::Text> Lb_AppName;

    void onConfirmClick() { hide(true); }
    void onCopyGroup();
    void onCopyWxName();

    void onShow() override {}
    void onHide() override {}
    void onInit() override;
    bool ShowAnimation(Callback) override { return false; }

    static void RegisterTemplate();

  private:
    static void Copy(const std::string& text);
};

// The HUD's help button: shown after INIT_OVER when help is switched on and the name may show
// in the current mode; a tap opens the tips panel.
class HelpBtnCompt : public engine::Component {
  public:
    void onOpenWxTips();

    void Awake() override;
    void OnDestroy() override;

  private:
    void onInitOver(const struct EventParam* p);
};

}  // namespace vantrel
