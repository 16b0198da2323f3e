#pragma once
// The win screen as the board sees it; the screens' win screen derives from it.
#include "framework/MyComponent.h"

class PanelWin : public MyComponent {};
