#pragma once
// Object templates (prefabs): named builder functions, instanced by name. Hooks of the
// built objects (Awake, OnEnable) run once the whole template has been built, so a
// builder can fill in fields before Awake sees them.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class Templates {
  public:
    using Builder = std::function<GameObject*(Transform* parent)>;

    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    // Forgets a template (tests that register their own); false when there was none.
    static bool Unregister(const std::string& name);
    // nullptr (and an error log) for an unknown name or a builder that fails.
    static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
    static std::vector<std::string> Names();
};

// Groups object creation so that Awake/OnEnable run only when the outermost group ends,
// in creation order. Scene builders and templates use it.
class BuildScope {
  public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace engine
