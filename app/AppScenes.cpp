// The scenes of the executable.
#include "board/BoardScene.h"
#include "board/BoardServices.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "framework/AudioControl.h"
#include "framework/LaunchScript.h"
#include "framework/LayerControl.h"
#include "screens/LevelScreens.h"
#include "screens/PanelMainScreen.h"
#include "screens/ScreenTemplates.h"
#include "screens/UILevelScreen.h"
#include "sdk/core/VantrelSDK.h"

namespace {
using namespace engine;

// Pop-ups over everything the game shows, the start screen included.
constexpr int kLayersOrder = 100;

// The main scene: the SDK root, the audio manager, the launch component, the camera, the pop-up
// layers, the board with its HUD, and the start screen, which starts the SDK and then the player's
// level.
void BuildMainScene() {
    BuildScope scope;
    vantrel::VantrelSDK::CreateRoot();
    // Persistent: it loads the player's profile on waking, before the start screen reads the
    // level, and plays the game's music and sounds.
    if (!AudioControl::_instance) AudioControl::Create(nullptr);
    // Preloads the indexed assets, applies the developer switches; developer mode adds its
    // overlay to this object.
    GameObject::Create("LaunchScript")->AddComponent<LaunchScript>();

    auto* cameraObject = GameObject::Create("Main Camera");
    cameraObject->set_tag("MainCamera");
    cameraObject->transform()->set_position({0, 0, -10});
    cameraObject->AddComponent<Camera>()->backgroundColor = {0.96f, 0.87f, 0.74f, 1};

    GameObject* layersCanvas = GameObject::Create("UICanvas", nullptr, true);
    layersCanvas->AddComponent<Canvas>()->sortingOrder = kLayersOrder;
    layersCanvas->AddComponent<CanvasScaler>();
    layersCanvas->AddComponent<GraphicRaycaster>();
    LayerControl* layers = LayerControl::CreateLayers(layersCanvas);
    BoardServices::NewUI = layers->m_NewUI;

    BoardObjects board = BuildBoardObjects();
    PanelMainScreen::BuildStartScreens(nullptr, board.controller);
    UILevelScreen::BuildInScene(layers->m_LayerWindowUI.get(), board.controller);
}
}  // namespace

void RegisterAppScenes() {
    InstallScreens();
    RegisterLevelScreens();
    engine::SceneManager::Register("kovakovaScene", BuildMainScene);
    RegisterBoardScene();
}
