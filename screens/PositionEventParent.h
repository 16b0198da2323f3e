#pragma once
// Follow and lock components: a frame that carries its attached objects along when it moves
// (`PositionEventParent` with `PositionEventSon`), followers that snap listed objects onto
// themselves, a camera billboard and copies of another object's rotation, height or scale.
// All links are weak: a frame, a son or a listed object may be destroyed first.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

// The game event a frame and its attachments meet on is named after the value.
enum class PositionEvent { EventDef = 0, 引导棋盘坐标 = 1 };
const char* PositionEventName(PositionEvent event);

// Places every listed object on itself whenever it has moved.
class PositionFollow : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Transform>> m_sons;
    engine::Vector3 m_framePos;

    void Awake() override;
    void Update() override { SetPosition(); }
    void SetPosition();
};

class PositionEventParent : public engine::Component {
  public:
    PositionEvent m_Event = PositionEvent::EventDef;
    std::vector<engine::Ref<engine::Transform>> m_sons;
    std::vector<engine::Ref<PositionFollow>> m_followsons;
    engine::Vector3 m_framePos;  // its position at the last step
    engine::Vector3 m_offset;    // the last movement

    void Awake() override { Reset(); }
    void Update() override { SetPosition(); }
    void Reset();
    // Calls the sons of its event to attach (payload: this frame).
    void FindPositionSon();
    // When moved since the last step: moves every son by the movement, then steps every
    // follower.
    void SetPosition();
    void AddSon(engine::Transform* t);
    void RemoveSon(engine::Transform* t);
    void AddFollow(PositionFollow* f);
    void RemoveFollow(PositionFollow* f);
};

// Attaches itself, and the followers on it and its active descendants, to the first frame that
// calls its event (every such frame with `isMul`).
class PositionEventSon : public engine::Component {
  public:
    PositionEvent m_Event = PositionEvent::EventDef;
    bool isMul = false;
    engine::Ref<PositionEventParent> parent;
    std::vector<engine::Ref<PositionFollow>> follows;

    void Awake() override;
    void OnDestroy() override;
    void OnParent(const std::any& payload);

  private:
    std::string registered_;
};

// Like PositionFollow with its own list; Zero() places the items whether or not it moved.
class PositionFollowLock : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Transform>> m_Items;
    engine::Vector3 m_framePos;
    engine::Vector3 m_offset;  // not used

    void Zero();
    void FastUpdate();
    void Update() override { FastUpdate(); }
};

// Keeps a list of followers it does nothing with.
class PositionFollowControl : public engine::Component {
  public:
    static inline engine::Ref<PositionFollowControl> m_control;
    std::vector<engine::Ref<PositionFollow>> list;

    void Awake() override { m_control = this; }
    static void AddiItem(PositionFollow* item);
    static void RemoveItem(PositionFollow* item);
};

// Turns about the vertical axis to face the main camera.
class LookatCamera : public engine::Component {
  public:
    engine::Vector3 Tmp;
    void Update() override;
};

// Local angles = the target's local angles negated, axis by axis.
class InverseRotate : public engine::Component {
  public:
    engine::Ref<engine::Transform> m_target;
    void Update() override;
};

// Local y = the target's local y.
class LockPosition : public engine::Component {
  public:
    engine::Ref<engine::Transform> m_target;
    void Update() override;
};

// Local scale = (1 / the target's local z scale, 2.2, 1); a target z of 0 leaves it as it is.
class LockScale : public engine::Component {
  public:
    static constexpr float kFixedY = 2.2f;
    engine::Ref<engine::Transform> m_target;
    void Update() override;
};

// A marker without behaviour.
class LockAN : public engine::Component {};
