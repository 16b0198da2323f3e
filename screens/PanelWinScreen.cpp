/*
 * Shows the result of a won level and leads on to the next one or a replay. On start it sends
 * level and score out as language events, picks the art and the lower button, books the score with
 * the profile and starts the star reveal. The buttons stay locked until the last star has had its
 * time. Next, close and replay then all go through Leave, which acts once, tells the board and
 * destroys the panel. Music is muted from enabling until disabling or destruction.
 */
#include "screens/PanelWinScreen.h"

#include <string>

#include "board/BoardServices.h"
#include "board/GameControll.h"
#include "board/MyAnimation.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AudioControl.h"
#include "framework/DelayFunction.h"
#include "framework/UserUtility.h"
#include "screens/ScreenUi.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LangCompt.h"
#include "sdk/core/SDKManager.h"

namespace {

GameControll* Board() {
    return GameControll::m_instance.get();
}

void ClickSound() {
    if (UserUtility* user = UserUtility::Instance()) user->OnBtnSound();
}

}  // namespace

void PanelWinScreen::OnEnable() {
    mute_.Mute();
}

void PanelWinScreen::OnDisable() {
    mute_.Restore();
}

// Restore may already have run in OnDisable, so it must bear being called a second time.
void PanelWinScreen::Destroy() {
    mute_.Restore();
}

void PanelWinScreen::OnStart() {
    AudioControl::PlayAudioDic("Win", false);
    GameControll* gc = Board();
    if (gc) gc->setUserSkill(false, ITEM_NONE);
    // Without a board the screen still opens and shows level 0 and score 0.
    const int level = gc ? gc->mPlayLevelId : 0;
    const int score = gc ? gc->score : 0;

    // p1 names the text and p2 carries the value to put in it, so level 12 travels as WIN_TITLE
    // with "12". The label itself is not touched here; the builder registered it with the binder
    // under the same key.
    vantrel::EventParam title;
    title.p1 = static_cast<int>(vantrel::ELang_Cat1::WIN_TITLE);
    title.p2 = std::to_string(level);
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::LANGUAGE_UPDATE, title);
    // The bare number goes in first and the event below sends the same number under WIN_SCORE, the
    // key this label is bound to. If nothing answers the event, the score can still be read.
    if (levelScore) levelScore->set_text(std::to_string(score));
    vantrel::EventParam scoreLine;
    scoreLine.p1 = static_cast<int>(vantrel::ELang_Cat1::WIN_SCORE);
    scoreLine.p2 = std::to_string(score);
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::LANGUAGE_UPDATE, scoreLine);

    const bool share = vantrel::SDKData::Instance()->IsOpenFission();
    // Share and restart sit at the same place, so exactly one of them may show.
    if (btnShare) btnShare->SetActive(share);
    if (btnRestart) btnRestart->SetActive(!share);

    // Only language 2 counts as English; any other value gets the Chinese picture.
    const bool chinese = BoardServices::Language() != 2;
    if (spineCN) spineCN->SetActive(chinese);
    // The English picture also stands in when spineCN is not set, so the screen is not left
    // without one.
    if (spineEN) spineEN->SetActive(!(spineCN && chinese));

    if (UserUtility* user = UserUtility::Instance()) user->CostScore(score);
    playStarAni();
}

void PanelWinScreen::setBtnEnable(bool enable) {
    for (const engine::Ref<engine::Button>& button : btnList)
        if (button) button->set_interactable(enable);
}

// Hides all stars, then schedules one callback per earned star and a last one that unlocks the
// buttons. With 2 stars they appear at 0 s and 0.3 s and the buttons open at 0.6 s; with none the
// unlock is due after 0 s.
void PanelWinScreen::playStarAni() {
    setBtnEnable(false);
    for (const engine::Ref<engine::GameObject>& star : starList)
        if (star) star->SetActive(false);
    GameControll* gc = Board();
    // The cap at the number of slots matters because ShowStar indexes starList without a range
    // check.
    const int stars = std::min(gc ? gc->gameStar : 0, static_cast<int>(starList.size()));
    engine::Ref<PanelWinScreen> self = this;
    for (int i = 0; i < stars; ++i) {
        // `i` is captured by value, so each callback keeps its own star. It also tests `self`,
        // since the panel may be gone before the delay ends.
        DelayFunction::Static_RunFunctionForSeconds(
            DelayFunction::VoidDelegate::Owned(this,
                                               [self, i] {
                                                   if (self) self->ShowStar(i);
                                               }),
            gameObject(), kStarInterval * static_cast<float>(i));
    }
    DelayFunction::Static_RunFunctionForSeconds(
        DelayFunction::VoidDelegate::Owned(this,
                                           [self] {
                                               if (self) self->setBtnEnable(true);
                                           }),
        gameObject(), kStarInterval * static_cast<float>(stars));
}

// `index` must lie within starList; an entry that is not set is skipped.
void PanelWinScreen::ShowStar(int index) {
    engine::GameObject* star = starList[static_cast<size_t>(index)].get();
    if (!star) return;
    star->SetActive(true);
    if (UserUtility* user = UserUtility::Instance()) user->PlaySound("sound_win_star");
    // Animation names count from 1, so index 0 plays guoguanxingxing_donghua1_ani.
    MyAnimation::Play(star, "guoguanxingxing_donghua" + std::to_string(index + 1) + "_ani");
}

// Sets btnClick_ before anything else, and nothing in this class clears it, so a second press
// cannot advance the board twice. The board is told first and the panel destroyed last, which
// happens even when there is no board.
void PanelWinScreen::Leave(bool replay) {
    if (btnClick_) return;
    btnClick_ = true;
    ClickSound();
    if (GameControll* gc = Board()) {
        if (replay) {
            gc->replayGame();
        } else {
            gc->nextGame();
        }
    }
    engine::Object::Destroy(gameObject());
}

void PanelWinScreen::nextGame() {
    Leave(/*replay=*/false);
}

// Closing means going on: it does the same as the next button.
void PanelWinScreen::OnCloseClick() {
    Leave(/*replay=*/false);
}

void PanelWinScreen::replayGame() {
    Leave(/*replay=*/true);
}

// Skips Leave, so the panel stays open and sharing can be repeated.
void PanelWinScreen::shareGame() {
    ClickSound();
    vantrel::SDKManager::WxShareFrind(nullptr);
}

void PanelWinScreen::gold10() {
    ClickSound();
}

// ---------------------------------------------------------------------------- template

namespace {

using engine::Vector2;
using namespace screen_ui;

// Star slots on the ribbon: the middle one raised and larger.
constexpr Vector2 kStarPos[3] = {{-170, 215}, {0, 250}, {170, 215}};
constexpr float kStarSize[3] = {130, 160, 130};

engine::GameObject* BuildPanelWin(engine::Transform* parent) {
    engine::GameObject* root = PanelRoot("PanelWin", parent);
    auto* panel = root->AddComponent<PanelWinScreen>();
    engine::Transform* body = PanelBody(root, {0, 20}, {620, 820});
    ImageNode("Frame", body, "result/panel_win", {0, -10}, {620, 800});
    ImageNode("Ribbon", body, "result/ribbon", {0, 350}, {660, 150});
    auto* binder = root->AddComponent<vantrel::LangCompt_Cat1>();
    using L = vantrel::ELang_Cat1;

    // Each star lies exactly over an empty slot that stays visible, so stars not earned appear as
    // empty ones. The order of starList, left to right, is the order in which they are revealed.
    for (int i = 0; i < 3; ++i) {
        ImageNode("StarSlot" + std::to_string(i), body, "result/star_empty", kStarPos[i],
                  {kStarSize[i], kStarSize[i]});
        engine::Image* star = ImageNode("Star" + std::to_string(i), body, "result/star",
                                        kStarPos[i], {kStarSize[i], kStarSize[i]});
        panel->starList.emplace_back(star->gameObject());
    }
    // This label and the score label below are bound to the two keys OnStart sends; changing a key
    // on one side only would leave the label without its value.
    panel->levelText = PanelLabel("LevelText", body, "", 44, {0, 352}, {560, 70}, kWhite);
    binder->m_TextList.push_back({panel->levelText, L::WIN_TITLE, std::nullopt});

    // Both pictures take the same place, and OnStart leaves one of them showing.
    engine::Image* cn = ImageNode("spineCN", body, "result/dog_win_cn", {0, 40}, {300, 300});
    engine::Image* en = ImageNode("spineEN", body, "result/dog_win_en", {0, 40}, {300, 300});
    panel->spineCN = cn->gameObject();
    panel->spineEN = en->gameObject();

    panel->levelScore = PanelLabel("LevelScore", body, "", 44, {0, -150}, {520, 64});
    binder->m_TextList.push_back({panel->levelScore, L::WIN_SCORE, std::nullopt});
    panel->goalParent = Node("GoalParent", body, {0, -210}, {520, 60})->transform();

    engine::Ref<PanelWinScreen> self = panel;
    engine::Button* next = PanelButton("BtnNext", body, "ui/button", {0, -225}, {380, 110});
    next->onClick.AddListener([self] {
        if (self) self->nextGame();
    });
    engine::Text* nextText =
        PanelLabel("Text", next->transform(), "", 44, {0, 2}, {360, 100}, kWhite);
    binder->m_TextList.push_back({nextText, L::WIN_NEXTLEVEL, std::nullopt});

    engine::Button* restart =
        PanelButton("BtnRestart", body, "result/button_orange", {0, -335}, {300, 90});
    restart->onClick.AddListener([self] {
        if (self) self->replayGame();
    });
    engine::Text* restartText =
        PanelLabel("Text", restart->transform(), "", 36, {0, 2}, {280, 80}, kWhite);
    binder->m_TextList.push_back({restartText, L::WIN_RESTART, std::nullopt});
    panel->btnRestart = restart->gameObject();

    engine::Button* share =
        PanelButton("BtnShare", body, "result/button_blue", {0, -335}, {300, 90});
    share->onClick.AddListener([self] {
        if (self) self->shareGame();
    });
    engine::Text* shareText =
        PanelLabel("Text", share->transform(), "", 36, {0, 2}, {280, 80}, kWhite);
    binder->m_TextList.push_back({shareText, L::WIN_SHARE, std::nullopt});
    panel->btnShare = share->gameObject();

    engine::Button* close = PanelButton("BtnClose", body, "result/close", {270, 330}, {76, 76});
    close->onClick.AddListener([self] {
        if (self) self->OnCloseClick();
    });

    // Only buttons in this list are locked during the star reveal. A new leaving button has to be
    // added here, or it could close the panel while stars are still appearing.
    panel->btnList = {next, restart, share, close};
    return root;
}

}  // namespace

// The name is the key under which the panel is requested, so registration has to come before the
// first win.
void PanelWinScreen::RegisterTemplate() {
    engine::Templates::Register("PanelWin", BuildPanelWin);
}
