/*
 * Checks the helpers that arrange the user interface: the layer roots, the lookup of canvases and
 * content areas, and the fitting of rects and backgrounds to the screen. A test builds a small
 * object tree, runs a frame with Step where sizes or component updates are needed, and reads back
 * transforms, sizes or published pointers. LayerControl and UICanvas publish through statics, so
 * whichever component woke last decides what the getters return. The expected numbers rest on a
 * screen of 720 x 1280, against a background design of 1280 x 720.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/device/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "framework/LayerControl.h"
#include "framework/UIBackgroundAdjustor.h"
#include "framework/UICanvas.h"
#include "framework/UIManager.h"
#include "framework/UiSize.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Transform;

// Input and EventSystem are reset through static calls, so their state is not tied to one test.
// Resetting at both ends, while the base fixture is up, keeps a pointer state or selection from
// passing between tests in either direction.
class UiLayoutTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Input::Reset();
        engine::EventSystem::Reset();
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::EventSystem::Reset();
        EngineFixture::TearDown();
    }
    // The raycaster makes the graphics below the canvas reachable for EventSystem::Raycast, and
    // the scaler sets the units in which sizes are given. The last argument of Create asks for a
    // rect transform, which objects made without it lack.
    static GameObject* MakeCanvas(const std::string& name) {
        GameObject* go = GameObject::Create(name, nullptr, true);
        go->AddComponent<engine::Canvas>();
        go->AddComponent<engine::CanvasScaler>();
        go->AddComponent<engine::GraphicRaycaster>();
        return go;
    }
};

// ---------------------------------------------------------------- LayerControl

const std::vector<std::string> kLayerNames = {"BackGround",  "GridGround", "LayerWindowUI",
                                              "LayerEffect", "LayerGuide", "NewUI",
                                              "Shield",      "Loading",    "OnlyUi"};

// Same order as kLayerNames and as the assignments in the waking test. The tests compare by index,
// so a new layer has to be added at the same position in all of them.
std::vector<Transform*> PublishedRoots() {
    return {LayerControl::BackGround.get(),    LayerControl::GridGround.get(),
            LayerControl::LayerWindowUI.get(), LayerControl::LayerEffect.get(),
            LayerControl::LayerGuide.get(),    LayerControl::NewUI.get(),
            LayerControl::Shield.get(),        LayerControl::Loading.get(),
            LayerControl::OnlyUi.get()};
}

TEST_F(UiLayoutTest, CreateLayersBuildsTheNineRootsInDrawOrderAndPublishesThem) {
    GameObject* canvas = MakeCanvas("Canvas");
    LayerControl* control = LayerControl::CreateLayers(canvas);
    ASSERT_NE(control, nullptr);
    Transform* host = canvas->transform();
    ASSERT_EQ(host->childCount(), 9);
    std::vector<Transform*> roots = PublishedRoots();
    // Sibling order is draw order, so the index checks which layer covers which. Anchors from
    // (0,0) to (1,1) stretch each root over the whole canvas.
    for (int i = 0; i < 9; ++i) {
        Transform* child = host->GetChild(i);
        EXPECT_EQ(child->gameObject()->name(), kLayerNames[i]);
        EXPECT_EQ(roots[i], child) << kLayerNames[i];
        auto* rt = child->gameObject()->rectTransform();
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt->anchorMin, (engine::Vector2{0, 0}));
        EXPECT_EQ(rt->anchorMax, (engine::Vector2{1, 1}));
    }
    EXPECT_EQ(control->m_onlyUi.get(), host->GetChild(8));
}

TEST_F(UiLayoutTest, LaterLayersTakeThePointerFirst) {
    GameObject* canvas = MakeCanvas("Canvas");
    LayerControl::CreateLayers(canvas);
    // Same place, full screen, on the lowest and the highest layer.
    auto fill = [](Transform* layer, const char* name) {
        GameObject* go = GameObject::Create(name, layer, true);
        go->rectTransform()->sizeDelta = {720, 1280};
        go->AddComponent<engine::Image>();
        return go;
    };
    GameObject* bottom = fill(LayerControl::BackGround.get(), "Bottom");
    GameObject* top = fill(LayerControl::OnlyUi.get(), "Top");
    // A frame has to pass after building or switching objects before the raycast can be expected
    // to see the new state.
    Step();
    // The point is the centre of the 720 x 1280 screen, which both images cover.
    engine::RaycastResult hit = engine::EventSystem::Raycast({360, 640});
    EXPECT_EQ(hit.gameObject.get(), top);
    // Hiding the upper image shows that the lower one was hittable all along and had lost only
    // because of its layer.
    top->SetActive(false);
    Step();
    EXPECT_EQ(engine::EventSystem::Raycast({360, 640}).gameObject.get(), bottom);
}

TEST_F(UiLayoutTest, WakingCopiesTheSceneFieldsAndALaterControlOverwrites) {
    auto build = [](const std::string& prefix) {
        // Waking is held back until the lambda returns. The fields are assigned after
        // AddComponent, and a control that woke right there would publish nine empty roots.
        engine::BuildScope scope;
        GameObject* go = GameObject::Create(prefix + "Layers", nullptr, true);
        std::vector<Transform*> made;
        for (const std::string& name : kLayerNames)
            made.push_back(GameObject::Create(prefix + name, go->transform(), true)->transform());
        auto* control = go->AddComponent<LayerControl>();
        control->m_BackGround = made[0];
        control->m_GridGround = made[1];
        control->m_LayerWindowUI = made[2];
        control->m_LayerEffect = made[3];
        control->m_LayerGuide = made[4];
        control->m_NewUI = made[5];
        control->m_Shield = made[6];
        control->m_Loading = made[7];
        control->m_onlyUi = made[8];
        return made;
    };
    std::vector<Transform*> first = build("a");
    EXPECT_EQ(PublishedRoots(), first);
    // The first control is still alive; the second overwrites all nine statics simply by waking
    // later.
    std::vector<Transform*> second = build("b");
    EXPECT_EQ(PublishedRoots(), second);
    // The roots stay published; a destroyed one reads as absent.
    engine::Object::DestroyImmediate(second[5]->gameObject());
    // Index 5 is NewUI. The published handles notice the destruction of their target, so this one
    // turns false while its neighbours stay valid.
    EXPECT_FALSE(LayerControl::NewUI);
    EXPECT_TRUE(LayerControl::OnlyUi);
}

TEST_F(UiLayoutTest, CreateLayersWithoutHostDoesNothing) {
    EXPECT_EQ(LayerControl::CreateLayers(nullptr), nullptr);
}

// ---------------------------------------------------------------- UICanvas

TEST_F(UiLayoutTest, UICanvasWithoutCanvasIsAbsent) {
    // With no canvas awake there is nothing to search, so the content area is absent too and the
    // lookup logs a line instead of failing.
    EXPECT_EQ(UICanvas::transf(), nullptr);
    EXPECT_EQ(UICanvas::topCentent(), nullptr);
    EXPECT_TRUE(Logged("UICanvas: no canvas"));
}

TEST_F(UiLayoutTest, UICanvasIsTheLastThatWoke) {
    GameObject* a = MakeCanvas("A");
    a->AddComponent<UICanvas>();
    GameObject* b = MakeCanvas("B");
    b->AddComponent<UICanvas>();
    // Both canvases are still in the scene, so the result depends on waking order alone.
    EXPECT_EQ(UICanvas::transf(), b->transform());
}

TEST_F(UiLayoutTest, ContentAreasAreFoundOnceAndSearchedAgainWhenGone) {
    struct Case {
        const char* name;
        Transform* (*get)();
    };
    // The getters are static functions, so one script runs over both through a pointer. The name
    // is the text searched for in the scene, and its spelling has to match exactly.
    const Case cases[] = {{"TopCentent", &UICanvas::topCentent},
                          {"BottomCentent", &UICanvas::buttomCentent}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* canvas = MakeCanvas("Canvas");
        canvas->AddComponent<UICanvas>();
        // This miss must not be remembered, or the area created just below would never be found.
        EXPECT_EQ(c.get(), nullptr) << "not there yet";
        // The extra level shows that the search goes deeper than the direct children of the
        // canvas.
        GameObject* holder = GameObject::Create("Holder", canvas->transform(), true);
        GameObject* area = GameObject::Create(c.name, holder->transform(), true);
        EXPECT_EQ(c.get(), area->transform()) << "searched again after a miss";
        // A search by name would now fail, so getting the same transform proves that it came from
        // the kept pointer.
        area->set_name("Renamed");
        EXPECT_EQ(c.get(), area->transform()) << "kept, not searched";
        engine::Object::DestroyImmediate(area);
        GameObject* replacement = GameObject::Create(c.name, canvas->transform(), true);
        EXPECT_EQ(c.get(), replacement->transform());
        // Removes the canvas with its replacement area, so the next case starts with a UICanvas of
        // its own and no leftovers.
        engine::Object::DestroyImmediate(canvas);
    }
}

// ---------------------------------------------------------------- UIManager

TEST_F(UiLayoutTest, UIManagerFindsActiveObjectsByNameAndKeepsThem) {
    UIManager* manager = UIManager::Instance();
    ASSERT_NE(manager, nullptr);
    // Three lookups in an empty scene return null, and the objects created later are still found,
    // so a miss is not kept here either.
    EXPECT_EQ(manager->UIRoot(), nullptr);
    EXPECT_TRUE(Logged("UIManager: no active object named UI Root"));
    EXPECT_EQ(manager->Canvas(), nullptr);
    EXPECT_EQ(manager->FindGameObject(), nullptr);

    GameObject* hidden = GameObject::Create("UI Root");
    hidden->SetActive(false);
    EXPECT_EQ(manager->UIRoot(), nullptr) << "only active objects count";

    GameObject* root = GameObject::Create("UI Root");
    GameObject* canvas = GameObject::Create("Canvas");
    // The inactive object of the same name was created earlier and still exists; the search has to
    // pass over it.
    EXPECT_EQ(manager->UIRoot(), root->transform());
    EXPECT_EQ(manager->Canvas(), canvas->transform());
    EXPECT_EQ(manager->FindGameObject(), canvas);
    root->set_name("Elsewhere");
    EXPECT_EQ(manager->UIRoot(), root->transform()) << "kept";
    // Destroying the kept object empties the stored reference, and the next call searches by name
    // again.
    engine::Object::DestroyImmediate(root);
    GameObject* again = GameObject::Create("UI Root");
    EXPECT_EQ(manager->UIRoot(), again->transform());
}

// ---------------------------------------------------------------- UiSize

TEST_F(UiLayoutTest, UiSizeKeepsTheTargetAtOwnSizePlusOffset) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* own = GameObject::Create("Own", canvas->transform(), true);
    own->rectTransform()->sizeDelta = {200, 100};
    GameObject* target = GameObject::Create("Target", canvas->transform(), true);
    auto* size = own->AddComponent<UiSize>();
    size->m_rectTransform = target->rectTransform();
    size->m_xy = {10, -20};
    // The target is sized during a frame and not when the fields are set, so a Step comes before
    // each check. Here 200 + 10 and 100 - 20 give 210 x 80.
    Step();
    EXPECT_EQ(target->rectTransform()->sizeDelta, (engine::Vector2{210, 80}));
    own->rectTransform()->sizeDelta = {300, 400};
    Step();
    EXPECT_EQ(target->rectTransform()->sizeDelta, (engine::Vector2{310, 380}));
    // A stretched own rect: its size comes from the parent, not from sizeDelta.
    own->rectTransform()->anchorMin = {0, 0};
    own->rectTransform()->anchorMax = {1, 1};
    // On stretched axes sizeDelta is added to the parent's size: 720 - 20 = 700 and 1280 + 0 =
    // 1280. With the offset (10, -20) the target becomes 710 x 1260.
    own->rectTransform()->sizeDelta = {-20, 0};
    Step();
    EXPECT_EQ(target->rectTransform()->sizeDelta, (engine::Vector2{710, 1260}));
    size->m_rectTransform = nullptr;
    Step();  // nothing to size
}

// ---------------------------------------------------------------- UIBackgroundAdjustor

TEST_F(UiLayoutTest, BackgroundAdjustorDefaultsAndScreenSize) {
    auto* adjust = GameObject::Create("Bg", nullptr, true)->AddComponent<UIBackgroundAdjustor>();
    EXPECT_EQ(adjust->standard_width, 1280);
    EXPECT_EQ(adjust->standard_height, 720);
    EXPECT_TRUE(adjust->needUniformScale);
    EXPECT_EQ(adjust->resourceType, AdjustResourceType_Bg);
    EXPECT_EQ(adjust->adjustMode, AdjustMode_Scale);
    // The device size starts out as the screen size, which is portrait, while the design size
    // above is landscape.
    EXPECT_EQ(adjust->device_width, 720);
    EXPECT_EQ(adjust->device_height, 1280);
    // Fixes the numeric values, which would shift if an enumerator were inserted ahead of these.
    EXPECT_EQ(static_cast<int>(AdjustMode_Size_All), 5);
    EXPECT_EQ(static_cast<int>(AdjustResourceType_Item), 1);
}

TEST_F(UiLayoutTest, BackgroundAdjustorFitsTheDesignToTheCanvas) {
    // The canvas is 720 x 1280: width ratio 0.5625, height ratio 16/9.
    constexpr float w = 720.f / 1280.f;
    constexpr float h = 1280.f / 720.f;
    // Uniform fitting takes the larger ratio for a background, so that it covers the canvas, and
    // the smaller one for an item, so that it stays inside. Size_All thus gives a background 1280
    // * 16/9 = 2275.6 by 1280. An item is scaled even in a size mode and keeps its size.
    struct Case {
        AdjustResourceType type;
        AdjustMode mode;
        bool uniform;
        engine::Vector2 scale;
        engine::Vector2 size;
    };
    // Differs from every fitted size, so an axis that a mode must not touch can be recognised:
    // Size_Width without uniform scaling gives 720 x 50, and with it 720 x 405.
    const engine::Vector2 start{100, 50};
    const Case cases[] = {
        {AdjustResourceType_Bg, AdjustMode_Scale, true, {h, h}, start},
        {AdjustResourceType_Bg, AdjustMode_Scale, false, {w, h}, start},
        {AdjustResourceType_Bg, AdjustMode_Scale_Height, true, {h, h}, start},
        {AdjustResourceType_Bg, AdjustMode_Scale_Height, false, {1, h}, start},
        {AdjustResourceType_Bg, AdjustMode_Scale_Width, true, {w, w}, start},
        {AdjustResourceType_Bg, AdjustMode_Scale_Width, false, {w, 1}, start},
        {AdjustResourceType_Bg, AdjustMode_Size_All, true, {1, 1}, {1280 * h, 1280}},
        {AdjustResourceType_Bg, AdjustMode_Size_All, false, {1, 1}, {720, 1280}},
        {AdjustResourceType_Bg, AdjustMode_Size_Height, true, {1, 1}, {1280 * h, 1280}},
        {AdjustResourceType_Bg, AdjustMode_Size_Height, false, {1, 1}, {100, 1280}},
        {AdjustResourceType_Bg, AdjustMode_Size_Width, true, {1, 1}, {720, 720 * w}},
        {AdjustResourceType_Bg, AdjustMode_Size_Width, false, {1, 1}, {720, 50}},
        {AdjustResourceType_Item, AdjustMode_Size_All, true, {w, w}, start},
        {AdjustResourceType_Item, AdjustMode_Scale, false, {w, h}, start},
    };
    GameObject* canvas = MakeCanvas("Canvas");
    // Gives the canvas a frame to work out its size before anything is fitted to it.
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " mode " << c.mode << " uniform " << c.uniform);
        // Each case gets a new object, because a fit leaves its scale or size behind and would
        // falsify the next one.
        GameObject* go = GameObject::Create("Bg", canvas->transform(), true);
        go->rectTransform()->sizeDelta = start;
        auto* adjust = go->AddComponent<UIBackgroundAdjustor>();
        adjust->resourceType = c.type;
        adjust->adjustMode = c.mode;
        adjust->needUniformScale = c.uniform;
        // Called by hand after the three settings are in place, so the result does not wait for a
        // frame.
        adjust->setScale();
        engine::Vector3 scale = go->transform()->localScale();
        EXPECT_NEAR(scale.x, c.scale.x, 1e-4);
        EXPECT_NEAR(scale.y, c.scale.y, 1e-4);
        EXPECT_EQ(scale.z, 1);
        EXPECT_NEAR(go->rectTransform()->sizeDelta.x, c.size.x, 1e-2);
        EXPECT_NEAR(go->rectTransform()->sizeDelta.y, c.size.y, 1e-2);
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(UiLayoutTest, BackgroundAdjustorFollowsTheCanvasScaler) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
    // The 720 x 1280 screen is then 1440 x 2560 canvas units, and sizes below the canvas are
    // counted in these.
    scaler->referenceResolution = {1440, 2560};  // the canvas is twice the design surface
    GameObject* go = GameObject::Create("Bg", canvas->transform(), true);
    auto* adjust = go->AddComponent<UIBackgroundAdjustor>();
    adjust->standard_width = 1440;
    adjust->standard_height = 1280;
    Step();
    EXPECT_NEAR(adjust->FitArea().x, 1440, 1e-2);
    // The width ratio is 1440 / 1440 = 1. Dividing the screen width instead would give 0.5, and
    // the height ratio of 2 must not matter in this mode.
    adjust->adjustMode = AdjustMode_Scale_Width;
    adjust->SetBackgroundScale();
    EXPECT_NEAR(go->transform()->localScale().x, 1, 1e-4);
    EXPECT_NEAR(go->transform()->localScale().y, 1, 1e-4);
}

TEST_F(UiLayoutTest, BackgroundAdjustorOutsideACanvasUsesTheScreen) {
    GameObject* go = GameObject::Create("Bg");
    auto* adjust = go->AddComponent<UIBackgroundAdjustor>();
    // Without a canvas the fit uses these fields: 2560 / 1280 and 1440 / 720 are both 2.
    adjust->device_width = 2560;
    adjust->device_height = 1440;
    adjust->adjustMode = AdjustMode_Scale;
    adjust->setScale();
    EXPECT_NEAR(go->transform()->localScale().x, 2, 1e-4);
    adjust->adjustMode = AdjustMode_Size_All;
    adjust->SetBackgroundSize();  // no rect: nothing to size
    adjust->standard_width = 0;   // unset design side: that axis is left alone
    adjust->needUniformScale = false;
    // Starting from 3 tells a factor of 1 apart from a scale that was never written. The axis
    // without a design side ends at 1, the other at 1440 / 720 = 2, although the mode is still a
    // size mode.
    go->transform()->set_localScale({3, 3, 1});
    adjust->SetBackgroundScale();
    EXPECT_NEAR(go->transform()->localScale().x, 1, 1e-4);
    EXPECT_NEAR(go->transform()->localScale().y, 2, 1e-4);
}

}  // namespace
