/*
 * Sets an object's local position to its remembered start plus a vertical offset received in an
 * event. OnAwake must record the start before an event arrives; both handlers then pass the
 * payload to Follow, which reads the number and moves the object.
 */
#include "board/FollowChessboardOffset.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/DispathMethod.h"

namespace {

// any_cast matches the exact stored type and converts nothing, so each accepted type has its own
// test; a long, for instance, is refused and out keeps its value.
bool ReadOffset(const std::any& value, float& out) {
    if (const auto* f = std::any_cast<float>(&value)) {
        out = *f;
    } else if (const auto* d = std::any_cast<double>(&value)) {
        out = static_cast<float>(*d);
    } else if (const auto* i = std::any_cast<int>(&value)) {
        out = static_cast<float>(*i);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void FollowChessboardOffset::OnAwake() {
    engine::GameObject* go = gameObject();
    offsetTrans = go->rectTransform() ? static_cast<engine::Transform*>(go->rectTransform())
                                      : go->transform();
    originalPos = offsetTrans->localPosition();
}

void FollowChessboardOffset::RegistEvent() {
    DispathMethod::registerEvent2(EventGroup, FollowOffset,
                                  ENGINE_METHOD(this, FollowChessboardOffset::OnFollowOffset));
    DispathMethod::registerEvent2(
        EventGroup, FollowOffsetBottomGrid,
        ENGINE_METHOD(this, FollowChessboardOffset::OnFollowOffsetBottomGrid));
}

void FollowChessboardOffset::RemoveEvent() {
    DispathMethod::removeEvent2(EventGroup);
}

void FollowChessboardOffset::Follow(const std::any& offset) {
    float dy = 0;
    if (!ReadOffset(offset, dy)) {
        engine::Log::Warning("FollowChessboardOffset: the offset is not a number");
        return;
    }
    // The offset is added to the start, not to the current position, so repeats do not add up:
    // from y 10, offsets 5 and then 8 give 15 and then 18.
    if (engine::Transform* t = offsetTrans.get())
        t->set_localPosition(originalPos + engine::Vector3{0, dy, 0});
}

void FollowChessboardOffset::OnFollowOffset(const std::any& offset) {
    Follow(offset);
}

void FollowChessboardOffset::OnFollowOffsetBottomGrid(const std::any& offset) {
    if (isBottomGrid) Follow(offset);
}
