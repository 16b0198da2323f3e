#pragma once
// The cross-promotion strip below SDK pop-ups that ask for it: one promoted game's banner
// picture at a time, sliding to the next game after the shown game's display time, with a
// start button (a loading button with the percentage while its download runs). One strip
// lives under the SDK root ("PushGames"), reached as PushGamesCompt::Ins.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "sdk/panels/PushGameButtons.h"
#include "sdk/panels/PushGameItem.h"

namespace engine {
class RawImage;
}  // namespace engine

namespace vantrel {

class vp_Timer;
struct EventParam;

class PushGamesCompt : public engine::Component, public PushGameButtons {
  public:
    static constexpr std::string_view kObjectName = "PushGames";
    static constexpr float kWidth = 720.f;
    static constexpr float kHeight = 150.f;
    static constexpr float kOpenDelay = 0.1f;
    static constexpr float kOpenSeconds = 0.2f;
    static constexpr float kSlideSettle = 0.2f;
    static constexpr int kTimerStep = 5;
    // Extra lift of the strip on notch screens.
    static constexpr float kNotchLift = 20.f;

    static inline engine::Ref<PushGamesCompt> Ins;

    engine::Ref<engine::RawImage> GameADIcon;
    engine::Ref<engine::RawImage> NextGameADIcon;

    // Placed on the SDK root's strip, after a panel that wants it opened.
    static void Install();
    static void RegisterTemplate();

    void Show();
    void Hide();
    void OnClick();

    // Read by tests and the developer panel.
    const std::optional<PushGameItem>& currentData() const { return _currentData; }
    const std::optional<PushGameItem>& nextData() const { return _nextData; }
    bool isChanging() const { return _isChanging; }
    bool isPaused() const { return _isPause; }
    int timeCounter() const { return _timeCounter; }
    // Seconds until the pending slide; none when no slide is pending.
    std::optional<float> slideDueIn() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void fillAdData(engine::RawImage* image);
    void resetImagesPos(engine::RawImage* image, bool isLoad);
    void startRollingTimer();
    void startRolling();
    void cancelRolling();
    void subscribe(bool on);
    void onPause(const EventParam* p);
    void onResume(const EventParam* p);
    void onTimer(const EventParam* p);
    void onDownLoad(const EventParam* p);
    engine::RawImage* otherSlot(const engine::RawImage* image) const;
    void showPicture(engine::RawImage* image, const std::optional<PushGameItem>& game);

    std::optional<PushGameItem> _currentData;
    std::optional<PushGameItem> _nextData;
    engine::Ref<vp_Timer> _rollingTimer;
    float rollingDueAt_ = 0;
    bool _isChanging = false;
    engine::Ref<engine::RawImage> _currentImage;
    bool _isClose = false;
    bool _isInit = false;
    int _rollingGapTime = 30;
    float _changeAdMoveSpeed = 1.f;
    int _timeCounter = 0;
    bool _isPause = false;
    bool subscribed_ = false;
    engine::Tween openTween_;
    engine::Sequence slide_;
};

}  // namespace vantrel
