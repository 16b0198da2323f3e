// The event system: raycasts top-most first, canvas groups, pointer and drag events.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// The one log that the handlers below append to, built on first use. It outlives a single test, so
// SetUp empties it, and a test that checks twice clears it in between.
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Writes "object:event" for every pointer event it receives.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
  public:
    // The object's name goes in front, so one journal can show the order of events across several
    // objects, as in "Parent:enter" followed by "Child:enter".
    void Note(const char* e) { Journal().push_back(name() + ":" + e); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData& d) override {
        Note("click");
        lastClickCount = d.clickCount;
    }
    void OnBeginDrag(PointerEventData&) override { Note("begin-drag"); }
    void OnDrag(PointerEventData& d) override {
        Note("drag");
        // Keeps the movement of each drag event in arrival order, so that a test can check the
        // steps one by one and not just their sum.
        dragDeltas.push_back(d.delta);
    }
    void OnEndDrag(PointerEventData&) override { Note("end-drag"); }
    int lastClickCount = 0;
    std::vector<Vector2> dragDeltas;
};

// Only takes clicks, so presses bubble past it.
class ClickOnly : public Component, public IPointerClickHandler {
  public:
    void OnPointerClick(PointerEventData&) override { Journal().push_back(name() + ":click"); }
};

// Refuses hits left of a line.
class RightHalfOnly : public Component, public ICanvasRaycastFilter {
  public:
    float minX = 0;
    // The point arrives in surface coordinates, not relative to the object or the canvas centre. A
    // point exactly on the line is accepted.
    bool IsRaycastLocationValid(Vector2 p) override { return p.x >= minX; }
};

// Destroys its own object at once from the chosen event.
class SelfDestroyer : public Component,
                      public IPointerEnterHandler,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IDragHandler {
  public:
    // The event name to act on. It is compared by content with the literals passed to Maybe, and
    // an event that doesn't match is only logged.
    std::string when;
    // The journal entry is written first because DestroyImmediate takes this component away with
    // its object. Nothing after that call may touch a member, so it has to stay the last
    // statement.
    void Maybe(const char* e) {
        Journal().push_back(std::string(e));
        if (when == e) Object::DestroyImmediate(gameObject());
    }
    void OnPointerEnter(PointerEventData&) override { Maybe("enter"); }
    void OnPointerDown(PointerEventData&) override { Maybe("down"); }
    void OnPointerUp(PointerEventData&) override { Maybe("up"); }
    void OnPointerClick(PointerEventData&) override { Maybe("click"); }
    void OnDrag(PointerEventData&) override { Maybe("drag"); }
};

// Empties the shared journal before each test and turns raycast results into names, so that hit
// order can be compared as a plain list of strings.
class EventSystemTest : public ui_test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        Journal().clear();
    }
    std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.gameObject->name());
        return out;
    }
};

// Both buttons cover the same area, so sibling order alone decides who gets the click. The
// counters are never reset: after the reorder, aboveClicks still being 1 shows that the second
// click went to "Below" only.
TEST_F(EventSystemTest, TopMostButtonReceivesTheClick) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* below = MakeButton("Below", canvas->transform(), {0, 0}, {200, 100});
    Button* above = MakeButton("Above", canvas->transform(), {0, 0}, {200, 100});
    int belowClicks = 0, aboveClicks = 0;
    below->onClick.AddListener([&] { ++belowClicks; });
    above->onClick.AddListener([&] { ++aboveClicks; });
    Step();
    Click(Screen({10, 10}));
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0);

    // Later siblings draw on top; moving "Below" last puts it on top.
    below->transform()->SetAsLastSibling();
    Click(Screen({10, 10}));
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(aboveClicks, 1);
}

TEST_F(EventSystemTest, CanvasGroupThatBlocksNothingLetsTheClickThrough) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* below = MakeButton("Below", canvas->transform(), {0, 0}, {200, 100});
    GameObject* overlay = MakeRect("Overlay", canvas->transform(), {0, 0}, {720, 1280});
    auto* group = overlay->AddComponent<CanvasGroup>();
    Button* cover = MakeButton("Cover", overlay->transform(), {0, 0}, {400, 400});
    int belowClicks = 0, coverClicks = 0;
    below->onClick.AddListener([&] { ++belowClicks; });
    cover->onClick.AddListener([&] { ++coverClicks; });
    Step();

    // With the group's default settings the cover takes the click. This first check shows that the
    // later change comes from blocksRaycasts and not from the way the objects are stacked.
    Click(Screen({0, 0}));
    EXPECT_EQ(coverClicks, 1);
    EXPECT_EQ(belowClicks, 0);

    // The flag is set on the overlay, yet it is the cover beneath it in the hierarchy that stops
    // being hit. The click then falls to the button behind, and coverClicks stays at 1.
    group->blocksRaycasts = false;
    Click(Screen({0, 0}));
    EXPECT_EQ(coverClicks, 1);
    EXPECT_EQ(belowClicks, 1);

    // A nested group ignoring its parents takes raycasts again.
    auto* inner = cover->gameObject()->AddComponent<CanvasGroup>();
    // The inner group leaves its own blocksRaycasts at the default, so cutting the link to the
    // overlay's group is enough to make the cover hittable again.
    inner->ignoreParentGroups = true;
    Click(Screen({0, 0}));
    EXPECT_EQ(coverClicks, 2);
    EXPECT_EQ(belowClicks, 1);
}

// Being interactable and being hit are separate matters. A button that can't be used still
// swallows the click, so belowClicks stays 0 through every combination tried here.
TEST_F(EventSystemTest, NonInteractableGroupBlocksButDoesNotClick) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* below = MakeButton("Below", canvas->transform(), {0, 0}, {200, 100});
    Button* cover = MakeButton("Cover", canvas->transform(), {0, 0}, {200, 100});
    auto* group = cover->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    int belowClicks = 0, coverClicks = 0;
    below->onClick.AddListener([&] { ++belowClicks; });
    cover->onClick.AddListener([&] { ++coverClicks; });
    Step();
    Click(Screen({0, 0}));
    EXPECT_EQ(coverClicks, 0);
    EXPECT_EQ(belowClicks, 0);
    // IsInteractable takes the group into account: the button's own flag has not been touched at
    // this point, and it still answers false.
    EXPECT_FALSE(cover->IsInteractable());

    // Now the roles are swapped, with the group allowing clicks and the button's own flag refusing
    // them. Either one is enough to stop the click, and both must allow it before the count
    // reaches 1.
    group->interactable = true;
    cover->set_interactable(false);
    Click(Screen({0, 0}));
    EXPECT_EQ(coverClicks, 0);
    cover->set_interactable(true);
    Click(Screen({0, 0}));
    EXPECT_EQ(coverClicks, 1);
    EXPECT_EQ(belowClicks, 0);
}

TEST_F(EventSystemTest, DragEventsArriveInOrder) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* pad = MakeImage("Pad", canvas->transform(), {0, 0}, {600, 600});
    auto* rec = pad->gameObject()->AddComponent<Recorder>();
    Step();
    // The pointer was over nothing before, so pressing the pad yields "enter" ahead of "down".
    Press(Screen({0, 0}));
    MoveTo(Screen({4, 0}));  // below the drag threshold
    // This move crosses the threshold and yields two events, "begin-drag" and then the first
    // "drag". The move to 4 yields neither.
    MoveTo(Screen({30, 0}));
    MoveTo(Screen({60, 10}));
    Release(Screen({60, 10}));
    // The drag stayed on the pressed object, so the release still clicks it.
    std::vector<std::string> expected{"Pad:enter", "Pad:down",     "Pad:begin-drag",
                                      "Pad:drag",  "Pad:drag",     "Pad:up",
                                      "Pad:click", "Pad:end-drag", "Pad:exit"};
    EXPECT_EQ(Journal(), expected);
    ASSERT_EQ(rec->dragDeltas.size(), 2u);
    // The first delta runs from the last pointer position, not from the press: 30 - 4 = 26. The
    // short move that came before the drag is therefore not part of any delta. The second is (60 -
    // 30, 10 - 0) = (30, 10).
    EXPECT_EQ(rec->dragDeltas[0], (Vector2{26, 0}));
    EXPECT_EQ(rec->dragDeltas[1], (Vector2{30, 10}));
}

TEST_F(EventSystemTest, APressBecomesADragAtTenUnitsFromWhereItWentDown) {
    EXPECT_FLOAT_EQ(EventSystem::pixelDragThreshold(), 10.f);
    Canvas* canvas = MakeCanvas("Canvas");
    Image* pad = MakeImage("Pad", canvas->transform(), {0, 0}, {600, 600});
    pad->gameObject()->AddComponent<Recorder>();
    Step();
    Press(Screen({0, 0}));
    MoveTo(Screen({9.5f, 0}));
    // This point is about 13.4 units from the previous one but only 9.5 from the press. Still
    // having no drag here shows that distance is taken from where the pointer went down, not
    // summed or measured between moves.
    MoveTo(Screen({0, -9.5f}));
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Pad:begin-drag"), 0)
        << "still a press under ten units";
    // Measured as a straight line: 6 and 8 along the axes are 10 away.
    MoveTo(Screen({6, 8}));
    // The distance is the square root of 36 + 64, which is exactly 10, so reaching the threshold
    // is enough and it need not be exceeded.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Pad:begin-drag"), 1);
    Release(Screen({6, 8}));
}

TEST_F(EventSystemTest, DownAndUpInOneFrameStillClick) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* pad = MakeImage("Pad", canvas->transform(), {0, 0}, {100, 100});
    pad->gameObject()->AddComponent<Recorder>();
    Step();
    // Both events are injected before the single Step, so one frame has to work through the whole
    // press and release. Looking only at the pointer's state at the end of the frame would miss
    // the click.
    Input::InjectPointerDown(Screen({0, 0}));
    Input::InjectPointerUp(Screen({0, 0}));
    Step();
    std::vector<std::string> expected{"Pad:enter", "Pad:down", "Pad:up", "Pad:click", "Pad:exit"};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(EventSystemTest, ReleaseOutsideThePressedObjectDoesNotClick) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton("A", canvas->transform(), {-200, 0}, {100, 100});
    Button* b = MakeButton("B", canvas->transform(), {200, 0}, {100, 100});
    int clicks = 0;
    // Both listeners add to the same counter, so a zero at the end rules out a click on the button
    // that was pressed as well as on the one under the release.
    a->onClick.AddListener([&] { ++clicks; });
    b->onClick.AddListener([&] { ++clicks; });
    Step();
    Press(Screen({-200, 0}));
    Release(Screen({200, 0}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlingAncestor) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* parent = MakeRect("Parent", canvas->transform(), {0, 0}, {300, 300});
    // The parent is a bare rect with no image, and the child has no handler at first. The click
    // hits the child's image and climbs to the parent, which is the nearest object that handles
    // it.
    parent->AddComponent<ClickOnly>();
    Image* child = MakeImage("Child", parent->transform(), {0, 0}, {100, 100});
    Step();
    Click(Screen({0, 0}));
    EXPECT_EQ(Journal(), std::vector<std::string>{"Parent:click"});

    // A handler on the hit object itself takes it; the parent hears nothing.
    child->gameObject()->AddComponent<ClickOnly>();
    // Without clearing, the first click's "Parent:click" would still be in the journal and the
    // comparison below would fail.
    Journal().clear();
    Click(Screen({0, 0}));
    EXPECT_EQ(Journal(), std::vector<std::string>{"Child:click"});
}

TEST_F(EventSystemTest, EnterAndExitFollowThePointerAcrossTheHierarchy) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* parent = MakeImage("Parent", canvas->transform(), {0, 0}, {400, 400});
    parent->gameObject()->AddComponent<Recorder>();
    // The child spans x 50 to 150 and lies inside the parent, which spans -200 to 200. Moving onto
    // the child therefore never leaves the parent, and the parent gets one enter and one exit over
    // the whole trip.
    Image* child = MakeImage("Child", parent->transform(), {100, 0}, {100, 100});
    child->gameObject()->AddComponent<Recorder>();
    Step();
    MoveTo(Screen({-100, 0}));
    MoveTo(Screen({100, 0}));   // into the child: the parent stays entered
    MoveTo(Screen({-100, 0}));  // back out of the child
    MoveTo(Screen({-300, 0}));  // off everything
    std::vector<std::string> expected{"Parent:enter", "Child:enter", "Child:exit", "Parent:exit"};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(EventSystemTest, RaycastAllReturnsEveryHitTopMostFirst) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    MakeImage("LowBack", low->transform(), {0, 0}, {300, 300});
    MakeImage("LowFront", low->transform(), {0, 0}, {300, 300});
    MakeImage("HighImage", high->transform(), {0, 0}, {100, 100});
    Image* noTarget = MakeImage("NoTarget", high->transform(), {0, 0}, {100, 100});
    // This image is the last one in the highest canvas and would head the list, but with
    // raycastTarget off it is left out altogether.
    noTarget->raycastTarget = false;
    Step();
    auto hits = EventSystem::RaycastAll(Screen({0, 0}));
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"HighImage", "LowFront", "LowBack"}));
    // The index of a result is its place in the sorted list, starting at 0 for the top-most hit.
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].index, static_cast<int>(i));
    EXPECT_GT(hits[0].depth, hits[1].depth);
    EXPECT_EQ(hits[0].sortingOrder, 5);
    EXPECT_EQ(hits[0].canvas.get(), high);
    // Outside the small image only the low canvas is hit.
    EXPECT_EQ(Names(EventSystem::RaycastAll(Screen({120, 0}))),
              (std::vector<std::string>{"LowFront", "LowBack"}));
    // The low images reach 150 from the centre and the high one reaches 50. So 120 hits only the
    // low canvas, and 200 is past them all.
    EXPECT_TRUE(EventSystem::RaycastAll(Screen({200, 0})).empty());

    // Raising the low canvas's order puts it on top.
    low->sortingOrder = 10;
    EXPECT_EQ(Names(EventSystem::RaycastAll(Screen({0, 0}))),
              (std::vector<std::string>{"LowFront", "LowBack", "HighImage"}));
}

// A canvas inside another sorts in one of two ways. Without the override it keeps its place among
// its siblings and its own order counts for nothing; with it, sortingOrder is compared with the
// root's.
TEST_F(EventSystemTest, NestedCanvasWithOverrideSortingSortsOnItsOwn) {
    Canvas* root = MakeCanvas("Root", 0);
    GameObject* panel = MakeRect("Panel", root->transform(), {0, 0}, {400, 400});
    auto* nested = panel->AddComponent<Canvas>();
    MakeImage("Inside", panel->transform(), {0, 0}, {100, 100});
    MakeImage("After", root->transform(), {0, 0}, {100, 100});
    Step();
    // Inline (no override): hierarchy order, so the later sibling is on top.
    EXPECT_EQ(Names(EventSystem::RaycastAll(Screen({0, 0}))),
              (std::vector<std::string>{"After", "Inside"}));
    nested->overrideSorting = true;
    nested->sortingOrder = 3;
    EXPECT_EQ(Names(EventSystem::RaycastAll(Screen({0, 0}))),
              (std::vector<std::string>{"Inside", "After"}));
    // The override stays on, and -1 is below the root's 0, so the nested canvas drops behind even
    // the root's own images.
    nested->sortingOrder = -1;
    EXPECT_EQ(Names(EventSystem::RaycastAll(Screen({0, 0}))),
              (std::vector<std::string>{"After", "Inside"}));
    // A disabled raycaster on the nested canvas hides it from the pointer only.
    nested->sortingOrder = 3;
    // The order was put back to 3 just before this, so "Inside" would be first in the list if it
    // could be hit. Its absence is due to the disabled raycaster alone.
    panel->AddComponent<GraphicRaycaster>()->set_enabled(false);
    EXPECT_EQ(Names(EventSystem::RaycastAll(Screen({0, 0}))), (std::vector<std::string>{"After"}));
}

TEST_F(EventSystemTest, InactiveAndDisabledObjectsAreNotHit) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* image = MakeImage("Image", canvas->transform(), {0, 0}, {100, 100});
    Step();
    // Shows that the image can be hit to begin with, since the empty results below would otherwise
    // prove nothing. Each switch is turned back on before the next is tried, so every check
    // depends on one switch only.
    ASSERT_EQ(EventSystem::RaycastAll(Screen({0, 0})).size(), 1u);
    image->set_enabled(false);
    EXPECT_TRUE(EventSystem::RaycastAll(Screen({0, 0})).empty());
    image->set_enabled(true);
    image->gameObject()->SetActive(false);
    EXPECT_TRUE(EventSystem::RaycastAll(Screen({0, 0})).empty());
    image->gameObject()->SetActive(true);
    canvas->set_enabled(false);
    EXPECT_TRUE(EventSystem::RaycastAll(Screen({0, 0})).empty());
}

TEST_F(EventSystemTest, HitFiltersLetThePointerThrough) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Below", canvas->transform(), {0, 0}, {400, 400});
    Image* top = MakeImage("Top", canvas->transform(), {0, 0}, {400, 400});
    Step();
    // The x of a case is an offset from the surface centre, while the filters receive surface
    // coordinates. With the centre at 360, -50 reaches the filter as 310 and is refused, and 50
    // arrives as 410 and passes.
    struct Case {
        const char* what;
        float x;
        std::vector<std::string> expected;
    };
    // Per-widget delegate filter: pass through the left half.
    top->hitFilter = [](Vector2 p) { return p.x >= 360; };
    for (const Case& c :
         {Case{"delegate, left", -50, {"Below"}}, Case{"delegate, right", 50, {"Top", "Below"}}}) {
        EXPECT_EQ(Names(EventSystem::RaycastAll(Screen({c.x, 0}))), c.expected) << c.what;
    }
    // The delegate has to go before the component is tried, or the top image would be refused on
    // the left for two reasons at once.
    top->hitFilter = nullptr;
    // A filter component on an ancestor applies to everything below it.
    auto* filter = canvas->gameObject()->AddComponent<RightHalfOnly>();
    // On the left the expected list is now empty, not just short of "Top": the component sits on
    // the canvas, so it refuses the hit for both images. The delegate spoke only for the image
    // that held it.
    filter->minX = 360;
    for (const Case& c : {Case{"ancestor filter, left", -50, {}},
                          Case{"ancestor filter, right", 50, {"Top", "Below"}}}) {
        EXPECT_EQ(Names(EventSystem::RaycastAll(Screen({c.x, 0}))), c.expected) << c.what;
    }
    // A disabled filter component is not consulted, so the left half can be hit again without
    // removing it.
    filter->set_enabled(false);
    EXPECT_EQ(Names(EventSystem::RaycastAll(Screen({-50, 0}))),
              (std::vector<std::string>{"Top", "Below"}));
}

TEST_F(EventSystemTest, FilterBoundToADestroyedObjectIsIgnored) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* top = MakeImage("Top", canvas->transform(), {0, 0}, {400, 400});
    auto* owner = GameObject::Create("Owner");
    // The delegate is tied to the owner's lifetime. While the owner lives, the filter refuses
    // every point. Once it is destroyed the filter no longer counts, and the image is hit as if it
    // had none.
    top->hitFilter = Delegate<bool(Vector2)>::Owned(owner, [](Vector2) { return false; });
    EXPECT_TRUE(EventSystem::RaycastAll(Screen({0, 0})).empty());
    Object::DestroyImmediate(owner);
    EXPECT_EQ(EventSystem::RaycastAll(Screen({0, 0})).size(), 1u);
}

TEST_F(EventSystemTest, MaskClipsRaycastsOfItsChildren) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* viewport = MakeImage("Viewport", canvas->transform(), {0, 0}, {200, 200});
    viewport->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    // The child reaches 300 from the centre and the viewport only 100, so x 250 lies on the child
    // but beyond the mask. The viewport itself still takes hits although its graphic is not shown.
    MakeImage("Child", viewport->transform(), {0, 0}, {600, 600});
    Step();
    EXPECT_EQ(Names(EventSystem::RaycastAll(Screen({0, 0}))),
              (std::vector<std::string>{"Child", "Viewport"}));
    // Outside the mask the child is cut away even though its rect reaches there.
    EXPECT_TRUE(EventSystem::RaycastAll(Screen({250, 0})).empty());
}

TEST_F(EventSystemTest, SpotlightHolePassesPressesThrough) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* target = MakeButton("Target", canvas->transform(), {0, 200}, {100, 100});
    Button* other = MakeButton("Other", canvas->transform(), {0, -200}, {100, 100});
    // Created last and covering the whole surface, this object is above both buttons and takes
    // every press that doesn't fall in a hole.
    GameObject* dark = MakeRect("Dark", canvas->transform(), {0, 0}, {720, 1280});
    auto* spot = dark->AddComponent<SpotlightMask>();
    int targetClicks = 0, otherClicks = 0;
    target->onClick.AddListener([&] { ++targetClicks; });
    other->onClick.AddListener([&] { ++otherClicks; });
    Step();
    SpotlightMask::Hole hole;
    // The hole is the target's rect grown by the padding on each side, so each half size is 50 +
    // 10 = 60. The centre is relative to the middle of the surface-wide mask. The assert stops the
    // test if no hole could be worked out.
    ASSERT_TRUE(spot->HoleAround(target->gameObject()->rectTransform(), SpotlightMask::Shape::Rect,
                                 10, &hole));
    EXPECT_NEAR(hole.center.x, 0, 1e-3);
    EXPECT_NEAR(hole.center.y, 200, 1e-3);
    EXPECT_NEAR(hole.halfSize.x, 60, 1e-3);
    EXPECT_NEAR(hole.halfSize.y, 60, 1e-3);
    spot->holes = {hole};
    Click(Screen({0, 200}));
    Click(Screen({0, -200}));
    EXPECT_EQ(targetClicks, 1);
    EXPECT_EQ(otherClicks, 0);  // the darkening takes it

    // Re-aimed at the other button: the old hole is gone.
    spot->ClearHoles();
    // The circle reaches 70 around the lower button, and the upper one is 400 away. The first
    // click below is therefore taken by the darkening and targetClicks stays 1.
    spot->AddCircleHole({0, -200}, 70);
    Click(Screen({0, 200}));
    Click(Screen({0, -200}));
    EXPECT_EQ(targetClicks, 1);
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(EventSystemTest, DoubleClickCountsPresses) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* pad = MakeImage("Pad", canvas->transform(), {0, 0}, {100, 100});
    auto* rec = pad->gameObject()->AddComponent<Recorder>();
    Step();
    Click(Screen({0, 0}));
    EXPECT_EQ(rec->lastClickCount, 1);
    // A second click on the same spot soon after the first continues the count, giving 2.
    Click(Screen({0, 0}));
    EXPECT_EQ(rec->lastClickCount, 2);
    Step(30);  // half a second later it starts again
    Click(Screen({0, 0}));
    EXPECT_EQ(rec->lastClickCount, 1);
}

TEST_F(EventSystemTest, ClickHandlerThatDestroysItsObjectIsSafe) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Close", canvas->transform(), {0, 0}, {100, 100});
    int clicks = 0;
    // The object is fetched up front and captured by value, because the listener destroys the
    // button it belongs to. Destroying is its last statement, so no capture is read afterwards.
    GameObject* go = button->gameObject();
    button->onClick.AddListener([&, go] {
        ++clicks;
        Object::DestroyImmediate(go);
    });
    Step();
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GameObject::Find("Close"), nullptr);
    // With the button gone, the same spot has nothing to click and the count stays at 1.
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, HandlersMayDestroyTheirObjectAtAnyStep) {
    struct Case {
        const char* when;
        std::vector<std::string> expected;
    };
    // Each expected list stops at the event that destroyed the object, so nothing more is
    // delivered to it, not even the click that would follow "up". Both moves happen within the
    // drag, which gives "drag" twice. There is no "begin-drag" because SelfDestroyer doesn't
    // handle it.
    const Case cases[] = {
        {"enter", {"enter"}},
        {"down", {"enter", "down"}},
        {"up", {"enter", "down", "drag", "drag", "up"}},
        {"click", {"enter", "down", "drag", "drag", "up", "click"}},
        {"drag", {"enter", "down", "drag"}},
    };
    for (const Case& c : cases) {
        // All cases run inside one test, so SetUp doesn't clear the journal between them.
        Journal().clear();
        Canvas* canvas = MakeCanvas("Canvas");
        Image* image = MakeImage("Pad", canvas->transform(), {0, 0}, {300, 300});
        auto* d = image->gameObject()->AddComponent<SelfDestroyer>();
        d->when = c.when;
        Step();
        Press(Screen({0, 0}));
        MoveTo(Screen({40, 0}));
        MoveTo(Screen({0, 0}));
        Release(Screen({0, 0}));
        // One more move over the place where the pad used to be. By now it is destroyed in each
        // case, so this must add nothing to the journal.
        MoveTo(Screen({10, 0}));
        EXPECT_EQ(Journal(), c.expected) << c.when;
        Object::DestroyImmediate(canvas->gameObject());
        // The old canvas is destroyed and the event system reset before the next case builds its
        // own pad, so no case depends on how the one before it ended.
        EventSystem::Reset();
    }
}

TEST_F(EventSystemTest, PressScaleShrinksTheButtonWhileHeld) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Button", canvas->transform(), {0, 0}, {200, 200});
    button->pressScale = 0.5f;
    Step();
    EXPECT_EQ(button->drawScale(), 1.f);
    Press(Screen({0, 0}));
    EXPECT_EQ(button->drawScale(), 0.5f);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    // While pressed, the drawn (and hit) rect is half size: 80 from the centre is outside.
    EXPECT_TRUE(EventSystem::RaycastAll(Screen({80, 0})).empty());
    // The press scale is kept apart from the transform. The button is drawn and hit at half size,
    // with half extents of 50 instead of 100, while its local scale stays at one.
    EXPECT_EQ(button->transform()->localScale(), Vector3::one());
    Release(Screen({0, 0}));
    EXPECT_EQ(button->drawScale(), 1.f);
    EXPECT_EQ(EventSystem::RaycastAll(Screen({80, 0})).size(), 1u);
}

TEST_F(EventSystemTest, DisabledEventSystemDeliversNothing) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Button", canvas->transform(), {0, 0}, {200, 200});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Step();
    // This switch is static and so affects the whole event system. The check that follows is an
    // EXPECT, which lets the test go on and switch it back even if the count is wrong.
    EventSystem::set_enabled(false);
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 0);
    EventSystem::set_enabled(true);
    Click(Screen({0, 0}));
    // A count of 1 and not 2 shows that the click made while disabled was dropped and not kept for
    // later.
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PointerOverGameObject) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Image", canvas->transform(), {0, 0}, {100, 100});
    Step();
    MoveTo(Screen({0, 0}));
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    // The image ends 50 from the centre, so this move leaves it and the answer follows the
    // pointer's latest position.
    MoveTo(Screen({300, 0}));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

}  // namespace
