#pragma once
// The prompt dialog "PromptPanel": a content text, an optional second text, a confirm button,
// a close button and a corner close icon; one cached panel that every use refills. Callers
// fill it from the callback of showUI: init first, then the setters. The callbacks live from
// that fill until the dialog closes, so one use's callback never fires for the next.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Graphics.h"
#include "sdk/panels/Panel.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vantrel {

class PromptCompt : public Panel {
  public:
    static constexpr std::string_view kConfirmText = "确认";
    static constexpr std::string_view kCloseText = "取消";

    engine::Ref<engine::GameObject> Obj_CloseIconBtn;
    engine::Ref<engine::GameObject> Obj_CloseBtn;
    engine::Ref<engine::GameObject> Obj_ConfirmBtn;
    engine::Ref<engine::Text> Lb_Close;
    engine::Ref<engine::Text> Lb_Confirm;
    engine::Ref<engine::Text> Lb_Content;
    engine::Ref<engine::Text> Lb_TipsAdContent;
    engine::Ref<engine::Text> Lb_Tips;

    // The panel's own init stays callable beside this one.
    using Panel::init;
    // Resets the dialog to its defaults and sets the texts; the values replace "%s".
    void init(std::string_view str, std::optional<std::string> value1 = std::nullopt,
              std::optional<std::string> tips2 = std::nullopt,
              std::optional<std::string> value2 = std::nullopt);
    // 0 stands for the normal size.
    void setFontSize(int contentFont, int tipsFont);
    void setAlignment(engine::TextAnchor content, engine::TextAnchor tips);
    void setConfirmText(std::string_view text);
    void setCloseText(std::string_view text);
    void showClose(bool opt);
    void showCloseBtnIcon(bool opt);
    void showConfirm(bool opt);
    // Replaces the confirm button's closing: the dialog stays open unless the callback closes it.
    void setConfirmCB(Callback cb) { _confirmCB = std::move(cb); }
    void setCloseCB(Callback cb) { _closeCB = std::move(cb); }
    // Runs whenever the dialog closes, whatever closed it.
    void setIconCloseCallBack(Callback cb) { _iconCloseCB = std::move(cb); }
    void setContentLineSpacing(float gap);
    // Only the tips-ad text.
    void setTipsAdStyle();

    void onConfirmClick();
    void onCloseClick();
    void onCloseIconClick();

    void onShow() override {}
    void onHide() override;
    void onInit() override {}
    bool ShowAnimation(Callback) override { return false; }

    // What the core fills the prompt with.
    void initPrompt(std::string_view content, int fontSize, bool showCloseIcon,
                    std::function<void()> confirmCB, std::function<void()> iconCloseCB) override;
    void setPromptTips(std::string_view tips, int fontSize) override;
    void setPromptLayout(engine::TextAnchor content, engine::TextAnchor tips,
                         float lineSpacing) override;

    static void RegisterTemplate();

  private:
    void layoutButtons();

    int _normalContentFontSize = 42;
    int _normalTipsFontSize = 32;
    Callback _closeCB;
    Callback _confirmCB;
    Callback _iconCloseCB;
};

}  // namespace vantrel
