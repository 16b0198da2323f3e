#include "board/doMoveBybesizer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void doMoveBybesizer::doMoveToBezier2ByPosition(engine::Vector3 startPos, engine::Vector3 minPos,
                                                engine::Vector3 endPos, float dTime,
                                                std::function<void(engine::GameObject*)> action) {
    _posStart = {startPos.x, startPos.y, 0};
    _pos1 = {minPos.x, minPos.y, 0};
    _posEnd = {endPos.x, endPos.y, 0};
    totalTime = dTime;
    _action = std::move(action);
    isLocalPosition = true;
    startMove = true;
}

void doMoveBybesizer::Place(engine::Vector3 p) {
    if (isLocalPosition)
        transform()->set_localPosition(p);
    else
        transform()->set_position(p);
}

void doMoveBybesizer::Update() {
    if (!startMove) return;
    startTime += engine::Time::deltaTime();
    if (startTime <= totalTime) {
        // A duration of zero or less has no curve to follow; it lands once time passes.
        if (totalTime > 0) {
            const float t = startTime / totalTime;
            const float u = 1 - t;
            Place(_posStart * (u * u) + _pos1 * (2 * u * t) + _posEnd * (t * t));
        }
        return;
    }
    startMove = false;
    Place(_posEnd);
    // Taken out first: the callback may hand the object back to a pool or destroy it.
    auto action = std::move(_action);
    _action = nullptr;
    if (action) action(gameObject());
}
