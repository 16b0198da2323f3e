#pragma once
// Marks a 3D target on screen with an image, turns a pointer image towards the mark, and
// shows a two-second progress on a row of objects when its button is pressed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
class Image;
}  // namespace engine

class Follow3DTarget : public engine::Component {
  public:
    engine::Ref<engine::Transform> m_target;
    engine::Ref<engine::Image> m_imageTarget;
    engine::Ref<engine::Image> m_image;
    std::vector<engine::Ref<engine::GameObject>> m_objectLists;

    void Update() override;
    void OnButton();
    void UpdataValue(float value);
};
