#pragma once
// Motions added by code that wait a delay, then turn (AddLocalRotate) or scale
// (AddLocalScale) their object linearly over a time and remove themselves.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class AddLocalRotate : public engine::Component {
  public:
    bool isDong = false;
    float m_totlaTime = 0;
    float m_time = 0;
    float m_speed = 0;
    bool CanDestroy = true;
    float curr = 0;  // progress 0..1
    engine::Vector3 form;
    engine::Vector3 to;

    // Local Euler angles from `from` to `to` over `time` seconds, `delay` seconds from now.
    void OnPlay(engine::Vector3 from, engine::Vector3 to, float time, float delay);
    void Update() override;

  private:
    void Begin();
};

class AddLocalScale : public engine::Component {
  public:
    float form = 1;
    float to = 2;
    bool isDong = false;
    float m_totlaTime = 0;
    float m_time = 0;
    float m_speed = 0;
    bool CanDestroy = true;
    float curr = 1;
    engine::Vector3 m_base{1, 1, 1};  // the scale found when it began (kept, not used)

    // Uniform scale from `from` to `to` over `time` seconds, `delay` seconds from now; a time
    // of 0 or less removes the motion at once.
    static AddLocalScale* Play(engine::GameObject* go, float from, float to, float time,
                               float delay);
    void Update() override;

  private:
    void Begin();
};
