#pragma once
// Curve motions: each drives one property of its object along an animation curve over a
// duration, stepped once a frame in scaled time by the game scheduler's per-frame table. An
// empty curve (no keys) means linear: the value is the normalised time itself.
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Graphic;
class SpriteRenderer;
}  // namespace engine

// The shared clock of the curve motions. Starting a play while its step is registered keeps
// the one entry and only resets the values.
class CurveMotion : public engine::Component {
  public:
    float m_curr = 0;   // normalised time
    float m_speed = 1;  // normalised time per second

    // Its step is in the scheduler's per-frame table.
    bool IsPlaying() const;

    void OnDestroy() override;

  protected:
    // 1 / duration; a negative duration runs for 1 s and 0 finishes on the first step.
    void SetDuration(float duration);
    // Registers `step` (a member of this component) in the per-frame table, replacing a
    // different step registered before.
    void StartStep(engine::Delegate<void()> step);
    // One frame of the clock; returns the clamped normalised time.
    float Tick();
    // The clock passed its end: the step leaves the table. True when it did.
    bool FinishIfDone();
    static const engine::AnimationCurve* CurveOrNone(const engine::AnimationCurve& curve);

  private:
    engine::Delegate<void()> step_;
    bool instant_ = false;
};

// Scales its object uniformly in x and y by the curve (z 1).
class CurveScale : public CurveMotion {
  public:
    engine::AnimationCurve m_curve;
    float m_curveValue = 0;

    virtual void OnPlay(const engine::AnimationCurve& _curve, float _duration);

  private:
    void Step();
};

// Sets the colour of its preset image to white with the curve's value as alpha (the image's
// own tint is replaced). The image is a UI graphic or a world sprite.
class CurveAlpha : public CurveMotion {
  public:
    engine::AnimationCurve m_curve;
    float m_curveValue = 0;
    engine::Ref<engine::Graphic> m_image;
    engine::Ref<engine::SpriteRenderer> m_sprite;

    virtual void OnPlay(const engine::AnimationCurve& _curve, engine::Graphic* _image,
                        float _duration);
    virtual void OnPlay(const engine::AnimationCurve& _curve, engine::SpriteRenderer* _image,
                        float _duration);
    // Plays on the image set on the template.
    virtual void OnPlay1(const engine::AnimationCurve& _curve, float _duration);

  private:
    void Step();
};

// Moves its object in world space from `form` to `to` by the curve's value.
class CurveMove : public CurveMotion {
  public:
    engine::AnimationCurve m_curve;
    float m_duration = 2;  // not used: every play brings its own
    engine::Vector3 form{0, 0, 0};
    engine::Vector3 to{1, 1, 1};
    float m_curveValue = 0;
    // The next step makes the object active.
    bool isShow = true;

    // Does nothing.
    virtual void OnPlay(engine::Vector3 _form, engine::Vector3 _to, float _delay);
    // With `hideTime` > 0 the object turns inactive that many scaled seconds after the call.
    virtual void OnPlay1(engine::Vector3 _form, engine::Vector3 _to,
                         const engine::AnimationCurve& _curve, float _duration, float hideTime);

  private:
    void Step();
};
