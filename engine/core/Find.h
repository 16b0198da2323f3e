#pragma once
// Scene-wide component queries among the active objects of loaded scenes.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

namespace detail {
// Every live component except transforms, in creation order.
const std::vector<Ref<Component>>& AllComponents();
// Moves on whenever a query's answer may change: a component added or destroyed, an object
// destroyed, activated, deactivated or moved under another parent.
std::uint64_t SceneQueryVersion();
void SceneQueryChanged();

// The active components of type T, kept between calls until the scene changes: the renderer asks
// for the cameras and canvases many times a frame. Valid until the next change of the scene, so
// loops that may create, destroy or (de)activate objects take a copy (FindObjectsOfType).
template <class T>
const std::vector<T*>& ObjectsOfType() {
    struct Cache {
        std::uint64_t version = 0;
        std::vector<T*> items;
    };
    static Cache cache;
    const std::uint64_t now = SceneQueryVersion();
    if (cache.version != now) {
        cache.items.clear();
        for (const auto& ref : AllComponents()) {
            Component* c = ref.get();
            if (!c || !c->gameObject() || !c->gameObject()->activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) cache.items.push_back(t);
        }
        cache.version = now;
    }
    return cache.items;
}
}  // namespace detail

template <class T>
T* FindObjectOfType() {
    const std::vector<T*>& all = detail::ObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
}

template <class T>
std::vector<T*> FindObjectsOfType() {
    return detail::ObjectsOfType<T>();
}

}  // namespace engine
