#pragma once
// Moves its object once along a quadratic Bezier curve in local space over a given time,
// then calls back with the object. One move per component: its clock is never reset.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

class doMoveBybesizer : public engine::Component {
  public:
    bool startMove = false;
    engine::Vector3 _posStart;
    engine::Vector3 _posEnd;
    engine::Vector3 _pos1;
    std::function<void(engine::GameObject*)> _action;
    float startTime = 0;
    float totalTime = 0;
    bool isLocalPosition = false;

    void doMoveToBezier2ByPosition(engine::Vector3 startPos, engine::Vector3 minPos,
                                   engine::Vector3 endPos, float dTime,
                                   std::function<void(engine::GameObject*)> action);

    void Update() override;

  private:
    void Place(engine::Vector3 p);
};
