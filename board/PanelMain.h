#pragma once
// The start screen as the board sees it; the screens' start screen derives from it.
#include "framework/MyComponent.h"

class PanelMain : public MyComponent {
  public:
    // Refreshes the counters and the level label.
    virtual void UpdateText() {}
};
