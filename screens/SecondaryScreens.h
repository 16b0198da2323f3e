#pragma once
// Small game screens that the live game replaces by others but that work when their templates
// are shown: the level-start goal banner, the no-moves banner that hands over to a revive
// screen, the network-tips banner, the loss screen, the privacy dialog, the loading screen
// that starts the current level, the age tip and a countdown image.
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/DelayFunction.h"
#include "framework/MyComponent.h"

// A banner that drops in from below the screen, settles in the middle, waits and leaves
// upwards, with the banner sound as it arrives and as it leaves.
class SlidingBanner : public MyComponent {
  public:
    engine::Ref<engine::Transform> moveTran;
    float moveCenterTime = 0.2f;
    float centerWaitTime = 1.f;
    float centerToTopTime = 0.5f;

    static constexpr const char* kSound = "sound_targetboard";
    static constexpr float kFirstSound = 0.4f;
    static constexpr float kSecondSound = 2.1f;

  protected:
    // Runs the slide and then `atEnd`, then destroys the banner.
    void Slide(std::function<void()> atEnd);
    // The height the banner starts below and leaves above: its layer's.
    float TravelHeight() const;

  private:
    void SecondSound();
    bool secondSoundDue_ = false;
};

class PanelTargetboard : public SlidingBanner {
  public:
    engine::Ref<engine::Transform> parentTran;
    std::vector<engine::Ref<engine::GameObject>> goals;  // the widgets made

    static constexpr float kGoalScale = 1.3f;

    void initGoal();
    void createGoalItem(const std::string& itemName, int itemNum);
    void doMove();
};

class PanelNoMoves : public SlidingBanner {
  public:
    // The revive screen it hands over to.
    static constexpr const char* kNext = "Panelresurrection";
    void showNoMove();
};

class PanelNetworkTips : public MyComponent {
  public:
    engine::Ref<engine::GameObject> moveObj;
    engine::Ref<engine::Transform> moveTran;
    float moveCenterTime = 0.2f, centerWaitTime = 1.f, centerToTopTime = 0.5f;
    engine::Ref<engine::Button> maxBtn;

    void showNoMove() {}
    void CloseBtnVoid();
};

class PanelLose : public MyComponent {
  public:
    static constexpr const char* kSound = "失败界面";
    engine::Ref<engine::Transform> parentTran;
    std::vector<engine::Ref<engine::GameObject>> goals;

    void OnStart() override;
    void createGoalItem(const std::string& itemName, int itemNum);
    void replayGame();
    void OnCloseClick();
    void closeSelf();
};

class PanelYinSi : public MyComponent {
  public:
    std::vector<engine::Ref<engine::GameObject>> Btn1ShowList;
    std::vector<engine::Ref<engine::GameObject>> Btn2ShowList;
    std::function<void(bool)> cb;

    // The one-button layout (false) or the two-button one (true).
    void SetStyle(bool isBtnNum2);
    void SetCloseCallback(std::function<void(bool)> callback) { cb = std::move(callback); }
    void OnBtnYes();
    void OnBtnOK();
    void OnBtnClose();
    void closeSelf();

  private:
    void Answer(bool agreed);
};

class PanelLoading : public MyComponent {
  public:
    static constexpr float kStartDelay = 0.5f;
    void OnStart() override;
};

class PanelAgeTip : public MyComponent {
  public:
    void OnBtnClose();
    void closeSelf();
};

enum class ImageDaojishiState { Idle = 0, Running = 1 };

// A countdown drawn as an image's fill, on game time.
class ImageDaojishi : public MyComponent {
  public:
    engine::Ref<engine::Image> m_image;
    ImageDaojishiState m_state = ImageDaojishiState::Idle;
    float m_StartTime = 0;
    float m_duration = 10;
    DelayFunction::VoidDelegate m_FinishFunc;

    // The duration, or 1 s when it is 0 or less.
    float m_GetDuration() const { return m_duration > 0 ? m_duration : 1.f; }
    void Play(float duration, DelayFunction::VoidDelegate FinishFunc);
    void Stop();
    void Update() override;
};

// Registers the templates of these screens.
void RegisterSecondaryScreens();
inline constexpr const char* kSecondaryScreenTemplates[] = {
    "PanelTargetboard", "PanelNoMoves", "PanelNetworkTips", "PanelLose",
    "PanelYinSi",       "PanelLoading", "PanelAgeTip",      "ImageDaojishi"};
