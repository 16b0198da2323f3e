// The scenes of the executable.
#include <algorithm>
#include <string>

#include "app/AppOptions.h"
#include "board/BoardScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/UserUtility.h"
#include "screens/ScreenTemplates.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/VantrelSDK.h"

namespace {
using namespace engine;

// Stands in for the start screen's SDK start until that screen exists: once the scene runs,
// the SDK starts with the app's version and reports when it is ready.
class SdkStarter : public Component {
  public:
    void Start() override {
        vantrel::SDKManager::init([] { Log::Info("kovakova: SDK start complete"); });
    }
};

RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size) {
    RectTransform* rt = go->rectTransform();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

// The level the start button asked for; the board scene starts it once it has loaded.
int g_pendingLevel = 0;

void StartCurrentLevel() {
    UserUtility* user = UserUtility::Instance();
    g_pendingLevel = user ? std::max(1, user->NowLevel()) : 1;
    if (!SceneManager::LoadScene(kBoardSceneName)) {
        Log::Error("kovakova: the board scene could not be loaded");
        g_pendingLevel = 0;
    }
}

Text* AddLabel(Transform* parent, const std::string& name, const std::string& text, int size,
               Vector2 position, Vector2 box) {
    auto* go = GameObject::Create(name, parent, true);
    Place(go, {0.5f, 0.5f}, position, box);
    auto* label = go->AddComponent<Text>();
    label->set_text(text);
    label->fontSize = size;
    label->alignment = TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    return label;
}

// The main scene until the game's own objects take it over: the camera, a canvas on the
// 720-wide design surface, the six pieces, a title and the start button.
void BuildMainScene() {
    vantrel::VantrelSDK::CreateRoot();
    GameObject::Create("SdkStarter")->AddComponent<SdkStarter>();

    auto* cameraObject = GameObject::Create("Main Camera");
    cameraObject->AddComponent<Camera>();
    cameraObject->transform()->set_position({0, 0, -10});

    for (int i = 1; i <= 6; ++i) {
        auto* piece = GameObject::Create("piece_" + std::to_string(i));
        auto* sr = piece->AddComponent<SpriteRenderer>();
        sr->sprite = Sprites::Get("piece_" + std::to_string(i));
        piece->transform()->set_position({(i - 3.5f) * 0.9f, 0.6f, 0});
    }

    auto* canvasObject = GameObject::Create("Canvas", nullptr, true);
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<CanvasScaler>();
    canvasObject->AddComponent<GraphicRaycaster>();
    Transform* root = canvasObject->transform();

    auto* panel = GameObject::Create("Panel", root, true);
    Place(panel, {0.5f, 0.5f}, {0, 260}, {600, 260});
    auto* frame = panel->AddComponent<Image>();
    frame->sprite = Sprites::Get("panel_frame");
    frame->type = Image::Type::Sliced;
    const Color ink{0.36f, 0.22f, 0.12f, 1};
    AddLabel(panel->transform(), "Title", "kovakova", 64, {0, 40}, {560, 90})->set_color(ink);
    AddLabel(panel->transform(), "Subtitle", "消除三个同色的宝石", 36, {0, -50}, {560, 60})
        ->set_color(ink);

    auto* buttonObject = GameObject::Create("StartButton", root, true);
    Place(buttonObject, {0.5f, 0.5f}, {0, -300}, {360, 110});
    auto* background = buttonObject->AddComponent<Image>();
    background->sprite = Sprites::Get("button");
    background->type = Image::Type::Sliced;
    auto* button = buttonObject->AddComponent<Button>();
    button->targetGraphic = background;
    button->onClick.AddListener([] { StartCurrentLevel(); });
    AddLabel(buttonObject->transform(), "Label", "开始游戏", 44, {0, 0}, {340, 100});
}
}  // namespace

void RegisterAppScenes() {
    InstallScreens();
    engine::SceneManager::Register("kovakovaScene", BuildMainScene);
    RegisterBoardScene();
    engine::SceneManager::AddLoadedListener([](engine::Scene* scene) {
        if (!scene || scene->name() != kBoardSceneName || g_pendingLevel <= 0) return;
        const int level = g_pendingLevel;
        g_pendingLevel = 0;
        if (!StartBoardLevel(level))
            engine::Log::Error("kovakova: level " + std::to_string(level) +
                               " could not be started");
    });
}
