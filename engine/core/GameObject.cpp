/*
 * Puts object and component calls into effect, mostly by forwarding them to the World singleton,
 * which holds the object list, the pending invokes and the persistent scene. What stays here is
 * the cached active-in-hierarchy flag, pushed down the transform tree when it changes, and the
 * lookups that read it. Changes that can alter a scene-wide query also report it through
 * SceneQueryChanged, because those results are cached.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

GameObject* GameObject::Create(std::string name, Transform* parent, bool rect) {
    return World::Get().CreateObject(std::move(name), parent, rect);
}

GameObject::~GameObject() {
    // Components go first, the transform (also a component) last.
    components_.clear();
}

Scene* GameObject::scene() const {
    // Climbs to the root first, since a child's own scene_ is not kept current.
    const Transform* root = transform_;
    while (root->parent()) root = root->parent();
    return root->gameObject()->scene_;
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_->parent();
    const bool active = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    // An unchanged flag ends the descent, as the children depend only on it and on their own
    // flags. The parent's flag must already be current, so the refresh runs from the top down.
    if (active == activeInHierarchy_) return;
    activeInHierarchy_ = active;
    detail::SceneQueryChanged();
    for (Transform* child : transform_->children()) child->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The flags of the whole subtree are settled before World acts on the change. Under an
    // inactive parent only activeSelf_ changes here and the hierarchy flag stays false.
    RefreshActiveInHierarchy();
    World::Get().ApplyActivation(this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    World::Get().Attach(this, std::move(component));
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    auto& world = World::Get();
    size_t slash = nameOrPath.find('/');
    // Without a slash, head is the whole name. "a/b/c" gives head "a", and "b/c" is then looked up
    // below that root.
    std::string_view head = nameOrPath.substr(0, slash);
    for (auto& owned : world.objects) {
        GameObject* go = owned.get();
        if (go->destroying_ || !go->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) {
            if (go->name_ == nameOrPath) return go;
            continue;
        }
        // A path starts at a root. If its child path leads nowhere, the loop goes on to the next
        // root with the same name.
        if (go->transform_->parent() || go->name_ != head) continue;
        Transform* t = go->transform_->Find(nameOrPath.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = object->transform_->root();
    if (root != object->transform_)
        Log::Warning("DontDestroyOnLoad only works for root objects; keeping the root of " +
                     object->name_);
    // Set on the root even when a child was passed, because scene() reads it only there.
    root->gameObject()->scene_ = World::Get().persistentScene;
}

// ---- Component ----

Component::~Component() {
    MarkDead();
    // Cached query lists hold raw pointers, so they must be rebuilt once a component is gone.
    detail::SceneQueryChanged();
}

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    // Static because a reference is returned and must outlive the call.
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

void Component::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    World::Get().ComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && awoken_;
}

Coroutine Component::StartCoroutine(Routine routine) {
    // The routine gives up its handle here, so the refusal path below has to destroy it. Both
    // failures return a Coroutine with id 0, which tests as false.
    auto handle = routine.Release();
    if (!handle) return {};
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) {
        Log::Warning("Coroutine couldn't be started because " + name() + " is inactive");
        handle.destroy();
        return {};
    }
    return World::Get().StartRoutine(this, handle);
}

void Component::StopCoroutine(Coroutine c) {
    World::Get().StopRoutine(this, c.id);
}

void Component::StopAllCoroutines() {
    World::Get().StopRoutinesOf(this);
}

void Component::Invoke(Delegate<void()> fn, float seconds) {
    InvokeRepeating(std::move(fn), seconds, 0);
}

void Component::InvokeRepeating(Delegate<void()> fn, float seconds, float repeatRate) {
    auto& w = World::Get();
    // The due time is absolute: 2 seconds asked for at time 10 is stored as 12. A repeat rate of 0
    // means a single call.
    w.invokes.push_back({Ref<Component>(this), std::move(fn), w.time + seconds, repeatRate, false});
}

void Component::CancelInvoke() {
    // Entries are marked, not erased, so cancelling from inside a callback does not shift the
    // list.
    for (auto& e : World::Get().invokes)
        if (e.owner.get() == this) e.cancelled = true;
}

void Component::CancelInvoke(const Delegate<void()>& fn) {
    for (auto& e : World::Get().invokes)
        if (e.owner.get() == this && e.fn == fn) e.cancelled = true;
}

bool Component::IsInvoking() const {
    for (auto& e : World::Get().invokes)
        if (e.owner.get() == this && !e.cancelled) return true;
    return false;
}

bool Component::IsInvoking(const Delegate<void()>& fn) const {
    for (auto& e : World::Get().invokes)
        if (e.owner.get() == this && !e.cancelled && e.fn == fn) return true;
    return false;
}

}  // namespace engine
