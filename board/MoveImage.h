#pragma once
// The collected-goal flier: a homing mover that starts on a heading and turns towards its
// target while it accelerates, and the scale and alpha curves played over the flight. The
// screens' goal widget drives these; the board pools the flier under its template name.
#include <string>
#include <vector>

#include "board/CurveMotion.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

// Flies its object along its up axis, turning towards `m_gravityPoint` at a rate and with an
// acceleration that both grow as it closes in. On arrival it sends "EntryPool" + its
// object's instance id (payload: the object), calls its finish callbacks once and hands the
// object back to the board's pool. Speeds and distances are in units of the target's own
// space (for a HUD widget, canvas units of the 720-wide design surface).
class LookAtMoveSystem : public engine::Component {
  public:
    // The target; none means idle.
    engine::Ref<engine::Transform> m_gravityPoint;
    float MoveSpeed = 10;    // target units per second along the heading
    float RotateSpeed = 10;  // degrees per second
    float Acc = 10;          // target units per second squared
    // Heading towards the target, degrees about z.
    float m_TargetValue = 60;
    // Turns by positive angles; fixed for a flight by where it starts.
    bool IsClockwise = true;
    // Told once on arrival, then cleared.
    std::vector<engine::Delegate<void()>> m_funtionFinish;
    // Face-the-motion mode: the speed stays and the inner image turns to the motion.
    bool isAngleToMove = false;
    // Degrees turned since the flight started.
    float TotalRotate = 0;
    // Only stored by setYuanPos.
    engine::Vector3 startFirePos, endFriePos, _centerPos;
    // Told once on arrival in face-the-motion mode, then cleared.
    engine::Delegate<void()> _completeAction;
    // The heading was reached on the last turn step.
    bool isNeedAcc = false;
    // Pool name; empty takes the object's name without "(Clone)".
    std::string poolName;

    // Heading `angle` degrees about z (0 is +y, growing counter-clockwise). The caller has
    // placed the object at its start.
    virtual void OnPlay(float angle, engine::Transform* target, float rotateSpeed, float speed,
                        float acc);
    void setBoolFowarToTarget(bool flg) { isAngleToMove = flg; }
    void setCompleteAction(engine::Delegate<void()> action) { _completeAction = std::move(action); }
    void setYuanPos(engine::Vector3 stPos, engine::Vector3 enPos);
    bool IsFlying() const { return flying_; }

    // Turns one frame towards m_TargetValue; true when the heading is reached (snapped).
    bool UpdateRotate(float deltaTime);

    void Update() override;

  private:
    void Step(float deltaTime);
    void Arrive();
    bool flying_ = false;
};

class MoveImage : public engine::Component {
  public:
    // The sprite the carried goal icon is shown with.
    engine::Ref<engine::SpriteRenderer> m_Image;
    engine::Ref<CurveMove> m_curveMove;  // not driven by the flight
    engine::Ref<CurveScale> m_curveScale;
    engine::Ref<CurveAlpha> m_curveAlpha;
    engine::Ref<LookAtMoveSystem> m_MoveSystem;
    engine::Ref<engine::Transform> m_imageRectTransform;

    void SetImage(engine::SpritePtr sprite);

    // Takes the parts from its own object when unset.
    void Awake() override;
    // Drops every handler of its arrival event.
    void OnDestroy() override;
};
