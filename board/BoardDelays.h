#pragma once
// Delayed steps and keyframe clips of the board's own objects, shared by the clearing and the
// reshuffle. Both always reach their callback, since busy counters may be waiting on it.
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

// `fn` once, `seconds` from now on the game scheduler, owned by `owner` (its destruction
// cancels it). Without a scheduler it runs at once with a log line naming `who`.
void RunAfterOn(engine::GameObject* owner, float seconds, std::function<void()> fn,
                const char* who = "board");

// Plays the keyframe clip `name` on `go` (MyAnimation::Play) and calls `onEnd` after its
// length; a missing clip calls it at once.
void PlayBoardClip(engine::GameObject* go, const std::string& name, std::function<void()> onEnd);
