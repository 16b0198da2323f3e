#pragma once
// Child lookup by a slash-separated relative path.
#include <string_view>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace vantrel {

class GameObjectHelper {
  public:
    GameObjectHelper() = default;

    // The transform at `path` under `obj` (inactive children included), or nullptr. A null
    // first argument gives nullptr.
    static engine::Transform* find(const engine::GameObject* obj, std::string_view path);
    static engine::Transform* find(const engine::Transform* trans, std::string_view path);
};

}  // namespace vantrel
