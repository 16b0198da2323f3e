#pragma once
// The level-start goal board (template "NeedPlane"): the mascot slides in from the left and
// the goal frame from the right, the goal icons pop up one by one, and after a few seconds
// the board hops off the top and hands the level to the player. It offers three extra moves
// for a rewarded video and can be closed once it has come in.
#include <vector>

#include "board/NeedPlane.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class NeedPlaneScreen : public NeedPlane {
  public:
    // Rewarded-video scene of the free moves, and the moves it gives.
    static constexpr int kVideoScene = 10021;
    static constexpr int kFreeMoves = 3;
    // Seconds: the close button is live from kCloseFrom; left alone the board starts leaving
    // kStay + kExitWait after it opened and is gone kExitSeconds later.
    static constexpr float kCloseFrom = 0.5f;
    static constexpr float kStay = 2.f;
    static constexpr float kExitWait = 0.8f;
    static constexpr float kExitSeconds = 0.85f;

    engine::Ref<engine::Transform> moveTran;
    engine::Ref<engine::Transform> imageFrame;
    engine::Ref<engine::Transform> imageCat;
    engine::Ref<engine::Transform> parentTran;
    engine::Ref<engine::GameObject> m_ImageFreeStep;
    engine::Ref<engine::GameObject> VideoIcon;
    std::vector<engine::Ref<engine::GameObject>> m_goalItemList;
    bool isMoveing = true;
    engine::Sequence mySequenceF_Move;
    engine::Sequence mySequenceS_Move;
    engine::Sequence mySequenceT_Move;
    bool isWatchVideo = false;

    void initGoal() override;
    void OnBtnFree();
    void OnClose();
    // The exit, `time` + kExitWait seconds from now.
    void _mvoeHide(float time);
    // The icon's peak and settled scale for a board of `goals` goals.
    static float PopScale(int goals);

  private:
    void doMove();
    void PopIcons();
    void AppendExit(engine::Sequence& sequence);
    void EndStep();
};
