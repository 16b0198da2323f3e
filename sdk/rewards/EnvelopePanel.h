#pragma once
// What the reward envelope and the closed envelope share: the flip of the two envelope
// backgrounds that opens them, and the three-second countdown before their close button shows.
#include <string_view>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "sdk/panels/Panel.h"
#include "sdk/panels/PanelTemplates.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace vantrel {

class vp_Timer;

class EnvelopePanel : public Panel {
  public:
    static constexpr int CD_COUNT = 3;
    static constexpr float kFlipSeconds = 0.08f;
    static constexpr float kPunchScale = 1.5f;
    static constexpr float kPunchSeconds = 0.4f;

    engine::Ref<engine::Transform> BgHBKaiTrans;
    engine::Ref<engine::Transform> BgHBGuanTrans;
    engine::Ref<engine::Transform> LayerContentTrans;
    engine::Ref<engine::Text> Lb_CountDown;

    // The backgrounds flip open and the content appears while the envelope scales in; false
    // (the base opening) when a background or the content is missing.
    bool ShowAnimation(Callback callback) override;
    void OnDestroy() override;

  protected:
    // The close button the countdown reveals.
    virtual engine::GameObject* countdownCloseButton() const = 0;
    // Label "3", then one tick a second; the third shows the close button.
    void startCountDown();
    void stopCountDown();
    void _countDown();
    // Closes an opening before it is seen: the flip stops (its end, which answers the opener's
    // show callback, never comes) and the panel is transparent while the close runs.
    void closeUnseen();

    int _cdCount = 0;
    engine::Ref<vp_Timer> _timer;

  private:
    engine::Sequence flipSeq_;
    engine::Tween punch_;
};

// The parts of an envelope template: the two backgrounds and the content layer on the "UI".
struct EnvelopeFrame {
    PanelFrame frame;
    engine::Transform* kai = nullptr;
    engine::Transform* guan = nullptr;
    engine::Transform* content = nullptr;
};

// The mask, the opened and closed envelope backgrounds and an empty content layer.
EnvelopeFrame BuildEnvelopeFrame(engine::Transform* parent, std::string_view name,
                                 PanelTheme theme);

}  // namespace vantrel
