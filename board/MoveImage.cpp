#include "board/MoveImage.h"

#include <algorithm>
#include <cmath>

#include "board/EffectManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "framework/DispathMethod.h"

namespace {

constexpr float kDeg2Rad = 3.14159265358979f / 180.f;
// Past this the flier heads straight for its target, so a turn rate too low for its speed
// cannot leave it circling.
constexpr float kSteerSeconds = 3.f;

engine::Vector3 HeadingVector(float degrees) {
    const float r = degrees * kDeg2Rad;
    return {-std::sin(r), std::cos(r), 0};
}

float HeadingOf(engine::Vector3 d) {
    return std::atan2(-d.x, d.y) / kDeg2Rad;
}

// The signed shortest turn from `from` to `to`, in -180..180.
float TurnBetween(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

}  // namespace

void LookAtMoveSystem::OnPlay(float angle, engine::Transform* target, float rotateSpeed,
                              float speed, float acc) {
    heading_ = angle;
    transform()->set_localEulerAngles({0, 0, angle});
    m_target = target;
    RotateSpeed = rotateSpeed;
    MoveSpeed = speed;
    Acc = acc;
    elapsed_ = 0;
    flying_ = true;
}

void LookAtMoveSystem::Update() {
    if (!flying_) return;
    engine::Transform* target = m_target.get();
    if (!target) {
        // Nowhere to go: end the flight so its callbacks and the pool still get it back.
        Arrive();
        return;
    }
    const float dt = engine::Time::deltaTime();
    elapsed_ += dt;
    MoveSpeed = std::max(0.f, MoveSpeed + Acc * dt);
    engine::Transform* t = transform();
    engine::Vector3 to = target->position() - t->position();
    to.z = 0;
    const float distance = to.magnitude();
    const float step = MoveSpeed * dt;
    if (distance <= step || distance < 1e-4f) {
        t->set_position({target->position().x, target->position().y, t->position().z});
        Arrive();
        return;
    }
    const float wanted = HeadingOf(to);
    const float turn = TurnBetween(heading_, wanted);
    const float most = RotateSpeed * dt;
    heading_ += elapsed_ >= kSteerSeconds ? turn : std::clamp(turn, -most, most);
    if (isAngleToMove) t->set_localEulerAngles({0, 0, heading_});
    t->set_position(t->position() + HeadingVector(heading_) * step);
}

void LookAtMoveSystem::Arrive() {
    flying_ = false;
    engine::GameObject* go = gameObject();
    engine::Ref<engine::GameObject> self = go;
    DispathMethod::dispathEvent("EntryPool" + std::to_string(go->GetInstanceID()), go);
    // A copy: a callback may set up the next flight of this flier.
    const std::vector<engine::Delegate<void()>> finish = m_funtionFinish;
    for (const auto& call : finish) call();
    if (self && !flying_ && !poolName.empty()) EffectManager::addGameObjPool(poolName, go);
}

void CurveScale::OnPlay(const engine::AnimationCurve& _curve, float _duration) {
    curve_ = _curve;
    duration_ = _duration;
    time_ = 0;
    playing_ = true;
    const float s = curve_.Evaluate(0);
    transform()->set_localScale({s, s, s});
}

void CurveScale::Update() {
    if (!playing_) return;
    time_ += engine::Time::deltaTime();
    const float k = duration_ > 0 ? std::min(time_ / duration_, 1.f) : 1.f;
    const float s = curve_.Evaluate(k);
    transform()->set_localScale({s, s, s});
    if (k >= 1.f) playing_ = false;
}

void CurveAlpha::OnPlay1(const engine::AnimationCurve& _curve, float _duration) {
    curve_ = _curve;
    duration_ = _duration;
    time_ = 0;
    playing_ = true;
    Apply(curve_.Evaluate(0));
}

void CurveAlpha::Update() {
    if (!playing_) return;
    time_ += engine::Time::deltaTime();
    const float k = duration_ > 0 ? std::min(time_ / duration_, 1.f) : 1.f;
    Apply(curve_.Evaluate(k));
    if (k >= 1.f) playing_ = false;
}

void CurveAlpha::Apply(float alpha) {
    for (engine::SpriteRenderer* r :
         gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        r->color.a = alpha;
    for (engine::Graphic* g : gameObject()->GetComponentsInChildren<engine::Graphic>(true)) {
        engine::Color c = g->color();
        c.a = alpha;
        g->set_color(c);
    }
}

void MoveImage::Awake() {
    if (!m_MoveSystem) m_MoveSystem = GetComponent<LookAtMoveSystem>();
    if (!m_curveScale) m_curveScale = GetComponent<CurveScale>();
    if (!m_curveAlpha) m_curveAlpha = GetComponent<CurveAlpha>();
}
