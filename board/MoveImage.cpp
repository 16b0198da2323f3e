#include "board/MoveImage.h"

#include <algorithm>
#include <cmath>

#include "board/EffectManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/DispathMethod.h"

namespace {

// The turn rate and the acceleration compound every frame; these caps keep a long flight's
// numbers finite (the heading snaps and the flier arrives well before they matter).
constexpr float kMaxRotateSpeed = 1e6f;
constexpr float kMaxAcc = 1e7f;
constexpr float kMaxMoveSpeed = 1e7f;
// The heading snaps once this much has been turned in a flight.
constexpr float kSnapAfterDegrees = 210.f;
// Within this distance (in the target's space) the acceleration starts to compound.
constexpr float kAccRange = 500.f;

float Capped(float value, float cap) {
    if (!std::isfinite(value)) return value > 0 ? cap : -cap;
    return std::clamp(value, -cap, cap);
}

std::string PoolNameOf(const engine::GameObject& go) {
    std::string name = go.name();
    constexpr std::string_view kClone = "(Clone)";
    if (const size_t at = name.find(kClone); at != std::string::npos) name.erase(at, kClone.size());
    return name;
}

// World units per unit of `target`'s own space; 0 when that space is degenerate (a target
// scaled to nothing), in which case the flight is measured in world units.
float TargetUnit(const engine::Transform& target) {
    const engine::Vector3 s = target.lossyScale();
    const float unit = std::sqrt(std::fabs(s.x * s.y));
    return std::isfinite(unit) && unit > 1e-6f ? unit : 0.f;
}

}  // namespace

void LookAtMoveSystem::OnPlay(float angle, engine::Transform* target, float rotateSpeed,
                              float speed, float acc) {
    engine::Transform* t = transform();
    t->set_localEulerAngles({0, 0, angle});
    m_gravityPoint = target;
    MoveSpeed = speed;
    RotateSpeed = rotateSpeed;
    Acc = acc;
    TotalRotate = 0;
    IsClockwise = t->position().x < 0.1f;
    flying_ = true;
}

void LookAtMoveSystem::setYuanPos(engine::Vector3 stPos, engine::Vector3 enPos) {
    startFirePos = stPos;
    endFriePos = enPos;
    _centerPos = (stPos + enPos) * 0.5f;
}

void LookAtMoveSystem::Update() {
    if (!flying_) return;
    Step(engine::Time::deltaTime());
}

bool LookAtMoveSystem::UpdateRotate(float deltaTime) {
    engine::Transform* t = transform();
    const float cur = t->localEulerAngles().z;
    float tgt = m_TargetValue;
    if (cur - tgt < -180.f) {
        tgt -= 360.f;
    } else if (cur - tgt > 180.f) {
        tgt += 360.f;
    }
    const float step = deltaTime * RotateSpeed;
    TotalRotate += step;
    const float gap = std::fabs(tgt - cur);
    if (3.f * gap < step || TotalRotate > kSnapAfterDegrees) {
        t->set_localEulerAngles({0, 0, tgt});
        return true;
    }
    const float by = std::min(gap, step);
    t->set_localEulerAngles({0, 0, cur + (IsClockwise ? by : -by)});
    return false;
}

void LookAtMoveSystem::Step(float deltaTime) {
    engine::Transform* target = m_gravityPoint.get();
    if (!target) {
        // The widget is gone: end the flight so the flier still returns to its pool.
        Arrive();
        return;
    }
    engine::Transform* t = transform();
    const engine::Vector3 d = target->position() - t->position();
    float bearing = std::atan2(d.x, d.y) * engine::kRad2Deg;
    if (bearing <= 0) bearing += 360.f;
    m_TargetValue = -bearing;
    isNeedAcc = UpdateRotate(deltaTime);

    // The flight is measured in the target's units: the speeds and the distances that shape
    // the turn and the acceleration are tuned for the HUD canvas the widget lives on, while the
    // flier lives on the board's effect layer, scaled differently. Moving in those same units
    // keeps the arrival test (distance against this frame's move) at the widget.
    const float unit = TargetUnit(*target);
    float c = 0;
    if (unit > 0) {
        const engine::Vector3 local = target->InverseTransformPoint(t->position());
        c = std::hypot(local.x, local.y);
    } else {
        c = std::hypot(d.x, d.y);
    }
    // At the target the growth factors below would divide by zero.
    if (!(c > 0)) {
        Arrive();
        return;
    }
    RotateSpeed = Capped(RotateSpeed * (10.f / c + 1.f), kMaxRotateSpeed);
    if (isNeedAcc && c < kAccRange) Acc = Capped(Acc * (50.f / c + 1.f), kMaxAcc);
    if (!isAngleToMove) MoveSpeed = Capped(MoveSpeed + Acc * deltaTime, kMaxMoveSpeed);
    const float move = MoveSpeed * deltaTime;
    if (c <= move) {
        Arrive();
        return;
    }
    const engine::Vector3 delta = t->up() * (move * (unit > 0 ? unit : 1.f));
    if (isAngleToMove && t->childCount() > 0 && t->GetChild(0)->childCount() > 0) {
        engine::Transform* inner = t->GetChild(0)->GetChild(0);
        inner->set_eulerAngles({0, 0, std::atan2(delta.y, delta.x) * engine::kRad2Deg - 90.f});
    }
    t->set_position(t->position() + delta);
}

void LookAtMoveSystem::Arrive() {
    // Idle before anyone is told, so a callback may start the next flight of this flier.
    flying_ = false;
    m_gravityPoint = nullptr;
    engine::GameObject* go = gameObject();
    engine::Ref<engine::GameObject> self = go;
    DispathMethod::dispathEvent("EntryPool" + std::to_string(go->GetInstanceID()), go);
    if (isAngleToMove && _completeAction) {
        engine::Delegate<void()> action = std::move(_completeAction);
        _completeAction = nullptr;
        action();
    }
    std::vector<engine::Delegate<void()>> finish;
    finish.swap(m_funtionFinish);
    for (const auto& call : finish) call();
    if (!self || flying_) return;
    EffectManager::addGameObjPool(poolName.empty() ? PoolNameOf(*go) : poolName, go);
}

void MoveImage::SetImage(engine::SpritePtr sprite) {
    if (engine::SpriteRenderer* image = m_Image.get()) image->sprite = std::move(sprite);
}

void MoveImage::Awake() {
    if (!m_MoveSystem) m_MoveSystem = GetComponent<LookAtMoveSystem>();
    if (!m_curveScale) m_curveScale = GetComponent<CurveScale>();
    if (!m_curveAlpha) m_curveAlpha = GetComponent<CurveAlpha>();
    if (!m_curveMove) m_curveMove = GetComponent<CurveMove>();
    if (engine::SpriteRenderer* image = m_Image.get()) m_imageRectTransform = image->transform();
}

void MoveImage::OnDestroy() {
    DispathMethod::removeEvent("EntryPool" + std::to_string(gameObject()->GetInstanceID()));
}
