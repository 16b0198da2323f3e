#pragma once
// A behaviour attached to a game object. The engine calls its hooks in the fixed order
// Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Routine;

// Handle of a started routine, for StopCoroutine.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    // Disabled components get no per-frame calls; toggling runs OnEnable/OnDisable.
    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Routines resume on the main thread and end with this component (or when its object
    // is deactivated). The first segment runs before StartCoroutine returns.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine handle);
    void StopAllCoroutines();

    // Calls `fn` after `seconds` of scaled time (and then every `repeatRate` seconds when > 0).
    // Keyed by the delegate, so CancelInvoke with an equal delegate removes it.
    void Invoke(Delegate<void()> fn, float seconds);
    void InvokeRepeating(Delegate<void()> fn, float seconds, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const Delegate<void()>& fn);
    bool IsInvoking() const;
    bool IsInvoking(const Delegate<void()>& fn) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The frame loop stops calling a per-frame hook once its empty base version has run, so
    // an override must not call these base versions.
    virtual void FixedUpdate() { lacksHooks_ |= kLacksFixedUpdate; }
    virtual void Update() { lacksHooks_ |= kLacksUpdate; }
    virtual void LateUpdate() { lacksHooks_ |= kLacksLateUpdate; }
    virtual void OnGUI() { lacksHooks_ |= kLacksOnGUI; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    enum : uint8_t {
        kLacksFixedUpdate = 1,
        kLacksUpdate = 2,
        kLacksLateUpdate = 4,
        kLacksOnGUI = 8
    };
    uint8_t lacksHooks_ = 0;
    uint8_t inCallLists_ = 0;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroying_ = false;
    int order_ = 0;  // creation order, for stable per-frame calls
};

}  // namespace engine
