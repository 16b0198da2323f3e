#pragma once
// Simple particle effects drawn from our own sprites: an emitter that sends out particles by
// bursts or at a rate, each with a lifetime, a speed within a cone, gravity, a size and a
// colour over its life. Simulated in engine time (scaled unless told otherwise) and drawn in
// the world pass like any renderer. Its randomness is its own, so effects on screen never
// change the game's shared random sequence.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/CallbackList.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

// A value drawn uniformly from [min, max] for each particle.
struct ParticleRange {
    float min = 0, max = 0;
    constexpr ParticleRange() = default;
    constexpr ParticleRange(float value) : min(value), max(value) {}  // NOLINT: a constant
    constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ColorKey {
    float time = 0;  // 0..1 over the particle's life
    Color color;
};

// Colours over normalised time, linear between keys (white without keys).
class ColorGradient {
  public:
    ColorGradient() = default;
    explicit ColorGradient(std::vector<ColorKey> keys);
    static ColorGradient Fade(Color from, Color to) { return ColorGradient({{0, from}, {1, to}}); }
    Color Evaluate(float t) const;
    const std::vector<ColorKey>& keys() const { return keys_; }

  private:
    std::vector<ColorKey> keys_;
};

struct ParticleBurst {
    float time = 0;  // seconds into each run of the emitter
    int count = 10;
    int cycles = 1;          // how many times it repeats in a run
    float interval = 0.01f;  // seconds between repeats
};

struct Particle {
    Vector2 position;  // emitter-local or world units, by the simulation space
    Vector2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    float rotation = 0;  // degrees, counter-clockwise
    float angularVelocity = 0;
    Color color;
};

enum class ParticleSimulationSpace { Local, World };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };
// What happens to the object when a run has ended and its last particle is gone.
enum class ParticleStopAction { None, Disable, Destroy };

class ParticleEmitter : public Renderer {
  public:
    // --- run ---
    float duration = 5;  // seconds of one run
    bool loop = true;
    float startDelay = 0;
    // Starts a fresh run every time the object is enabled (how pooled effects replay).
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    // Playback speed: 0.5 runs the effect at half speed.
    float simulationSpeed = 1.f;
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    ParticleStopAction stopAction = ParticleStopAction::None;

    // --- each new particle ---
    ParticleRange startLifetime{1.f};
    ParticleRange startSpeed{2.f};  // world units per second
    ParticleRange startSize{0.2f};  // world units across
    ParticleRange startRotation{0.f};
    ParticleRange angularVelocity{0.f};  // degrees per second
    Color startColor = Color::white();
    float gravity = 0;  // world units per second squared, downward

    // --- emission ---
    float rateOverTime = 10;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    // --- shape: a cone around `direction` (degrees counter-clockwise from +x, in the
    // emitter's frame), `spread` degrees wide in total, from a disc of `radius` ---
    float direction = 90;
    float spread = 30;
    float radius = 0;

    // --- over each particle's life ---
    ColorGradient colorOverLifetime;  // multiplies the start colour
    AnimationCurve sizeOverLifetime;  // multiplies the start size; no keys = 1

    // The sprite each particle shows; empty (or missing, logged once) draws plain squares.
    std::string spriteName;
    // 0 seeds from the object's id.
    uint64_t randomSeed = 0;

    // Starts a run from its beginning (a paused emitter just goes on).
    void Play();
    // Ends emission; the particles out there live on unless cleared.
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause();
    void Clear();
    // Sends out `count` particles now, playing or not.
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    // Playing, past the start delay and within the run (always, when looping).
    bool isEmitting() const;
    // Emitting, or particles still alive.
    bool IsAlive() const { return isEmitting() || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current run.
    float time() const { return static_cast<float>(runTime_); }

    // A run ended (emission over, stopped) and its last particle is gone.
    CallbackList<void()> Stopped;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Render(const Matrix2D& worldToScreen) override;

  private:
    void Simulate(float delta);
    void EmitOne();
    void ResetRun();
    const Sprite* ResolveSprite();

    std::vector<Particle> particles_;
    RandomGenerator random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool stopNotified_ = true;
    double runTime_ = 0;    // seconds since the run started (includes the start delay)
    double rateCarry_ = 0;  // fractional particles owed by the rate
    std::vector<int> burstsDone_;
    SpritePtr sprite_;
    std::string spriteFor_;
    bool spriteLooked_ = false;
};

}  // namespace engine
