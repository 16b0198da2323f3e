/*
 * Runs the revive offer: a granted video or a paid balance leads to Revive, while the close button
 * or a finished countdown leads to CloseToFail and the CanvasFail panel. leaving_ marks that an
 * outcome was taken and videoPending_ that a video is running; the button handlers do nothing
 * while either is set. Both outcomes start the closing transition and restore the music.
 * BuildCanvasDead creates the nodes and wires the buttons, and must be registered before the panel
 * is instantiated by name.
 */
#include "screens/CanvasDead.h"

#include <string>

#include "board/GameControll.h"
#include "engine/core/Templates.h"
#include "engine/text/Strings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/UserUtility.h"
#include "screens/AniTransitionClose.h"
#include "screens/ScreenUi.h"
#include "sdk/core/LangCompt.h"
#include "sdk/core/Language.h"
#include "sdk/core/SDKManager.h"

namespace {

void ClickSound() {
    if (UserUtility* user = UserUtility::Instance()) user->OnBtnSound();
}

}  // namespace

void CanvasDead::OnEnable() {
    mute_.Mute();
}

void CanvasDead::Destroy() {
    OnDisableSound();
}

// Runs when an outcome is taken and again from Destroy, which covers a panel removed without one.
void CanvasDead::OnDisableSound() {
    mute_.Restore();
}

void CanvasDead::OnStart() {
    if (UserUtility* user = UserUtility::Instance()) user->PlaySound("失败界面");
    vantrel::SDKData* sdk = vantrel::SDKData::Instance();
    const bool review = sdk->isScoreModel();
    if (btnVideo) btnVideo->SetActive(!review);
    if (btnVideoScore) btnVideoScore->SetActive(review);
    // Without the icon the label moves from x 30 to 0, the middle of the button. The child names
    // must match those given in BuildCanvasDead.
    if (btnVideo && sdk->IsHideVideoIcon()) {
        engine::Transform* t = btnVideo->transform();
        if (engine::Transform* icon = t->Find("AdIcon")) icon->gameObject()->SetActive(false);
        if (engine::Transform* text = t->Find("Text")) text->set_localPosition({0, 3, 0});
    }
}

void CanvasDead::setBtnEnable(bool enable) {
    for (const engine::Ref<engine::Button>& button : btnList)
        if (button) button->set_interactable(enable);
}

void CanvasDead::videoRelive() {
    if (busy()) return;
    ClickSound();
    // Set before the call, because a callback that ran at once would clear it first and leave the
    // buttons locked. A refused reward only clears it, and the offer stays open.
    videoPending_ = true;
    engine::Ref<CanvasDead> self = this;
    vantrel::SDKManager::ShowRewardVideo(0, kReviveVideoScene, [self](bool granted) {
        // The offer may have gone with its level while the video played: nothing to revive.
        if (!self) return;
        self->videoPending_ = false;
        if (granted) self->Revive();
    });
}

void CanvasDead::videoReliveScore() {
    if (busy()) return;
    ClickSound();
    // The charge comes before the revive. When it is refused, leaving_ is still unset, so the
    // player can choose another way out.
    if (!vantrel::SDKManager::UpdateBalance(-1)) {
        vantrel::SDKManager::Toast(vantrel::Language::G_TOAST_TIPS2());
        return;
    }
    Revive();
}

void CanvasDead::Revive() {
    // A video's grant arrives later than the click, and must not add moves once another outcome
    // was taken.
    if (leaving_) return;
    leaving_ = true;
    if (GameControll* gc = GameControll::m_instance.get()) gc->DoRelife(kReviveMoves);
    CloseTransition();
    OnDisableSound();
}

void CanvasDead::closeBtn() {
    if (busy()) return;
    ClickSound();
    CloseToFail();
}

void CanvasDead::CloseToFail() {
    leaving_ = true;
    CloseTransition();
    // Comes before the fail panel is created, whose OnEnable mutes the music again; the other
    // order would bring the music back over that panel.
    OnDisableSound();
    engine::Templates::Instantiate("CanvasFail", screen_ui::OnlyUiRoot());
}

void CanvasDead::_countDown() {
    if (leaving_) return;
    // Shows 10 on the first call and 1 on the tenth; the eleventh hides the label and goes on to
    // the fail panel.
    if (_cdCount >= CD_COUNT) {
        if (labelCount) labelCount->gameObject()->SetActive(false);
        CloseToFail();
        return;
    }
    if (labelCount) labelCount->set_text(std::to_string(CD_COUNT - _cdCount));
    ++_cdCount;
}

void CanvasDead::CloseTransition() {
    setBtnEnable(false);
    // An existing closer is kept, as a second one would scale and fade the same panel at the same
    // time.
    if (!GetComponent<AniTransitionClose>())
        gameObject()->AddComponent<AniTransitionClose>()->Close(1, 0.7f, 0.2f);
}

// ---------------------------------------------------------------------------- template

namespace {

using namespace screen_ui;

engine::GameObject* BuildCanvasDead(engine::Transform* parent) {
    engine::GameObject* root = PanelRoot("CanvasDead", parent);
    auto* panel = root->AddComponent<CanvasDead>();
    auto* binder = root->AddComponent<vantrel::LangCompt_Cat1>();
    using L = vantrel::ELang_Cat1;
    engine::Transform* body = PanelBody(root, {0, 40}, {600, 640});
    ImageNode("Frame", body, "result/panel_dead", {0, 0}, {600, 620});
    engine::Text* title = PanelLabel("Title", body, "", 48, {0, 240}, {520, 80});
    binder->m_TextList.push_back({title, L::DEAD_TITLE, std::nullopt});
    ImageNode("Dog", body, "result/dog_sad", {0, 70}, {240, 240});
    engine::Text* tip = PanelLabel("Tip", body, "", 36, {0, -80}, {520, 60});
    binder->m_TextList.push_back({tip, L::DEAD_ADD_STEP, std::nullopt});
    PanelLabel("Moves", body, engine::Concat({"+", std::to_string(CanvasDead::kReviveMoves)}), 56,
               {0, -135}, {200, 70}, {0.86f, 0.33f, 0.1f, 1});
    panel->labelCount = PanelLabel("LabelCount", body, "", 40, {230, 240}, {80, 80});
    panel->labelCount->gameObject()->SetActive(false);

    // The handlers hold a Ref that they test on each click, so a click after the panel is gone
    // does nothing.
    engine::Ref<CanvasDead> self = panel;
    engine::Button* video = PanelButton("BtnVideo", body, "ui/button", {0, -230}, {400, 110});
    video->onClick.AddListener([self] {
        if (self) self->videoRelive();
    });
    ImageNode("AdIcon", video->transform(), "result/video_icon", {-140, 3}, {64, 48});
    engine::Text* videoText =
        PanelLabel("Text", video->transform(), "", 40, {30, 3}, {260, 90}, kWhite);
    binder->m_TextList.push_back({videoText, L::DEAD_RELIFE, std::nullopt});
    panel->btnVideo = video->gameObject();

    // Shares its place with the video button; OnStart shows one of the two, by review mode.
    engine::Button* score = PanelButton("BtnVideoScore", body, "ui/button", {0, -230}, {400, 110});
    score->onClick.AddListener([self] {
        if (self) self->videoReliveScore();
    });
    ImageNode("CoinIcon", score->transform(), "result/coin", {-140, 3}, {56, 56});
    engine::Text* scoreText =
        PanelLabel("Text", score->transform(), "100", 40, {30, 3}, {260, 90}, kWhite);
    binder->m_TextList.push_back({scoreText, L::DEAD_RELIFE, std::nullopt});
    panel->btnVideoScore = score->gameObject();

    engine::Button* close = PanelButton("BtnClose", body, "result/close", {262, 280}, {76, 76});
    close->onClick.AddListener([self] {
        if (self) self->closeBtn();
    });
    panel->btnList = {video, score, close};
    return root;
}

}  // namespace

void CanvasDead::RegisterTemplate() {
    engine::Templates::Register("CanvasDead", BuildCanvasDead);
}
