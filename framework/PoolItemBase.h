#pragma once
// Base of pooled items: a pool hands an item its set-up data through SetInit when it gives
// the item out.
#include <any>

#include "framework/MyComponent.h"

class PoolItemBase : public MyComponent {
  public:
    virtual void SetInit(const std::any& obj) { (void)obj; }
};
