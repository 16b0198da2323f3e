/*
 * Runs the goal board from the level's start to the hand-over. initGoal builds the icons and
 * starts the entrance; the board then leaves by the timed exit or an early close, both built by
 * AppendExit and ending in EndStep. isMoveing blocks the close button during the entrance and the
 * exit, and mySequenceT_Move holds the one pending exit, so scheduling another kills the first.
 */
#include "screens/NeedPlaneScreen.h"

#include "board/GameControll.h"
#include "board/levelBean.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "framework/CommonFunction.h"
#include "framework/DelayFunction.h"
#include "screens/GoalText.h"
#include "screens/PanelGameScreen.h"
#include "screens/ScreenUi.h"
#include "screens/goalItemScreen.h"
#include "sdk/core/SDKManager.h"

namespace {

// Level starts seen by goal boards; a video answer counts only for the start that asked.
int g_levelStart = 0;

float PopExtra(int goals) {
    if (goals <= 1) return 0.2f;
    if (goals == 2) return 0.1f;
    return 0.f;
}

}  // namespace

// Fewer goals get bigger icons: one settles at 1.5, two at 1.4, three or more at 1.3.
float NeedPlaneScreen::PopScale(int goals) {
    return 1.3f + PopExtra(goals);
}

void NeedPlaneScreen::initGoal() {
    // Raised before the board is built, so a video asked for on an earlier board no longer
    // matches.
    ++g_levelStart;
    NeedPlane::initGoal();
    for (const goal_text::Goal& goal : goal_text::OfCurrentLevel())
        if (engine::GameObject* go =
                goal_text::MakeWidget(parentTran.get(), goal, goalItemScreen::kGoalBoard, 0.f))
            m_goalItemList.emplace_back(go);
    goal_text::LayOutRow(m_goalItemList, 130.f);
    doMove();
    if (VideoIcon) VideoIcon->SetActive(!vantrel::SDKData::Instance()->IsHideVideoIcon());
}

void NeedPlaneScreen::doMove() {
    mySequenceF_Move.Kill();
    mySequenceS_Move.Kill();
    using engine::Tweens;
    if (engine::Transform* cat = imageCat.get()) {
        cat->set_localPosition({-800, -175, 0});
        mySequenceF_Move = Tweens::Sequence();
        // The two relative steps cancel out: x goes to -235, -220 and back to -235 as a small
        // bounce.
        mySequenceF_Move.Append(Tweens::DOLocalMoveX(cat, -235, 0.3f))
            .Append(Tweens::DOLocalMoveX(cat, 15, 0.1f).SetRelative())
            .Append(Tweens::DOLocalMoveX(cat, -15, 0.1f).SetRelative())
            .AppendInterval(0.5f)
            .Append(Tweens::DOScaleY(cat, 0.95f, 0.2f))
            .Append(Tweens::DOScaleY(cat, 1.05f, 0.2f))
            .Append(Tweens::DOScaleY(cat, 1.f, 0.2f))
            .SetLink(cat);
    }
    if (engine::Transform* frame = imageFrame.get()) {
        frame->set_localPosition({800, 0, 0});
        mySequenceS_Move = Tweens::Sequence();
        mySequenceS_Move.Append(Tweens::DOLocalMoveX(frame, 114, 0.3f))
            .Append(Tweens::DOLocalMoveX(frame, -15, 0.1f).SetRelative())
            .Append(Tweens::DOLocalMoveX(frame, 15, 0.1f).SetRelative())
            .SetLink(frame);
    }
    // Due at 0.5 s, just as both slides end (0.3 + 0.1 + 0.1 s).
    DelayFunction::Static_RunFunctionForSeconds(
        DelayFunction::VoidDelegate::Bind(this, &NeedPlaneScreen::PopIcons), gameObject(),
        kCloseFrom);
    _mvoeHide(kStay);
}

void NeedPlaneScreen::PopIcons() {
    const int n = static_cast<int>(m_goalItemList.size());
    const float settle = PopScale(n);
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = m_goalItemList[static_cast<size_t>(i)].get();
        if (!go) continue;
        engine::Transform* t = go->transform();
        // Each icon starts 0.15 s after the one before it, so the third waits 0.3 s.
        engine::Tweens::Sequence()
            .AppendInterval(0.15f * static_cast<float>(i))
            .Append(engine::Tweens::DOScale(t, settle + 0.2f, 0.1f))
            .Append(engine::Tweens::DOScale(t, settle, 0.05f))
            .SetLink(t);
    }
    // Cleared once the pops are scheduled, not when they finish, so the board can be closed while
    // icons are still popping.
    isMoveing = false;
}

void NeedPlaneScreen::AppendExit(engine::Sequence& sequence) {
    engine::Ref<NeedPlaneScreen> self = this;
    // The flag is raised when the exit begins, not when it is scheduled, which keeps the close
    // button live during the wait.
    sequence.AppendCallback([self] {
        if (self) self->isMoveing = true;
    });
    if (engine::Transform* root = moveTran.get()) {
        using engine::Tweens;
        sequence.Append(Tweens::DOLocalMoveY(root, 30, 0.3f).SetRelative())
            .Append(Tweens::DOLocalMoveY(root, -150, 0.15f).SetRelative())
            .Append(Tweens::DOLocalMoveY(root, 1200, 0.4f).SetRelative());
    } else {
        // The hops above take 0.3 + 0.15 + 0.4 = 0.85 s; waiting as long here keeps the hand-over
        // at the same moment.
        sequence.AppendInterval(kExitSeconds);
    }
    sequence.AppendCallback([self] {
        if (self) self->EndStep();
    });
    sequence.SetLink(gameObject());
}

void NeedPlaneScreen::_mvoeHide(float time) {
    mySequenceT_Move.Kill();
    mySequenceT_Move = engine::Tweens::Sequence();
    // A negative time shortens the wait: OnBtnFree's -0.5 leaves 0.3 s.
    mySequenceT_Move.AppendInterval(std::max(0.f, time + kExitWait));
    AppendExit(mySequenceT_Move);
}

void NeedPlaneScreen::OnClose() {
    if (isMoveing) return;
    // Set here already, not left to the sequence's first callback, so a second click cannot
    // restart the exit.
    isMoveing = true;
    screen_ui::ClickSound();
    mySequenceT_Move.Kill();
    mySequenceT_Move = engine::Tweens::Sequence();
    AppendExit(mySequenceT_Move);
}

void NeedPlaneScreen::OnBtnFree() {
    if (isWatchVideo) return;
    isWatchVideo = true;
    screen_ui::ClickSound();
    _mvoeHide(-0.5f);
    engine::Ref<NeedPlaneScreen> self = this;
    const int asked = g_levelStart;
    // The answer may come after the board is gone, so the callback checks its reference before
    // touching the board and gives the moves through the game controller.
    vantrel::SDKManager::ShowRewardVideo(-1, kVideoScene, [self, asked](bool granted) {
        if (self) self->isWatchVideo = false;
        if (!granted) return;
        // Only the level that asked, and only while it is still being played.
        GameControll* gc = GameControll::m_instance.get();
        if (!gc || asked != g_levelStart || gc->getGameOverState()) {
            engine::Log::Info("NeedPlane: the free moves arrived after their level; not given");
            return;
        }
        gc->DoRelife(kFreeMoves);
    });
}

void NeedPlaneScreen::EndStep() {
    HandOver();
    engine::Object::Destroy(gameObject());
}
