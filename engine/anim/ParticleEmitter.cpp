/*
 * Runs a particle effect from emission to drawing. Update scales the frame time and hands it to
 * Simulate, which ages and moves the living particles, then works out how many the rate and the
 * bursts owe for the time passed and sends them out through Emit. When emission is over and the
 * last particle is gone, Update raises Stopped once and applies the stop action. Render draws what
 * is left in the list, fading and scaling by age.
 */
#include "engine/anim/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {

constexpr double kEpsilon = 1e-5;
// A run shorter than this would make a looping emitter spin; it counts as this long.
constexpr double kMinDuration = 0.01;
// After a long step, only the last run reached and the eight before it still fire their bursts.
constexpr long long kMaxCyclesPerStep = 8;

}  // namespace

// Evaluate relies on ascending times. The stable sort keeps keys of equal time in the order given,
// so two of them make a hard colour step.
ColorGradient::ColorGradient(std::vector<ColorKey> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
}

Color ColorGradient::Evaluate(float t) const {
    if (keys_.empty()) return Color::white();
    if (t <= keys_.front().time) return keys_.front().color;
    if (t >= keys_.back().time) return keys_.back().color;
    for (size_t i = 1; i < keys_.size(); ++i) {
        const ColorKey& b = keys_[i];
        if (t > b.time) continue;
        const ColorKey& a = keys_[i - 1];
        const float span = b.time - a.time;
        return span > 0 ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
    }
    return keys_.back().color;
}

void ParticleEmitter::Awake() {
    if (!seeded_) {
        // Seeding happens once, so a replayed effect continues its random sequence instead of
        // repeating it. Play and Emit call Awake themselves because they may run first.
        random_.Seed(randomSeed ? randomSeed
                                : 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(GetInstanceID()));
        seeded_ = true;
    }
}

void ParticleEmitter::OnEnable() {
    if (playOnAwake) {
        paused_ = false;
        Play();
    }
}

void ParticleEmitter::OnDisable() {
    // A pooled effect comes back clean when it is enabled again.
    playing_ = false;
    paused_ = false;
    particles_.clear();
    // Marks the cut-off run as already reported, so Stopped is not raised for it later.
    stopNotified_ = true;
}

void ParticleEmitter::ResetRun() {
    runTime_ = 0;
    rateCarry_ = 0;
    burstsDone_.assign(bursts.size(), 0);
}

void ParticleEmitter::Play() {
    if (!seeded_) Awake();
    // Resuming leaves the run time, the rate carry and the burst counters as they were; otherwise
    // bursts already fired would come again.
    if (paused_) {
        paused_ = false;
        playing_ = true;
        return;
    }
    ResetRun();
    playing_ = true;
    stopNotified_ = false;
}

// Stopped is not raised here but by a later Update that finds no particles left.
void ParticleEmitter::Stop(ParticleStopBehavior behavior) {
    playing_ = false;
    paused_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleEmitter::Pause() {
    if (playing_) paused_ = true;
    playing_ = false;
}

void ParticleEmitter::Clear() {
    particles_.clear();
}

bool ParticleEmitter::isEmitting() const {
    if (!playing_) return false;
    const double emitted = runTime_ - startDelay;
    return loop || emitted < duration;
}

// Particles beyond maxParticles are dropped, not owed for later.
void ParticleEmitter::Emit(int count) {
    if (!seeded_) Awake();
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) EmitOne();
}

void ParticleEmitter::EmitOne() {
    Particle p;
    // A direction of 90 with a spread of 30 gives angles from 75 to 105 degrees.
    const float angle = (direction + random_.Range(-spread * 0.5f, spread * 0.5f)) * kDeg2Rad;
    Vector2 dir{std::cos(angle), std::sin(angle)};
    Vector2 pos;
    // Area grows with the square of the radius, so the root is needed to avoid crowding the
    // centre: a draw of 0.25 lands at half the radius.
    if (radius > 0) {
        // Uniform over the disc.
        const float r = radius * std::sqrt(random_.value());
        const float a = random_.Range(0.f, 2.f * kPi);
        pos = {r * std::cos(a), r * std::sin(a)};
    }
    const float speed = random_.Range(startSpeed.min, startSpeed.max);
    // World particles take the emitter's transform at birth and no longer follow it. Normalizing
    // the direction keeps the emitter's scale out of the speed.
    if (simulationSpace == ParticleSimulationSpace::World) {
        const Matrix2D m = localToWorld2D();
        pos = m.Apply(pos);
        dir = m.ApplyVector(dir).normalized();
    }
    p.position = pos;
    p.velocity = dir * speed;
    p.lifetime = std::max(random_.Range(startLifetime.min, startLifetime.max), 0.f);
    p.size = random_.Range(startSize.min, startSize.max);
    p.rotation = random_.Range(startRotation.min, startRotation.max);
    p.angularVelocity = random_.Range(angularVelocity.min, angularVelocity.max);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleEmitter::Simulate(float delta) {
    const double dt = std::max(delta, 0.f);
    // Age and move what is out there; new particles start from the emitter this frame.
    std::erase_if(particles_, [&](Particle& p) {
        p.age += static_cast<float>(dt);
        if (p.age + kEpsilon >= p.lifetime) return true;
        p.velocity.y -= gravity * static_cast<float>(dt);
        p.position = p.position + p.velocity * static_cast<float>(dt);
        p.rotation += p.angularVelocity * static_cast<float>(dt);
        return false;
    });
    // Particles already out keep ageing and moving after emission ends, so this return must stay
    // below the loop above.
    if (!playing_) return;

    const double before = runTime_ - startDelay;
    runTime_ += dt;
    const double after = runTime_ - startDelay;
    if (after < 0) return;
    const double length = std::max<double>(duration, kMinDuration);
    // Cuts the start delay off the step: with a delay of 1, going from 0.9 to 1.2 emits for 0.2
    // seconds only.
    double from = std::max(before, 0.0);
    double to = loop ? after : std::min(after, length);

    // At 10 per second a step of 0.25 owes 2.5: two go out and 0.5 is carried, so the next such
    // step sends three.
    rateCarry_ += std::max(rateOverTime, 0.f) * std::max(to - from, 0.0);
    const int byRate = static_cast<int>(std::floor(rateCarry_));
    rateCarry_ -= byRate;
    Emit(byRate);

    // Bursts, run by run: the ones due up to the end of each run passed, including those at
    // the very start on the first step.
    if (burstsDone_.size() != bursts.size()) burstsDone_.assign(bursts.size(), 0);
    // Uses the same tolerance as lastRun, so the run that ended the previous step is the one that
    // starts this one and its burst counters still apply. With length 5, a step from 4.9 to 5.2
    // finishes run 0 and opens run 1.
    long long firstRun = static_cast<long long>(std::floor((from + kEpsilon) / length));
    const long long lastRun =
        loop ? static_cast<long long>(std::floor((to + kEpsilon) / length)) : 0;
    if (!loop) firstRun = 0;
    if (lastRun - firstRun > kMaxCyclesPerStep) {
        firstRun = lastRun - kMaxCyclesPerStep;
        // The counters belong to a run that was skipped.
        std::fill(burstsDone_.begin(), burstsDone_.end(), 0);
    }
    for (long long run = firstRun; run <= lastRun; ++run) {
        if (run > firstRun) std::fill(burstsDone_.begin(), burstsDone_.end(), 0);
        const double upTo = run == lastRun ? to - static_cast<double>(run) * length : length;
        for (size_t i = 0; i < bursts.size(); ++i) {
            const ParticleBurst& b = bursts[i];
            // The counter is both the number of repeats fired and the index of the next. With time
            // 1, interval 0.5 and three cycles, a step ending at 1.6 has fired those at 1 and 1.5;
            // the one at 2 waits. Repeats due after the run's end are left out.
            while (burstsDone_[i] < std::max(b.cycles, 1)) {
                const double at =
                    b.time + static_cast<double>(burstsDone_[i]) * std::max(b.interval, 0.f);
                if (at > upTo + kEpsilon || at > length + kEpsilon) break;
                Emit(b.count);
                ++burstsDone_[i];
            }
        }
    }

    if (!loop && after + kEpsilon >= length) playing_ = false;  // the run is over
}

void ParticleEmitter::Update() {
    if (paused_) return;
    const float delta = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Simulate(delta * std::max(0.f, simulationSpeed));
    if (!stopNotified_ && !playing_ && particles_.empty()) {
        // Set before the handlers run, so a handler that calls Play can clear it again for the new
        // run.
        stopNotified_ = true;
        // A handler may destroy this emitter, so self is checked before members are read again.
        Ref<ParticleEmitter> self(this);
        Stopped.Invoke();
        if (!self) return;
        if (stopAction == ParticleStopAction::Disable) {
            gameObject()->SetActive(false);
        } else if (stopAction == ParticleStopAction::Destroy) {
            Object::Destroy(gameObject());
        }
    }
}

const Sprite* ParticleEmitter::ResolveSprite() {
    // A failed lookup is remembered too, so a missing sprite is not searched for every frame, only
    // when the name changes.
    if (spriteName != spriteFor_ || !spriteLooked_) {
        spriteFor_ = spriteName;
        spriteLooked_ = true;
        sprite_ = spriteName.empty() ? nullptr : Sprites::Get(spriteName);
    }
    return sprite_.get();
}

void ParticleEmitter::Render(const Matrix2D& worldToScreen) {
    if (particles_.empty()) return;
    const Sprite* sprite = ResolveSprite();
    // Local particles are stored in the emitter's frame and move along with it; world ones need
    // only the camera's matrix.
    const Matrix2D base = simulationSpace == ParticleSimulationSpace::Local
                              ? worldToScreen * localToWorld2D()
                              : worldToScreen;
    // Size sets the width: a 64 by 32 sprite at size 0.2 is drawn 0.2 by 0.1.
    const float aspect =
        sprite && sprite->rect.width > 0 ? sprite->rect.height / sprite->rect.width : 1.f;
    const bool sized = sizeOverLifetime.length() > 0;
    for (const Particle& p : particles_) {
        const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
        const float size = p.size * (sized ? sizeOverLifetime.Evaluate(life) : 1.f);
        if (size <= 0) continue;
        SpriteDraw d;
        d.sprite = sprite;
        // Centred on the origin, so the particle turns about its middle.
        d.rect = {-size * 0.5f, -size * aspect * 0.5f, size, size * aspect};
        d.transform = base * Matrix2D::TRS(p.position, p.rotation);
        d.color = p.color * colorOverLifetime.Evaluate(life);
        d.material = material.get();
        Graphics::DrawSprite(d);
    }
}

}  // namespace engine
