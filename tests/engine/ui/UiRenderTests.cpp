/*
 * Checks UI output by reading back pixels: each rendering test builds a small scene, advances a
 * frame through Render, then samples the captured frame with At or counts matching pixels with
 * Count. Coordinates are design units on a 720 x 1280 surface with y pointing up, so an object
 * anchored at {0, 0} is centred on pixel (360, 640), and the expected positions follow from that.
 * The display is shared by the whole suite, while the scene and the capture belong to one test. A
 * scene change becomes visible to At and Count only after another Render. Some tests also ask the
 * pointer raycast or the text metrics, which need no capture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// Draws a debug-GUI label and button every frame and counts the button's clicks.
class DebugPanel : public Component {
  public:
    // GUI::color is shared by the calls that follow it, so it goes back to white after the label;
    // otherwise the button would be tinted green too. The tests look for that green to find the
    // label.
    void OnGUI() override {
        GUIStyle style;
        style.alignment = TextAnchor::MiddleCenter;
        style.fontSize = 40;
        style.bold = true;
        GUI::color = Color::green();
        GUI::Label({0, 0, 360, 100}, "调试 Label", style);
        GUI::color = Color::white();
        // Button reports a click through its return value, so it has to be called in each frame
        // for a press and its release to be noticed. One full click adds one to the counter.
        if (GUI::Button({0, 200, 200, 100}, "开关")) ++clicks;
    }
    int clicks = 0;
};

class UiRenderTest : public ui_test::UiFixture {
  protected:
    // The display is opened once before the first test and closed after the last, so tests must
    // not shut it down themselves.
    static void SetUpTestSuite() { Display::Init(true); }
    static void TearDownTestSuite() { Display::Shutdown(); }

    void SetUp() override {
        // The base fixture is set up first. A failed assertion in SetUp keeps the test body from
        // running, so no test draws without a display.
        UiFixture::SetUp();
        ASSERT_TRUE(Display::isInitialized());
    }

    // Renders one frame and keeps it.
    void Render() {
        // The step has to come before the capture, or the frame would show the scene as it was
        // before the test's latest changes.
        Step();
        frame = Display::CaptureFrame();
        ASSERT_NE(frame, nullptr);
    }
    // Reads the last capture, so Render must have run first.
    Color At(int x, int y) const { return frame->GetPixel(x, y); }
    // Pixels in a design rect matching a test.
    int Count(Rect r, const std::function<bool(Color)>& test) const {
        // The lower edges are included and the upper ones are not, after cutting to whole pixels.
        // {160, 590, 200, 100} covers x 160..359 and y 590..689, which is 20000 pixels, and a
        // neighbour starting at x 360 shares none of them. A rect without width or height gives 0.
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                if (test(At(x, y))) ++n;
        return n;
    }
    // Sums the channels and ignores alpha, so faint noise still counts as black: 0.03 in each
    // channel makes 0.09 and is black, 0.04 makes 0.12 and is not.
    static bool NotBlack(Color c) { return c.r + c.g + c.b > 0.1f; }
    // Compares channel by channel and leaves alpha out. The default tolerance is a little over 7
    // steps of 255, so a half tone stored as 127 or 128 still matches 0.5.
    static bool Near(Color a, Color b, float tol = 0.03f) {
        return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol &&
               std::fabs(a.b - b.b) <= tol;
    }

    // Replaced by each Render; tests that need an earlier value copy the colour or count before
    // rendering again.
    TexturePtr frame;
};

TEST_F(UiRenderTest, TextRendersInsideItsRect) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* go = MakeRect("Label", canvas->transform(), {0, 0}, {400, 100});
    auto* text = go->AddComponent<Text>();
    text->set_text("中文 Text");
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    Render();
    // The 400 x 100 label is centred on (360, 640), so it spans x 160..560 and y 590..690.
    Rect inside{160, 590, 400, 100};
    EXPECT_GT(Count(inside, NotBlack), 100);
    // Nothing spills outside the rect (a band all around it).
    EXPECT_EQ(Count({100, 480, 520, 100}, NotBlack), 0);
    // The two bands cover y 480..580 and 700..800, which leaves a margin of 10 to the label's
    // lower and upper edges.
    EXPECT_EQ(Count({100, 700, 520, 100}, NotBlack), 0);

    text->set_text("");
    Render();
    EXPECT_EQ(Count(inside, NotBlack), 0);
}

TEST_F(UiRenderTest, TextColourAndMarkup) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* go = MakeRect("Label", canvas->transform(), {0, 0}, {400, 100});
    auto* text = go->AddComponent<Text>();
    text->fontSize = 60;
    // Two glyphs of each colour on one centred line put the change from red to blue at about x
    // 360, which is where the counted halves meet.
    text->set_text("<color=#FF0000>红红</color><color=#0000FF>蓝蓝</color>");
    text->alignment = TextAnchor::MiddleCenter;
    Render();
    auto reddish = [](Color c) { return c.r > 0.5f && c.b < 0.2f; };
    auto bluish = [](Color c) { return c.b > 0.5f && c.r < 0.2f; };
    EXPECT_GT(Count({160, 590, 200, 100}, reddish), 50);
    EXPECT_EQ(Count({160, 590, 200, 100}, bluish), 0);
    EXPECT_GT(Count({360, 590, 200, 100}, bluish), 50);
    // With markup off the tags show as written, in the text's own colour.
    text->supportRichText = false;
    text->set_color(Color::green());
    // The written-out tags make the line much longer, so the smaller size keeps more of it within
    // the 400 wide rect.
    text->fontSize = 20;
    Render();
    EXPECT_EQ(Count({160, 590, 400, 100}, reddish), 0);
    EXPECT_GT(Count({160, 590, 400, 100}, [](Color c) { return c.g > 0.5f; }), 50);
}

TEST_F(UiRenderTest, CanvasGroupAlphaFadesItsSubtree) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("Panel", canvas->transform(), {0, 0}, {300, 300});
    auto* group = panel->AddComponent<CanvasGroup>();
    MakeImage("Image", panel->transform(), {0, 0}, {200, 200}, Color::white());
    // The text sits at y 730..790, well away from the centre pixel, which therefore shows the
    // image alone.
    auto* text = MakeRect("Text", panel->transform(), {0, 120}, {300, 60})->AddComponent<Text>();
    text->set_text("标题");
    struct Case {
        float alpha;
        float expectedGrey;
    };
    // White at a given alpha over black gives a grey equal to that alpha, so the expected value is
    // the alpha itself.
    for (const Case& c : {Case{1, 1}, Case{0.5f, 0.5f}, Case{0, 0}}) {
        group->set_alpha(c.alpha);
        Render();
        EXPECT_TRUE(Near(At(360, 640), {c.expectedGrey, c.expectedGrey, c.expectedGrey}))
            << c.alpha;
    }
    // At alpha 0 nothing of the subtree is drawn at all.
    EXPECT_EQ(Count({210, 490, 300, 300}, NotBlack), 0);
    // The group's alpha multiplies with the colour's.
    group->set_alpha(0.5f);
    // Child 0 is the image because it was added before the text. Half of a half leaves 0.25 of
    // white.
    panel->transform()->GetChild(0)->GetComponent<Image>()->set_alpha(0.5f);
    Render();
    EXPECT_TRUE(Near(At(360, 640), {0.25f, 0.25f, 0.25f}));
}

TEST_F(UiRenderTest, SortOrderAndSiblingOrderDecideWhatIsOnTop) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 1);
    MakeImage("Blue", low->transform(), {0, 0}, {200, 200}, Color::blue());
    MakeImage("Red", high->transform(), {0, 0}, {200, 200}, Color::red());
    Render();
    EXPECT_TRUE(Near(At(360, 640), Color::red()));
    // Raises the canvas from 0 to 2, past the other one's 1, without creating anything anew, so
    // the order has to be read again for the next frame.
    low->sortingOrder = 2;
    Render();
    EXPECT_TRUE(Near(At(360, 640), Color::blue()));

    // Within a canvas later siblings draw over earlier ones; a nested canvas with its own
    // order rises above its parent's later siblings.
    Image* green = MakeImage("Green", low->transform(), {0, 0}, {100, 100}, Color::green());
    Render();
    EXPECT_TRUE(Near(At(360, 640), Color::green()));
    GameObject* nested = MakeRect("Nested", low->transform(), {0, 0}, {100, 100});
    // As first sibling the nested canvas lies beneath Blue and Green, so its white stays covered
    // until it sorts on its own. That makes the later change the work of the override and not of
    // sibling order.
    nested->transform()->SetAsFirstSibling();
    auto* nestedCanvas = nested->AddComponent<Canvas>();
    MakeImage("White", nested->transform(), {0, 0}, {50, 50}, Color::white());
    Render();
    EXPECT_TRUE(Near(At(360, 640), Color::green()));
    nestedCanvas->overrideSorting = true;
    // 5 is above both root canvases, which are at 2 and 1 by now.
    nestedCanvas->sortingOrder = 5;
    Render();
    EXPECT_TRUE(Near(At(360, 640), Color::white()));
    // White is 50 wide and ends at x 385, while Green reaches x 410, so x 400 still shows Green.
    EXPECT_TRUE(Near(At(360 + 40, 640), Color::green()));
    (void)green;
}

TEST_F(UiRenderTest, MasksClipChildren) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* view = MakeRect("View", canvas->transform(), {0, 0}, {100, 100});
    view->AddComponent<RectMask2D>();
    // The child spans x 160..560 but its parent only 310..410. The sample at x 460 is thus inside
    // the child and outside the mask, and black there can only come from clipping.
    MakeImage("Child", view->transform(), {0, 0}, {400, 400}, Color::red());
    Render();
    EXPECT_TRUE(Near(At(360, 640), Color::red()));
    EXPECT_TRUE(Near(At(360 + 100, 640), Color::black()));

    // A Mask with a hidden graphic clips too, and its graphic is not drawn.
    Object::DestroyImmediate(view->GetComponent<RectMask2D>());
    // The rect mask is already gone here, so the clipping checked next is the work of Mask alone,
    // with this image as its graphic.
    auto* maskImage = view->AddComponent<Image>();
    maskImage->set_color(Color::blue());
    view->AddComponent<Mask>()->showMaskGraphic = false;
    // Half-transparent red reveals what lies beneath it: a drawn blue mask graphic would give
    // about (0.5, 0, 0.5), while (0.5, 0, 0) means that only black is there.
    view->transform()->GetChild(0)->GetComponent<Image>()->set_color({1, 0, 0, 0.5f});
    Render();
    EXPECT_TRUE(Near(At(360, 640), {0.5f, 0, 0}));
    EXPECT_TRUE(Near(At(360 + 100, 640), Color::black()));
}

TEST_F(UiRenderTest, SpotlightDarkensAroundItsHoles) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Scene", canvas->transform(), {0, 0}, {720, 1280}, Color::white());
    auto* spot =
        MakeRect("Dark", canvas->transform(), {0, 0}, {720, 1280})->AddComponent<SpotlightMask>();
    spot->set_color({0, 0, 0, 1});
    // The second argument holds half sizes: the hole is centred on (360, 840) and spans x
    // 300..420, so x 410 is lit and x 440 is dark.
    spot->AddRectHole({0, 200}, {60, 40});
    spot->AddCircleHole({0, -200}, 50);
    Render();
    EXPECT_TRUE(Near(At(360, 840), Color::white(), 0.05f));  // inside the box
    EXPECT_TRUE(Near(At(360 + 50, 840), Color::white(), 0.05f));
    EXPECT_TRUE(Near(At(360 + 80, 840), Color::black(), 0.05f));
    EXPECT_TRUE(Near(At(360, 440), Color::white(), 0.05f));  // inside the circle
    // This point is 40 off the centre on both axes, about 56.6 away, so it is outside the radius
    // of 50 though inside the square around the circle. A hole drawn as a square would fail here.
    EXPECT_TRUE(Near(At(360 + 40, 440 + 40), Color::black(), 0.05f));
    EXPECT_TRUE(Near(At(100, 100), Color::black(), 0.05f));
    // Half darkness everywhere but the holes.
    spot->set_alpha(0.5f);
    Render();
    // Black at half alpha over the white scene leaves 0.5, and the hole below keeps full white
    // because no darkness is drawn there.
    EXPECT_TRUE(Near(At(100, 100), {0.5f, 0.5f, 0.5f}, 0.05f));
    EXPECT_TRUE(Near(At(360, 840), Color::white(), 0.05f));
}

TEST_F(UiRenderTest, FilledImageShowsItsFillAmount) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* bar = MakeImage("Bar", canvas->transform(), {0, 0}, {400, 40}, Color::yellow());
    bar->sprite = Sprites::Get("common/white");
    ASSERT_NE(bar->sprite, nullptr);
    bar->type = Image::Type::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    // The bar spans x 160..560, and a quarter of 400 is 100, so the fill ends at x 260: x 170 is
    // lit and x 300 is not.
    bar->set_fillAmount(0.25f);
    Render();
    EXPECT_TRUE(Near(At(170, 640), Color::yellow(), 0.05f));
    EXPECT_TRUE(Near(At(300, 640), Color::black()));
    bar->set_fillAmount(3);  // clamped to full
    EXPECT_EQ(bar->fillAmount(), 1.f);
    Render();
    // x 550 is 10 short of the right end, so it is lit only when the bar is almost or completely
    // full.
    EXPECT_TRUE(Near(At(550, 640), Color::yellow(), 0.05f));
}

TEST_F(UiRenderTest, GreyMaterialDrawsInGrey) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* image = MakeImage("Red", canvas->transform(), {0, 0}, {100, 100}, Color::white());
    image->sprite = Sprites::Get("pieces/piece_1");
    ASSERT_NE(image->sprite, nullptr);
    Render();
    Color normal = At(360, 640);
    // Makes sure the sampled pixel has a clear colour of its own first; on a pixel that is grey
    // anyway the comparison after the material change would prove nothing.
    EXPECT_GT(normal.r, normal.b + 0.2f);
    image->material = Material::Grey();
    Render();
    Color grey = At(360, 640);
    EXPECT_NEAR(grey.r, grey.g, 0.03f);
    EXPECT_NEAR(grey.g, grey.b, 0.03f);
}

TEST_F(UiRenderTest, OverlayDrawsAboveACameraCanvas) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->backgroundColor = Color::black();
    // The camera canvas gets order 100 against the overlay's 0, so the overlay can win only by its
    // render mode, not by its sorting order.
    Canvas* world = MakeCanvas("World", 100);
    world->renderMode = RenderMode::ScreenSpaceCamera;
    world->worldCamera = cam;
    MakeImage("WorldImage", world->transform(), {0, 0}, {200, 200}, Color::red());
    Render();
    EXPECT_TRUE(Near(At(360, 640), Color::red()));
    Canvas* overlay = MakeCanvas("Overlay", 0);
    // This image covers x 360..460 and the red one 260..460: at x 400 both are present, at x 300
    // only the red one.
    MakeImage("OverlayImage", overlay->transform(), {50, 0}, {100, 100}, Color::blue());
    Render();
    EXPECT_TRUE(Near(At(400, 640), Color::blue()));
    EXPECT_TRUE(Near(At(300, 640), Color::red()));
    // The pointer sees the same order.
    auto hits = EventSystem::RaycastAll({400, 640});
    // Stops the test before hits[0] is read from an empty list. The topmost hit comes first.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "OverlayImage");
    // Without a working camera the canvas is an overlay again, here the higher one.
    cam->set_enabled(false);
    Render();
    EXPECT_TRUE(Near(At(400, 640), Color::red()));
    EXPECT_EQ(EventSystem::RaycastAll({400, 640})[0].gameObject->name(), "WorldImage");
}

TEST_F(UiRenderTest, DebugGuiDrawsOnTopAndClicks) {
    auto* panel = GameObject::Create("Dev")->AddComponent<DebugPanel>();
    Canvas* canvas = MakeCanvas("Canvas");
    // Fills the whole surface, so green pixels in the label's area mean the debug GUI was drawn
    // over the canvas.
    MakeImage("Under", canvas->transform(), {0, 0}, {720, 1280}, Color::blue());
    Render();
    // The label's rect is the top-left 360 x 100 of the surface (design y 1180..1280).
    auto greenish = [](Color c) { return c.g > 0.5f && c.r < 0.3f; };
    EXPECT_GT(Count({0, 1180, 360, 100}, greenish), 50);
    EXPECT_EQ(Count({360, 1180, 360, 100}, greenish), 0);
    // Button rect (0, 200, 200, 100) top-left = design (0, 980)..(200, 1080).
    Input::InjectPointerDown({100, 1030});
    // Press and release each get a frame of their own, so that OnGUI runs once with the pointer
    // down and once after it is let go.
    Step();
    Input::InjectPointerUp({100, 1030});
    Step();
    EXPECT_EQ(panel->clicks, 1);
    // Pressed inside, released outside: no click.
    Input::InjectPointerDown({100, 1030});
    Step();
    // x 400 is beyond the button's right edge at 200.
    Input::InjectPointerUp({400, 1030});
    Step();
    EXPECT_EQ(panel->clicks, 1);
    // GUI rects measure y down from the top, design rects up from the bottom: 1280 - 200 - 100 =
    // 980. x and the size stay the same.
    EXPECT_EQ(GUI::ToDesignRect({0, 200, 200, 100}), (Rect{0, 980, 200, 100}));
}

TEST_F(UiRenderTest, NewArtOnScreenIsDrawnAndHiddenArtIsNot) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto art = [](const char* name) {
        SpritePtr s = Sprites::Get(name);
        EXPECT_NE(s, nullptr) << name;
        // The texture must still be undrawn at this point, so that a later true can be put down to
        // this test's Render. A null sprite fails the check above and passes this one.
        EXPECT_FALSE(s && s->texture->drawn()) << name << " drawn before it is shown";
        return s;
    };
    Image* coin = MakeImage("Coin", canvas->transform(), {-200, 0}, {64, 64});
    coin->sprite = art("start/icon_coin");
    Image* heart = MakeImage("Heart", canvas->transform(), {0, 0}, {64, 64});
    heart->sprite = art("start/icon_heart");
    // Active but with alpha 0, which tests a different reason for skipping the drawing than the
    // inactive image below.
    Image* faded = MakeImage("Faded", canvas->transform(), {200, 0}, {64, 64}, {1, 1, 1, 0});
    faded->sprite = art("start/icon_star");
    Image* off = MakeImage("Off", canvas->transform(), {0, 200}, {64, 64});
    off->sprite = art("start/plus");
    off->gameObject()->SetActive(false);
    Render();
    EXPECT_TRUE(coin->sprite->texture->drawn());
    EXPECT_TRUE(heart->sprite->texture->drawn());
    EXPECT_FALSE(faded->sprite->texture->drawn()) << "a clear image costs no rasterising";
    EXPECT_FALSE(off->sprite->texture->drawn()) << "an inactive image costs no rasterising";
    EXPECT_GT(Count({328, 608, 64, 64}, NotBlack), 0) << "the heart is on screen";
}

}  // namespace

namespace {

TEST_F(UiRenderTest, RawImageDrawsItsTextureAndUvRect) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto tex = Texture::FromPixels(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    ASSERT_NE(tex, nullptr);
    // Point filtering keeps the two texels as solid halves. Stretched over x 260..460 each is 100
    // wide, so the samples at 280 and 440 fall well inside one each, with no blend between them.
    tex->pointFilter = true;
    GameObject* go = MakeRect("Raw", canvas->transform(), {0, 0}, {200, 100});
    auto* raw = go->AddComponent<RawImage>();
    raw->texture = tex;
    Render();
    EXPECT_TRUE(Near(At(280, 640), Color::red()));
    EXPECT_TRUE(Near(At(440, 640), Color::blue()));
    raw->uvRect = {0.5f, 0, 0.5f, 1};  // the right texel only
    Render();
    EXPECT_TRUE(Near(At(280, 640), Color::blue()));
    raw->SetNativeSize();
    // The native size counts only the part chosen by uvRect: 2 * 0.5 = 1 wide and 1 * 1 = 1 high.
    EXPECT_EQ(go->rectTransform()->rect().size(), (Vector2{1, 1}));
}

TEST_F(UiRenderTest, SlicedImageKeepsItsBorder) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto tex = Texture::Create(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) tex->SetPixel(x, y, Color::white());
    tex->Apply();
    auto sprite = Sprite::Create(tex, {}, {0.5f, 0.5f}, 100, {10, 10, 10, 10});
    // 200 x 200 at the centre: design x 260..460.
    Image* image = MakeImage("Frame", canvas->transform(), {0, 0}, {200, 200});
    image->sprite = sprite;
    image->type = Image::Type::Sliced;
    // With the centre left out only the border is drawn, so its thickness can be read from where
    // the pixels turn black.
    image->fillCenter = false;
    struct Case {
        float multiplier;
        int x;
        bool lit;
    };
    // The border of 10 is divided by the multiplier. At 1 it covers x 260..270, so 265 is lit and
    // 275 is not; at 0.5 it is 20 thick and reaches 280, so 275 is lit and 285 is not.
    for (const Case& c : {Case{1, 265, true}, Case{1, 275, false}, Case{1, 360, false},
                          Case{0.5f, 275, true}, Case{0.5f, 285, false}}) {
        image->pixelsPerUnitMultiplier = c.multiplier;
        Render();
        EXPECT_EQ(NotBlack(At(c.x, 640)), c.lit) << c.multiplier << " at " << c.x;
    }
    image->fillCenter = true;
    Render();
    EXPECT_TRUE(NotBlack(At(360, 640)));
    EXPECT_NEAR(image->preferredWidth(), 40, 1e-3);  // both borders at multiplier 0.5
    image->pixelsPerUnitMultiplier = 1;
    // The two borders of 10 add up to 20 and are divided by 1 here, against 20 / 0.5 = 40 before.
    EXPECT_NEAR(image->preferredWidth(), 20, 1e-3);
}

TEST_F(UiRenderTest, TextAlignmentPlacesTheText) {
    Canvas* canvas = MakeCanvas("Canvas");
    // 400 x 200 at the centre: design x 160..560, y 540..740.
    auto* text = MakeRect("Label", canvas->transform(), {0, 0}, {400, 200})->AddComponent<Text>();
    text->set_text("字");
    text->fontSize = 40;
    // Opposite quarters of the label that touch only at its centre. A single glyph of size 40 fits
    // inside one of them, so each alignment lights one quarter and leaves the other black.
    Rect upperLeft{160, 640, 200, 100}, lowerRight{360, 540, 200, 100};
    struct Case {
        TextAnchor anchor;
        bool inUpperLeft, inLowerRight;
    };
    for (const Case& c :
         {Case{TextAnchor::UpperLeft, true, false}, Case{TextAnchor::LowerRight, false, true}}) {
        text->alignment = c.anchor;
        Render();
        // Compares presence with the expected flag, so each case also proves that the opposite
        // quarter is empty.
        EXPECT_EQ(Count(upperLeft, NotBlack) > 0, c.inUpperLeft);
        EXPECT_EQ(Count(lowerRight, NotBlack) > 0, c.inLowerRight);
    }
}

TEST_F(UiRenderTest, BestFitShrinksLongTextAndLineSpacingGrowsIt) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* text = MakeRect("Label", canvas->transform(), {0, 0}, {200, 50})->AddComponent<Text>();
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 10;
    text->resizeTextMaxSize = 40;
    text->set_text("短");
    // Text with room to spare takes the maximum size. No frame is rendered in this test; the
    // fitted size is asked for straight after the text changes.
    EXPECT_EQ(text->fontSizeUsed(), 40);
    // Twenty full-width glyphs at size 40 need about 800 units, or four lines in a 200 wide rect,
    // far more than its height of 50. The size has to drop, but not below the minimum of 10.
    text->set_text("这是一段很长的文字，要缩小字号才能放进去");
    int used = text->fontSizeUsed();
    EXPECT_LT(used, 40);
    EXPECT_GE(used, 10);
    // Measures the text wrapped at the rect's width of 200; the half unit above 50 allows for
    // rounding.
    EXPECT_LE(Graphics::MeasureText(text->text(), text->style(), 200).height, 50.5f);
    // Fitting is turned off so that the fixed size of 20 applies and only the line spacing differs
    // between the two heights.
    text->resizeTextForBestFit = false;
    text->fontSize = 20;
    text->set_text("一\n二");
    float single = text->preferredHeight();
    text->lineSpacing = 2;
    // If doubling the spacing added just one more line height, two lines would grow to three, a
    // factor of 1.5, which the bound of 1.4 still accepts.
    EXPECT_GT(text->preferredHeight(), single * 1.4f);
}

}  // namespace

namespace {

// A world-space canvas of `size` canvas units at `position`, one design unit per canvas unit
// (the default camera shows 100 design units per world unit).
Canvas* MakeWorldCanvas(Vector3 position, Vector2 size, int order) {
    auto* go = GameObject::Create("WorldCanvas", nullptr, true);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->sortingOrder = order;
    // The raycaster lets the pointer queries find this canvas's images.
    go->AddComponent<GraphicRaycaster>();
    go->rectTransform()->sizeDelta = size;
    go->transform()->set_position(position);
    // At 0.01 a canvas 200 units wide is 2 world units wide, which is 200 design units on screen.
    // Image sizes can therefore be compared directly with pixel positions.
    go->transform()->set_localScale({0.01f, 0.01f, 1});
    return canvas;
}

SpritePtr SolidSprite(Color c) {
    auto tex = Texture::Create(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, c);
    tex->Apply();
    // The pixels per unit equal the texture's side, 8 / 8 = 1; changing one without the other
    // changes the sprite's size on screen.
    return Sprite::Create(tex, {}, {0.5f, 0.5f}, 8.f);  // one world unit
}

}  // namespace

TEST_F(UiRenderTest, WorldCanvasDrawsWhereItsObjectIsAmongTheSprites) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->backgroundColor = Color::black();
    cam->transform()->set_position({0, 0, -10});
    // World (2, -3) is design (560, 340).
    Canvas* canvas = MakeWorldCanvas({2, -3, 0}, {200, 100}, /*order=*/5);
    MakeImage("Red", canvas->transform(), {0, 0}, {80, 60}, Color::red());
    Render();
    EXPECT_TRUE(Near(At(560, 340), Color::red()));
    EXPECT_TRUE(Near(At(560, 380), Color::black())) << "60 high: ends 30 above the centre";
    EXPECT_TRUE(Near(At(360, 640), Color::black())) << "not on the screen's centre";

    // Sorted by order among the world's sprites.
    auto* sprite = GameObject::Create("Blue")->AddComponent<SpriteRenderer>();
    sprite->sprite = SolidSprite(Color::blue());
    // At x 2.2 the sprite is centred on design x 580 and covers 530..630, so it overlaps the red
    // image at the sampled x 560. Its order of 10 is above the canvas's 5.
    sprite->transform()->set_position({2.2f, -3, 0});
    sprite->sortingOrder = 10;
    Render();
    EXPECT_TRUE(Near(At(560, 340), Color::blue()));
    canvas->sortingOrder = 20;
    Render();
    EXPECT_TRUE(Near(At(560, 340), Color::red()));

    // It follows its object, and the pointer finds it there.
    Object::Destroy(sprite->gameObject());
    // The new centre is (360 - 100, 640 + 100) = (260, 740). The blue sprite has to be removed as
    // well, since it would still cover (560, 340), where black is expected.
    canvas->transform()->set_position({-1, 1, 0});
    Render();
    EXPECT_TRUE(Near(At(260, 740), Color::red()));
    EXPECT_TRUE(Near(At(560, 340), Color::black()));
    auto hits = EventSystem::RaycastAll({260, 740});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name(), "Red");
    EXPECT_TRUE(EventSystem::RaycastAll({560, 340}).empty());

    // Without any camera it is not drawn at all (it has no screen place).
    Object::Destroy(cam->gameObject());
    Render();
    // Checks only that the red image is gone, not which background remains.
    EXPECT_FALSE(Near(At(260, 740), Color::red()));
}

TEST_F(UiRenderTest, WorldCanvasTextScalesWithItsObject) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->backgroundColor = Color::black();
    cam->transform()->set_position({0, 0, -10});
    Canvas* canvas = MakeWorldCanvas({0, 0, 0}, {300, 120}, 0);
    GameObject* go = MakeRect("Label", canvas->transform(), {0, 0}, {300, 120});
    auto* text = go->AddComponent<Text>();
    text->set_text("40");
    text->fontSize = 80;
    text->alignment = TextAnchor::MiddleCenter;
    Render();
    // The 300 x 120 label keeps its size on screen, so it spans x 210..510 and y 580..700 around
    // the centre.
    const Rect around{210, 580, 300, 120};
    const int full = Count(around, NotBlack);
    EXPECT_GT(full, 400);
    // Half the scale: about a quarter of the ink, all of it near the centre.
    go->transform()->set_localScale({0.5f, 0.5f, 1});
    Render();
    const int half = Count(around, NotBlack);
    EXPECT_GT(half, full / 8);
    EXPECT_LT(half, full / 2);
    // The halved label is 60 high, y 610..670. Getting the same count in this smaller area as in
    // the large one means that no ink lies outside it.
    EXPECT_EQ(Count({300, 610, 120, 60}, NotBlack), half);
    // Fades like any label.
    text->set_color({1, 1, 1, 0});
    Render();
    EXPECT_EQ(Count(around, NotBlack), 0);
}
