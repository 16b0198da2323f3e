/*
 * Moves banners across the screen, answers clicks in small pop-ups, starts the current level after
 * a loading delay and advances a timed image fill. The two sliding banners share Slide, which runs
 * the motion, then a closing step, then destroys the banner. The goal banner and the loss screen
 * make their goal widgets from the current level's text through MakeGoalItem. Calls to the board
 * are skipped when there is none, and the pop-ups still close.
 */
#include "screens/SecondaryScreens.h"

#include <algorithm>

#include "board/BoardDelays.h"
#include "board/GameControll.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/tween/Tweens.h"
#include "framework/CommonFunction.h"
#include "framework/LayerControl.h"
#include "framework/UserUtility.h"
#include "screens/GoalText.h"
#include "screens/ScreenUi.h"
#include "screens/goalItemScreen.h"

namespace {

UserUtility* Profile() {
    return UserUtility::Instance();
}

// Can be null, so each caller tests the result before using it.
GameControll* Board() {
    return GameControll::m_instance.get();
}

// One goal widget of `itemName` ("id" or "id.variant") under `parent`, showing the HUD's
// count when the HUD shows that goal; nothing for an empty name or "0".
engine::GameObject* MakeGoalItem(engine::Transform* parent, const std::string& itemName,
                                 int itemNum, float scale) {
    // Name and count are joined into the level text's own form so that Parse does the splitting:
    // "3.1" with 5 becomes "3.1,5". Only the first goal parsed is used.
    const std::vector<goal_text::Goal> parsed =
        goal_text::Parse(itemName + "," + std::to_string(itemNum));
    if (parsed.empty()) return nullptr;
    goal_text::Goal goal = parsed.front();
    goal.count = goal_text::HudCount(goal.id, itemNum);
    return goal_text::MakeWidget(parent, goal, goalItemScreen::kFail, scale);
}

}  // namespace

// ---------------------------------------------------------------------------- banners

float SlidingBanner::TravelHeight() const {
    // The layer's height, not the device's pixels: canvas units differ from pixels.
    if (engine::Transform* parent = transform()->parent())
        if (auto* rt = parent->gameObject()->rectTransform(); rt && rt->rect().height > 0)
            return rt->rect().height;
    return static_cast<float>(engine::Screen::height());
}

void SlidingBanner::SecondSound() {
    // Called both by the timer and by the end of the slide; the flag lets whichever comes first
    // play the sound and makes the other do nothing.
    if (!secondSoundDue_) return;
    secondSoundDue_ = false;
    Profile()->PlaySound(kSound);
}

void SlidingBanner::Slide(std::function<void()> atEnd) {
    engine::Ref<SlidingBanner> self = this;
    RunAfterOn(
        gameObject(), kFirstSound, [] { Profile()->PlaySound(kSound); }, "banner");
    secondSoundDue_ = true;
    RunAfterOn(
        gameObject(), kSecondSound,
        [self] {
            if (self) self->SecondSound();
        },
        "banner");

    using engine::Tweens;
    engine::Sequence seq = Tweens::Sequence();
    if (engine::Transform* t = moveTran.get()) {
        const float h = TravelHeight();
        // With the default times the board reaches 0 at 0.2 s, dips to -10 at 0.3 s, rests until
        // 1.3 s, sinks to -50 by 1.6 s and is one layer height up at 2.1 s. That is also
        // kSecondSound, so the timer and the end callback fall due together.
        seq.Append(Tweens::DOLocalMoveY(t, 0, moveCenterTime))
            .Append(Tweens::DOLocalMoveY(t, -10, 0.1f))
            .AppendInterval(centerWaitTime)
            .Append(Tweens::DOLocalMoveY(t, -50, 0.3f))
            .Append(Tweens::DOLocalMoveY(t, h, centerToTopTime));
    } else {
        // Without a board to move, the same total time still passes, so atEnd and the sounds keep
        // their timing.
        seq.AppendInterval(moveCenterTime + 0.1f + centerWaitTime + 0.3f + centerToTopTime);
    }
    seq.AppendCallback([self, atEnd = std::move(atEnd)] {
        if (!self) return;
        // The leaving sound is due as the banner goes: it is not lost with the banner.
        self->SecondSound();
        if (atEnd) atEnd();
        engine::Object::Destroy(self->gameObject());
    });
    seq.SetLink(gameObject());
}

void PanelTargetboard::initGoal() {
    // Clicks stay off while the banner is up; doMove's closing step turns them on again.
    if (GameControll* gc = Board()) gc->setButtonClick(false);
    for (const goal_text::Goal& goal : goal_text::Parse(goal_text::CurrentLevelText()))
        createGoalItem(goal.key, goal.count);
    goal_text::LayOutRow(goals, 150.f);
    // Slide does not set a start position, so the board is placed one layer height down before
    // doMove.
    if (engine::Transform* t = moveTran.get()) t->set_localPosition({0, -TravelHeight(), 0});
    doMove();
}

void PanelTargetboard::createGoalItem(const std::string& itemName, int itemNum) {
    if (engine::GameObject* go = MakeGoalItem(parentTran.get(), itemName, itemNum, kGoalScale))
        goals.emplace_back(go);
}

void PanelTargetboard::doMove() {
    Slide([] {
        if (GameControll* gc = Board()) {
            gc->setButtonClick(true);
            gc->isShowGUIde();
        }
    });
}

void PanelNoMoves::showNoMove() {
    // This runs before Slide destroys the banner, so the revive screen is already there when the
    // banner goes.
    Slide([] {
        // A missing template costs only a warning; the return leaves this step alone and the
        // banner is still destroyed.
        if (!engine::Templates::Has(kNext)) {
            engine::Log::Warning(std::string("PanelNoMoves: no revive screen ") + kNext);
            return;
        }
        if (engine::GameObject* next =
                engine::Templates::Instantiate(kNext, screen_ui::OnlyUiRoot())) {
            engine::Transform* t = next->transform();
            t->set_localPosition({0, 0, 0});
            t->set_localScale({1, 1, 1});
            t->set_localEulerAngles({0, 0, 0});
        }
    });
}

void PanelNetworkTips::CloseBtnVoid() {
    engine::Object::Destroy(gameObject());
}

// ---------------------------------------------------------------------------- PanelLose

void PanelLose::OnStart() {
    Profile()->PlaySound(kSound);
    for (const goal_text::Goal& goal : goal_text::Parse(goal_text::CurrentLevelText()))
        createGoalItem(goal.key, goal.count);
    // Laid out after the loop, when goals holds the whole row; names that gave no widget were not
    // added and take no place in it.
    goal_text::LayOutRow(goals, 150.f);
}

void PanelLose::createGoalItem(const std::string& itemName, int itemNum) {
    if (engine::GameObject* go = MakeGoalItem(parentTran.get(), itemName, itemNum, 1.f))
        goals.emplace_back(go);
}

void PanelLose::replayGame() {
    Profile()->OnBtnSound();
    if (GameControll* gc = Board()) gc->replayGame();
    closeSelf();
}

void PanelLose::OnCloseClick() {
    Profile()->OnBtnSound();
    if (GameControll* gc = Board()) gc->ChangeGameState(STATE_LVL);
    closeSelf();
}

void PanelLose::closeSelf() {
    engine::Object::Destroy(gameObject());
}

// ---------------------------------------------------------------------------- PanelYinSi

void PanelYinSi::SetStyle(bool isBtnNum2) {
    // The lists get opposite states, so buttons of both layouts are not shown together. Null
    // entries are skipped.
    for (const auto& go : Btn1ShowList)
        if (go) go->SetActive(!isBtnNum2);
    for (const auto& go : Btn2ShowList)
        if (go) go->SetActive(isBtnNum2);
}

void PanelYinSi::Answer(bool agreed) {
    Profile()->OnBtnSound();
    // Taken out first: the callback may open another dialog, or close this one itself.
    std::function<void(bool)> call = std::move(cb);
    // A moved-from std::function has no specified content, so it is emptied explicitly. A second
    // answer then finds no callback, which keeps it to one call per SetCloseCallback.
    cb = nullptr;
    if (call) call(agreed);
    closeSelf();
}

void PanelYinSi::OnBtnYes() {
    Answer(true);
}

void PanelYinSi::OnBtnOK() {
    Answer(true);
}

void PanelYinSi::OnBtnClose() {
    Answer(false);
}

void PanelYinSi::closeSelf() {
    engine::Object::Destroy(gameObject());
}

// ---------------------------------------------------------------------------- PanelLoading

void PanelLoading::OnStart() {
    engine::Ref<engine::GameObject> self = gameObject();
    RunAfterOn(
        gameObject(), kStartDelay,
        [self] {
            // The level number is read when the delay ends, not when the screen opens. The screen
            // is hidden rather than destroyed, and only after StartLevel has returned.
            if (GameControll* gc = Board()) gc->StartLevel(Profile()->NowLevel());
            if (self) self->SetActive(false);
        },
        "PanelLoading");
}

// ---------------------------------------------------------------------------- PanelAgeTip

void PanelAgeTip::OnBtnClose() {
    Profile()->OnBtnSound();
    closeSelf();
}

void PanelAgeTip::closeSelf() {
    engine::Object::Destroy(gameObject());
}

// ---------------------------------------------------------------------------- ImageDaojishi

void ImageDaojishi::Play(float duration, DelayFunction::VoidDelegate FinishFunc) {
    // Calling this during a run restarts it: the clock begins again and the earlier callback is
    // replaced without being called.
    m_state = ImageDaojishiState::Running;
    m_StartTime = engine::Time::time();
    m_duration = duration;
    m_FinishFunc = std::move(FinishFunc);
}

void ImageDaojishi::Stop() {
    m_state = ImageDaojishiState::Idle;
    // Stopping drops the callback uncalled, unlike running out.
    m_FinishFunc = {};
    if (m_image) m_image->set_fillAmount(0);
}

void ImageDaojishi::Update() {
    if (!m_image || m_state != ImageDaojishiState::Running) return;
    const float elapsed = engine::Time::time() - m_StartTime;
    // For a duration of 10, 4 s gives a fill of 0.4. The last frame may land at 10.1 s, so the
    // ratio is capped at 1, and the fill stays there until Stop or another Play.
    m_image->set_fillAmount(std::min(1.f, elapsed / m_GetDuration()));
    if (elapsed <= m_GetDuration()) return;
    // Idle is set and the delegate copied before the call, so the callback may itself call Play:
    // its new Running state and new callback are not overwritten here.
    m_state = ImageDaojishiState::Idle;
    DelayFunction::VoidDelegate finish = m_FinishFunc;
    CommonFunction::InvokeVoidDelegate(finish);
}
