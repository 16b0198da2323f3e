/*
 * Brings the app into its starting state on waking and switches the developer displays on later,
 * on request. Waking publishes the instance through which routines are started, so a routine
 * handed over earlier is not run. The overlay and the HUD are reached through registered hooks,
 * which may be unset when the developer mode is switched on.
 */
#include "framework/LaunchScript.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "framework/ButtonExtension.h"
#include "framework/ConfigDev.h"
#include "framework/LoadManager.h"
#include "framework/LocalData.h"
#include "framework/ShowFPS.h"

void LaunchScript::Awake() {
    _instance = this;
    LoadManager::AddAllAsset();
    ConfigDev* dev = ConfigDev::i();
    // A one-shot request: the flag is reset before the wipe, so a later waking does not wipe again
    // unless it is set anew. The wipe also precedes the lock flags written below, so it cannot
    // remove them.
    if (dev->IsClear) {
        dev->IsClear = false;
        engine::Settings::Shared().DeleteAll();
    }
    dev->isShowGUI = false;
    dev->isShowDebugBtn = false;
    if (dev->isLock)
        for (int type = 1; type <= 4; ++type)
            LocalData::SetBool("itemProplock" + std::to_string(type), true);
    dev->isShowFPS = false;
    engine::Application::set_targetFrameRate(kTargetFrameRate);
}

void LaunchScript::SetDebug() {
    ConfigDev* dev = ConfigDev::i();
    dev->isDebugModel = true;
    dev->isShowGUI = dev->isDebugModel;
    dev->isShowFPS = dev->isDebugModel;
    dev->isShowDebugBtn = dev->isDebugModel;

    engine::GameObject* go = gameObject();
    if (dev->isShowGUI) {
        if (!debugOverlay_.has)
            engine::Log::Warning("LaunchScript: no developer overlay type registered");
        else if (!debugOverlay_.has(go))
            debugOverlay_.add(go);
    }
    if (dev->isShowFPS && !go->GetComponent<ShowFPS>()) go->AddComponent<ShowFPS>();
    // The hook, its answer and the button can each be absent; any gap just leaves the row as it
    // is.
    if (dev->isShowDebugBtn && moveTran_) {
        if (engine::Transform* moveTran = moveTran_())
            if (auto* button = moveTran->gameObject()->GetComponent<ButtonExtension>())
                button->SetDebug();
    }
}

void LaunchScript::MyStartCoroutine(engine::Routine routine) {
    if (LaunchScript* launch = _instance.get()) launch->StartCoroutine(std::move(routine));
}
