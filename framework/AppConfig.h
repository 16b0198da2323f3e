#pragma once
// Placeholder component some scenes carry; it has no fields and no behaviour.
#include "engine/core/Component.h"

class AppConfig : public engine::Component {};
