/*
 * Turns a button click or the enabling of the object into one delayed audio call. OnAwake wires
 * the button in click mode and OnEnable reacts in show mode; both paths meet in OnPlay, which
 * schedules PlayNow. PlayNow then picks the sound or the music call by the AudioType field.
 */
#include "framework/PlayAudio.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/AudioControl.h"
#include "framework/DelayFunction.h"

// The mode is read here once for the click wiring, so switching to OnClick after waking adds no
// listener.
void PlayAudio::OnAwake() {
    if (m_mode != AudioPlayMode::OnClick) return;
    engine::Button* button = gameObject()->GetComponent<engine::Button>();
    if (!button) button = gameObject()->AddComponent<engine::Button>();
    button->onClick.AddListener(engine::Delegate<void()>::Bind(this, &PlayAudio::OnClick));
}

// Runs on every enable, so an object that is hidden and shown again plays again.
void PlayAudio::OnEnable() {
    if (m_mode == AudioPlayMode::Show) OnPlay();
}

void PlayAudio::OnClick() {
    OnPlay();
}

// Even a delay of 0 goes through DelayFunction. Only the delay is fixed at this point: PlayNow
// reads the clip, volume, loop flag and type when it runs, so changes made during the wait take
// effect.
void PlayAudio::OnPlay() {
    DelayFunction::Static_RunFunctionForSeconds(
        DelayFunction::VoidDelegate::Bind(this, &PlayAudio::PlayNow), gameObject(), m_delay);
}

void PlayAudio::PlayNow() {
    // The member AudioType hides the enum of the same name inside this class, hence the leading ::
    // on the cases.
    switch (AudioType) {
        case ::AudioType::Sound:
            AudioControl::PlaySound(m_clip, m_Volume, m_loop);
            break;
        case ::AudioType::BGM:
            AudioControl::PlayBGM(m_clip, m_Volume, m_loop);
            break;
    }
}
