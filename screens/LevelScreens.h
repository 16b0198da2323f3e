#pragma once
// Registers the templates of the level's pop-ups made here (win screen, revive offer, fail
// panel, pause, level-1 tutorial) and installs the closing transition. Safe to call more than once.
void RegisterLevelScreens();

// The template names RegisterLevelScreens registers.
inline constexpr const char* kLevelScreenTemplates[] = {"PanelWin", "CanvasDead", "CanvasFail",
                                                        "PanelPause", "CanvasGuide"};
