#pragma once
// Plays a keyframe clip by resource id on any object and calls back when the clip should
// have ended. Each object's clip player is found or added once and cached.
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"

namespace engine {
class Animation;
class GameObject;
}  // namespace engine

class MyAnimation : public engine::Component {
  public:
    MyAnimation() = delete;

    // Plays clip `id` on `go` from its start, replacing what the player was playing, and
    // calls `callBack` after the clip's length / `speed` scaled seconds (a speed of 0 or less
    // counts as 1) unless `go` is gone by then. A missing clip, or no scheduler, calls back at
    // once: callers may be holding a busy count until it runs.
    static void Play(engine::GameObject* go, const std::string& id, float speed = 1,
                     engine::Delegate<void()> callBack = nullptr);
    // The object's player: the cached one, else its own keyframe player or a new one.
    static engine::Animation* GetAnimation(engine::GameObject* go);
    // Players in the cache, live or not.
    static size_t CachedPlayers() { return dic().size(); }

  private:
    // Keyed by instance id; entries of destroyed objects are dropped when met and in sweeps.
    static std::unordered_map<int, engine::Ref<engine::Animation>>& dic();
};
