#pragma once
// Scenes: named builders that place a scene's objects, loaded by name. One persistent
// scene holds the objects kept across loads.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
  public:
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int buildIndex() const { return buildIndex_; }

  private:
    friend class World;
    friend class SceneManager;
    std::string name_;
    bool loaded_ = false;
    int buildIndex_ = -1;
};

class SceneManager {
  public:
    using Builder = std::function<void()>;

    // A builder creates the scene's objects in their wake-up order.
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // Unloads every non-persistent object and builds the named scene. Called inside a
    // frame the load happens at the end of that frame; outside one it happens now.
    // Unknown names log an error and change nothing.
    static bool LoadScene(const std::string& name);
    static Scene* GetActiveScene();
    static Scene* PersistentScene();
    static std::vector<Scene*> LoadedScenes();
    // Called after a scene has been built.
    static void AddLoadedListener(std::function<void(Scene*)> listener);
};

}  // namespace engine
