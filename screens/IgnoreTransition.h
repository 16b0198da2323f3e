#pragma once
// Marks a child that keeps its size while its panel scales in or out.
#include "engine/core/Component.h"

class IgnoreTransition : public engine::Component {};
