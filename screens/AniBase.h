#pragma once
// The tween family: each member animates one property of its object by handing its step and
// end operations to the game scheduler's progress or delta table. The scheduler stores those
// entries without stepping them, so a started member stays without effect until something
// steps that table; MyUpdata(v) is the step such a pass would call. `AniTimeCD`
// (screens/AniTimeCD.h) is the member that runs.
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "framework/DelayFunction.h"

namespace engine {
class CanvasGroup;
class Image;
class Light;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

class AniBase : public engine::Component {
  public:
    using VoidDelegate = engine::Delegate<void()>;

    // Told when the tween ends.
    VoidDelegate m_callBack;

    // Calls m_callBack when set, then destroys this component.
    virtual void End();
    // Applies one step of value `value`.
    virtual void MyUpdata(float /*value*/) {}

    // Takes `go`'s T out of the scheduler's tables and destroys it; m_callBack is not told.
    template <class T>
    static void Shop(engine::GameObject* go) {
        if (!go) return;
        // Exactly a T: some members share their code by deriving from another.
        T* member = nullptr;
        for (T* found : go->GetComponents<T>())
            if (typeid(*found) == typeid(T)) member = member ? member : found;
        if (!member) return;
        const auto key = static_cast<AniBase*>(member)->StepKey();
        DelayFunction::Static_RemoveProgressFunction(key);
        DelayFunction::Static_RemoveDeltaFunction(key);
        engine::Object::Destroy(member);
    }

    // The scheduler's key of this member's step.
    DelayFunction::FloatDelegate StepKey() { return ENGINE_METHOD(this, AniBase::MyUpdata); }

  protected:
    template <class T>
    static T* AddTo(engine::GameObject* go) {
        return go ? go->AddComponent<T>() : nullptr;
    }
    // Adds a T to `go` and starts it with `args` (T::OnPlay).
    template <class T, class... A>
    static T* CreateOn(engine::GameObject* go, A&&... args) {
        T* member = AddTo<T>(go);
        if (member) member->OnPlay(std::forward<A>(args)...);
        return member;
    }
    // The step (MyUpdata unless given) into the progress table, from `start` to `end`.
    void StartProgress(float start, float end, float dur, float delay,
                       const engine::AnimationCurve* curve, bool isLoop, bool isIgnoreTime,
                       DelayFunction::FloatDelegate step = nullptr);
    // MyUpdata into the delta table.
    void StartDelta(float dur, float delay, const engine::AnimationCurve* curve, bool isLoop,
                    bool isIgnoreTime);
};

// Members handing the caller's range to the scheduler and applying each value unchanged.
class AniValueRange : public AniBase {
  public:
    float m_start = 0, m_end = 1;
    void OnPlay(float start, float end, float dur, float delay, VoidDelegate callBack,
                const engine::AnimationCurve* curve, bool isLoop);

  protected:
    // What a member takes from its object when it starts.
    virtual void TakeStart() {}
};

// Members mixing two vectors over the range 0 to 1.
class AniVectorRange : public AniBase {
  public:
    engine::Vector3 m_start, m_end;

  protected:
    void PlayFromTo(engine::Vector3 from, engine::Vector3 to, float dur, float delay,
                    VoidDelegate callBack, const engine::AnimationCurve* curve, bool isLoop,
                    bool isIgnoreTime = false);
    engine::Vector3 At(float value) const;
};

// World position from the one at start to the given one.
class Ani2Pos : public AniVectorRange {
  public:
    static Ani2Pos* Create(engine::GameObject* target, engine::Vector3 pos, float dur, float delay,
                           VoidDelegate callBack, const engine::AnimationCurve* curve, bool isLoop,
                           bool isIgnoreTime = false);
    void OnPlay(engine::Vector3 pos, float dur, float delay, VoidDelegate callBack,
                const engine::AnimationCurve* curve, bool isLoop, bool isIgnoreTime);
    void MyUpdata(float value) override;
};

// The canvas group's opacity (found or added at start).
class AniAlphaCanvasGroup : public AniValueRange {
  public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    static AniAlphaCanvasGroup* Create(engine::GameObject* target, float start, float end,
                                       float dur, float delay, VoidDelegate callBack,
                                       const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;

  protected:
    void TakeStart() override;
};

// The image's colour: white with opacity v.
class AniAlphaImage : public AniValueRange {
  public:
    engine::Ref<engine::Image> m_image;
    static AniAlphaImage* Create(engine::Image* target, float start, float end, float dur,
                                 float delay, VoidDelegate callBack,
                                 const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;
};

// World position on a quadratic Bezier from the start to a random point of the horizontal
// disc of radius moveDis around it, at height targetY, arching upY above the start.
class AniBezierDrop : public AniBase {
  public:
    static constexpr float kInnerRadius = 0.7f;
    static constexpr float kControlAt = 0.4f;
    engine::Vector3 m_start, m_control, m_end;
    static AniBezierDrop* Create(engine::GameObject* target, float upY, float targetY,
                                 float moveDis, float dur, float delay, VoidDelegate callBack,
                                 const engine::AnimationCurve* curve, bool isLoop);
    void OnPlay(float upY, float targetY, float moveDis, float dur, float delay,
                VoidDelegate callBack, const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;
};

// Only added: its start does nothing.
class AniBezierUIMove : public AniBase {
  public:
    engine::Ref<engine::Transform> m_target;
    static AniBezierUIMove* Create(engine::GameObject* target, engine::Transform* to, float dur,
                                   float delay, VoidDelegate callBack,
                                   const engine::AnimationCurve* curve, bool isLoop);
    void OnPlay(engine::Transform* /*to*/, float /*dur*/, float /*delay*/,
                VoidDelegate /*callBack*/, const engine::AnimationCurve* /*curve*/,
                bool /*isLoop*/) {}
};

// The target's colour mixed from m_color1 to m_color2; the target is an image, a text or a
// light, each with its own step.
class AniColor : public AniBase {
  public:
    engine::Ref<engine::Image> m_image;
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::Light> m_light;
    engine::Color m_color1, m_color2;
    static AniColor* Create(engine::Image* target, engine::Color color1, engine::Color color2,
                            float dur, float delay, VoidDelegate callBack,
                            const engine::AnimationCurve* curve, bool isLoop);
    static AniColor* Create(engine::Text* target, engine::Color color1, engine::Color color2,
                            float dur, float delay, VoidDelegate callBack,
                            const engine::AnimationCurve* curve, bool isLoop);
    static AniColor* Create(engine::Light* target, engine::Color color1, engine::Color color2,
                            float dur, float delay, VoidDelegate callBack,
                            const engine::AnimationCurve* curve, bool isLoop);
    // Stores the settings without starting.
    void SetData(engine::Color color1, engine::Color color2, VoidDelegate callBack);
    void OnPlay(engine::Color color1, engine::Color color2, float dur, float delay,
                VoidDelegate callBack, const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdataImage(float value);
    void MyUpdataText(float value);
    void MyUpdataLight(float value);
};

// The image's fill amount = v.
class AniImageFill : public AniValueRange {
  public:
    engine::Ref<engine::Image> m_image;
    static AniImageFill* Create(engine::Image* target, float start, float end, float dur,
                                float delay, VoidDelegate callBack,
                                const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;
};

// Local Euler angles from those at start to the given ones.
class AniLocalRat : public AniVectorRange {
  public:
    static AniLocalRat* Create(engine::GameObject* target, engine::Vector3 angles, float dur,
                               float delay, VoidDelegate callBack,
                               const engine::AnimationCurve* curve, bool isLoop);
    void OnPlay(engine::Vector3 angles, float dur, float delay, VoidDelegate callBack,
                const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;
};

// Local Euler angles from `from` to `to`.
class AniLocalRat2Rat : public AniVectorRange {
  public:
    static AniLocalRat2Rat* Create(engine::GameObject* target, engine::Vector3 from,
                                   engine::Vector3 to, float dur, float delay,
                                   VoidDelegate callBack, const engine::AnimationCurve* curve,
                                   bool isLoop);
    void OnPlay(engine::Vector3 from, engine::Vector3 to, float dur, float delay,
                VoidDelegate callBack, const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;
};

// Local position from `from` to `to`.
class AniLp2Lp : public AniVectorRange {
  public:
    static AniLp2Lp* Create(engine::GameObject* target, engine::Vector3 from, engine::Vector3 to,
                            float dur, float delay, VoidDelegate callBack,
                            const engine::AnimationCurve* curve, bool isLoop,
                            bool isIgnoreTime = false);
    // x and y; z stays as it is at start.
    static AniLp2Lp* Create(engine::GameObject* target, engine::Vector2 from, engine::Vector2 to,
                            float dur, float delay, VoidDelegate callBack,
                            const engine::AnimationCurve* curve, bool isLoop,
                            bool isIgnoreTime = false);
    void OnPlay(engine::Vector3 from, engine::Vector3 to, float dur, float delay,
                VoidDelegate callBack, const engine::AnimationCurve* curve, bool isLoop,
                bool isIgnoreTime);
    void MyUpdata(float value) override;
};

// A colour property of a material mixed from colour 1 to colour 2.
class AniMatColor : public AniBase {
  public:
    engine::MaterialPtr m_material;
    std::string m_property;
    engine::Color m_color1, m_color2;
    static AniMatColor* Create(engine::GameObject* target, engine::MaterialPtr material,
                               std::string property, engine::Color color1, engine::Color color2,
                               float dur, float delay, VoidDelegate callBack,
                               const engine::AnimationCurve* curve, bool isLoop);
    void OnPlay(engine::MaterialPtr material, std::string property, engine::Color color1,
                engine::Color color2, float dur, float delay, VoidDelegate callBack,
                const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;
};

// Adds offset x v to the local position (delta table).
class AniOffect : public AniBase {
  public:
    engine::Vector3 m_offset;
    static AniOffect* Create(engine::GameObject* target, engine::Vector3 offset, float dur,
                             float delay, VoidDelegate callBack,
                             const engine::AnimationCurve* curve, bool isLoop,
                             bool isIgnoreTime = false);
    static AniOffect* Create(engine::GameObject* target, engine::Vector2 offset, float dur,
                             float delay, VoidDelegate callBack,
                             const engine::AnimationCurve* curve, bool isLoop,
                             bool isIgnoreTime = false);
    void OnPlay(engine::Vector3 offset, float dur, float delay, VoidDelegate callBack,
                const engine::AnimationCurve* curve, bool isLoop, bool isIgnoreTime);
    void MyUpdata(float value) override;
};

// World Euler angles from those at start to the given ones.
class AniRatAngle : public AniVectorRange {
  public:
    static AniRatAngle* Create(engine::GameObject* target, engine::Vector3 angles, float dur,
                               float delay, VoidDelegate callBack,
                               const engine::AnimationCurve* curve, bool isLoop);
    void OnPlay(engine::Vector3 angles, float dur, float delay, VoidDelegate callBack,
                const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;
};

// The same motion as AniRatAngle under its second name.
class AniRotate : public AniRatAngle {
  public:
    static AniRotate* Create(engine::GameObject* target, engine::Vector3 angles, float dur,
                             float delay, VoidDelegate callBack,
                             const engine::AnimationCurve* curve, bool isLoop);
};

// World Euler angles mixed by the shared slow clock instead of v, so every such object turns
// in step.
class AniRatAngleSync : public AniRatAngle {
  public:
    static constexpr float kClockCycle = 0.0002f;
    static AniRatAngleSync* Create(engine::GameObject* target, engine::Vector3 angles, float dur,
                                   float delay, VoidDelegate callBack,
                                   const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;
};

// Uniform local scale = v.
class AniScale : public AniValueRange {
  public:
    static AniScale* Create(engine::GameObject* target, float start, float end, float dur,
                            float delay, VoidDelegate callBack, const engine::AnimationCurve* curve,
                            bool isLoop);
    void MyUpdata(float value) override;
};

// Local scale from the one at start to the world scale given, divided by the parent's.
class AniScaleGlobal : public AniVectorRange {
  public:
    static AniScaleGlobal* Create(engine::GameObject* target, float x, float y, float z, float dur,
                                  float delay, VoidDelegate callBack,
                                  const engine::AnimationCurve* curve, bool isLoop);
    void OnPlay(float x, float y, float z, float dur, float delay, VoidDelegate callBack,
                const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;
};

// Local scale x = v; y and z as at start.
class AniScaleX : public AniValueRange {
  public:
    engine::Vector3 m_base;
    static AniScaleX* Create(engine::GameObject* target, float start, float end, float dur,
                             float delay, VoidDelegate callBack,
                             const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;

  protected:
    void TakeStart() override;
};

// Local scale y = v; x and z as at start.
class AniScaleY : public AniScaleX {
  public:
    static AniScaleY* Create(engine::GameObject* target, float start, float end, float dur,
                             float delay, VoidDelegate callBack,
                             const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;
};

// The scroll view's vertical normalised position = v (the horizontal member sets the
// vertical position too).
class AniScrollRectVer : public AniValueRange {
  public:
    engine::Ref<engine::ScrollRect> m_scroll;
    static AniScrollRectVer* Create(engine::GameObject* target, engine::ScrollRect* scroll,
                                    float start, float end, float dur, float delay,
                                    VoidDelegate callBack, const engine::AnimationCurve* curve,
                                    bool isLoop);
    void MyUpdata(float value) override;
};

class AniScrollRectHor : public AniScrollRectVer {
  public:
    static AniScrollRectHor* Create(engine::GameObject* target, engine::ScrollRect* scroll,
                                    float start, float end, float dur, float delay,
                                    VoidDelegate callBack, const engine::AnimationCurve* curve,
                                    bool isLoop);
};

// The rect's size from `from` to `to`.
class AniSize : public AniVectorRange {
  public:
    static AniSize* Create(engine::GameObject* target, engine::Vector2 from, engine::Vector2 to,
                           float dur, float delay, VoidDelegate callBack,
                           const engine::AnimationCurve* curve, bool isLoop);
    void OnPlay(engine::Vector2 from, engine::Vector2 to, float dur, float delay,
                VoidDelegate callBack, const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;
};

// Adds m_offset x v to the local position; it has no start and nothing sets m_offset.
class AniSp2SpO2C : public AniBase {
  public:
    engine::Vector3 m_offset;
    void MyUpdata(float value) override;
};

// World position from the start object's position to the end object's, both taken at start.
class AniTr2Tr : public AniVectorRange {
  public:
    static AniTr2Tr* Create(engine::GameObject* target, engine::Transform* from,
                            engine::Transform* to, float dur, float delay, VoidDelegate callBack,
                            const engine::AnimationCurve* curve, bool isLoop);
    void OnPlay(engine::Transform* from, engine::Transform* to, float dur, float delay,
                VoidDelegate callBack, const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;
};

// Moves the object by offset x v along its own axes (delta table).
class AniTranslate : public AniOffect {
  public:
    static AniTranslate* Create(engine::GameObject* target, engine::Vector3 offset, float dur,
                                float delay, VoidDelegate callBack,
                                const engine::AnimationCurve* curve, bool isLoop);
    static AniTranslate* Create(engine::GameObject* target, engine::Vector2 offset, float dur,
                                float delay, VoidDelegate callBack,
                                const engine::AnimationCurve* curve, bool isLoop);
    void MyUpdata(float value) override;
};
