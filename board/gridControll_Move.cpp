// A piece's travel from cell to cell: a precomputed polyline walked at one constant speed by
// a per-frame scheduler step, holding one count of the moving counter until it arrives.
#include "board/GameControll.h"
#include "board/gridControll.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "framework/ConfigSpeed.h"
#include "framework/DelayFunction.h"

namespace {

// Seconds per path segment; the timing asset may leave it unset.
float OneGridTime() {
    const float t = ConfigSpeed::i()->dropOneGridTime;
    return t > 0.f ? t : 0.1f;
}

float PathLength(const std::vector<engine::Vector3>& points) {
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i)
        total += engine::Vector3::Distance(points[i - 1], points[i]);
    return total;
}

engine::Vector3 PointAt(const std::vector<engine::Vector3>& points, float dis) {
    for (size_t i = 1; i < points.size(); ++i) {
        const float seg = engine::Vector3::Distance(points[i - 1], points[i]);
        if (dis <= seg && seg > 0.f)
            return engine::Vector3::Lerp(points[i - 1], points[i], dis / seg);
        dis -= seg;
    }
    return points.back();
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
    transform()->set_localScale(engine::Vector3::one());
    isMoveLastTime = true;
    isMoveing = true;
    moveingCount = true;
    GameControll::GameMovingCount(1);
    m_pos = pList.back();
    posMoveList.clear();
    posMoveList.push_back(transform()->localPosition());
    for (GridPos p : pList) posMoveList.push_back(GameControll::getPositionByPoint(p.x, p.y, 0));
    finalPos = posMoveList.back();
    engine::Ref<gridControll> self = this;
    doMoveNew(engine::Delegate<void()>::Owned(gameObject(), [self] {
        if (!self) return;
        self->isMoveing = false;
        self->checkMoveingCount();
    }));
}

void gridControll::doMoveNew(engine::Delegate<void()> _action) {
    FinishCallBack = std::move(_action);
    MoveDistance = PathLength(posMoveList);
    _moveDistance = 0;
    startTime = engine::Time::time() - engine::Time::deltaTime();
    const size_t segments = posMoveList.size() > 1 ? posMoveList.size() - 1 : 1;
    moveSpeed = MoveDistance / (OneGridTime() * static_cast<float>(segments));
    DelayFunction::Static_RunFunctionLoopUpdate2(
        engine::Delegate<void()>::Bind(this, &gridControll::OnAnimatorMove), gameObject(), -1);
}

void gridControll::OnAnimatorMove() {
    const auto step = engine::Delegate<void()>::Bind(this, &gridControll::OnAnimatorMove);
    if (posMoveList.empty()) {
        DelayFunction::Static_RemoveRunFunctionLoopUpdate(step);
        return;
    }
    _moveDistance += moveSpeed * engine::Time::deltaTime();
    transform()->set_localPosition(PointAt(posMoveList, _moveDistance));
    // A zero-length path ends at once instead of never.
    if (_moveDistance > MoveDistance || MoveDistance <= 0.f) {
        _moveDistance = 0;
        transform()->set_localPosition(finalPos);
        DelayFunction::Static_RemoveRunFunctionLoopUpdate(step);
        engine::Delegate<void()> done = FinishCallBack;
        if (done) done();
    }
}

void gridControll::playDropAni() {
    isMoveLastTime = false;
    reSetGridIndex();
}
