/*
 * Moves its object along a two-point path by distance covered and destroys it at the end. domove,
 * called directly or after playAni's animation, sets path and speed and takes one count from
 * GameControll; Update advances and Finish gives the count back.
 */
#include "board/spineMove.h"

#include "board/GameControll.h"
#include "board/gameConstData.h"
#include "board/useItemSpine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/CommonFunction.h"
#include "framework/ConfigTime.h"

void spineMove::domove(engine::Vector3 posTo) {
    posMoveList = {transform()->localPosition(), posTo};
    MoveDistance = engine::Vector3::Distance(posMoveList[0], posMoveList[1]);
    _moveDistance = 0;
    startTime = engine::Time::deltaTime();
    // Speed in local units per second: a cell height of 100 at 0.05 seconds per cell would give
    // 2000.
    const float oneCell = ConfigTime::i()->m_RocketMove;
    // No time per cell means no flight: it lands on the next step.
    moveSpeed = oneCell > 0 ? static_cast<float>(gameConstData::GridHeight) / oneCell : 0.f;
    // A second call in mid-flight restarts the path but must not take a second count, since only
    // one is returned.
    if (!holdsCount_) {
        GameControll::GameBoomCount(1);
        holdsCount_ = true;
    }
    moving_ = true;
}

void spineMove::playAni(std::string_view aniName, engine::Vector3 posTo,
                        std::function<void()> action) {
    engine::Ref<spineMove> self = this;
    // The action runs at take-off, not on landing, and still runs if this component is gone by
    // then.
    auto start = [self, posTo, action = std::move(action)] {
        if (spineMove* move = self.get()) move->domove(posTo);
        if (action) action();
    };
    if (useItemSpine* spine = _useItemSpine.get()) {
        spine->playAniNoDestory(aniName, engine::Delegate<void()>::Owned(gameObject(), start));
    } else {
        start();
    }
}

void spineMove::Update() {
    if (!moving_) return;
    if (posMoveList.empty()) {
        moving_ = false;
        return;
    }
    if (moveSpeed <= 0) {
        _moveDistance = MoveDistance;
    } else {
        _moveDistance += moveSpeed * engine::Time::deltaTime();
    }
    transform()->set_localPosition(CommonFunction::GetVector3ByDis(posMoveList, _moveDistance));
    if (_moveDistance >= MoveDistance) Finish();
}

// The last step may overshoot, so the object is set exactly on the end point.
void spineMove::Finish() {
    moving_ = false;
    transform()->set_localPosition(posMoveList.back());
    if (holdsCount_) {
        holdsCount_ = false;
        GameControll::GameBoomCount(-1);
    }
    engine::Object::Destroy(gameObject());
}

// Covers a flight cut short; after Finish the flag is already false, so the count is not returned
// twice.
void spineMove::OnDestroy() {
    if (holdsCount_) {
        holdsCount_ = false;
        GameControll::GameBoomCount(-1);
    }
}
