#pragma once
// A named object in a scene: owns its transform and components. Created with
// GameObject::Create; scenes (through the engine) own it.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
  public:
    // New object under `parent` (or a root of the active scene). `rect` gives it a
    // RectTransform for UI. The object starts active.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr,
                              bool rect = false);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    // Assigns in place, so renaming to a name of similar length allocates nothing.
    void set_name(std::string_view n) { name_.assign(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int l) { layer_ = l; }

    Transform* transform() const { return transform_; }
    RectTransform* rectTransform() const {
        return transform_->IsRect() ? static_cast<RectTransform*>(transform_) : nullptr;
    }
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date on every activation and re-parenting, so asking costs nothing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs OnEnable/OnDisable (and a first Awake) on the affected components.
    void SetActive(bool active);

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    // Self first, then descendants depth-first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Active object by name ("a/b" walks children from a root); nullptr when none.
    static GameObject* Find(std::string_view nameOrPath);
    // Keeps the object (a root) across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

  private:
    friend class World;
    friend class Transform;
    friend class Scene;
    GameObject() = default;
    void Attach(std::unique_ptr<Component> component);
    // Recomputes this object's active-in-hierarchy from its own flag and its parent's, and
    // its descendants' when it changed.
    void RefreshActiveInHierarchy();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    Scene* scene_ = nullptr;  // meaningful on roots; children follow their root
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}

}  // namespace engine
