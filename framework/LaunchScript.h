#pragma once
// The launch component of the main scene. On waking it preloads the indexed resources,
// applies the developer switches of ConfigDev (all developer displays start off) and caps the
// app at 60 frames per second; SetDebug later switches the developer mode on.
//
// The board's debug overlay and the HUD live in libraries above this one: they register
// themselves here (RegisterDebugOverlay, SetHudMoveTranSource) at start-up.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class LaunchScript : public engine::Component {
  public:
    static constexpr int kTargetFrameRate = 60;

    static inline engine::Ref<LaunchScript> _instance;

    void Awake() override;

    // Developer mode on: the developer switches on, the debug overlay and the frame-rate
    // readout added to this object (once each), the HUD's debug-button row shown.
    void SetDebug();

    // Runs `routine` on the launch component; dropped without one.
    static void MyStartCoroutine(engine::Routine routine);

    // The component type of the board's developer overlay (DevAssistantGUI).
    template <class T>
    static void RegisterDebugOverlay() {
        debugOverlay_.has = [](engine::GameObject* go) { return go->GetComponent<T>() != nullptr; };
        debugOverlay_.add = [](engine::GameObject* go) { go->AddComponent<T>(); };
    }
    // The HUD's move-count object (PanelGame::MoveTran); it answers nullptr without a HUD.
    using MoveTranSource = std::function<engine::Transform*()>;
    static void SetHudMoveTranSource(MoveTranSource source) { moveTran_ = std::move(source); }
    // Forgets both registrations.
    static void ResetHooks() {
        debugOverlay_ = {};
        moveTran_ = nullptr;
    }

  private:
    struct OverlayHooks {
        std::function<bool(engine::GameObject*)> has;
        std::function<void(engine::GameObject*)> add;
    };
    static inline OverlayHooks debugOverlay_;
    static inline MoveTranSource moveTran_;
};
