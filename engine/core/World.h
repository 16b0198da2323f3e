#pragma once
// Engine internals: the registry of every object, the lifecycle bookkeeping, routines,
// invokes and the destroy queue. Only engine/core code includes this.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

class World {
  public:
    static World& Get();

    // Objects and components.
    GameObject* CreateObject(std::string name, Transform* parent, bool rect);
    void Attach(GameObject* go, std::unique_ptr<Component> component);
    void RequestDestroy(Object* object, float delay);
    void DestroyNow(Object* object);
    void ApplyActivation(GameObject* go);  // runs Awake/OnEnable/OnDisable to match state
    void ComponentEnabledChanged(Component* c);
    void BeginBuild();
    void EndBuild();

    // Routines and invokes.
    Coroutine StartRoutine(Component* owner, std::coroutine_handle<Routine::promise_type> h,
                           std::shared_ptr<detail::RoutineState> state = nullptr);
    void StopRoutine(Component* owner, uint64_t id);
    void StopRoutinesOf(const Component* owner);
    std::shared_ptr<detail::RoutineState> RoutineState(uint64_t id) const;
    Component* currentOwner = nullptr;

    struct InvokeEntry {
        Ref<Component> owner;
        Delegate<void()> fn;
        double at = 0;
        float repeat = 0;
        bool cancelled = false;
    };
    std::vector<InvokeEntry> invokes;

    // Frame.
    void Step(float dt);
    void Reset();
    bool SafeCall(const std::string& what, const std::function<void()>& fn);

    // Scenes.
    Scene* activeScene = nullptr;
    Scene* persistentScene = nullptr;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::string pendingSceneLoad;
    bool DoLoadScene(const std::string& name);

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Ref<Component>> behaviours;
    // The components that may get one kind of per-frame call, in `behaviours` order. A
    // component joins when it is enabled in an active object (and has not started, for the
    // start list) and leaves at the end of a pass that finds it disabled, inactive or gone, or
    // showing it has no such hook; idle and inactive components cost no frame time.
    struct CallList {
        CallList(uint8_t memberBit, uint8_t lacksBit) : member(memberBit), lacks(lacksBit) {}
        struct Entry {
            int order;
            Ref<Component> component;
        };
        uint8_t member;  // the component's `inCallLists_` bit
        uint8_t lacks;   // the component's `lacksHooks_` bit; 0 for the start list
        std::vector<Entry> items;
        // The pass in progress: its position, its end, and the first component order attached
        // after it began.
        bool passing = false;
        size_t cursor = 0, end = 0;
        int passOrder = 0;
    };
    CallList starts_{1, 0}, fixedUpdates_{2, 1}, updates_{4, 2}, lateUpdates_{8, 4}, onGuis_{16, 8};
    void JoinCallLists(Component* c);
    static void Join(CallList& list, Component* c);
    template <class Pred, class F>
    void RunCallList(CallList& list, const char* hook, Pred&& runs, F&& call);

    // Clocks.
    double time = 0, unscaledTime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    int frameCount = 0;
    long long fixedStepCount = 0;
    bool inFixed = false;
    bool inFrame = false;
    bool paused = false;
    bool quitRequested = false;
    bool headless = false;
    int targetFrameRate = -1;

  private:
    World();
    void RunPendingStarts();
    void RunRoutines(bool fixedPhase);
    void RunInvokes();
    void RunDelayedDestroys();
    void DestroyPass();
    void CallHooks(FramePhase phase);
    void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
    void Compact();
    // Started, enabled, awake and active in the hierarchy: gets the per-frame calls.
    static bool Runs(const Component* c);

    struct RoutineEntry {
        uint64_t id;
        Ref<Component> owner;
        const Component* ownerRaw;
        std::coroutine_handle<Routine::promise_type> handle;
        std::shared_ptr<detail::RoutineState> state;
        bool running = false;
        bool killed = false;
    };
    void FinishRoutine(RoutineEntry& entry);
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    uint64_t nextRoutineId_ = 1;

    struct DelayedDestroy {
        Ref<Object> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Ref<Object>> destroyQueue_;

    int buildDepth_ = 0;
    std::vector<Ref<GameObject>> builtRoots_;
    int nextOrder_ = 0;
    bool compactNeeded_ = false;

  public:
    struct Hook {
        uint64_t id;
        FramePhase phase;
        std::string name;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks;
    uint64_t nextHookId = 1;
    std::vector<std::function<void()>> quitHooks;
    std::vector<std::function<void()>> resetHooks;
    std::vector<std::function<void(Scene*)>> sceneLoadedListeners;
};

}  // namespace engine
