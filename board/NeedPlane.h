#pragma once
// The level-start goal board, opened by the template name "NeedPlane". It disables play at
// once and, when it leaves, enables it and hands over to the player
// (GameControll::setButtonClick(true), isShowGUIde). The screens' goal board derives from it.
#include "framework/MyComponent.h"

class NeedPlane : public MyComponent {
  public:
    virtual void initGoal();
    // The hand-over when the board leaves.
    void HandOver();
};
