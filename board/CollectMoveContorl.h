#pragma once
// Launcher of the fliers that carry collected goal icons from the board to the HUD: takes a
// pooled flier and starts its homing flight with its scale and alpha curves.
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}
class MoveImage;

class CollectMoveContorl {
  public:
    static constexpr const char* kTemplate = "CollectMove_01";

    CollectMoveContorl() = delete;

    // A flier from the pool "CollectMove_01" under the effect layer; null when the template
    // does not exist, without finish callbacks. It returns to that pool by itself when it arrives.
    static MoveImage* GetItem();
    // Places the flier at world `temPosition` and flies it towards `_targetPosition`.
    static void OnPlayItem(MoveImage* _moveImage, engine::Vector3 temPosition,
                           engine::Transform* _targetPosition, float _angle, float _rotate,
                           float _speed, float _acc, const engine::AnimationCurve& _sCur,
                           const engine::AnimationCurve& _aCur, float _dur);

    // The flier template, when nothing registered one before.
    static void RegisterTemplate();
};
