#pragma once
// A straight flight of its object at one cell height per `ConfigTime::m_RocketMove` seconds;
// at the end the object is destroyed. It holds one count of the board's effect counter for
// as long as it flies.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class useItemSpine;

class spineMove : public engine::Component {
  public:
    engine::Ref<useItemSpine> _useItemSpine;
    float tatolTime = 2;
    float MoveDistance = 0;
    float _moveDistance = 0;
    float startTime = 0;
    float moveSpeed = 0;
    std::vector<engine::Vector3> posMoveList;

    // Flies from the local position to `posTo` (local).
    void domove(engine::Vector3 posTo);
    // Plays the skeletal animation once; at its end flies to `posTo` and calls `action`.
    void playAni(std::string_view aniName, engine::Vector3 posTo, std::function<void()> action);

    bool IsMoving() const { return moving_; }

    void Update() override;
    void OnDestroy() override;

  private:
    void Finish();
    bool moving_ = false;
    bool holdsCount_ = false;
};
