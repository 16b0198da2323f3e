#pragma once
// The floating score label the board shows where points were made (pooled "ItemScore"); the
// screens' label derives from it and animates the number.
#include "framework/MyComponent.h"

class ItemScore : public MyComponent {
  public:
    int points = 0;
    virtual void init(int score) { points = score; }
};
