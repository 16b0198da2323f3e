#include "board/BoardDelays.h"

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/DelayFunction.h"

void RunAfterOn(engine::GameObject* owner, float seconds, std::function<void()> fn,
                const char* who) {
    if (!DelayFunction::getInstance()) {
        engine::Log::Warning(std::string(who) + ": no scheduler, a delayed step runs at once");
        fn();
        return;
    }
    DelayFunction::Static_RunFunctionForSeconds(
        engine::Delegate<void()>::Owned(owner, std::move(fn)), owner, seconds);
}

void PlayBoardClip(engine::GameObject* go, const std::string& name, std::function<void()> onEnd) {
    std::shared_ptr<const engine::AnimationClip> clip = engine::AnimationClip::Load(name);
    if (!go || !clip || clip->length <= 0.f) {
        onEnd();
        return;
    }
    auto* animation = go->GetComponent<engine::Animation>();
    if (!animation) {
        animation = go->AddComponent<engine::Animation>();
        animation->playAutomatically = false;
    }
    if (!animation->GetState(name)) animation->AddClip(clip, name);
    animation->Play(name);
    RunAfterOn(go, clip->length, std::move(onEnd));
}
