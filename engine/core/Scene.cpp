/*
 * Keeps two registries of named builders, one for scenes and one for templates, and runs them
 * inside a BuildScope so that object hooks wait until the build is complete. Loading a scene
 * destroys the old non-persistent roots, makes a new Scene active, runs its builder and then tells
 * the listeners. Builders and listeners run through the World's SafeCall and are copied first, so
 * they may change the registries or lists they came from.
 */
#include "engine/core/Scene.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// Built on first call, so static initializers in other files can register scenes whatever order
// they run in.
std::map<std::string, SceneManager::Builder>& SceneBuilders() {
    static std::map<std::string, SceneManager::Builder> builders;
    return builders;
}
std::map<std::string, Templates::Builder>& TemplateBuilders() {
    static std::map<std::string, Templates::Builder> builders;
    return builders;
}
}  // namespace

// Objects already marked as being destroyed are left out, even while they are still in the World's
// list.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : World::Get().objects)
        if (!o->transform()->parent() && o->scene() == this && !o->destroying_)
            roots.push_back(o.get());
    return roots;
}

void SceneManager::Register(const std::string& name, Builder builder) {
    SceneBuilders()[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return SceneBuilders().count(name) > 0;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    auto& w = World::Get();
    if (w.inFrame) {
        // There is one pending slot, so a second request before the load happens replaces the
        // first.
        w.pendingSceneLoad = name;
        return true;
    }
    return w.DoLoadScene(name);
}

bool World::DoLoadScene(const std::string& name) {
    auto it = SceneBuilders().find(name);
    if (it == SceneBuilders().end()) return false;
    // Held as weak handles because destroying one root can run hooks that destroy another; the
    // check below then skips it.
    std::vector<Ref<GameObject>> roots;
    for (auto& o : objects)
        if (!o->transform_->parent_ && o->scene_ != persistentScene) roots.push_back(o.get());
    for (auto& r : roots)
        if (r) DestroyNow(r.get());
    // Old Scene records stay in the list, so a pointer kept from an earlier load still answers
    // isLoaded(), with false.
    for (auto& s : scenes)
        if (s.get() != persistentScene) s->loaded_ = false;
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->loaded_ = true;
    // The index is the position in name order at load time: with "Battle" and "Menu" registered,
    // "Menu" gets 1. Registering "Arena" later makes the next load of "Menu" get 2.
    scene->buildIndex_ = static_cast<int>(std::distance(SceneBuilders().begin(), it));
    activeScene = scene.get();
    scenes.push_back(std::move(scene));
    // Kept apart from activeScene, which a nested load in the builder could change before the
    // listeners are called.
    Scene* loaded = activeScene;
    auto builder = it->second;
    {
        BuildScope scope;
        // The outcome is not checked, so a true return means the name was found, not that the
        // builder succeeded.
        SafeCall("building scene " + name, builder);
    }
    auto listeners = sceneLoadedListeners;
    for (auto& l : listeners) SafeCall("scene loaded listener", [&] { l(loaded); });
    return true;
}

Scene* SceneManager::GetActiveScene() {
    return World::Get().activeScene;
}
Scene* SceneManager::PersistentScene() {
    return World::Get().persistentScene;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : World::Get().scenes)
        if (s->loaded_) out.push_back(s.get());
    return out;
}

void SceneManager::AddLoadedListener(std::function<void(Scene*)> listener) {
    World::Get().sceneLoadedListeners.push_back(std::move(listener));
}

// ---- templates ----

void Templates::Register(const std::string& name, Builder builder) {
    TemplateBuilders()[name] = std::move(builder);
}

bool Templates::Unregister(const std::string& name) {
    return TemplateBuilders().erase(name) > 0;
}

bool Templates::Has(const std::string& name) {
    return TemplateBuilders().count(name) > 0;
}

GameObject* Templates::Instantiate(const std::string& name, Transform* parent) {
    auto it = TemplateBuilders().find(name);
    if (it == TemplateBuilders().end()) {
        Log::Error("Template '" + name + "' is not registered");
        return nullptr;
    }
    // A weak handle, because hooks run when the scope closes and may destroy the new object; the
    // caller then gets nullptr instead of a dangling pointer.
    Ref<GameObject> result;
    auto builder = it->second;
    {
        BuildScope scope;
        World::Get().SafeCall("building template " + name, [&] { result = builder(parent); });
    }
    if (!result) Log::Error("Template '" + name + "' built nothing");
    return result.get();
}

std::vector<std::string> Templates::Names() {
    std::vector<std::string> names;
    for (auto& [n, b] : TemplateBuilders()) names.push_back(n);
    return names;
}

BuildScope::BuildScope() {
    World::Get().BeginBuild();
}
BuildScope::~BuildScope() {
    World::Get().EndBuild();
}

}  // namespace engine
