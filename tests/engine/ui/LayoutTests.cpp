/*
 * Checks where rects end up on the design surface, which is 720 x 1280 with its origin at the
 * bottom left and y pointing up, so the centre is (360, 640). A typical test builds a canvas with
 * rects under it, sets layout fields, brings the layout up to date with Step or
 * Canvas::ForceUpdateCanvases, and compares the outcome with numbers worked out by hand. That
 * update matters, because rects are read only after the layout has run. The first half covers
 * anchors, canvas scaling, camera canvases and point conversion. The second half adds layout
 * groups and fitters to a shared box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// Tolerance for rounding in float arithmetic, in the units of the value compared. It is far
// smaller than the whole units in which the expected positions differ.
constexpr float kEps = 1e-3f;

// Compares the four parts separately, so one failure reports every part that is off, each labelled
// with the case it came from.
void ExpectRect(Rect actual, Rect expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
    EXPECT_NEAR(actual.width, expected.width, kEps) << what;
    EXPECT_NEAR(actual.height, expected.height, kEps) << what;
}

class LayoutTest : public ui_test::UiFixture {};

TEST_F(LayoutTest, AnchorsPivotAndSizePlaceTheRect) {
    Canvas* canvas = MakeCanvas("Canvas");
    // Parent 400 x 200 centred on the surface: design x 160..560, y 540..740.
    GameObject* parent = MakeRect("Parent", canvas->transform(), {0, 0}, {400, 200});
    // The size is the anchor span times the parent size plus sizeDelta. The pivot point lies at
    // the anchor plus anchoredPosition, and the rect extends around it. For "offset", x = 160 +
    // 200 + 30 - 50 = 340 and y = 540 + 100 - 20 - 25 = 595. For "stretch all with margins", the
    // width is 400 - 20 = 380 and x = 360 - 190 = 170.
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect expected;  // design units
    };
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {310, 615, 100, 50}},
        {"offset",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {30, -20},
         {100, 50},
         {340, 595, 100, 50}},
        {"top-left corner, pivot top-left",
         {0, 1},
         {0, 1},
         {0, 1},
         {0, 0},
         {100, 50},
         {160, 690, 100, 50}},
        {"bottom-right, pivot centre",
         {1, 0},
         {1, 0},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {510, 515, 100, 50}},
        {"stretch all with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {170, 560, 380, 160}},
        {"stretch width, top strip",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -10},
         {0, 30},
         {160, 700, 400, 30}},
        {"pivot offsets the rect",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {100, 50},
         {360, 640, 100, 50}},
    };
    for (const Case& c : cases) {
        // The children pile up under one parent, which is harmless because it has no layout group:
        // each child is placed from the parent's rect alone.
        GameObject* go = GameObject::Create(c.what, parent->transform(), true);
        RectTransform* rt = go->rectTransform();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        Canvas::ForceUpdateCanvases();
        ExpectRect(RectTransformUtility::GetScreenRect(rt), c.expected, c.what);
    }
}

TEST_F(LayoutTest, OverlayCanvasWorldSpaceIsTheDesignSurface) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* child = MakeRect("Child", canvas->transform(), {100, -50}, {10, 10});
    Step();
    Vector3 p = child->transform()->position();
    // In an overlay canvas a world unit equals a design unit, with the world origin at the
    // surface's bottom left. The child is therefore at (360 + 100, 640 - 50) = (460, 590), and its
    // corners are 5 away on each axis.
    EXPECT_NEAR(p.x, 460, kEps);
    EXPECT_NEAR(p.y, 590, kEps);
    auto corners = RectTransformUtility::GetWorldCorners(child->rectTransform());
    EXPECT_NEAR(corners[0].x, 455, kEps);  // bottom-left
    EXPECT_NEAR(corners[2].y, 595, kEps);  // top-right
}

TEST_F(LayoutTest, LocalPositionSetByHandIsKept) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* child = MakeRect("Child", canvas->transform(), {0, 0}, {10, 10});
    RectTransform* rt = child->rectTransform();
    rt->anchorMin = rt->anchorMax = {0, 0};  // anchored at the canvas's bottom-left
    Step();
    // Local positions are measured from the canvas centre. The anchor in the bottom-left corner is
    // therefore at x -360, although anchoredPosition is zero.
    EXPECT_NEAR(rt->localPosition().x, -360, kEps);
    rt->set_localPosition({10, 20, 0});
    Step();
    EXPECT_NEAR(rt->localPosition().x, 10, kEps);
    EXPECT_NEAR(rt->localPosition().y, 20, kEps);
    // The layout takes over the position set by hand and works anchoredPosition back from it: 10 +
    // 360 = 370 and 20 + 640 = 660. If it placed the rect from the old anchoredPosition, the move
    // would be lost on the next frame.
    EXPECT_NEAR(rt->anchoredPosition.x, 370, kEps);
    EXPECT_NEAR(rt->anchoredPosition.y, 660, kEps);
    // Anchored position changes drive the layout again afterwards.
    rt->anchoredPosition = {0, 0};
    Step();
    EXPECT_NEAR(rt->localPosition().x, -360, kEps);
}

TEST_F(LayoutTest, CanvasScalerSetsTheCanvasSize) {
    struct Case {
        const char* what;
        ScaleMode mode;
        Vector2 reference;
        float match, constant;
        float expectedScale;
    };
    // The width and height ratios are blended by the match value, geometrically and not as a plain
    // average. For "half way in log space" they are 720 / 720 = 1 and 1280 / 320 = 4, which gives
    // the square root of 4, so 2; a plain average would give 2.5. A match of 0 uses the width
    // alone and 1 the height alone.
    const Case cases[] = {
        {"reference 720 wide", ScaleMode::ScaleWithScreenSize, {720, 1280}, 0, 1, 1.f},
        {"reference 360 wide", ScaleMode::ScaleWithScreenSize, {360, 640}, 0, 1, 2.f},
        {"match height", ScaleMode::ScaleWithScreenSize, {720, 640}, 1, 1, 2.f},
        {"half way in log space", ScaleMode::ScaleWithScreenSize, {720, 320}, 0.5f, 1, 2.f},
        {"constant", ScaleMode::ConstantPixelSize, {720, 1280}, 0, 0.5f, 0.5f},
        {"bad reference falls back to 1", ScaleMode::ScaleWithScreenSize, {0, 0}, 0, 1, 1.f},
    };
    for (const Case& c : cases) {
        Canvas* canvas = MakeCanvas(c.what);
        auto* scaler = canvas->GetComponent<CanvasScaler>();
        scaler->uiScaleMode = c.mode;
        scaler->referenceResolution = c.reference;
        scaler->matchWidthOrHeight = c.match;
        scaler->scaleFactor = c.constant;
        EXPECT_NEAR(canvas->scaleFactor(), c.expectedScale, kEps) << c.what;
        // The canvas size shrinks as the scale grows: at scale 2 it is 360 units wide, at 0.5 it
        // is 1440.
        EXPECT_NEAR(canvas->canvasSize().x, 720 / c.expectedScale, kEps) << c.what;
        // A 100-unit child covers 100 * scale design units around the centre.
        GameObject* child = MakeRect("Child", canvas->transform(), {0, 0}, {100, 100});
        Canvas::ForceUpdateCanvases();
        // At scale 2 the child covers 200 design units, so its corner is at (360 - 100, 640 - 100)
        // = (260, 540).
        float s = 100 * c.expectedScale;
        ExpectRect(RectTransformUtility::GetScreenRect(child->rectTransform()),
                   {360 - s / 2, 640 - s / 2, s, s}, c.what);
        Object::DestroyImmediate(canvas->gameObject());
    }
}

TEST_F(LayoutTest, CameraCanvasSitsInFrontOfItsCamera) {
    auto* camGo = GameObject::Create("Camera");
    camGo->transform()->set_position({3, 2, -10});
    auto* cam = camGo->AddComponent<Camera>();
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 5;
    GameObject* child = MakeRect("Child", canvas->transform(), {100, 0}, {10, 10});
    Step();
    EXPECT_TRUE(canvas->drawsInWorld());
    Vector3 p = child->transform()->position();
    // 100 design units are one world unit with the default camera.
    EXPECT_NEAR(p.x, 4, kEps);
    EXPECT_NEAR(p.y, 2, kEps);
    // The plane sits planeDistance ahead of the camera along z: -10 + 5 = -5.
    EXPECT_NEAR(canvas->transform()->position().z, -5, kEps);
    // The screen mapping is the same as an overlay's.
    ExpectRect(RectTransformUtility::GetScreenRect(child->rectTransform()), {455, 635, 10, 10},
               "camera canvas child");
    // Projecting the child's world position through the camera must lead back to its centre on the
    // surface, 360 + 100 = 460. The tolerance is wider than elsewhere in this test.
    Vector2 screen = RectTransformUtility::WorldToScreenPoint(cam, p);
    EXPECT_NEAR(screen.x, 460, 1e-2);
    EXPECT_NEAR(screen.y, 640, 1e-2);
}

TEST_F(LayoutTest, ScreenPointToLocalPointFollowsRotationAndScale) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* go = MakeRect("Rotated", canvas->transform(), {100, 0}, {200, 100});
    go->transform()->set_localEulerAngles({0, 0, 90});
    go->transform()->set_localScale({2, 2, 1});
    Canvas::ForceUpdateCanvases();
    struct Case {
        Vector2 screen, local;
        bool inside;
    };
    // Local +x points up on the screen, local +y points left; 2 design units per unit.
    const Case cases[] = {
        {{460, 640}, {0, 0}, true},
        {{460, 680}, {20, 0}, true},
        {{420, 640}, {0, 20}, true},
        {{460, 850}, {105, 0}, false},
    };
    for (const Case& c : cases) {
        Vector2 local;
        // An assert, so that the test doesn't go on to compare a local point that was never filled
        // in.
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
            go->rectTransform(), c.screen, nullptr, &local));
        EXPECT_NEAR(local.x, c.local.x, kEps);
        EXPECT_NEAR(local.y, c.local.y, kEps);
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(go->rectTransform(), c.screen),
                  c.inside);
    }
    // Not under a canvas and no camera: no answer.
    GameObject* loose = GameObject::Create("Loose", nullptr, true);
    Vector2 local;
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(loose->rectTransform(),
                                                                          {0, 0}, nullptr, &local));
}

// Gives each test a fresh box to put a layout group on. Tests add the group and children, then
// read positions through ScreenRect, which updates the layout first, so a field can be changed and
// the result read straight away.
class LayoutGroupTest : public LayoutTest {
  protected:
    void SetUp() override {
        LayoutTest::SetUp();
        canvas = MakeCanvas("Canvas");
        // A 400 x 300 box with its top-left corner at design (160, 790).
        box = MakeRect("Box", canvas->transform(), {0, 0}, {400, 300});
    }
    // The position passed here is only a starting value, since the group on the box places the
    // child. The size counts only where the group doesn't control it.
    RectTransform* AddChild(const std::string& name, Vector2 size) {
        return MakeRect(name, box->transform(), {0, 0}, size)->rectTransform();
    }
    Rect ScreenRect(RectTransform* rt) {
        Canvas::ForceUpdateCanvases();
        return RectTransformUtility::GetScreenRect(rt);
    }
    Canvas* canvas = nullptr;
    GameObject* box = nullptr;
};

TEST_F(LayoutGroupTest, HorizontalRowPlacesChildrenLeftToRight) {
    auto* row = box->AddComponent<HorizontalLayoutGroup>();
    // The padding is left, right, top, bottom. A starts at 160 + 20 = 180 with its top at 790 - 10
    // = 780, hence y 730. B follows at 180 + 100 + 10 = 290, and C at 290 + 60 + 10 = 360.
    row->padding = {20, 0, 10, 0};
    row->spacing = 10;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    auto* a = AddChild("A", {100, 50});
    auto* b = AddChild("B", {60, 80});
    auto* hidden = AddChild("Hidden", {500, 500});
    hidden->gameObject()->SetActive(false);
    auto* c = AddChild("C", {40, 40});
    ExpectRect(ScreenRect(a), {180, 730, 100, 50}, "A");
    ExpectRect(ScreenRect(b), {290, 700, 60, 80}, "B");
    ExpectRect(ScreenRect(c), {360, 740, 40, 40}, "C skips the inactive child");
    EXPECT_NEAR(row->preferredSize(0), 20 + 100 + 10 + 60 + 10 + 40, kEps);

    // For A, x = 180 + (380 - 220) / 2 = 260. The padding leaves a height of 290, from 490 to 780,
    // whose middle is 635, so y = 635 - 25 = 610.
    row->childAlignment = TextAnchor::MiddleCenter;
    // 220 wide block centred in the 380 left by the padding; height centred likewise.
    ExpectRect(ScreenRect(a), {260, 610, 100, 50}, "A centred");
    // Only the order is checked here: C, the last child, must now lie left of A.
    row->reverseArrangement = true;
    Rect ra = ScreenRect(a), rc = ScreenRect(c);
    EXPECT_LT(rc.x, ra.x);
}

TEST_F(LayoutGroupTest, ControlledChildrenShareTheWidth) {
    auto* row = box->AddComponent<HorizontalLayoutGroup>();
    row->childControlWidth = true;
    row->childControlHeight = true;
    row->childForceExpandWidth = true;
    row->childForceExpandHeight = true;
    row->spacing = 20;
    // The group controls both axes, so the 10 x 10 sizes have no effect. Each child gets (400 -
    // 20) / 2 = 190 in width and the full height of 300.
    auto* a = AddChild("A", {10, 10});
    auto* b = AddChild("B", {10, 10});
    ExpectRect(ScreenRect(a), {160, 490, 190, 300}, "A");
    ExpectRect(ScreenRect(b), {370, 490, 190, 300}, "B");

    // Without forced expansion a preferred width is honoured and the flexible child takes
    // the rest.
    row->childForceExpandWidth = false;
    auto* le = a->gameObject()->AddComponent<LayoutElement>();
    le->preferredWidth = 100;
    // A keeps its preferred 100 and B takes what is left, 400 - 100 - 20 = 280, starting at 160 +
    // 100 + 20 = 280.
    b->gameObject()->AddComponent<LayoutElement>()->flexibleWidth = 1;
    ExpectRect(ScreenRect(a), {160, 490, 100, 300}, "A preferred");
    ExpectRect(ScreenRect(b), {280, 490, 280, 300}, "B takes the rest");
    // An ignored child gives up its space and also the spacing beside it, so B starts at the box's
    // edge and gets all 400.
    le->ignoreLayout = true;
    ExpectRect(ScreenRect(b), {160, 490, 400, 300}, "B alone");
}

TEST_F(LayoutGroupTest, VerticalColumnWithFitterGrowsToItsContent) {
    auto* col = box->AddComponent<VerticalLayoutGroup>();
    col->padding = {0, 0, 5, 5};
    col->spacing = 10;
    col->childForceExpandHeight = false;
    col->childForceExpandWidth = false;
    auto* fitter = box->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto* a = AddChild("A", {100, 40});
    auto* b = AddChild("B", {100, 60});
    Canvas::ForceUpdateCanvases();
    // The fitter replaces the box's original height of 300 with the column's preferred height,
    // here 120.
    EXPECT_NEAR(box->rectTransform()->rect().height, 5 + 40 + 10 + 60 + 5, kEps);
    // The box's edges are read after it has been resized, and the children are compared with those
    // edges and not with fixed numbers. With y pointing up, yMax is the top edge, so the first
    // child is 5 below it.
    Rect boxRect = ScreenRect(box->rectTransform());
    Rect ra = ScreenRect(a), rb = ScreenRect(b);
    EXPECT_NEAR(ra.yMax(), boxRect.yMax() - 5, kEps);
    EXPECT_NEAR(rb.yMax(), ra.yMin() - 10, kEps);
    EXPECT_NEAR(ra.x, boxRect.x, kEps);
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheStartCorner) {
    auto* grid = box->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    std::vector<RectTransform*> cells;
    // The children start at 1 x 1 to show that the grid imposes cellSize. Seven cells in three
    // columns need three rows, the last holding one cell. Columns are 100 + 10 = 110 apart and
    // rows 50 + 5 = 55, so cell 3 lies at y 740 - 55 = 685.
    for (int i = 0; i < 7; ++i) cells.push_back(AddChild("Cell" + std::to_string(i), {1, 1}));
    int columns = 0, rows = 0;
    grid->CellCounts(&columns, &rows);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 3);
    struct Case {
        int index;
        Rect expected;
    };
    for (const Case& c : {Case{0, {160, 740, 100, 50}}, Case{2, {380, 740, 100, 50}},
                          Case{3, {160, 685, 100, 50}}, Case{6, {160, 630, 100, 50}}})
        ExpectRect(ScreenRect(cells[c.index]), c.expected, "cell " + std::to_string(c.index));

    grid->startCorner = GridLayoutGroup::Corner::UpperRight;
    // The columns are mirrored within the block they occupy, which is 320 wide and stays at the
    // left of the box. Cell 0 therefore moves to 160 + 220 = 380 and not to the box's right edge.
    ExpectRect(ScreenRect(cells[0]), {380, 740, 100, 50}, "mirrored cell 0");
    grid->startCorner = GridLayoutGroup::Corner::UpperLeft;
    // With the vertical axis, the second cell goes below the first instead of beside it, even
    // though the column count is still fixed.
    grid->startAxis = GridLayoutGroup::Axis::Vertical;
    ExpectRect(ScreenRect(cells[1]), {160, 685, 100, 50}, "column-first cell 1");
    grid->constraint = GridLayoutGroup::Constraint::Flexible;
    grid->startAxis = GridLayoutGroup::Axis::Horizontal;
    grid->CellCounts(&columns, &rows);
    EXPECT_EQ(columns, 3);      // (400 + 10) / 110
    grid->constraintCount = 0;  // nonsense counts are treated as 1
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->CellCounts(&columns, &rows);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(columns, 7);
}

TEST_F(LayoutGroupTest, TextPreferredSizeDrivesAFitter) {
    GameObject* label = MakeRect("Label", canvas->transform(), {0, 0}, {10, 10});
    auto* text = label->AddComponent<Text>();
    text->fontSize = 30;
    // Overflow keeps the text on one line, so the preferred width is that of the whole string and
    // not limited by the 10-unit rect.
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto* fitter = label->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    text->set_text("短");
    Canvas::ForceUpdateCanvases();
    float shortWidth = label->rectTransform()->rect().width;
    text->set_text("一个很长很长的中文标签");
    Canvas::ForceUpdateCanvases();
    float longWidth = label->rectTransform()->rect().width;
    EXPECT_GT(shortWidth, 0);
    // The second string has eleven characters against one, so a factor of five leaves room for
    // differences in character width while still ruling out a width that wasn't updated.
    EXPECT_GT(longWidth, shortWidth * 5);
    EXPECT_GT(label->rectTransform()->rect().height, 20);
    text->set_text("");
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(label->rectTransform()->rect().width, 0);
}

}  // namespace
