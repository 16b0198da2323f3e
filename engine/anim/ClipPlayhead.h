#pragma once
// The playhead of one keyframe clip, shared by the Animation and Animator players: the time
// since the clip started, the key events passed while it advances (each occurrence once) and
// the end of a clip that does not loop.
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine::detail {

class ClipPlayhead {
  public:
    // Frame times are sums of float steps; a key this close to the playhead counts as
    // reached, so a 0.5 s clip ends on the 30th 1/60 s frame and not on the 31st.
    static constexpr double kEpsilon = 1e-5;

    struct Step {
        std::vector<AnimationEvent> events;  // in the order they were passed
        bool reachedEnd = false;             // a clip that does not loop just reached its end
    };

    // Back to `time` seconds, as if never played: events at or after it fire again.
    void Restart(double time = 0);
    double time() const { return time_; }
    bool ended() const { return ended_; }

    // Moves on by `delta` seconds (negative counts as 0). `mode` is already resolved:
    // Loop and PingPong repeat, anything else plays once and then holds the end.
    Step Advance(const AnimationClip& clip, WrapMode mode, double delta);
    // The time within the clip at which to sample its curves.
    float SampleTime(const AnimationClip& clip, WrapMode mode) const;

  private:
    double time_ = 0;
    double firedUpTo_ = 0;
    bool fresh_ = true;  // nothing fired yet: events at the start time are still due
    bool ended_ = false;
};

// Default is decided by the clip, and a clip's Default plays once.
WrapMode ResolveWrapMode(WrapMode player, const AnimationClip& clip);

}  // namespace engine::detail
