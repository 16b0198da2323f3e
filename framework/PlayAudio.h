#pragma once
// Plays one clip when its object is shown (mode Show) or when its button is clicked (mode
// OnClick, a button is added when the object has none), `m_delay` scaled seconds later and
// only while the object exists. The player's switches are not consulted.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "framework/AudioSpace.h"
#include "framework/MyComponent.h"

class PlayAudio : public MyComponent {
  public:
    std::shared_ptr<engine::AudioClip> m_clip;
    ::AudioType AudioType = ::AudioType::Sound;
    AudioPlayMode m_mode = AudioPlayMode::OnClick;
    float m_Volume = 1.f;
    bool m_loop = false;
    float m_delay = 0.f;

    void OnAwake() override;
    void OnEnable() override;
    void OnClick();
    void OnPlay();

  private:
    void PlayNow();
};
