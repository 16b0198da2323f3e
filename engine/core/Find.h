#pragma once
// Scene-wide component queries among the active objects of loaded scenes.
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

namespace detail {
// Every live component except transforms, in creation order.
const std::vector<Ref<Component>>& AllComponents();
}  // namespace detail

template <class T>
T* FindObjectOfType() {
    for (const auto& ref : detail::AllComponents()) {
        Component* c = ref.get();
        if (!c || !c->gameObject() || !c->gameObject()->activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (const auto& ref : detail::AllComponents()) {
        Component* c = ref.get();
        if (!c || !c->gameObject() || !c->gameObject()->activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

}  // namespace engine
