/*
 * Moves objects along with a frame, and ties single objects to a target's height, angles or scale.
 * Frames and sons meet through a named event: a son registers in Awake, FindPositionSon dispatches
 * the frame as payload, and OnParent enters the son and its followers in the frame's lists. From
 * then on the frame's SetPosition shifts the sons and steps the followers. Sons must therefore be
 * registered before the frame dispatches. The last position seen is kept in m_framePos, so a step
 * without movement returns at once.
 */
#include "screens/PositionEventParent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "framework/DispathMethod.h"

namespace {

// Null and duplicates are dropped. A son entered twice would be shifted twice for one movement of
// its frame.
template <class T>
void AddOnce(std::vector<engine::Ref<T>>& list, T* item) {
    if (!item) return;
    if (std::find(list.begin(), list.end(), item) == list.end()) list.emplace_back(item);
}

template <class T>
void RemoveFrom(std::vector<engine::Ref<T>>& list, T* item) {
    // Dead entries leave at the same time.
    std::erase_if(list, [item](const engine::Ref<T>& r) { return !r || r.get() == item; });
}

}  // namespace

// The result is the event key, so a frame and a son meet only when both carry the same value. A
// value outside the enum falls through to "EventDef".
const char* PositionEventName(PositionEvent event) {
    switch (event) {
        case PositionEvent::EventDef:
            return "EventDef";
        case PositionEvent::引导棋盘坐标:
            return "引导棋盘坐标";
    }
    return "EventDef";
}

// ---------------------------------------------------------------- PositionFollow

void PositionFollow::Awake() {
    // Takes the starting place as already seen, so the listed objects stay where they are until
    // the first real movement.
    m_framePos = transform()->position();
}

void PositionFollow::SetPosition() {
    const engine::Vector3 p = transform()->position();
    if (p == m_framePos) return;
    m_framePos = p;
    for (const auto& son : m_sons)
        if (son) son->set_position(p);
}

// ---------------------------------------------------------------- PositionEventParent

void PositionEventParent::Reset() {
    m_framePos = transform()->position();
}

// The position is taken before the dispatch, so sons that attach now are not shifted by a movement
// made earlier.
void PositionEventParent::FindPositionSon() {
    m_framePos = transform()->position();
    DispathMethod::dispathEvent(PositionEventName(m_Event), this);
}

void PositionEventParent::SetPosition() {
    const engine::Vector3 p = transform()->position();
    if (p == m_framePos) return;
    // Sons keep their distance to the frame. A frame going from (0,0,0) to (3,1,0) gives the
    // offset (3,1,0), and a son at (5,5,0) lands on (8,6,0).
    m_offset = p - m_framePos;
    m_framePos = p;
    // Copies: a son or follower may be removed while it is moved.
    const auto sons = m_sons;
    for (const auto& son : sons)
        if (son) son->set_position(son->position() + m_offset);
    // Followers step after the sons because they sit on a son or below it: only now do they see
    // their new position and pull their own lists along.
    const auto follows = m_followsons;
    for (const auto& follow : follows)
        if (follow) follow->SetPosition();
}

void PositionEventParent::AddSon(engine::Transform* t) {
    AddOnce(m_sons, t);
}

void PositionEventParent::RemoveSon(engine::Transform* t) {
    RemoveFrom(m_sons, t);
}

void PositionEventParent::AddFollow(PositionFollow* f) {
    AddOnce(m_followsons, f);
}

void PositionEventParent::RemoveFollow(PositionFollow* f) {
    RemoveFrom(m_followsons, f);
}

// ---------------------------------------------------------------- PositionEventSon

void PositionEventSon::Awake() {
    // The name is kept so that later removals use the key of the registration, even if m_Event has
    // changed since.
    registered_ = PositionEventName(m_Event);
    DispathMethod::registerEvent(registered_, ENGINE_METHOD(this, PositionEventSon::OnParent));
}

void PositionEventSon::OnParent(const std::any& payload) {
    // The cast needs exactly a PositionEventParent* in the payload; any other type gives null and
    // nothing is attached.
    PositionEventParent* const* sent = std::any_cast<PositionEventParent*>(&payload);
    if (sent && *sent) {
        PositionEventParent* frame = *sent;
        parent = frame;
        frame->AddSon(transform());
        follows.clear();
        // The son's own followers, then those of its active descendants.
        for (PositionFollow* f : gameObject()->GetComponentsInChildren<PositionFollow>(false)) {
            follows.emplace_back(f);
            frame->AddFollow(f);
        }
    }
    // Without isMul the son stops listening after this call; with it, later frames of the same
    // event reach it too.
    if (!isMul)
        DispathMethod::removeEvent(registered_, ENGINE_METHOD(this, PositionEventSon::OnParent));
}

// Leaves the event first, which matters for a son that was never called or has isMul set. The
// frame's lists are cleaned only if the frame still exists.
void PositionEventSon::OnDestroy() {
    DispathMethod::removeEvent(registered_, ENGINE_METHOD(this, PositionEventSon::OnParent));
    PositionEventParent* frame = parent.get();
    if (!frame) return;
    frame->RemoveSon(transform());
    for (const auto& f : follows) frame->RemoveFollow(f.get());
}

// ---------------------------------------------------------------- PositionFollowLock

void PositionFollowLock::Zero() {
    // Storing the position here makes the next FastUpdate wait for a new movement instead of
    // placing the items again.
    m_framePos = transform()->position();
    for (const auto& item : m_Items)
        if (item) item->set_position(m_framePos);
}

void PositionFollowLock::FastUpdate() {
    const engine::Vector3 p = transform()->position();
    if (p == m_framePos) return;
    m_framePos = p;
    for (const auto& item : m_Items)
        if (item) item->set_position(p);
}

// ---------------------------------------------------------------- PositionFollowControl

void PositionFollowControl::AddiItem(PositionFollow* item) {
    if (PositionFollowControl* control = m_control.get()) AddOnce(control->list, item);
}

void PositionFollowControl::RemoveItem(PositionFollow* item) {
    if (PositionFollowControl* control = m_control.get()) RemoveFrom(control->list, item);
}

// ---------------------------------------------------------------- single-target locks

void LookatCamera::Update() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    // Looking at the camera with the world up leaves no roll; keep the turn about y.
    const engine::Vector3 d = camera->transform()->position() - transform()->position();
    // The camera's height is left out of the angle. With the camera at (0,0,-10) and the object at
    // the origin, atan2(0,-10) gives 180 degrees, and the added 180 makes a full turn: the object
    // stays unrotated, its forward axis pointing away from the camera.
    const float yaw = std::atan2(d.x, d.z) * engine::kRad2Deg;
    Tmp = {0, yaw + 180.f, 0};
    transform()->set_eulerAngles(Tmp);
}

// For a target turned about one axis this cancels the turn: (0,0,30) gives (0,0,-30).
void InverseRotate::Update() {
    engine::Transform* target = m_target.get();
    if (!target) return;
    const engine::Vector3 e = target->localEulerAngles();
    transform()->set_localEulerAngles({-e.x, -e.y, -e.z});
}

void LockPosition::Update() {
    engine::Transform* target = m_target.get();
    if (!target) return;
    engine::Transform* t = transform();
    const engine::Vector3 p = t->localPosition();
    t->set_localPosition({p.x, target->localPosition().y, p.z});
}

void LockScale::Update() {
    engine::Transform* target = m_target.get();
    if (!target) return;
    const float z = target->localScale().z;
    // A flat target has no inverse; the last scale stays.
    if (z == 0) return;
    // A target z scale of 2 gives (0.5, 2.2, 1).
    transform()->set_localScale({1.f / z, kFixedY, 1});
}
