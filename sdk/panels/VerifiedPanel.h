#pragma once
// The real-name form ("VerifiedPanel"): the player's name and identity-card number checked
// through VantrelSDK::VerifiedStart. A passed check sets the verified flag and stores the
// identity record; closing the panel while the player is still unverified (and verification
// is on) quits the app. One check at a time: presses while a check is out are ignored.
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "sdk/core/WithdrawModules.h"
#include "sdk/panels/Panel.h"

namespace engine {
class InputField;
}

namespace vantrel {

class VerifiedPanel : public Panel {
  public:
    static constexpr std::string_view kPanelName = "VerifiedPanel";
    static constexpr float kToastSeconds = 1.f;
    static constexpr std::string_view kAskBoth = "请输入您的姓名和身份证号码";
    static constexpr std::string_view kAskNumber = "请输入您的身份证号码";
    static constexpr std::string_view kAskName = "请输入您的姓名";
    static constexpr std::string_view kMismatch = "您输入的姓名或身份证号码有误!";
    static constexpr std::string_view kPassed = "验证通过!";
    static constexpr std::string_view kPassedReport = "pb_dl_sm_res";

    engine::Ref<engine::InputField> inputName;
    engine::Ref<engine::InputField> inputNumber;
    // Nothing reads the two sizes.
    int _normalContentFontSize = 42;
    int _normalTipsFontSize = 32;

    void onInit() override;
    void onShow() override {}
    void onHide() override {}
    bool ShowAnimation(Callback) override { return false; }
    // Closes only when the player counts as verified; otherwise the app quits.
    void hide(bool isFromClick) override;
    using Panel::hide;

    void onConfirmBtn();
    void onLookBtn();
    void onNameChanged();
    void onNumberChanged() {}

    // A check is out and not answered yet.
    [[nodiscard]] bool IsChecking() const { return checking_; }

    // The template in both bundles, on the 720 x 1280 surface.
    static void RegisterTemplate();

  private:
    void onAnswer(const VerifiedData& data, const std::string& cardNo, const std::string& realName);

    bool checking_ = false;
};

}  // namespace vantrel
