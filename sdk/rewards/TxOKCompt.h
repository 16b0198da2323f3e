#pragma once
// The withdrawal success panel "TxOKPanel": the amount paid and, with the invite switches on,
// two buttons that copy the invitation address and open the messaging app. The withdrawal's
// answer reaches the feature when this panel has hidden; the cross-promotion interstitial is
// offered a moment after.
#include <vector>

#include "sdk/panels/Panel.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vantrel {

class TxOKCompt : public Panel {
  public:
    static constexpr float kJumpDelay = 1.f;
    static constexpr float kToastSeconds = 1.f;
    static constexpr float kInterstitialDelay = 0.3f;
    static constexpr int kInterstitialFrom = 1;

    engine::Ref<engine::Text> Lb_Amount;
    engine::Ref<engine::Text> Lb_Title;
    engine::Ref<engine::Text> Lb_Tips;
    engine::Ref<engine::GameObject> Btn_Close2;
    std::vector<engine::Ref<engine::GameObject>> Btns;

    // Fen; set by the opener after onInit.
    void setAmount(int amount, bool isHideAddBalance = false) override;
    void onShareToFriend() { share(); }
    void onShareToMoments() { share(); }

    void onShow() override {}
    void onHide() override;
    void onInit() override;
    bool ShowAnimation(Callback) override { return false; }

  private:
    void share();
};

}  // namespace vantrel
