#pragma once
// Keeps an object at its first local position shifted up or down by the board's vertical
// offset, which the board build sends as game events when it lays out a level.
#include <any>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/MyComponent.h"

namespace engine {
class Transform;
}

class FollowChessboardOffset : public MyComponent {
  public:
    static constexpr const char* EventGroup = "FollowChessboardOffsetventGroup";
    static constexpr const char* FollowOffset = "FollowChessboardOffsetFollowOffset";
    static constexpr const char* FollowOffsetBottomGrid =
        "FollowChessboardOffsetFollowOffsetBottomGrid";

    // Also follows the bottom-grid offset.
    bool isBottomGrid = false;
    // Its rectangle transform; the plain transform of an object that has none.
    engine::Ref<engine::Transform> offsetTrans;
    engine::Vector3 originalPos;

    void OnAwake() override;
    void RegistEvent() override;
    // Drops the whole group: every follower stops, not only this one.
    void RemoveEvent() override;

    void OnFollowOffset(const std::any& offset);
    void OnFollowOffsetBottomGrid(const std::any& offset);

  private:
    void Follow(const std::any& offset);
};
