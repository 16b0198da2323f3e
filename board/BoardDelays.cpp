/*
 * Passes delayed steps to the game scheduler and clips to MyAnimation, so that board code depends
 * on neither directly.
 */
#include "board/BoardDelays.h"

#include "board/MyAnimation.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/DelayFunction.h"

void RunAfterOn(engine::GameObject* owner, float seconds, std::function<void()> fn,
                const char* who) {
    // Here fn runs inside the caller's own call, before RunAfterOn returns, so callers must have
    // their state ready beforehand.
    if (!DelayFunction::getInstance()) {
        engine::Log::Warning(std::string(who) + ": no scheduler, a delayed step runs at once");
        fn();
        return;
    }
    DelayFunction::Static_RunFunctionForSeconds(
        engine::Delegate<void()>::Owned(owner, std::move(fn)), owner, seconds);
}

void PlayBoardClip(engine::GameObject* go, const std::string& name, std::function<void()> onEnd) {
    MyAnimation::Play(go, name, 1, std::move(onEnd));
}
