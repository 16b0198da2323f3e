#pragma once
// The booster description drawer as the board sees it; the screens' drawer derives from it.
#include "board/BoardTypes.h"
#include "framework/MyComponent.h"

class PanelItem : public MyComponent {
  public:
    // Closed (true) or open (false).
    bool closed = true;
    ITEM_TYPE shownType = ITEM_NONE;

    // Slides the drawer closed (true) or open (false).
    virtual void doMove(bool flg) { closed = flg; }
    // Shows the description row of one booster.
    virtual void init(ITEM_TYPE itemType) { shownType = itemType; }
};
