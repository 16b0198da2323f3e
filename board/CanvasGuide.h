#pragma once
// The level-1 tutorial overlay, opened by the template name "CanvasGuide"; the screens'
// overlay derives from it.
#include "framework/MyComponent.h"

class CanvasGuide : public MyComponent {
  public:
    int guideLevel = 0;
    virtual void InitGuide(int level) { guideLevel = level; }
};
