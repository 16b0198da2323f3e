#include "board/shakeBoard.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/ConfigSpeed.h"

namespace {

engine::Vector3 InsideUnitSphere() {
    for (;;) {
        const engine::Vector3 p{engine::Random::Range(-1.f, 1.f), engine::Random::Range(-1.f, 1.f),
                                engine::Random::Range(-1.f, 1.f)};
        if (p.magnitude() <= 1.f) return p;
    }
}

}  // namespace

void shakeBoard::statShake(std::function<void()> cb) {
    if (finished_) {
        // This one is on its way out: a fresh component shakes with the same settings.
        shakeBoard* next = gameObject()->AddComponent<shakeBoard>();
        next->Tr = Tr;
        next->shakeTime = shakeTime;
        next->shakespeed = shakespeed;
        next->shakeRate = shakeRate;
        next->shakeDertaTime = shakeDertaTime;
        next->statShake(std::move(cb));
        return;
    }
    if (shaking_) {
        pending_.push_back(std::move(cb));
        return;
    }
    shaking_ = true;
    StartCoroutine(Shake_Coroutine(std::move(cb)));
}

engine::Routine shakeBoard::Shake_Coroutine(std::function<void()> cb) {
    engine::Transform* t = transform();
    const engine::Vector3 p0 = t->position();
    const float length = ConfigSpeed::i()->boardShakeTime;
    // Elapsed scaled time rather than the sum of the intervals: each wait lasts whole frames,
    // and the reshuffle's hold on the board is sized by the shake time.
    const float start = engine::Time::time();
    while (engine::Time::time() - start < length) {
        const float r1 = engine::Random::Range(-shakeRate.x, shakeRate.x);
        const float r2 = engine::Random::Range(-shakeRate.y, shakeRate.y);
        const float r3 = engine::Random::Range(-shakeRate.z, shakeRate.z);
        t->set_position(p0 + engine::Vector3::right() * r1 + engine::Vector3::up() * r2 +
                        engine::Vector3::forward() * r3);
        co_await engine::WaitSeconds(shakeDertaTime);
    }
    t->set_position(p0);
    shaking_ = false;
    finished_ = true;
    std::vector<std::function<void()>> calls;
    calls.push_back(std::move(cb));
    for (auto& more : pending_) calls.push_back(std::move(more));
    pending_.clear();
    // Removed before the callbacks, so one of them may start a new shake on the piece.
    engine::Object::Destroy(this);
    for (auto& call : calls)
        if (call) call();
}

void shakeBoard::CamShake() {
    if (!Tr) {
        engine::Log::Warning("shakeBoard: no target to shake");
        return;
    }
    StartCoroutine(CamShake_Coroutine());
}

engine::Routine shakeBoard::CamShake_Coroutine() {
    const engine::Vector3 q0 = Tr ? Tr->localPosition() : engine::Vector3::zero();
    float elapsed = 0;
    while (elapsed < shakeTime) {
        engine::Transform* target = Tr.get();
        if (!target) break;
        const float k = std::clamp(engine::Time::deltaTime() * shakespeed, 0.f, 1.f);
        const engine::Vector3 goal = q0 + InsideUnitSphere() * 100.f;
        target->set_localPosition(engine::Vector3::Lerp(target->localPosition(), goal, k));
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    engine::Object::Destroy(this);
}
