#pragma once
// A timed progress: each frame reports 0 to 1 (or 1 to 0) over a duration, then calls its
// end callback and removes itself. Destroyed before its end, it still calls the end callback.
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

class AddTimeProgress : public engine::Component {
  public:
    // A duration of 0 or less runs for 1 s; `isIngoreTime` uses unscaled time.
    virtual void OnPlay(float dur, engine::Delegate<void(float)> floatDelegate,
                        engine::Delegate<void()> voidDelegate, bool isReverse, bool isIngoreTime);
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Delegate<void(float)> progress_;
    engine::Delegate<void()> done_;
    float duration_ = 1, time_ = 0;
    bool reverse_ = false, unscaled_ = false, playing_ = false;
};
