#pragma once
// Callbacks with identity: one made from (object, member function) equals another made from
// the same pair; one made from a lambda has an identity of its own. A delegate bound to an
// engine object is skipped once that object is destroyed.
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
uint64_t NextDelegateId();

struct DelegateKey {
    const void* target = nullptr;
    unsigned char method[2 * sizeof(void*)] = {};
    uint64_t lambdaId = 0;
    bool operator==(const DelegateKey& o) const {
        return target == o.target && lambdaId == o.lambdaId &&
               std::memcmp(method, o.method, sizeof(method)) == 0;
    }
};

template <class M>
DelegateKey MakeMethodKey(const void* target, M method) {
    static_assert(sizeof(M) <= sizeof(DelegateKey::method), "member pointer too large");
    DelegateKey key;
    key.target = target;
    std::memcpy(key.method, &method, sizeof(M));
    return key;
}
}  // namespace detail

template <class Sig>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
  public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // A closure: a fresh identity every time.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                                std::is_invocable_r_v<R, F&, Args...>>>
    Delegate(F&& fn) : fn_(std::forward<F>(fn)) {  // NOLINT: implicit like std::function
        key_.lambdaId = detail::NextDelegateId();
    }

    // A member function of an object; engine objects are tracked for liveness.
    template <class T, class M>
    static Delegate Bind(T* target, M method, std::string methodName = {}) {
        Delegate d;
        d.key_ = detail::MakeMethodKey(static_cast<const void*>(target), method);
        d.fn_ = [target, method](Args... args) -> R {
            return std::invoke(method, target, std::forward<Args>(args)...);
        };
        if constexpr (std::is_base_of_v<Object, T>) {
            if (target) {
                d.life_ = target->LifeToken();
                d.tracked_ = true;
            }
        }
        d.name_ = std::move(methodName);
        return d;
    }

    // A closure whose calls stop when `owner` is destroyed; still a fresh identity.
    template <class F>
    static Delegate Owned(const Object* owner, F&& fn) {
        Delegate d(std::forward<F>(fn));
        if (owner) {
            d.life_ = owner->LifeToken();
            d.tracked_ = true;
            d.key_.target = owner;
        }
        return d;
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    // False when bound to an engine object that has been destroyed.
    bool IsAlive() const {
        if (!fn_) return false;
        if (!tracked_) return true;
        auto life = life_.lock();
        return life && life->alive;
    }
    // Calls when alive; a dead or empty delegate returns R{}.
    R operator()(Args... args) const {
        if (!IsAlive()) {
            if constexpr (std::is_void_v<R>) {
                return;
            } else {
                return R{};
            }
        }
        return fn_(std::forward<Args>(args)...);
    }
    bool operator==(const Delegate& o) const {
        return static_cast<bool>(fn_) == static_cast<bool>(o.fn_) && key_ == o.key_;
    }
    bool operator==(std::nullptr_t) const { return !fn_; }

    const void* Target() const { return key_.target; }
    const std::string& MethodName() const { return name_; }
    bool IsClosure() const { return key_.lambdaId != 0; }

  private:
    std::function<R(Args...)> fn_;
    detail::DelegateKey key_;
    std::weak_ptr<detail::LifeToken> life_;
    bool tracked_ = false;
    std::string name_;
};

// Binds a member function and records its name: ENGINE_METHOD(this, PanelGame::OnClick).
#define ENGINE_METHOD(target, Method)                                                            \
    ::engine::Delegate<std::remove_pointer_t<decltype(::engine::detail::SigOf(&Method))>>::Bind( \
        target, &Method, #Method)

namespace detail {
template <class C, class R, class... A>
R (*SigOf(R (C::*)(A...)))
(A...);
template <class C, class R, class... A>
R (*SigOf(R (C::*)(A...) const))
(A...);
}  // namespace detail

}  // namespace engine
