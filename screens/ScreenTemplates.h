#pragma once
// The screens' object templates, registered under the names the board opens them by.
void RegisterHudTemplate();
void RegisterGoalItemTemplate();
void RegisterNeedPlaneTemplate();

// Registers every template of the screens and fills the lower libraries' seams (booster
// button positions, the HUD's move counter, the panels' closing transition). Call once at
// start-up, before the board's scene is built.
void InstallScreens();
