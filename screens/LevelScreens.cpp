/*
 * Installs the panel closer and registers the templates of the level's screens, so it has to run
 * before one of them is created by name.
 */
#include "screens/LevelScreens.h"

#include "screens/AniTransitionClose.h"
#include "screens/CanvasDead.h"
#include "screens/CanvasFail.h"
#include "screens/CanvasGuideScreen.h"
#include "screens/PanelPause.h"
#include "screens/PanelWinScreen.h"

void RegisterLevelScreens() {
    AniTransitionClose::InstallAsPanelCloser();
    PanelWinScreen::RegisterTemplate();
    CanvasDead::RegisterTemplate();
    CanvasFail::RegisterTemplate();
    PanelPause::RegisterTemplate();
    CanvasGuideScreen::RegisterTemplate();
}
