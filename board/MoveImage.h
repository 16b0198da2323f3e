#pragma once
// The collected-goal flier and its motion parts: a homing mover that flies along a heading
// turning towards a target, and scale and alpha curves played over the flight. The screens'
// goal widget drives these; the board pools the flier under its template name.
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

// Flies its object along a heading that turns towards a target at a limited rate, speeding
// up; on arrival sends "EntryPool" + its object's id, calls its finish callbacks and hands
// the object back to the board's pool under `poolName`.
class LookAtMoveSystem : public engine::Component {
  public:
    // Also turns the object to face where it flies.
    bool isAngleToMove = true;
    engine::Ref<engine::Transform> m_target;
    float MoveSpeed = 0;
    float RotateSpeed = 0;  // degrees per second
    float Acc = 0;
    // Template name the flier is pooled under.
    std::string poolName;
    std::vector<engine::Delegate<void()>> m_funtionFinish;

    // Heading `angle` degrees about z (0 is +y, growing counter-clockwise); the caller has
    // placed the object at its start.
    virtual void OnPlay(float angle, engine::Transform* target, float rotateSpeed, float speed,
                        float acc);
    bool IsFlying() const { return flying_; }

    void Update() override;

  private:
    void Arrive();
    bool flying_ = false;
    float heading_ = 0;
    float elapsed_ = 0;
};

// Scales its object uniformly by a curve over normalised time.
class CurveScale : public engine::Component {
  public:
    virtual void OnPlay(const engine::AnimationCurve& _curve, float _duration);
    void Update() override;

  private:
    engine::AnimationCurve curve_;
    float duration_ = 0, time_ = 0;
    bool playing_ = false;
};

// Sets the alpha of its object's sprites and UI graphics by a curve over normalised time.
class CurveAlpha : public engine::Component {
  public:
    virtual void OnPlay1(const engine::AnimationCurve& _curve, float _duration);
    void Update() override;

  private:
    void Apply(float alpha);
    engine::AnimationCurve curve_;
    float duration_ = 0, time_ = 0;
    bool playing_ = false;
};

class MoveImage : public engine::Component {
  public:
    engine::Ref<LookAtMoveSystem> m_MoveSystem;
    engine::Ref<CurveScale> m_curveScale;
    engine::Ref<CurveAlpha> m_curveAlpha;

    // Takes the parts from its own object when unset.
    void Awake() override;
};
