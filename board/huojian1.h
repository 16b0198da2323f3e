#pragma once
// A rocket that flies from a cell straight off the screen in one direction. Kept for view
// templates; no board flow launches it.
#include <functional>

#include "board/BoardTypes.h"
#include "board/WardType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
class GameObject;
}  // namespace engine
class spineMove;

class huojian1 : public engine::Component {
  public:
    engine::Ref<engine::Transform> m_rocket;
    engine::Ref<engine::Component> m_translation;  // not used
    engine::Ref<spineMove> _spineMove;

    // Places the rocket on cell `pos` and starts its flight; `action` is not used.
    void SetInit(GridPos pos, WardType ward, std::function<void()> action);
    // Makes nothing.
    static engine::GameObject* Create(WardType ward);
};
