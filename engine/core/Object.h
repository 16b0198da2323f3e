#pragma once
// Base of everything the engine owns (game objects and components) and the weak handle
// `Ref<T>` that turns false once its object is destroyed.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

namespace detail {
struct LifeToken {
    bool alive = true;
};
std::string Demangle(const char* mangled);
}  // namespace detail

// Readable, namespace-free type name of T ("PanelGame", "vantrel::EventMgr" keeps its namespace).
template <class T>
std::string TypeName() {
    return detail::Demangle(typeid(T).name());
}

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return id_; }
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<detail::LifeToken>& LifeToken() const { return life_; }

    // Full type name of the dynamic type.
    std::string GetTypeName() const;

    // Deferred to the end of the frame; with a delay, after that many scaled seconds.
    static void Destroy(Object* object, float delaySeconds = 0.f);
    // Takes effect now: hooks run and memory is released before this returns.
    static void DestroyImmediate(Object* object);

  protected:
    void MarkDead() { life_->alive = false; }

  private:
    friend class World;
    int id_;
    std::shared_ptr<detail::LifeToken> life_;
};

// Weak handle to an engine object. Tests false (and get() gives nullptr) once the object
// has been destroyed, so callers never touch freed memory.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, like a pointer
        if (object) {
            ptr_ = object;
            life_ = object->LifeToken();
        }
    }
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.get()) {
        if (ptr_) life_ = other.Token();
    }

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    const std::shared_ptr<detail::LifeToken>& Token() const { return life_; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::LifeToken> life_;
};

template <class T>
bool IsAlive(const Ref<T>& ref) {
    return static_cast<bool>(ref);
}

}  // namespace engine
