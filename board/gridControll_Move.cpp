// A piece's travel from cell to cell: a precomputed polyline walked at one constant speed by
// a per-frame scheduler step, holding one count of the moving counter until it arrives.
#include <algorithm>
#include <string>

#include "board/ConfigCurve.h"
#include "board/GameControll.h"
#include "board/MyAnimation.h"
#include "board/gridControll.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "framework/CommonFunction.h"
#include "framework/ConfigSpeed.h"
#include "framework/DelayFunction.h"

namespace {

// Seconds per path segment; 0 (or an unset timing asset) makes every move instant.
float OneGridTime() {
    return std::max(0.f, ConfigSpeed::i()->dropOneGridTime);
}

// Plays a keyframe clip once on `go`. Nothing waits on it, so a missing clip or object only
// leaves the piece without that flourish.
void PlayClipOnce(engine::GameObject* go, const char* name) {
    if (go) MyAnimation::Play(go, name);
}

}  // namespace

void gridControll::doMoveToPosition(GridPos pos, float /*dtime*/) {
    doMoveByList({pos});
}

void gridControll::doMoveByList(const std::vector<GridPos>& pList) {
    if (isMoveing || isClearning) return;
    if (pList.empty()) {
        engine::Log::Info("移动数组为0 无法移动");
        return;
    }
    engine::Tweens::Kill(transform());
    engine::Tweens::Kill(gameObject());
    transform()->set_localScale(engine::Vector3::one());
    isMoveLastTime = true;
    isMoveing = true;
    if (!moveingCount) {
        moveingCount = true;
        GameControll::GameMovingCount(1);
    }
    m_pos = pList.back();
    posMoveList.clear();
    posMoveList.push_back(transform()->localPosition());
    for (GridPos p : pList) posMoveList.push_back(GameControll::getPositionByPoint(p.x, p.y, 0));
    finalPos = posMoveList.back();
    PlayClipOnce(gameObject(), "element_fall");
    engine::Ref<gridControll> self = this;
    doMoveNew(engine::Delegate<void()>::Owned(gameObject(), [self] {
        if (!self) return;
        self->isMoveing = false;
        self->checkMoveingCount();
    }));
}

void gridControll::doMoveNew(engine::Delegate<void()> _action) {
    FinishCallBack = std::move(_action);
    MoveDistance = CommonFunction::NavDistance(posMoveList);
    _moveDistance = 0;
    startTime = engine::Time::time() - engine::Time::deltaTime();
    const float oneGrid = OneGridTime();
    const size_t segments = posMoveList.size() > 1 ? posMoveList.size() - 1 : 1;
    moveSpeed = oneGrid > 0.f ? MoveDistance / (oneGrid * static_cast<float>(segments)) : 0.f;
    // A move that can never reach its end by stepping (no length, no time per cell, no
    // scheduler to step it) ends now, so its moving count never stays behind.
    if (MoveDistance <= 0.f || oneGrid <= 0.f || !DelayFunction::getInstance()) {
        if (!DelayFunction::getInstance())
            engine::Log::Warning("gridControll: no frame scheduler; the move ends at once");
        EndMove();
        return;
    }
    DelayFunction::Static_RunFunctionLoopUpdate2(
        engine::Delegate<void()>::Bind(this, &gridControll::OnAnimatorMove), gameObject(), -1);
}

void gridControll::OnAnimatorMove() {
    if (posMoveList.empty()) {
        DelayFunction::Static_RemoveRunFunctionLoopUpdate(
            engine::Delegate<void()>::Bind(this, &gridControll::OnAnimatorMove));
        return;
    }
    _moveDistance += moveSpeed * engine::Time::deltaTime();
    transform()->set_localPosition(CommonFunction::GetVector3ByDis(posMoveList, _moveDistance));
    if (_moveDistance > MoveDistance) EndMove();
}

void gridControll::EndMove() {
    _moveDistance = 0;
    transform()->set_localPosition(finalPos);
    DelayFunction::Static_RemoveRunFunctionLoopUpdate(
        engine::Delegate<void()>::Bind(this, &gridControll::OnAnimatorMove));
    const engine::Delegate<void()> done = FinishCallBack;
    if (done) done();
}

void gridControll::moveByVerc3(engine::Delegate<void()> _action) {
    FinishCallBack = std::move(_action);
    const float t = ConfigSpeed::i()->dropOneGridTime;
    const engine::Vector3 from = transform()->localPosition();
    transform()->set_localPosition(engine::Vector3::Lerp(from, finalPos, std::clamp(t, 0.f, 1.f)));
    engine::Ref<gridControll> self = this;
    DelayFunction::Static_RunFunctionForSeconds(
        engine::Delegate<void()>::Owned(gameObject(),
                                        [self] {
                                            if (self && self->FinishCallBack)
                                                self->FinishCallBack();
                                        }),
        gameObject(), t);
}

float gridControll::DistanceBySpeedAccTime(float time) const {
    const ConfigCurve& config = *ConfigCurve::i();
    const float elapsed = std::max(0.f, engine::Time::time() - time);
    // Without an acceleration the cap could never be reached: the start speed holds.
    if (!(config.dropAddSpeed > 0)) return moveSpeed * elapsed;
    return CommonFunction::DistanceBySpeedAccTime(elapsed, moveSpeed, config.dropAddSpeed,
                                                  config.dropmaxSpeed);
}

void gridControll::playDropAni() {
    isMoveLastTime = false;
    PlayClipOnce(mofan.get(), "element_bounce");
    reSetGridIndex();
}
