#pragma once
// Single instances of manager components.
//   Singleton<T>: the one that woke last, else the first found among the active objects of the
//     loaded scenes, else a new persistent object "(singleton) <type>".
//   ComponentSingleton<T>: the first T that woke; a second one is refused with an error.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

template <class T>
class Singleton : public engine::Component {
  public:
    // Never null after the call.
    static T* Instance() {
        if (T* live = _instance.get()) return live;
        _instance = engine::FindObjectOfType<T>();
        size_t count = engine::FindObjectsOfType<T>().size();
        if (count < 2) {
            if (!_instance) {
                engine::GameObject* go =
                    engine::GameObject::Create("(singleton) " + engine::TypeName<T>());
                T* created = go->AddComponent<T>();
                _instance = created;
                engine::GameObject::DontDestroyOnLoad(go);
            } else {
                engine::Log::Info("[Singleton] Using instance already created: " +
                                  _instance->gameObject()->name());
            }
        } else {
            engine::Log::Error(
                "[Singleton] Something went really wrong  - there should never be more than 1 "
                "singleton! Reopening the scene might fix it.");
        }
        return _instance.get();
    }
    static T* i() { return Instance(); }

    // Subclasses overriding Awake call this first.
    void Awake() override { _instance = dynamic_cast<T*>(this); }

  protected:
    Singleton() = default;

    // Weak: a destroyed instance counts as missing, so the next access searches again.
    static inline engine::Ref<T> _instance;
};

template <class T>
class ComponentSingleton : public engine::Component {
  public:
    // Null until a T has woken.
    static T* Instance() { return instance.get(); }

    void Awake() override {
        if (instance && instance.get() != this) {
            engine::Log::Error("Get a second instance of this class" + GetTypeName());
            return;
        }
        instance = dynamic_cast<T*>(this);
    }

  protected:
    static inline engine::Ref<T> instance;
};
