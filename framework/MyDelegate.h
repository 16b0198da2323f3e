#pragma once
// Callback types shared across the game; the component itself has no behaviour.
#include <any>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

class MyDelegate : public engine::Component {
  public:
    using VoidDelegate = engine::Delegate<void()>;
    using IntDelegate = engine::Delegate<void(int i)>;
    using VoidDelegateObj = engine::Delegate<void(const std::any& obj)>;
    using StringDelegate = engine::Delegate<void(const std::string& s)>;
};
