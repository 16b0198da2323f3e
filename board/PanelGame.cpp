#include "board/PanelGame.h"

#include <algorithm>

#include "board/GameControll.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

bool PanelGame::checkAllGoalComplete() {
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

void PanelGame::setProgressWithAnim(float target, std::function<void(float)> callback) {
    progressTarget = target;
    progressCallback_ = std::move(callback);
}

void PanelGame::Update() {
    if (progressFill >= progressTarget) return;
    progressFill = std::clamp(progressFill + (progressTarget - progressFill) / 100.f, 0.f, 1.f);
    if (progressCallback_) progressCallback_(progressFill);
    // The bar is full: it cannot approach a target beyond it.
    if (progressFill >= 1.f) progressTarget = progressFill;
}

void PanelGame::updateProgress(float fill) {
    progressTarget = fill;
    progressFill = fill;
}

void PanelGame::updateStarShow(int n) {
    shownStars = n;
}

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
