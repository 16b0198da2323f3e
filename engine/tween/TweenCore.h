#pragma once
// Tween engine internals: the shared playback state of tweens and sequences and the manager
// that advances them in the engine's tween phase. Only engine/tween code includes this.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine::detail {

// Seconds of slack when comparing accumulated frame time with a duration, so that 30 steps of
// 1/60 s finish a 0.5 s tween on the 30th frame whatever the rounding.
constexpr double kTimeEpsilon = 1e-5;

struct TweenId {
    enum class Kind { None, Text, Number, Pointer };
    Kind kind = Kind::None;
    std::string text;
    long long number = 0;
    const void* pointer = nullptr;
};

struct SequenceCore;

// Builds handles around cores and opens them again.
struct TweenAccess {
    template <class H>
    static H Wrap(const std::shared_ptr<TweenCore>& core) {
        H h;
        static_cast<TweenHandle&>(h).core_ = core;
        return h;
    }
    static std::shared_ptr<TweenCore> Core(const TweenHandle& h) { return h.core_.lock(); }
};

struct TweenCore : std::enable_shared_from_this<TweenCore> {
    virtual ~TweenCore() = default;

    // Captures start values the first time the tween plays; false when its target is gone.
    virtual bool Startup() = 0;
    // Shows the state at `position` seconds into loop number `loop` (0-based).
    virtual void Render(double position, int loop, bool silent) = 0;
    virtual bool IsSequence() const { return false; }
    // Applies a From() at once (value tweens only).
    virtual void ApplyFrom(bool /*relative*/) {}
    // True when playing on can change nothing: an endless sequence whose objects are all gone.
    virtual bool Spent() const { return false; }

    // Playback.
    double FullDuration() const {
        return loops < 0 ? std::numeric_limits<double>::infinity() : duration * loops;
    }
    bool TargetsAlive() const;
    bool Alive() const { return !killed; }
    bool Controllable(const char* what) const;  // top-level and not killed, warns when nested
    bool BackwardLoop(int loop) const { return loopType == LoopType::Yoyo && (loop % 2) == 1; }
    float EaseAt(float t) const;

    // Moves to `total` seconds of play (all loops), firing the callbacks passed on the way
    // unless `silent`. Returns false when a callback killed, restarted or completed this tween.
    bool GotoTotal(double total, bool silent);
    // Startup plus OnStart; false when the tween could not start.
    bool EnsureStarted(bool silent);
    // One frame of a top-level tween.
    void Update(double scaledDelta, double unscaledDelta, float globalScale);
    void DoComplete(bool withCallbacks);
    void DoRestart(bool includeDelay, bool play);
    // Back to the start values, not counting any loop as played.
    void RewindState();
    void MarkKilled();
    void Fire(const TweenCallback& cb, const char* what);
    void HoldThisFrame();

    // Settings.
    double duration = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    double delay = 0;
    Ease ease = Ease::OutQuad;
    Easing::Shape easeShape;
    EaseFunction easeFn;
    bool ignoreTimeScale = false;
    float timeScale = 1;
    bool autoKill = true;
    bool relative = false;
    TweenId id;
    // Kill-by-target matches `targetRaw`; the life tokens end the tween when their object goes.
    const Object* targetRaw = nullptr;
    std::weak_ptr<LifeToken> targetLife;
    bool hasTarget = false;
    std::weak_ptr<LifeToken> linkLife;
    bool hasLink = false;
    TweenCallback onStart, onUpdate, onStepComplete, onComplete;

    // State.
    double total = 0;  // seconds played, all loops
    int completedLoops = 0;
    double elapsedDelay = 0;
    bool delayComplete = false;
    bool startupDone = false;
    bool started = false;
    bool playing = true;
    bool complete = false;
    bool killed = false;
    bool fromApplied = false;
    int holdFrame = -1;  // made or restarted during this frame: time starts next frame
    uint32_t version = 0;
    SequenceCore* parent = nullptr;
};

struct SequenceCore : TweenCore {
    struct Item {
        double start = 0;
        std::shared_ptr<TweenCore> tween;  // null for a callback
        TweenCallback callback;
        bool fired = false;
        double End() const { return tween ? start + tween->FullDuration() : start; }
    };

    bool Startup() override;
    void Render(double position, int loop, bool silent) override;
    bool IsSequence() const override { return true; }
    bool Spent() const override;
    // Every nested tween ended and no callback anywhere: the timeline drives nothing.
    bool Inert() const;

    bool CanAdd(const char* what) const;
    void Add(double at, const TweenHandle& handle, const char* what);
    void AddCallback(double at, TweenCallback cb, const char* what);
    void ShiftAll(double seconds);
    void DriveForward(double to, bool silent);
    void DriveBackward(double to);
    void Rewind();

    std::vector<Item> items;
    double lastInsertTime = 0;
    double seqTime = 0;     // timeline position last shown
    int renderedLoop = -1;  // loop last shown, -1 before the first render
};

// Registry of top-level tweens; advanced once per frame from the engine's tween phase.
class TweenManager {
  public:
    static TweenManager& Get();

    // Starts tracking a new top-level tween (hook, world check).
    void Add(const std::shared_ptr<TweenCore>& core);
    // Drops every tween when the world they were made in has been reset.
    void CheckWorld();
    void Update();

    template <class F>
    int ForEach(F&& fn) {
        CheckWorld();
        Busy busy(*this);
        int n = 0;
        size_t count = active_.size();
        for (size_t i = 0; i < count; ++i) {
            std::shared_ptr<TweenCore> c = active_[i];
            if (c->killed || c->parent) continue;
            if (fn(*c)) ++n;
        }
        return n;
    }
    void CompactSoon();
    int ActiveCount();

    float timeScale = 1;
    Ease defaultEase = Ease::OutQuad;

  private:
    struct Busy {
        explicit Busy(TweenManager& m) : m_(m) { ++m_.busy_; }
        ~Busy() {
            if (--m_.busy_ == 0) m_.Compact();
        }
        TweenManager& m_;
    };
    void Compact();
    void EnsureHook();

    std::vector<std::shared_ptr<TweenCore>> active_;
    int busy_ = 0;
    bool hookAdded_ = false;
    bool worldReset_ = false;
};

}  // namespace engine::detail
