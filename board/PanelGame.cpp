/*
 * Holds the HUD's values and goal widgets for the board, and eases the progress bar frame by
 * frame. setProgressWithAnim only stores a target and a callback; Update then moves the fill and
 * reports it until the target is reached. A set callback is what marks the easing as running. Goal
 * widgets are added by initGoalItem, queried while playing and dropped together by
 * clearnGoalParent.
 */
#include "board/PanelGame.h"

#include <algorithm>
#include <cmath>

#include "board/GameControll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

bool PanelGame::checkAllGoalComplete() {
    // References to destroyed widgets are skipped, so they cannot hold up the end of a level.
    for (const auto& goal : goalItemList)
        if (goal && !goal->isComplete) return false;
    return true;
}

void PanelGame::setMoveText(int moves, bool /*isAnim*/) {
    shownMoves = moves;
    if (moveText) moveText->set_text(std::to_string(moves));
}

void PanelGame::setScoreText(int score) {
    shownScore = score;
}

void PanelGame::setLevelText(int level) {
    shownLevel = level;
}

// Replaces a running easing: the fill goes on from where it is, and the former callback is not
// called again.
void PanelGame::setProgressWithAnim(float target, std::function<void(float)> callback) {
    progressTarget = target;
    progressCallback_ = std::move(callback);
}

float PanelGame::EaseProgress(float fill, float target, float dt) {
    if (fill >= target) return fill;
    // Exponential decay of the gap, so two steps of 0.5 seconds land where one of 1 second does.
    // From 0 towards 1, one second gives 1 - exp(-0.6), about 0.45. A negative dt counts as 0.
    const float next = target - (target - fill) * std::exp(-kProgressRate * std::max(dt, 0.f));
    return target - next <= kProgressSnap ? target : next;
}

void PanelGame::Update() {
    if (!progressCallback_) return;
    if (progressFill >= progressTarget) {
        // Arrived, or asked to go down: the bar stays and the easing ends.
        progressCallback_ = nullptr;
        return;
    }
    progressFill =
        std::clamp(EaseProgress(progressFill, progressTarget, engine::Time::deltaTime()), 0.f, 1.f);
    // The bar is full: it cannot approach a target beyond it.
    if (progressFill >= 1.f) progressTarget = progressFill;
    // A copy: the callback may set a new target and callback.
    const std::function<void(float)> callback = progressCallback_;
    callback(progressFill);
}

// Jumps without easing. With fill and target equal, the next Update ends a running easing without
// calling back.
void PanelGame::updateProgress(float fill) {
    progressTarget = fill;
    progressFill = fill;
}

void PanelGame::updateStarShow(int n) {
    shownStars = n;
}

// Events are removed before the widget is destroyed. Afterwards checkAllGoalComplete returns true
// until new goals are added.
void PanelGame::clearnGoalParent() {
    for (const auto& goal : goalItemList) {
        if (!goal) continue;
        goal->RemoveEvent();
        engine::Object::Destroy(goal->gameObject());
    }
    goalItemList.clear();
}

goalItem* PanelGame::CreateGoalWidget() {
    engine::GameObject* go = engine::GameObject::Create("goalItem", transform());
    return go->AddComponent<goalItem>();
}

void PanelGame::initGoalItem(const std::string& key, int count, int index) {
    if (key.empty() || key == "0") return;
    goalItem* goal = CreateGoalWidget();
    if (!goal) return;
    goal->init(key, count, index);
    goalItemList.emplace_back(goal);
}

engine::Vector3 PanelGame::geMovePostion() {
    if (moveText) return moveText->transform()->position();
    return transform()->position();
}

void PanelGame::setPauseBtnClick(bool enabled) {
    pauseButtonEnabled = enabled;
}

void PanelGame::refreshJump(bool show) {
    jumpShown = show;
}

void PanelGame::onBtnJump() {
    if (GameControll* gc = GameControll::m_instance.get()) gc->JumpSettlement();
}

// Goals with nothing left in tempGolaNum are passed over, so a later widget with the same id can
// still match. Without numUpdate this is a pure query.
bool PanelGame::checkCollect(int mId, bool numUpdate) {
    for (const auto& goal : goalItemList) {
        if (!goal || goal->isComplete || goal->goalId != mId || goal->tempGolaNum <= 0) continue;
        if (numUpdate) goal->updateTempGolaNum();
        return true;
    }
    return false;
}

void PanelGame::refreshFinger(bool isShow) {
    fingerShown = isShow;
}

void PanelGame::refreshFinger(bool isShow, bool /*isDirUpOrDown*/, engine::Vector3 /*startPos*/,
                              float /*girdWith*/, float /*time*/) {
    fingerShown = isShow;
}
