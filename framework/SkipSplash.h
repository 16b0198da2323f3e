#pragma once
// Placeholder class with no fields and no behaviour.
class SkipSplash {};
