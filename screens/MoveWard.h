#pragma once
// Scene motions set up on their object: MoveWard runs a fixed distance in one direction and
// stops; MoveLoop scrolls left by a loop distance and jumps back, endlessly.
#include <array>

#include "board/WardType.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class MoveWard : public engine::Component {
  public:
    int m_ward = static_cast<int>(WardType::Up);
    float m_distance = 0;  // local units
    float m_speed = 0;     // local units per second
    engine::Ref<engine::Transform> m_transform;
    bool isDong = false;
    float m_TmpDistanc = 0;  // distance still to run
    std::array<engine::Vector3, 4> tower = kWardTower;

    void Start() override;
    void Update() override;
    // Runs the same distance again from where the object now stands.
    void ReSet();
};

class MoveLoop : public engine::Component {
  public:
    int m_Ward = static_cast<int>(WardType::Left);  // not used: the loop always runs left
    float m_LoopDistan = 100;
    float m_Speed = 20;  // per second
    engine::Ref<engine::Transform> m_transform;
    float m_TmpDistanc = 0;  // run in this loop
    float m_baseX = 0;

    void Start() override;
    void Update() override;
};
