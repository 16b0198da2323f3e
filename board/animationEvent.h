#pragma once
// Receiver of keyframe events on view templates that play a sound clip, or name an effect.
#include <string>

#include "framework/MyComponent.h"

class animationEvent : public MyComponent {
  public:
    // Registers the event receivers on the object.
    void OnAwake() override;

    // Plays the audio clip `soundName` once at full volume.
    void Sound(const std::string& soundName);
    // Only logs the event.
    void Effects(const std::string& effectsPrefab);
};
