/*
 * Registers the board's templates, assembles its object tree and starts levels on it. Registration
 * comes first, because the objects are made from templates by name and the first builder under a
 * name wins. The build then creates the scheduler and effect pool if needed, the scaled board root
 * with its layers, and the HUD, and finally hands the roots to the controller. Starting a level
 * goes through a short-lived component on the controller's object, so the controller has to exist
 * by then.
 */
#include "board/BoardScene.h"

#include <optional>
#include <vector>

#include "board/BoardEffects.h"
#include "board/BoardServices.h"
#include "board/CollectMoveContorl.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/GridImage_Di.h"
#include "board/ItemScore.h"
#include "board/PanelGame.h"
#include "board/PanelItem.h"
#include "board/catWindow.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "board/levelInfo.h"
#include "board/ufo.h"
#include "board/useItemSpine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/BoardLink.h"
#include "framework/DelayFunction.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Art is drawn at one design pixel per board unit: sprites are 100 pixels per world unit and
// the board root is scaled by 0.01, so each sprite child is scaled back up by 100.
constexpr float kSpriteScale = 100.f;
// Sorting orders: tiles under frames under every piece layer (pieces use 200 and up).
constexpr int kTileOrder = 0;
constexpr int kFrameOrder = 100;

// The sprite sits on a child so that the owner's own scale stays free for layout and animation.
// With the board root at 0.01, the child's 100 brings the art back to a net scale of 1. An unknown
// sprite name only logs a warning: the renderer is still returned, with no sprite.
engine::SpriteRenderer* AddSprite(GameObject* owner, const std::string& spriteName, int order,
                                  const std::string& childName = "Sprite") {
    GameObject* child = GameObject::Create(childName, owner->transform());
    child->transform()->set_localScale({kSpriteScale, kSpriteScale, 1});
    auto* renderer = child->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = engine::Sprites::Find(spriteName);
    if (!renderer->sprite) engine::Log::Warning("Board art: no sprite named '" + spriteName + "'");
    renderer->sortingOrder = order;
    return renderer;
}

// All border pieces are made up front and hidden, so showing a border later only means activating
// entries of frameList. Their position in that list is their meaning, so the table's order must
// not change.
GameObject* BuildTile(const std::string& name, const std::string& sprite, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    AddSprite(go, sprite, kTileOrder);
    auto* tile = go->AddComponent<GridImage_Di>();
    // The 16 border pieces in the order GridImage_Di::addFrame indexes them.
    struct Piece {
        const char* sprite;
        float x, y, degrees;
    };
    constexpr float e = 39;  // half a cell plus half the border's width
    // Entries 0 to 7 alternate a corner dot with a side bar: top, bottom, left, right. Entries 8
    // to 15 pair a rounded corner with a dot at the same spot, so either can be shown there: 8 and
    // 9 both sit at (-39, -39). The corner art is drawn for the top right, hence 0 degrees at (39,
    // 39), 90 at the top left, 180 at the bottom left and -90 at the bottom right.
    const Piece pieces[16] = {
        {"board_frame/frame_dot", e, e, 0},        {"board_frame/frame_bar", 0, e, 0},
        {"board_frame/frame_dot", -e, -e, 0},      {"board_frame/frame_bar", 0, -e, 0},
        {"board_frame/frame_dot", -e, e, 0},       {"board_frame/frame_bar", -e, 0, 90},
        {"board_frame/frame_dot", e, -e, 0},       {"board_frame/frame_bar", e, 0, 90},
        {"board_frame/frame_corner", -e, -e, 180}, {"board_frame/frame_dot", -e, -e, 0},
        {"board_frame/frame_corner", -e, e, 90},   {"board_frame/frame_dot", -e, e, 0},
        {"board_frame/frame_corner", e, -e, -90},  {"board_frame/frame_dot", e, -e, 0},
        {"board_frame/frame_corner", e, e, 0},     {"board_frame/frame_dot", e, e, 0},
    };
    for (int i = 0; i < 16; ++i) {
        GameObject* piece = GameObject::Create("frame" + std::to_string(i), go->transform());
        piece->transform()->set_localPosition({pieces[i].x, pieces[i].y, 0});
        piece->transform()->set_localEulerAngles({0, 0, pieces[i].degrees});
        AddSprite(piece, pieces[i].sprite, kFrameOrder);
        piece->SetActive(false);
        tile->frameList.emplace_back(piece);
    }
    return go;
}

GameObject* MakeRoot(const std::string& name, Transform* parent) {
    return GameObject::Create(name, parent);
}

// Waits for the controller to begin before starting a level.
class BoardLevelStarter : public engine::Component {
  public:
    // Assigned by StartBoardLevel after the component is added, so it has to be set before Start
    // runs.
    int level = 1;
    void Start() override {
        if (GameControll* gc = GameControll::m_instance.get()) gc->StartLevel(level);
        // Removes just this component, not the controller's object that carries it.
        engine::Object::Destroy(this);
    }
};

}  // namespace

namespace {

// The profile's view of the board: level rows and the effect pool.
void InstallBoardLink() {
    // Copies the two ids into a plain struct, so the profile side needs no board types. The hooks
    // below capture it by value because they outlive this function.
    auto row = [](const levelInfo::Ptr& info) {
        return LevelRowInfo{static_cast<std::int32_t>(info->m_Id),
                            static_cast<std::int32_t>(info->itid)};
    };
    BoardLink::SetLevelInfoById([row](std::int32_t id) -> std::optional<LevelRowInfo> {
        if (levelInfo::Ptr info = levelInfo::GetInfoById(id)) return row(info);
        return std::nullopt;
    });
    BoardLink::SetAllLevelInfo([row](std::int32_t index) {
        std::vector<LevelRowInfo> rows;
        // Empty entries are skipped, so positions in the result may not match those in the source
        // list.
        for (const levelInfo::Ptr& info : levelInfo::GetAllInfo(index))
            if (info) rows.push_back(row(info));
        return rows;
    });
    BoardLink::SetAddGameObjPool([](const std::string& name, engine::GameObject* go) {
        EffectManager::addGameObjPool(name, go);
    });
}

}  // namespace

// Order is priority here, since a name that is already taken is left alone. The effects and the
// obstacle views with extra components must therefore precede the atlas loop, which would
// otherwise claim their names with plain sprites.
void RegisterBoardTemplates() {
    InstallBoardLink();
    CollectMoveContorl::RegisterTemplate();
    RegisterBoardEffectTemplates();
    // "GridPrefab(Clone)" is 17 characters: the board keeps the first 17 when it appends a
    // piece's cell to its name.
    RegisterIfMissing("GridPrefab", [](Transform* parent) {
        GameObject* go = GameObject::Create("GridPrefab(Clone)", parent);
        go->AddComponent<gridControll>();
        return go;
    });
    RegisterIfMissing("ligthButtomGrid", [](Transform* parent) {
        return BuildTile("ligthButtomGrid", "board_tile/tile_light", parent);
    });
    RegisterIfMissing("darkButtomGrid", [](Transform* parent) {
        return BuildTile("darkButtomGrid", "board_tile/tile_dark", parent);
    });
    RegisterIfMissing("ItemScore", [](Transform* parent) {
        GameObject* go = GameObject::Create("ItemScore", parent);
        go->AddComponent<ItemScore>();
        return go;
    });
    // Obstacle views that carry their state components; registered before the plain atlas
    // views of the same names.
    RegisterIfMissing("cat_window", [](Transform* parent) {
        GameObject* go = GameObject::Create("cat_window", parent);
        // The image folds on its own object, so the sprite keeps its art scale.
        GameObject* image = GameObject::Create("showImg", go->transform());
        AddSprite(image, "board/cat_window", 200);
        go->AddComponent<useItemSpine>();
        go->AddComponent<catWindow>()->showImg = image->transform();
        return go;
    });
    RegisterIfMissing("mouse_hole", [](Transform* parent) {
        GameObject* go = GameObject::Create("mouse_hole", parent);
        AddSprite(go, "board/mouse_hole", 200);
        // The beam grows upward from the hole's mouth.
        GameObject* light = GameObject::Create("lightImg", go->transform());
        light->transform()->set_localPosition({0, -20, 0});
        // With a y scale of 0 the beam is folded flat and unseen until the scale is raised. The
        // sprite's offset of 40 is scaled too: at 0 it sits at the pivot, y -20, and at 1 it
        // reaches y 20, so the beam extends from the pivot.
        light->transform()->set_localScale({1, 0, 1});
        engine::SpriteRenderer* beam = AddSprite(light, "common/white", 200);
        beam->color = {1.f, 0.93f, 0.55f, 0.7f};
        beam->transform()->set_localPosition({0, 40, 0});
        // Replaces the even scale AddSprite set, stretching the white sprite to 80 by 250.
        beam->transform()->set_localScale({kSpriteScale * 0.8f, kSpriteScale * 2.5f, 1});
        go->AddComponent<useItemSpine>();
        go->AddComponent<ufo>()->lightImg = light->transform();
        return go;
    });
    // One view per sprite of the board atlas, named after it.
    if (engine::SpriteAtlasPtr atlas = engine::Sprites::GetAtlas("board")) {
        for (const std::string& name : atlas->spriteNames()) {
            // The name is captured by value because the builder runs long after this loop's
            // reference is gone.
            RegisterIfMissing(name, [name](Transform* parent) {
                GameObject* go = GameObject::Create(name, parent);
                AddSprite(go, "board/" + name, 200);
                go->AddComponent<useItemSpine>();
                return go;
            });
        }
    }
}

BoardObjects BuildBoardObjects(float boardWorldY) {
    engine::BuildScope scope;
    RegisterBoardTemplates();
    BoardObjects out;

    if (!engine::FindObjectOfType<DelayFunction>())
        GameObject::Create("DelayFunction")->AddComponent<DelayFunction>();

    // Effects share the board's units: the holder carries the 0.01 world scale, the effect
    // layer under it the board scale the build sets.
    GameObject* holder = GameObject::Create("EffectManager");
    holder->transform()->set_localScale({0.01f, 0.01f, 1});
    GameObject* effects = GameObject::Create("LayerEffect", holder->transform());
    // A layer that is already set is kept, and the pool below then uses that one rather than the
    // new object. This must come before the manager is made, which takes its root from here.
    if (!BoardServices::LayerEffect) BoardServices::LayerEffect = effects->transform();
    if (!EffectManager::_instance) {
        auto* manager = holder->AddComponent<EffectManager>();
        manager->_effectRoot = BoardServices::LayerEffect;
    }
    GameObject::Create("gameConstData")->AddComponent<gameConstData>();

    GameObject* board = MakeRoot("ChessBoard", nullptr);
    board->transform()->set_position({0, boardWorldY, 0});
    // One board unit becomes 0.01 world units, so the tile border offset of 39 is 0.39 in the
    // world. Background and layers hang under scaleTran, so scaling that one object resizes them
    // together.
    board->transform()->set_localScale({0.01f, 0.01f, 1});
    GameObject* scale = MakeRoot("scaleTran", board->transform());
    GameObject* background = MakeRoot("bgParentTran", scale->transform());

    // The screens' HUD (with its booster drawer) when they registered one, else a bare one.
    PanelGame* hud = nullptr;
    if (engine::Templates::Has("PanelGame"))
        if (GameObject* built = engine::Templates::Instantiate("PanelGame", nullptr))
            hud = built->GetComponentInChildren<PanelGame>(true);
    // Covers three cases: no template, a template that built nothing, and one without a PanelGame
    // in it.
    if (!hud) hud = GameObject::Create("PanelGame")->AddComponent<PanelGame>();

    GameObject* controllerObject = GameObject::Create("GameControll");
    // The roots are assigned only after the component exists, so the controller can't rely on them
    // in its constructor.
    auto* gc = controllerObject->AddComponent<GameControll>();
    gc->parentTran = board->transform();
    gc->scaleTran = scale->transform();
    gc->bgParentTran = background->transform();
    // Layers are appended in ascending order, so the list index equals the layer number.
    for (int layer = 0; layer < kGridLayerCount; ++layer)
        gc->gridLayerControl.emplace_back(
            MakeRoot("gridLayer" + std::to_string(layer), scale->transform()));
    gc->_panelGame = hud;
    // Stays null when the HUD has no PanelItem beneath it.
    gc->m_panelItem = hud->gameObject()->GetComponentInChildren<PanelItem>(true);

    out.controller = gc;
    out.boardRoot = board->transform();
    return out;
}

void BuildBoardScene() {
    // An existing main camera is left as it is, including its position and background colour.
    if (!engine::Camera::main()) {
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->set_tag("MainCamera");
        cameraObject->transform()->set_position({0, 0, -10});
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->backgroundColor = {0.96f, 0.87f, 0.74f, 1};
    }
    BuildBoardObjects();
}

// Registers the templates right away, so they can be used before the scene is loaded. The scene
// build registers them again, which changes nothing for names already held.
void RegisterBoardScene() {
    RegisterBoardTemplates();
    engine::SceneManager::Register(kBoardSceneName, [] { BuildBoardScene(); });
}

// True means a starter was attached, not that the level is running: the starter looks the
// controller up again and does nothing if it has gone.
bool StartBoardLevel(int level) {
    GameControll* gc = GameControll::m_instance.get();
    if (!gc) {
        engine::Log::Error("StartBoardLevel: the scene has no board controller");
        return false;
    }
    gc->gameObject()->AddComponent<BoardLevelStarter>()->level = level;
    return true;
}
