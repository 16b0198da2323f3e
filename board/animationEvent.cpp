/*
 * Binds the keyframe events "Sound" and "Effects" to this component's methods when it awakes, so a
 * clip can trigger them by name with a string argument.
 */
#include "board/animationEvent.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/AudioControl.h"
#include "framework/LoadManager.h"

void animationEvent::OnAwake() {
    auto* events = gameObject()->GetOrAddComponent<engine::AnimationEvents>();
    events->On("Sound", ENGINE_METHOD(this, animationEvent::Sound));
    events->On("Effects", ENGINE_METHOD(this, animationEvent::Effects));
}

void animationEvent::Sound(const std::string& soundName) {
    std::shared_ptr<engine::AudioClip> clip = LoadManager::LoadAudioClip(soundName);
    // A clip that fails to load is skipped, though the event is still logged.
    if (clip) AudioControl::PlaySound(clip, 1.f, false);
    engine::Log::Info("帧事件音效：" + soundName);
}

void animationEvent::Effects(const std::string& /*effectsPrefab*/) {
    engine::Log::Info("帧事件特效：");
}
