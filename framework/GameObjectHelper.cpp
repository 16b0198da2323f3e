/*
 * Null-tolerant wrappers around Transform::Find; the GameObject form goes through the Transform
 * form, so a null transform is caught there too.
 */
#include "framework/GameObjectHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace vantrel {

engine::Transform* GameObjectHelper::find(const engine::GameObject* obj, std::string_view path) {
    return obj ? find(obj->transform(), path) : nullptr;
}

engine::Transform* GameObjectHelper::find(const engine::Transform* trans, std::string_view path) {
    return trans ? trans->Find(path) : nullptr;
}

}  // namespace vantrel
