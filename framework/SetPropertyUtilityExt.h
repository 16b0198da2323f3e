#pragma once
// Assign-if-changed helpers: each returns true when it changed the current value.
#include <memory>
#include <utility>

#include "engine/core/Math.h"

namespace vantrel {

class SetPropertyUtilityExt {
  public:
    SetPropertyUtilityExt() = delete;

    // Exact comparison of all four channels.
    static bool SetColor(engine::Color& currentValue, const engine::Color& newValue);

    // Reference form for pointer-like values (raw pointers, shared_ptr, engine::Ref). Equal
    // when both are null, or when the current one reports itself equal to the new one: by the
    // pointee's operator== where it has one, else by identity.
    template <class P>
    static bool SetClass(P& currentValue, const P& newValue) {
        const bool hasCurrent = static_cast<bool>(currentValue);
        if (!hasCurrent && !newValue) return false;
        if (hasCurrent && SameObject(currentValue, newValue)) return false;
        currentValue = newValue;
        return true;
    }

    // Value form: changes and returns true only when the values differ.
    template <class T>
    static bool SetStruct(T& currentValue, const T& newValue) {
        if (currentValue == newValue) return false;
        currentValue = newValue;
        return true;
    }

  private:
    template <class P>
    static bool SameObject(const P& current, const P& other) {
        if (!other) return false;
        if constexpr (requires { *current == *other; }) {
            return static_cast<bool>(*current == *other);
        } else {
            return &*current == &*other;
        }
    }
};

}  // namespace vantrel
