#pragma once
// Motions added by code that run a distance in one direction and then remove themselves.
// AddMove2 also follows a curve over the same time, whose value the move does not use.
#include <array>

#include "board/WardType.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class AddMove : public engine::Component {
  public:
    int m_ward = static_cast<int>(WardType::Up);
    float m_distance = 100;
    float m_speed = 10;
    std::array<engine::Vector3, 4> tower = kWardTower;
    engine::Ref<engine::Transform> m_transform;
    bool isDong = false;
    float m_TmpDistanc = 0;
    bool CanDestroy = true;

    // Adds the motion to `go` and runs `distance` along `ward` in `time` seconds; a time of 0
    // puts the object at the end at once.
    static AddMove* Play(engine::GameObject* go, WardType ward, float distance, float time);
    virtual void OnPlayByTime(WardType ward, float distance, float time);
    // A negative distance runs the other way; a speed of 0 arrives at once.
    void OnPlay(WardType ward, float distance, float speed);

    void Update() override;

  protected:
    // Runs the rest at once and removes the motion.
    void Finish();
    engine::Vector3 Dir() const {
        return m_ward >= 0 && m_ward < static_cast<int>(tower.size())
                   ? tower[static_cast<size_t>(m_ward)]
                   : engine::Vector3{};
    }
};

class AddMove2 : public AddMove {
  public:
    engine::AnimationCurve m_curve;
    float m_curr = 0;
    float m_curveValue = 0;

    // Only adds the motion (with its curve); it waits for an OnPlay.
    static AddMove2* Play(engine::GameObject* go, WardType ward,
                          const engine::AnimationCurve& curve, float time);
    void OnPlayByTime(WardType ward, float distance, float time) override;

    void Update() override;
};
