#pragma once
// The level list screen as the board sees it (shown and hidden only).
#include "framework/MyComponent.h"

class UILevel : public MyComponent {};
