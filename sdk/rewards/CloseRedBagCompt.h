#pragma once
// The closed envelope ("CloseRedBagPanel"): a sealed red envelope with an amount drawn when it
// opens, unsealed by a rewarded video. After the video the reward envelope takes over with
// exactly that amount and credits it when it closes; the opener's hide callback then runs once,
// when the reward envelope has closed. Closed without the video, it credits nothing.
#include <optional>

#include "sdk/rewards/EnvelopePanel.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace vantrel {

class CloseRedBagCompt : public EnvelopePanel {
  public:
    static constexpr int kOpenFrom = 10002;  // AD_FROM::CLOSE_RB
    static constexpr std::string_view kFirstCloseRedBag = "FirstCloseRedBag";
    static constexpr float kHandNudge = 14.f;
    static constexpr float kHandSeconds = 0.45f;

    engine::Ref<engine::Text> Lb_Tips;
    engine::Ref<engine::Text> Lb_Title;
    engine::Ref<engine::GameObject> Go_BtnClose;
    engine::Ref<engine::GameObject> Go_VideoIcon;
    // The pointing hand at the open button, nudging while the envelope is shown.
    engine::Ref<engine::Transform> DogHandAni;

    void onOpenRedBag();
    void ForcedStart() override { onOpenRedBag(); }
    void onCloseClick() { hide(true); }

    void onShow() override;
    void onHide() override;
    void onInit() override;

    int amount() const { return _amount; }

    static void RegisterTemplate();

  protected:
    engine::GameObject* countdownCloseButton() const override { return Go_BtnClose.get(); }

  private:
    void _initView();
    void handOnOff(bool on);

    int _amount = 0;
    int _opening = 0;
    bool _handedOver = false;
    engine::Tween hand_;
    std::optional<engine::Vector2> handHome_;
};

}  // namespace vantrel
