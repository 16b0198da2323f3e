#pragma once
// The pause and settings panel of a level: game time stands still while it is open (the time
// scale it found comes back when it closes); music and sound volumes, switches, continue,
// restart, back to the start screen, the update page and the user agreement.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "framework/MyComponent.h"

class PanelPause : public MyComponent {
  public:
    static constexpr const char* kMusicVolumeKey = "MusicVolume";
    static constexpr const char* kSoundVolumeKey = "SoundVolume";
    // Below this a slider counts as muted.
    static constexpr float kMuted = 0.01f;

    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> soundSlider;
    engine::Ref<engine::GameObject> _imgMusic;
    engine::Ref<engine::GameObject> _imgSound;
    engine::Ref<engine::GameObject> m_UpdateBtn;
    engine::Ref<engine::GameObject> m_updateRedPoint;

    void OnStart() override;
    void Destroy() override;

    // Leaving buttons: only the first press of any of them acts.
    void OnBtnClose();
    void OnBtnRestart();
    void OnBtnLevel();
    void OnBtnShengJi();
    void OnBtnYSXY();
    void OnMusic();
    void OnSound();
    void onChangeMusicVolume(float value);
    void onChangeSoundVolume(float value);
    void Btn_YSSET() {}
    void Btn_Logout() {}

    bool isClick() const { return isClick_; }

    // The "PanelPause" template.
    static void RegisterTemplate();

  private:
    void RefreshIcon();
    void _changeUpdateBtnState(bool opt);
    void closeSelf();
    // Takes the one leaving press; false when one was taken already.
    bool TakeClick();

    bool isClick_ = false;
    bool paused_ = false;
    float foundTimeScale_ = 1.f;
};
