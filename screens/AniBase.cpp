/*
 * Runs timed animations as components that live on an object until their time is over. A Create
 * function adds the component and passes its arguments to OnPlay, which stores the end points and
 * the callback and then hands a step function and End to DelayFunction. StartProgress serves steps
 * that set an absolute value, StartDelta steps that add a share to the present state. The steps
 * read the stored fields, so these have to be filled before the start call. End runs the callback
 * and destroys the component.
 */
#include "screens/AniBase.h"

#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/Commonfun.h"

namespace {

// The curve is copied into the returned function, so the caller's pointer needs to stay valid only
// during the call and not for the length of the animation. A null pointer gives an empty function,
// which is passed on as no curve.
DelayFunction::Curve ToCurve(const engine::AnimationCurve* curve) {
    if (!curve) return {};
    return [c = *curve](float t) { return c.Evaluate(t); };
}

// Blends the four channels separately, alpha included, without clamping t: from 0.2 to 0.6 a t of
// 0.5 gives 0.4, and a t of 1.5 goes past the end to 0.8.
engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Adds a T to the object of `target`, links it and starts it with `args`.
template <class T, class Target, class... A>
T* CreateFor(Target* target, engine::Ref<Target> T::*link, A&&... args) {
    // A null target adds nothing and returns null, and the callback given in `args` is then not
    // called.
    if (!target) return nullptr;
    T* member = target->gameObject()->template AddComponent<T>();
    // The link is set before OnPlay because OnPlay may depend on it: AniColor chooses its step
    // function by which of its links is filled.
    member->*link = target;
    member->OnPlay(std::forward<A>(args)...);
    return member;
}

// Here the component sits on `target` while the scroll view is linked separately, so the two may
// be different objects. Only `target` is checked: with a null scroll view the animation still
// starts, and the vertical step skips its write.
template <class T>
T* CreateScroll(engine::GameObject* target, engine::ScrollRect* scroll, float start, float end,
                float dur, float delay, AniBase::VoidDelegate callBack,
                const engine::AnimationCurve* curve, bool isLoop) {
    if (!target) return nullptr;
    T* member = target->AddComponent<T>();
    member->m_scroll = scroll;
    member->OnPlay(start, end, dur, delay, std::move(callBack), curve, isLoop);
    return member;
}

}  // namespace

// The callback comes first, while the component is still there, and the removal follows. Only the
// component goes: the object and the values written to it stay as the last step left them.
void AniBase::End() {
    if (m_callBack) m_callBack();
    engine::Object::Destroy(this);
}

void AniBase::StartProgress(float start, float end, float dur, float delay,
                            const engine::AnimationCurve* curve, bool isLoop, bool isIgnoreTime,
                            DelayFunction::FloatDelegate step) {
    // A class with one step function leaves `step` empty and gets the one from StepKey; AniColor
    // passes its own because it has three. End is tied in here, so an animation started this way
    // needs no code of its own for the callback or the removal.
    DelayFunction::static_ProgressFunction(step ? std::move(step) : StepKey(),
                                           ENGINE_METHOD(this, AniBase::End), gameObject(), start,
                                           end, dur, delay, ToCurve(curve), isLoop, isIgnoreTime);
}

void AniBase::StartDelta(float dur, float delay, const engine::AnimationCurve* curve, bool isLoop,
                         bool isIgnoreTime) {
    // No start or end value is passed, unlike in StartProgress: the steps used with this add a
    // part of an offset to wherever the object is, so they need no fixed points.
    DelayFunction::static_DeltaFunction(StepKey(), ENGINE_METHOD(this, AniBase::End), gameObject(),
                                        dur, delay, ToCurve(curve), isLoop, isIgnoreTime);
}

void AniValueRange::OnPlay(float start, float end, float dur, float delay, VoidDelegate callBack,
                           const engine::AnimationCurve* curve, bool isLoop) {
    m_callBack = std::move(callBack);
    m_start = start;
    m_end = end;
    // Hook for the subclasses, called before the start so that whatever their steps rely on is
    // ready: AniAlphaCanvasGroup finds its group here and AniScaleX keeps the other axes of the
    // scale.
    TakeStart();
    StartProgress(start, end, dur, delay, curve, isLoop, false);
}

// Shared start of the animations between two vectors. The progress runs from 0 to 1, and the steps
// turn it into a vector with At, so a curve shapes the way along the line rather than the single
// components.
void AniVectorRange::PlayFromTo(engine::Vector3 from, engine::Vector3 to, float dur, float delay,
                                VoidDelegate callBack, const engine::AnimationCurve* curve,
                                bool isLoop, bool isIgnoreTime) {
    m_callBack = std::move(callBack);
    m_start = from;
    m_end = to;
    StartProgress(0, 1, dur, delay, curve, isLoop, isIgnoreTime);
}

// Turns a step's progress into a point between the stored ends: from (0, 0, 0) to (10, 20, 0) a
// value of 0.5 gives (5, 10, 0).
engine::Vector3 AniVectorRange::At(float value) const {
    return Commonfun::Vector3Lerp(m_start, m_end, value);
}

// ---------------------------------------------------------------- positions

Ani2Pos* Ani2Pos::Create(engine::GameObject* target, engine::Vector3 pos, float dur, float delay,
                         VoidDelegate callBack, const engine::AnimationCurve* curve, bool isLoop,
                         bool isIgnoreTime) {
    return CreateOn<Ani2Pos>(target, pos, dur, delay, std::move(callBack), curve, isLoop,
                             isIgnoreTime);
}

void Ani2Pos::OnPlay(engine::Vector3 pos, float dur, float delay, VoidDelegate callBack,
                     const engine::AnimationCurve* curve, bool isLoop, bool isIgnoreTime) {
    // The starting point is read at this call, before the delay has passed. If something else
    // moves the object during the delay, the steps still run from the point read here.
    PlayFromTo(transform()->position(), pos, dur, delay, std::move(callBack), curve, isLoop,
               isIgnoreTime);
}

void Ani2Pos::MyUpdata(float value) {
    // Sets the world position outright, so movement given to the object by other code between two
    // steps is overwritten.
    transform()->set_position(At(value));
}

AniBezierDrop* AniBezierDrop::Create(engine::GameObject* target, float upY, float targetY,
                                     float moveDis, float dur, float delay, VoidDelegate callBack,
                                     const engine::AnimationCurve* curve, bool isLoop) {
    return CreateOn<AniBezierDrop>(target, upY, targetY, moveDis, dur, delay, std::move(callBack),
                                   curve, isLoop);
}

void AniBezierDrop::OnPlay(float upY, float targetY, float moveDis, float dur, float delay,
                           VoidDelegate callBack, const engine::AnimationCurve* curve,
                           bool isLoop) {
    // The path is a curve of three points fixed here once: the present position, a landing point
    // and a control point that lifts the way between them.
    m_callBack = std::move(callBack);
    m_start = transform()->position();
    m_end = Commonfun::RandonCircularXZ(m_start, moveDis, kInnerRadius);
    // Has to follow the random choice, which is made from the start point: it replaces the height
    // while x and z stay as chosen. `targetY` is a world height, not a distance from the start.
    m_end.y = targetY;
    m_control = Commonfun::Vector3Lerp(m_start, m_end, kControlAt);
    // The lift counts from the start height, unlike `targetY`: starting at y 2 with an `upY` of 3
    // puts the control point at y 5, wherever the landing point is.
    m_control.y = m_start.y + upY;
    StartProgress(0, 1, dur, delay, curve, isLoop, false);
}

void AniBezierDrop::MyUpdata(float v) {
    const float u = 1 - v;
    // Quadratic Bezier curve, with weights that add up to 1. Halfway they are 0.25, 0.5 and 0.25,
    // so the object does not reach the control point: with start and end at y 0 and the control
    // point at y 4, it passes at y 2.
    transform()->set_position(m_start * (u * u) + m_control * (2 * u * v) + m_end * (v * v));
}

AniBezierUIMove* AniBezierUIMove::Create(engine::GameObject* target, engine::Transform* to,
                                         float dur, float delay, VoidDelegate callBack,
                                         const engine::AnimationCurve* curve, bool isLoop) {
    return CreateOn<AniBezierUIMove>(target, to, dur, delay, std::move(callBack), curve, isLoop);
}

AniLp2Lp* AniLp2Lp::Create(engine::GameObject* target, engine::Vector3 from, engine::Vector3 to,
                           float dur, float delay, VoidDelegate callBack,
                           const engine::AnimationCurve* curve, bool isLoop, bool isIgnoreTime) {
    return CreateOn<AniLp2Lp>(target, from, to, dur, delay, std::move(callBack), curve, isLoop,
                              isIgnoreTime);
}

AniLp2Lp* AniLp2Lp::Create(engine::GameObject* target, engine::Vector2 from, engine::Vector2 to,
                           float dur, float delay, VoidDelegate callBack,
                           const engine::AnimationCurve* curve, bool isLoop, bool isIgnoreTime) {
    // The flat version keeps the target's present local depth at both ends, so the move does not
    // change its order in depth. The check comes first because the target is read here, before the
    // other Create receives it.
    const float z = target ? target->transform()->localPosition().z : 0.f;
    return Create(target, engine::Vector3{from.x, from.y, z}, engine::Vector3{to.x, to.y, z}, dur,
                  delay, std::move(callBack), curve, isLoop, isIgnoreTime);
}

void AniLp2Lp::OnPlay(engine::Vector3 from, engine::Vector3 to, float dur, float delay,
                      VoidDelegate callBack, const engine::AnimationCurve* curve, bool isLoop,
                      bool isIgnoreTime) {
    // Both ends are given, so the present position plays no part: the object jumps to the line
    // between them at the first step, wherever it was before.
    PlayFromTo(from, to, dur, delay, std::move(callBack), curve, isLoop, isIgnoreTime);
}

void AniLp2Lp::MyUpdata(float value) {
    // Local position, so the object keeps following its parent while it runs, and a parent that
    // moves carries the whole path along.
    transform()->set_localPosition(At(value));
}

AniOffect* AniOffect::Create(engine::GameObject* target, engine::Vector3 offset, float dur,
                             float delay, VoidDelegate callBack,
                             const engine::AnimationCurve* curve, bool isLoop, bool isIgnoreTime) {
    return CreateOn<AniOffect>(target, offset, dur, delay, std::move(callBack), curve, isLoop,
                               isIgnoreTime);
}

AniOffect* AniOffect::Create(engine::GameObject* target, engine::Vector2 offset, float dur,
                             float delay, VoidDelegate callBack,
                             const engine::AnimationCurve* curve, bool isLoop, bool isIgnoreTime) {
    // A depth of 0 in an offset means no change, so here, unlike in the flat AniLp2Lp version, the
    // target need not be read.
    return Create(target, engine::Vector3{offset.x, offset.y, 0}, dur, delay, std::move(callBack),
                  curve, isLoop, isIgnoreTime);
}

void AniOffect::OnPlay(engine::Vector3 offset, float dur, float delay, VoidDelegate callBack,
                       const engine::AnimationCurve* curve, bool isLoop, bool isIgnoreTime) {
    m_callBack = std::move(callBack);
    // Only the offset is kept and no starting point, since the steps work from the position they
    // find.
    m_offset = offset;
    StartDelta(dur, delay, curve, isLoop, isIgnoreTime);
}

void AniOffect::MyUpdata(float value) {
    // Adds to the present position, so movement from other code is kept and two such animations on
    // one object add up. With an offset of 10 in x, a value of 0.25 moves it by 2.5 in this step.
    transform()->set_localPosition(transform()->localPosition() + m_offset * value);
}

void AniSp2SpO2C::MyUpdata(float value) {
    // Relative like the AniOffect step: `value` is the share of m_offset to add now, not the
    // progress so far.
    transform()->set_localPosition(transform()->localPosition() + m_offset * value);
}

AniTr2Tr* AniTr2Tr::Create(engine::GameObject* target, engine::Transform* from,
                           engine::Transform* to, float dur, float delay, VoidDelegate callBack,
                           const engine::AnimationCurve* curve, bool isLoop) {
    return CreateOn<AniTr2Tr>(target, from, to, dur, delay, std::move(callBack), curve, isLoop);
}

void AniTr2Tr::OnPlay(engine::Transform* from, engine::Transform* to, float dur, float delay,
                      VoidDelegate callBack, const engine::AnimationCurve* curve, bool isLoop) {
    // Both positions are read once, so the path stays put when either transform moves or is
    // destroyed later. Without `from` it starts at the object itself; without `to` both ends are
    // the same point, and the animation amounts to holding the object there until the callback.
    const engine::Vector3 start = from ? from->position() : transform()->position();
    PlayFromTo(start, to ? to->position() : start, dur, delay, std::move(callBack), curve, isLoop);
}

void AniTr2Tr::MyUpdata(float value) {
    transform()->set_position(At(value));
}

AniTranslate* AniTranslate::Create(engine::GameObject* target, engine::Vector3 offset, float dur,
                                   float delay, VoidDelegate callBack,
                                   const engine::AnimationCurve* curve, bool isLoop) {
    return CreateOn<AniTranslate>(target, offset, dur, delay, std::move(callBack), curve, isLoop,
                                  false);
}

AniTranslate* AniTranslate::Create(engine::GameObject* target, engine::Vector2 offset, float dur,
                                   float delay, VoidDelegate callBack,
                                   const engine::AnimationCurve* curve, bool isLoop) {
    return Create(target, engine::Vector3{offset.x, offset.y, 0}, dur, delay, std::move(callBack),
                  curve, isLoop);
}

void AniTranslate::MyUpdata(float value) {
    transform()->Translate(transform()->TransformDirection(m_offset * value));
}

// ---------------------------------------------------------------- opacity, colour, fill

AniAlphaCanvasGroup* AniAlphaCanvasGroup::Create(engine::GameObject* target, float start, float end,
                                                 float dur, float delay, VoidDelegate callBack,
                                                 const engine::AnimationCurve* curve, bool isLoop) {
    return CreateOn<AniAlphaCanvasGroup>(target, start, end, dur, delay, std::move(callBack), curve,
                                         isLoop);
}

void AniAlphaCanvasGroup::TakeStart() {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    // A group already on the object is reused. One added here stays after the animation, because
    // End removes only this component, and the opacity reached therefore stays in force.
    if (!canvasGroup) canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
}

void AniAlphaCanvasGroup::MyUpdata(float value) {
    // The group is a component of its own and may be destroyed during the run; the step then does
    // nothing and the timing goes on.
    if (engine::CanvasGroup* group = canvasGroup.get()) group->set_alpha(value);
}

AniAlphaImage* AniAlphaImage::Create(engine::Image* target, float start, float end, float dur,
                                     float delay, VoidDelegate callBack,
                                     const engine::AnimationCurve* curve, bool isLoop) {
    return CreateFor(target, &AniAlphaImage::m_image, start, end, dur, delay, std::move(callBack),
                     curve, isLoop);
}

void AniAlphaImage::MyUpdata(float value) {
    // The whole colour is written, white with the given alpha, so the image shows untinted during
    // the fade and after it. AniColor, with two colours that differ in alpha, fades an image while
    // keeping a tint.
    if (engine::Image* image = m_image.get()) image->set_color({1, 1, 1, value});
}

AniColor* AniColor::Create(engine::Image* target, engine::Color color1, engine::Color color2,
                           float dur, float delay, VoidDelegate callBack,
                           const engine::AnimationCurve* curve, bool isLoop) {
    return CreateFor(target, &AniColor::m_image, color1, color2, dur, delay, std::move(callBack),
                     curve, isLoop);
}

AniColor* AniColor::Create(engine::Text* target, engine::Color color1, engine::Color color2,
                           float dur, float delay, VoidDelegate callBack,
                           const engine::AnimationCurve* curve, bool isLoop) {
    return CreateFor(target, &AniColor::m_text, color1, color2, dur, delay, std::move(callBack),
                     curve, isLoop);
}

AniColor* AniColor::Create(engine::Light* target, engine::Color color1, engine::Color color2,
                           float dur, float delay, VoidDelegate callBack,
                           const engine::AnimationCurve* curve, bool isLoop) {
    return CreateFor(target, &AniColor::m_light, color1, color2, dur, delay, std::move(callBack),
                     curve, isLoop);
}

// The steps and End read these fields when they run, so a call during a run changes the colours
// from the next step on and replaces the callback, while the timing stays as it was.
void AniColor::SetData(engine::Color color1, engine::Color color2, VoidDelegate callBack) {
    m_color1 = color1;
    m_color2 = color2;
    m_callBack = std::move(callBack);
}

void AniColor::OnPlay(engine::Color color1, engine::Color color2, float dur, float delay,
                      VoidDelegate callBack, const engine::AnimationCurve* curve, bool isLoop) {
    SetData(color1, color2, std::move(callBack));
    DelayFunction::FloatDelegate step;
    // Each Create fills one of the three links, and the first one found decides the step function
    // for the whole run. The light is the last choice without a test: if no link is set, its step
    // finds no light and writes nothing.
    if (m_image) {
        step = ENGINE_METHOD(this, AniColor::MyUpdataImage);
    } else if (m_text) {
        step = ENGINE_METHOD(this, AniColor::MyUpdataText);
    } else {
        step = ENGINE_METHOD(this, AniColor::MyUpdataLight);
    }
    StartProgress(0, 1, dur, delay, curve, isLoop, false, std::move(step));
}

void AniColor::MyUpdataImage(float value) {
    if (engine::Image* image = m_image.get()) image->set_color(Mix(m_color1, m_color2, value));
}

void AniColor::MyUpdataText(float value) {
    if (engine::Text* text = m_text.get()) text->set_color(Mix(m_color1, m_color2, value));
}

void AniColor::MyUpdataLight(float value) {
    if (engine::Light* light = m_light.get()) light->color = Mix(m_color1, m_color2, value);
}

AniImageFill* AniImageFill::Create(engine::Image* target, float start, float end, float dur,
                                   float delay, VoidDelegate callBack,
                                   const engine::AnimationCurve* curve, bool isLoop) {
    return CreateFor(target, &AniImageFill::m_image, start, end, dur, delay, std::move(callBack),
                     curve, isLoop);
}

void AniImageFill::MyUpdata(float value) {
    if (engine::Image* image = m_image.get()) image->set_fillAmount(value);
}

AniMatColor* AniMatColor::Create(engine::GameObject* target, engine::MaterialPtr material,
                                 std::string property, engine::Color color1, engine::Color color2,
                                 float dur, float delay, VoidDelegate callBack,
                                 const engine::AnimationCurve* curve, bool isLoop) {
    // The material is passed in rather than looked up on the target, which only carries the
    // component.
    return CreateOn<AniMatColor>(target, std::move(material), std::move(property), color1, color2,
                                 dur, delay, std::move(callBack), curve, isLoop);
}

void AniMatColor::OnPlay(engine::MaterialPtr material, std::string property, engine::Color color1,
                         engine::Color color2, float dur, float delay, VoidDelegate callBack,
                         const engine::AnimationCurve* curve, bool isLoop) {
    m_callBack = std::move(callBack);
    m_material = std::move(material);
    m_property = std::move(property);
    m_color1 = color1;
    m_color2 = color2;
    StartProgress(0, 1, dur, delay, curve, isLoop, false);
}

void AniMatColor::MyUpdata(float value) {
    // Writes to the given material itself, so whatever else draws with the same material changes
    // colour too. Without a material the step does nothing, but the animation still runs to its
    // end.
    if (m_material) m_material->SetColor(m_property, Mix(m_color1, m_color2, value));
}

// ---------------------------------------------------------------- rotations

AniLocalRat* AniLocalRat::Create(engine::GameObject* target, engine::Vector3 angles, float dur,
                                 float delay, VoidDelegate callBack,
                                 const engine::AnimationCurve* curve, bool isLoop) {
    return CreateOn<AniLocalRat>(target, angles, dur, delay, std::move(callBack), curve, isLoop);
}

void AniLocalRat::OnPlay(engine::Vector3 angles, float dur, float delay, VoidDelegate callBack,
                         const engine::AnimationCurve* curve, bool isLoop) {
    // Starts from the local angles held at this call, before any delay, and goes to the given
    // ones; for a start of the caller's choice there is AniLocalRat2Rat.
    PlayFromTo(transform()->localEulerAngles(), angles, dur, delay, std::move(callBack), curve,
               isLoop);
}

void AniLocalRat::MyUpdata(float value) {
    transform()->set_localEulerAngles(At(value));
}

AniLocalRat2Rat* AniLocalRat2Rat::Create(engine::GameObject* target, engine::Vector3 from,
                                         engine::Vector3 to, float dur, float delay,
                                         VoidDelegate callBack, const engine::AnimationCurve* curve,
                                         bool isLoop) {
    return CreateOn<AniLocalRat2Rat>(target, from, to, dur, delay, std::move(callBack), curve,
                                     isLoop);
}

void AniLocalRat2Rat::OnPlay(engine::Vector3 from, engine::Vector3 to, float dur, float delay,
                             VoidDelegate callBack, const engine::AnimationCurve* curve,
                             bool isLoop) {
    // The angles are blended as plain numbers and not by the shortest turn, so the caller chooses
    // the direction: from 350 to 370 turns 20 degrees forward, while from 350 to 10 turns 340
    // degrees back.
    PlayFromTo(from, to, dur, delay, std::move(callBack), curve, isLoop);
}

void AniLocalRat2Rat::MyUpdata(float value) {
    transform()->set_localEulerAngles(At(value));
}

AniRatAngle* AniRatAngle::Create(engine::GameObject* target, engine::Vector3 angles, float dur,
                                 float delay, VoidDelegate callBack,
                                 const engine::AnimationCurve* curve, bool isLoop) {
    return CreateOn<AniRatAngle>(target, angles, dur, delay, std::move(callBack), curve, isLoop);
}

void AniRatAngle::OnPlay(engine::Vector3 angles, float dur, float delay, VoidDelegate callBack,
                         const engine::AnimationCurve* curve, bool isLoop) {
    // World angles at both ends, so the result does not depend on how the parent is turned;
    // AniLocalRat is the same animation relative to the parent.
    PlayFromTo(transform()->eulerAngles(), angles, dur, delay, std::move(callBack), curve, isLoop);
}

void AniRatAngle::MyUpdata(float value) {
    transform()->set_eulerAngles(At(value));
}

AniRotate* AniRotate::Create(engine::GameObject* target, engine::Vector3 angles, float dur,
                             float delay, VoidDelegate callBack,
                             const engine::AnimationCurve* curve, bool isLoop) {
    return CreateOn<AniRotate>(target, angles, dur, delay, std::move(callBack), curve, isLoop);
}

AniRatAngleSync* AniRatAngleSync::Create(engine::GameObject* target, engine::Vector3 angles,
                                         float dur, float delay, VoidDelegate callBack,
                                         const engine::AnimationCurve* curve, bool isLoop) {
    return CreateOn<AniRatAngleSync>(target, angles, dur, delay, std::move(callBack), curve,
                                     isLoop);
}

void AniRatAngleSync::MyUpdata(float /*value*/) {
    // The progress is taken from the cycle length alone and the step's own value is ignored.
    // Objects started at different moments with the same end points therefore show the same angle
    // in the same frame. The duration and delay still go to the timer that makes the steps.
    transform()->set_eulerAngles(At(Commonfun::GetProgressByTime(kClockCycle)));
}

// ---------------------------------------------------------------- scales and sizes

AniScale* AniScale::Create(engine::GameObject* target, float start, float end, float dur,
                           float delay, VoidDelegate callBack, const engine::AnimationCurve* curve,
                           bool isLoop) {
    return CreateOn<AniScale>(target, start, end, dur, delay, std::move(callBack), curve, isLoop);
}

void AniScale::MyUpdata(float value) {
    // The value is the scale itself, written to the three axes alike, so an uneven scale the
    // object had before is lost at the first step.
    transform()->set_localScale({value, value, value});
}

AniScaleGlobal* AniScaleGlobal::Create(engine::GameObject* target, float x, float y, float z,
                                       float dur, float delay, VoidDelegate callBack,
                                       const engine::AnimationCurve* curve, bool isLoop) {
    return CreateOn<AniScaleGlobal>(target, x, y, z, dur, delay, std::move(callBack), curve,
                                    isLoop);
}

void AniScaleGlobal::OnPlay(float x, float y, float z, float dur, float delay,
                            VoidDelegate callBack, const engine::AnimationCurve* curve,
                            bool isLoop) {
    engine::Transform* parent = transform()->parent();
    // The target is a world scale, but only the local one can be set, so it is divided by the
    // parent's: a wanted 3 under a parent scaled by 2 becomes a local 1.5. The parent's scale is
    // read once, and a later change of it is not followed.
    const engine::Vector3 global = parent ? Commonfun::GlobalScale(parent) : engine::Vector3::one();
    // A parent flattened to 0 on an axis has no local scale that would give the wanted size; the
    // wanted number is then used as it is, which keeps infinite values out of the transform.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    PlayFromTo(transform()->localScale(), {div(x, global.x), div(y, global.y), div(z, global.z)},
               dur, delay, std::move(callBack), curve, isLoop);
}

void AniScaleGlobal::MyUpdata(float value) {
    transform()->set_localScale(At(value));
}

AniScaleX* AniScaleX::Create(engine::GameObject* target, float start, float end, float dur,
                             float delay, VoidDelegate callBack,
                             const engine::AnimationCurve* curve, bool isLoop) {
    return CreateOn<AniScaleX>(target, start, end, dur, delay, std::move(callBack), curve, isLoop);
}

void AniScaleX::TakeStart() {
    // Taken before the first step, so that the axes not animated can be written back with the
    // values they had at the start.
    m_base = transform()->localScale();
}

void AniScaleX::MyUpdata(float value) {
    // The scale is set as a whole, so y and z come from m_base; changes made to them by other code
    // during the run are overwritten.
    transform()->set_localScale({value, m_base.y, m_base.z});
}

AniScaleY* AniScaleY::Create(engine::GameObject* target, float start, float end, float dur,
                             float delay, VoidDelegate callBack,
                             const engine::AnimationCurve* curve, bool isLoop) {
    return CreateOn<AniScaleY>(target, start, end, dur, delay, std::move(callBack), curve, isLoop);
}

void AniScaleY::MyUpdata(float value) {
    // The counterpart for height: x and z come from m_base, which has to hold the object's scale
    // before the first step.
    transform()->set_localScale({m_base.x, value, m_base.z});
}

AniScrollRectVer* AniScrollRectVer::Create(engine::GameObject* target, engine::ScrollRect* scroll,
                                           float start, float end, float dur, float delay,
                                           VoidDelegate callBack,
                                           const engine::AnimationCurve* curve, bool isLoop) {
    return CreateScroll<AniScrollRectVer>(target, scroll, start, end, dur, delay,
                                          std::move(callBack), curve, isLoop);
}

void AniScrollRectVer::MyUpdata(float value) {
    // The value goes straight in as the scroll position, so `start` and `end` are normalized
    // positions and not pixels. A view destroyed during the run is skipped.
    if (engine::ScrollRect* scroll = m_scroll.get()) scroll->set_verticalNormalizedPosition(value);
}

AniScrollRectHor* AniScrollRectHor::Create(engine::GameObject* target, engine::ScrollRect* scroll,
                                           float start, float end, float dur, float delay,
                                           VoidDelegate callBack,
                                           const engine::AnimationCurve* curve, bool isLoop) {
    return CreateScroll<AniScrollRectHor>(target, scroll, start, end, dur, delay,
                                          std::move(callBack), curve, isLoop);
}

AniSize* AniSize::Create(engine::GameObject* target, engine::Vector2 from, engine::Vector2 to,
                         float dur, float delay, VoidDelegate callBack,
                         const engine::AnimationCurve* curve, bool isLoop) {
    return CreateOn<AniSize>(target, from, to, dur, delay, std::move(callBack), curve, isLoop);
}

void AniSize::OnPlay(engine::Vector2 from, engine::Vector2 to, float dur, float delay,
                     VoidDelegate callBack, const engine::AnimationCurve* curve, bool isLoop) {
    // The sizes travel as vectors with a z of 0, so that PlayFromTo and At can serve them too; the
    // step drops the z again.
    PlayFromTo({from.x, from.y, 0}, {to.x, to.y, 0}, dur, delay, std::move(callBack), curve,
               isLoop);
}

void AniSize::MyUpdata(float value) {
    // An object without a RectTransform has no size to set: the steps then do nothing, while the
    // callback and the removal still come at the end.
    if (engine::RectTransform* rect = gameObject()->rectTransform()) {
        const engine::Vector3 size = At(value);
        rect->sizeDelta = {size.x, size.y};
    }
}
