/*
 * Runs the pause and settings panel and builds its node tree. Opening it stops game time and
 * remembers the scale it found; a leaving button, or destruction from elsewhere, puts that scale
 * back once, with paused_ telling whether this is still due. Close, restart and level share a
 * one-shot gate and end in closeSelf, while the other buttons leave the panel open. A slider move
 * is stored, passed on to the audio control and then shown in the mute marks. The builder at the
 * end fills the panel's fields, which OnStart reads.
 */
#include "screens/PanelPause.h"

#include "board/BoardServices.h"
#include "board/GameControll.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AudioControl.h"
#include "framework/LayerControl.h"
#include "framework/LocalData.h"
#include "framework/UserUtility.h"
#include "screens/AgreementPages.h"
#include "screens/ScreenUi.h"
#include "sdk/core/LangCompt.h"
#include "sdk/core/Language.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/VantrelSDK.h"

namespace {

UserUtility* Profile() {
    return UserUtility::Instance();
}

void ClickSound() {
    Profile()->OnBtnSound();
}

// The board's own layer comes first and the general one is the fallback. Both can be unset, so the
// caller has to test the result.
engine::Transform* EffectLayer() {
    if (engine::Transform* layer = BoardServices::LayerEffect.get()) return layer;
    return LayerControl::LayerEffect.get();
}

}  // namespace

void PanelPause::OnStart() {
    isClick_ = false;
    // Has to be read before the 0 is written below. Read afterwards it would be 0, and closing
    // would leave the game frozen; in this order a scale of 1.5 goes to 0 and comes back as 1.5.
    foundTimeScale_ = engine::Time::timeScale();
    paused_ = true;
    engine::Time::set_timeScale(0);
    // Set without notifying, because the slider's listener would write the value just read back to
    // storage and send it to the audio control. A volume that was never stored counts as 1, full
    // volume.
    if (musicSlider) musicSlider->SetValueWithoutNotify(LocalData::GetFloat(kMusicVolumeKey, 1.f));
    if (soundSlider) soundSlider->SetValueWithoutNotify(LocalData::GetFloat(kSoundVolumeKey, 1.f));
    RefreshIcon();
    _changeUpdateBtnState(vantrel::VantrelSDK::IsHaveNewVersion());
}

// After closeSelf paused_ is already false and this does nothing, so a scale set by someone else
// between the two is not overwritten.
void PanelPause::Destroy() {
    // Taken down by something else (a scene change): the game must not stay frozen.
    if (paused_) engine::Time::set_timeScale(foundTimeScale_);
    paused_ = false;
}

// The marks follow the slider positions against kMuted: 0.005 shows the mark, exactly 0.01 hides
// it. A mark or slider that is not set is skipped.
void PanelPause::RefreshIcon() {
    if (_imgMusic && musicSlider) _imgMusic->SetActive(musicSlider->value() < kMuted);
    if (_imgSound && soundSlider) _imgSound->SetActive(soundSlider->value() < kMuted);
}

void PanelPause::_changeUpdateBtnState(bool opt) {
    if (m_updateRedPoint) m_updateRedPoint->SetActive(opt);
}

// Common end of the three leaving buttons. Time runs again from here rather than from whenever
// Destroy is called.
void PanelPause::closeSelf() {
    if (paused_) engine::Time::set_timeScale(foundTimeScale_);
    paused_ = false;
    engine::Object::Destroy(gameObject());
}

// One gate for all leaving buttons: the first press sets isClick_, and only OnStart clears it. A
// caller must return on false, or two quick presses could restart the level and leave it as well.
// The click sounds only for the press that counts.
bool PanelPause::TakeClick() {
    if (isClick_) return false;
    isClick_ = true;
    ClickSound();
    return true;
}

// The only way out that switches the effect layer back on; the other two leave the board to the
// controller.
void PanelPause::OnBtnClose() {
    if (!TakeClick()) return;
    if (engine::Transform* layer = EffectLayer()) layer->gameObject()->SetActive(true);
    closeSelf();
}

// Starts the level now being played again. StartLevel runs while time is still stopped, and
// closeSelf then sets the scale found at opening, so a scale set inside StartLevel would not last.
// Without a controller the panel still closes, so the game does not stay frozen.
void PanelPause::OnBtnRestart() {
    if (!TakeClick()) return;
    if (GameControll* gc = GameControll::m_instance.get()) gc->StartLevel(gc->mPlayLevelId);
    closeSelf();
}

void PanelPause::OnBtnLevel() {
    if (!TakeClick()) return;
    if (GameControll* gc = GameControll::m_instance.get()) {
        gc->clearnUiEfflayer();
        gc->ChangeGameState(STATE_LVL);
    }
    closeSelf();
}

// Does not pass through TakeClick, and neither does the agreement button: both leave the panel
// open with time stopped and can be pressed again.
void PanelPause::OnBtnShengJi() {
    ClickSound();
    vantrel::SDKManager::JumpToUpdateView();
}

void PanelPause::OnBtnYSXY() {
    ClickSound();
    agreement_pages::Open(agreement_pages::kUserAgreement);
}

// Picks stop or resume from the current music flag but does not write the flag here, unlike
// OnSound, which flips its own flag directly.
void PanelPause::OnMusic() {
    ClickSound();
    UserUtility* user = Profile();
    if (user->U_music()) {
        user->StopGameMusic(false);
    } else {
        user->ResumeGameMusic();
    }
    RefreshIcon();
}

void PanelPause::OnSound() {
    ClickSound();
    UserUtility* user = Profile();
    user->U_sound(!user->U_sound());
    RefreshIcon();
}

// Stored first, so the choice is kept even when there is no audio control to apply it.
void PanelPause::onChangeMusicVolume(float value) {
    LocalData::SetFloat(kMusicVolumeKey, value);
    if (AudioControl* audio = AudioControl::_instance.get()) audio->updateMusicVolume(value);
    RefreshIcon();
}

void PanelPause::onChangeSoundVolume(float value) {
    LocalData::SetFloat(kSoundVolumeKey, value);
    if (AudioControl* audio = AudioControl::_instance.get()) audio->updateSoundVolume(value);
    RefreshIcon();
}

// ---------------------------------------------------------------------------- template

namespace {

using engine::GameObject;
using engine::Vector2;
using namespace screen_ui;

// A volume slider: track, fill and a round handle, 0..1.
engine::Slider* VolumeSlider(const std::string& name, engine::Transform* parent, Vector2 position) {
    constexpr Vector2 kSize{340, 34};
    GameObject* go = Node(name, parent, position, kSize);
    AddImage(go, "pause/slider_track", /*raycast=*/true);
    auto* slider = go->AddComponent<engine::Slider>();
    GameObject* fillArea = Fill("Fill Area", go->transform());
    // Has no size of its own; as the slider's fillRect its extent is left to the Slider.
    GameObject* fill = Node("Fill", fillArea->transform(), {0, 0}, {0, 0});
    AddImage(fill, "pause/slider_fill");
    GameObject* handleArea = Fill("Handle Area", go->transform());
    GameObject* handle = Node("Handle", handleArea->transform(), {0, 0}, {56, 20});
    AddImage(handle, "pause/slider_handle");
    slider->fillRect = fill->rectTransform();
    slider->handleRect = handle->rectTransform();
    return slider;
}

// Every listener captures `self` and tests it before the call, as the buttons may be pressed when
// the panel is no longer there. A field left unset here is skipped by OnStart without any message.
GameObject* BuildPanelPause(engine::Transform* parent) {
    GameObject* root = PanelRoot("PanelPause", parent);
    auto* panel = root->AddComponent<PanelPause>();
    auto* binder = root->AddComponent<vantrel::LangCompt_Cat1>();
    using L = vantrel::ELang_Cat1;
    engine::Transform* body = PanelBody(root, {0, 20}, {600, 820});
    ImageNode("Frame", body, "pause/panel", {0, 0}, {600, 800});
    engine::Text* title = PanelLabel("Title", body, "", 52, {0, 330}, {480, 80});
    binder->m_TextList.push_back({title, L::SETTING_TITLE, std::nullopt});
    engine::Ref<PanelPause> self = panel;

    engine::Button* music =
        PanelButton("BtnMusic", body, "pause/icon_music", {-200, 200}, {96, 96});
    music->onClick.AddListener([self] {
        if (self) self->OnMusic();
    });
    // Covers the whole icon as its child; RefreshIcon decides whether it shows, so its state at
    // build time does not matter.
    panel->_imgMusic =
        ImageNode("Muted", music->transform(), "pause/muted", {0, 0}, {96, 96})->gameObject();
    panel->musicSlider = VolumeSlider("MusicSlider", body, {60, 200});
    panel->musicSlider->onValueChanged.AddListener([self](float v) {
        if (self) self->onChangeMusicVolume(v);
    });

    engine::Button* sound = PanelButton("BtnSound", body, "pause/icon_sound", {-200, 70}, {96, 96});
    sound->onClick.AddListener([self] {
        if (self) self->OnSound();
    });
    panel->_imgSound =
        ImageNode("Muted", sound->transform(), "pause/muted", {0, 0}, {96, 96})->gameObject();
    panel->soundSlider = VolumeSlider("SoundSlider", body, {60, 70});
    panel->soundSlider->onValueChanged.AddListener([self](float v) {
        if (self) self->onChangeSoundVolume(v);
    });

    engine::Button* restart = PanelButton("BtnRestart", body, "ui/button", {0, -70}, {400, 104});
    restart->onClick.AddListener([self] {
        if (self) self->OnBtnRestart();
    });
    engine::Text* restartText =
        PanelLabel("Text", restart->transform(), "", 40, {0, 2}, {380, 96}, kWhite);
    binder->m_TextList.push_back({restartText, L::SETTING_RESTART, std::nullopt});

    engine::Button* update =
        PanelButton("BtnUpdate", body, "result/button_blue", {0, -195}, {400, 104});
    update->onClick.AddListener([self] {
        if (self) self->OnBtnShengJi();
    });
    engine::Text* updateText =
        PanelLabel("Text", update->transform(), "", 38, {0, 2}, {380, 96}, kWhite);
    binder->m_TextList.push_back({updateText, L::SETTING_UPDATE_VERSION, std::nullopt});
    panel->m_UpdateBtn = update->gameObject();
    // Overhangs the button's upper right corner a little: 185 + 18 = 203 against a half width of
    // 200, and 40 + 18 = 58 against a half height of 52.
    panel->m_updateRedPoint =
        ImageNode("RedPoint", update->transform(), "pause/red_dot", {185, 40}, {36, 36})
            ->gameObject();

    engine::Button* home = PanelButton("BtnLevel", body, "pause/home", {-170, -320}, {100, 100});
    home->onClick.AddListener([self] {
        if (self) self->OnBtnLevel();
    });
    engine::Button* agreement = PanelButton("BtnYSXY", body, "pause/link", {80, -320}, {300, 70});
    agreement->onClick.AddListener([self] {
        if (self) self->OnBtnYSXY();
    });
    // Looked up once while building and not given to the binder, unlike the captions above.
    PanelLabel("Text", agreement->transform(), vantrel::Language::GetText("YINSI_TITLE"), 28,
               {0, 0}, {290, 60}, {0.2f, 0.45f, 0.8f, 1});

    engine::Button* close = PanelButton("BtnClose", body, "result/close", {262, 360}, {76, 76});
    close->onClick.AddListener([self] {
        if (self) self->OnBtnClose();
    });
    return root;
}

}  // namespace

// Has to run before the panel is first requested by this name.
void PanelPause::RegisterTemplate() {
    engine::Templates::Register("PanelPause", BuildPanelPause);
}
