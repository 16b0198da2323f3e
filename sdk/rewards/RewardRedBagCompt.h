#pragma once
// The reward envelope ("RewardRedBagPanel"): shows one red envelope's amount and the balance it
// makes, offers to multiply it by a rewarded video, credits it and flies envelopes into the
// HUD's balance button as it closes, and may open the day's automatic pop-ups after it.
//
// The amount is credited once per opening, as soon as the player has decided: when the double
// video was rewarded, or when a close is asked for. It is stored before the envelopes fly, so a
// process killed during the flight has kept it.
#include <string>
#include <vector>

#include "sdk/rewards/EnvelopePanel.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vantrel {

class RewardRedBagCompt : public EnvelopePanel {
  public:
    static constexpr int kDoubleFrom = 10011;  // AD_FROM::RB_DOUBLE_REWARD
    static constexpr float kCloseAfterVideo = 0.5f;
    static constexpr std::string_view kDailyPop1 = "DAILY_AUTO_POP_1";
    static constexpr std::string_view kDailyPop2 = "DAILY_AUTO_POP_2";

    engine::Ref<engine::Text> Lb_Balance;
    engine::Ref<engine::Text> Lb_Title;
    engine::Ref<engine::Text> Lb_Reward;
    engine::Ref<engine::Text> Lb_TxTips;
    engine::Ref<engine::Text> Lb_DoubleText;
    engine::Ref<engine::GameObject> Go_CloseBtn;
    engine::Ref<engine::GameObject> Btn_DoubleBtn;
    engine::Ref<engine::GameObject> Btn_ContinueBtn;
    engine::Ref<engine::GameObject> Go_AdIcon;
    // Closing may open the day's automatic pop-ups.
    bool IsAutoPop = true;

    // Shows `amount` (fen; 0 keeps the drawn one) in the continue view; with
    // `isHideAddBalance` the amount is credited when the player closes.
    void setAmount(int amount, bool isHideAddBalance) override;
    void set_IsAutoPop(bool value) override { IsAutoPop = value; }
    // The double video at once, as if pressed.
    void ForcedStart() override;
    // 0 the double view (countdown, double button), 1 the continue view.
    void switchView(int type);

    void onDoubleReward();
    void onContinue() { hide(false); }
    void OnMaskClick() override;

    void onShow() override {}
    void onHide() override;
    void onInit() override;
    void hide(bool isFromClick) override;
    using Panel::hide;
    void OnDestroy() override;
    void LateUpdate() override;

    int amount() const { return _amount; }
    // The multiplier row chosen at the opening: threshold, multiplier, caption.
    const std::vector<std::string>& ratio() const { return _ratio; }
    // The row of RewardRBRatio that applies to the stored eCPM; empty when none does.
    static std::vector<std::string> _currentRatio();
    // The row's whole-number multiplier; 1 for a missing or broken one.
    static int Multiplier(const std::vector<std::string>& row);

    static void RegisterTemplate();

  protected:
    engine::GameObject* countdownCloseButton() const override { return Go_CloseBtn.get(); }

  private:
    void _initView();
    void refreshAmounts();
    // Credits the amount of this opening, once.
    void settle();
    void autoPop();
    // The HUD's balance button when it is shown.
    static engine::GameObject* HudButton();
    void holdHud(bool hold);

    int _amount = 0;
    bool _isHideAddBalance = true;
    bool _isPlaying = false;
    bool _credited = false;
    // The amount of this opening was looked at (an envelope of nothing is closed unseen).
    bool _amountChecked = false;
    bool holdingHud_ = false;
    // Counts the openings: a video answer for an earlier one is dropped.
    int _opening = 0;
    std::vector<std::string> _ratio;
    engine::Ref<vp_Timer> _closeTimer;
};

}  // namespace vantrel
