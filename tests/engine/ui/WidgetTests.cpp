/*
 * Drives the UI widgets through injected pointer, wheel, key and text input and checks the state,
 * tint, layout and callbacks that follow. WidgetTest gives each test a fresh engine and one
 * canvas; the slider, input field and scroll fixtures build their widget on it and record
 * callbacks in vectors or a counter. An injected event takes effect in the Step after it, so the
 * gesture helpers step before the test reads anything. Literal pointer positions are design points
 * on a 720 x 1280 surface with y upward, so the canvas centre is (360, 640).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEvent.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// A listener that is a component, so destroying its game object leaves a bound delegate with a
// dead target. The plain lambdas used elsewhere have no such target.
class Listener : public Component {
  public:
    void Hit() { ++hits; }
    int hits = 0;
};

class WidgetTest : public ui_test::UiFixture {
  protected:
    // The base set-up resets the engine, input and event system, so it has to run before the
    // canvas is created.
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    Canvas* canvas = nullptr;
};

// ------------------------------------------------------------------ UIEvent

TEST_F(WidgetTest, ListenersAreRemovedByIdentityAndSkippedWhenDead) {
    UIEvent<> event;
    auto* a = GameObject::Create("A")->AddComponent<Listener>();
    auto* b = GameObject::Create("B")->AddComponent<Listener>();
    event.AddListener(Delegate<void()>::Bind(a, &Listener::Hit));
    event.AddListener(Delegate<void()>::Bind(b, &Listener::Hit));
    event.Invoke();
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(b->hits, 1);
    // A freshly bound delegate matches the stored one because object and method are the same. The
    // second try returns false, as the entry is already gone.
    EXPECT_TRUE(event.RemoveListener(Delegate<void()>::Bind(a, &Listener::Hit)));
    EXPECT_FALSE(event.RemoveListener(Delegate<void()>::Bind(a, &Listener::Hit)));
    event.Invoke();
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(b->hits, 2);
    // With a removed, only b's entry is left. The count of 1 after the next Invoke shows that a
    // dead entry is skipped but stays in the list.
    Object::DestroyImmediate(b->gameObject());
    event.Invoke();  // the dead listener is skipped, not called
    EXPECT_EQ(event.listenerCount(), 1);

    // A lambda has its own identity: an equal-looking lambda does not remove it.
    int calls = 0;
    UIEvent<int> values;
    Delegate<void(int)> add = [&](int v) { calls += v; };
    values.AddListener(add);
    // The failed removal must leave the list alone, so the next Invoke still adds 5.
    EXPECT_FALSE(values.RemoveListener([&](int v) { calls += v; }));
    values.Invoke(5);
    EXPECT_EQ(calls, 5);
    // Passing the same Delegate object finds the entry, since the copy in the list keeps its
    // identity.
    EXPECT_TRUE(values.RemoveListener(add));
    values.Invoke(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(WidgetTest, ListenerMayChangeTheListWhileItRuns) {
    UIEvent<> event;
    int first = 0, second = 0;
    Delegate<void()> two = [&] { ++second; };
    // Captures event and two by reference, so both must outlive the calls. It edits the list in
    // the middle of an Invoke.
    Delegate<void()> one = [&] {
        ++first;
        event.RemoveListener(two);
        event.AddListener([&] { ++second; });
    };
    event.AddListener(one);
    event.AddListener(two);
    event.Invoke();  // runs the snapshot: both the original listeners
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // One stays, two has been removed and the new lambda has been added, which makes 2 entries
    // again. The new lambda did not add to second during the running Invoke.
    EXPECT_EQ(event.listenerCount(), 2);
    event.RemoveAllListeners();
    event.Invoke();
    EXPECT_EQ(first, 1);
}

// ------------------------------------------------------------------ Selectable

TEST_F(WidgetTest, ColourTintChangesTheTintNotTheColour) {
    Button* button = MakeButton("Button", canvas->transform(), {0, 0}, {200, 100});
    auto* image = button->GetComponent<Image>();
    image->set_color({1, 0, 0, 1});
    // A zero fade puts the tint on its target at once, so it can be compared exactly, even after
    // set_interactable, which no Step follows.
    button->colors.fadeDuration = 0;
    Step();
    Press(Screen({0, 0}));
    EXPECT_EQ(image->tint(), button->colors.pressedColor);
    EXPECT_EQ(image->color(), (Color{1, 0, 0, 1}));
    Release(Screen({0, 0}));
    // The pointer still rests on the button after the release, yet the tint is back at the normal
    // colour.
    EXPECT_EQ(image->tint(), button->colors.normalColor);
    button->set_interactable(false);
    EXPECT_EQ(image->tint(), button->colors.disabledColor);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
}

TEST_F(WidgetTest, ColourFadeRunsOverItsDuration) {
    Button* button = MakeButton("Button", canvas->transform(), {0, 0}, {200, 100});
    auto* image = button->GetComponent<Image>();
    // At 1/60 s a step, a fade of 0.1 s takes 6 steps.
    button->colors.fadeDuration = 0.1f;
    button->colors.disabledColor = {0, 0, 0, 1};
    Step();
    button->set_interactable(false);
    Step(3);  // 0.05 s: half way from white to black
    EXPECT_NEAR(image->tint().r, 0.5f, 0.05f);
    // Nine steps in all run past the end of the fade, so the tint must have stopped exactly on the
    // target.
    Step(6);
    EXPECT_EQ(image->tint(), (Color{0, 0, 0, 1}));
}

// ------------------------------------------------------------------ Toggle

TEST_F(WidgetTest, ToggleFlipsOnClickAndNotifies) {
    GameObject* go = MakeRect("Toggle", canvas->transform(), {0, 0}, {100, 100});
    go->AddComponent<Image>();
    auto* toggle = go->AddComponent<Toggle>();
    auto* check = MakeImage("Check", go->transform(), {0, 0}, {50, 50});
    toggle->graphic = check;
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    Step();
    // Nothing has set the value yet: a new toggle starts on.
    EXPECT_TRUE(toggle->isOn());
    Click(Screen({0, 0}));
    EXPECT_FALSE(toggle->isOn());
    // The check graphic is hidden by a tint alpha of 0; it stays enabled as far as this test is
    // concerned, and its own colour is not what is read.
    EXPECT_EQ(check->tint().a, 0.f);
    Click(Screen({0, 0}));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(check->tint().a, 1.f);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    // The silent setter turns the toggle off without a callback, so the call after it asks for the
    // value already held. Both leave seen at its two entries from the clicks.
    toggle->SetIsOnWithoutNotify(false);
    toggle->set_isOn(false);  // no change, no call
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> events;
    for (int i = 0; i < 3; ++i) {
        GameObject* go = MakeRect("T" + std::to_string(i), canvas->transform(),
                                  {-200.f + 200.f * i, 0}, {100, 100});
        go->AddComponent<Image>();
        auto* t = go->AddComponent<Toggle>();
        // New toggles start on, so two of them are switched off before they join the group. Doing
        // this silently, and before the listener is added, keeps events empty until the first
        // click.
        t->SetIsOnWithoutNotify(i == 0);
        t->set_group(group);
        t->onValueChanged.AddListener(
            [&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    Step();
    // The centres are at -200, 0 and 200, so this hits the third toggle.
    Click(Screen({200, 0}));
    // The order matters: the toggle that was on reports going off before the clicked one reports
    // going on.
    EXPECT_EQ(events, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[2]}));
    // Clicking the on toggle does not leave the group empty.
    Click(Screen({200, 0}));
    EXPECT_TRUE(toggles[2]->isOn());
    // With this flag set, the same click that was refused above may leave the group empty.
    group->allowSwitchOff = true;
    Click(Screen({200, 0}));
    EXPECT_FALSE(group->AnyTogglesOn());
    // Turns one toggle on again so that SetAllTogglesOff has something to switch off.
    toggles[1]->set_isOn(true);
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_TRUE(group->allowSwitchOff);  // restored after switching all off
}

// ------------------------------------------------------------------ Slider

class SliderTest : public WidgetTest {
  protected:
    // Builds a slider with separate fill and handle areas, as the slider moves both rects by their
    // anchors. Values reported through onValueChanged collect in values, so a test that sets a
    // start value clears the vector afterwards.
    void SetUp() override {
        WidgetTest::SetUp();
        // Track 400 wide centred: design x 160..560.
        GameObject* go = MakeRect("Slider", canvas->transform(), {0, 0}, {400, 40});
        go->AddComponent<Image>();
        slider = go->AddComponent<Slider>();
        GameObject* fillArea = MakeRect("Fill Area", go->transform(), {0, 0}, {0, 0});
        // Anchors from 0 to 1 with a zero sizeDelta stretch the area over the whole 400 x 40
        // slider. The handle area is set up the same way, so anchor fractions equal track
        // fractions.
        fillArea->rectTransform()->anchorMin = {0, 0};
        fillArea->rectTransform()->anchorMax = {1, 1};
        fill = MakeRect("Fill", fillArea->transform(), {0, 0}, {0, 0})->rectTransform();
        fill->gameObject()->AddComponent<Image>();
        GameObject* handleArea = MakeRect("Handle Area", go->transform(), {0, 0}, {0, 0});
        handleArea->rectTransform()->anchorMin = {0, 0};
        handleArea->rectTransform()->anchorMax = {1, 1};
        handle = MakeRect("Handle", handleArea->transform(), {0, 0}, {20, 0})->rectTransform();
        handle->gameObject()->AddComponent<Image>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, ValueIsClampedRoundedAndNotifiedOnChange) {
    struct Case {
        float set;
        bool whole;
        float expected;
    };
    // The cases run in order on one slider and each starts from the last value. The fourth rounds
    // 0.6 to 1, which is already the value, so five cases give only four callbacks.
    for (const Case& c : {Case{0.25f, false, 0.25f}, Case{-3, false, 0}, Case{7, false, 1},
                          Case{0.6f, true, 1}, Case{0.4f, true, 0}}) {
        slider->wholeNumbers = c.whole;
        slider->set_value(c.set);
        EXPECT_EQ(slider->value(), c.expected) << c.set;
    }
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0, 1, 0}));
    slider->wholeNumbers = false;
    // In the range 0 to 10 the value 5 is half way, and both the fill's right edge and the handle
    // follow to anchor 0.5.
    slider->set_maxValue(10);
    slider->set_value(5);
    EXPECT_EQ(slider->normalizedValue(), 0.5f);
    EXPECT_EQ(fill->anchorMax.x, 0.5f);
    EXPECT_EQ(handle->anchorMin.x, 0.5f);
    // The minimum 20 now lies above the maximum 10. The value ends at 10, and (10 - 20) / (10 -
    // 20) gives a normalized value of 1.
    slider->set_minValue(20);  // a range turned upside down still gives a value inside it
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(slider->normalizedValue(), 1.f);
}

TEST_F(SliderTest, PressAndDragSetTheValue) {
    slider->set_value(0);
    // Drops whatever the set-up call reported, so the count below covers the gesture alone.
    values.clear();
    Step();
    // The track starts at x 160 and is 400 wide: (260 - 160) / 400 = 0.25, and 460 gives 0.75 in
    // the same way.
    Press({260, 640});  // a quarter along the track
    EXPECT_NEAR(slider->value(), 0.25f, 1e-3);
    MoveTo({460, 640});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3);
    MoveTo({900, 640});  // past the end
    EXPECT_EQ(slider->value(), 1.f);
    Release({900, 640});
    // The press and the two moves each changed the value; the release at the last position adds no
    // callback.
    EXPECT_EQ(values.size(), 3u);

    // Reversed, the point at 0.25 from the left means 1 - 0.25 = 0.75. The fill then grows from
    // the right edge, so its left anchor is at 0.25.
    slider->direction = Slider::Direction::RightToLeft;
    Click({260, 640});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3);
    EXPECT_NEAR(fill->anchorMin.x, 0.25f, 1e-3);
    // The same spot would give 0.25 on an active slider, so an unchanged 0.75 shows that the click
    // was ignored.
    slider->set_interactable(false);
    Click({460, 640});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3);
}

// ------------------------------------------------------------------ InputField

class InputFieldTest : public WidgetTest {
  protected:
    // Builds a field with a label for the typed text and a hint for the empty state. Both text
    // rects cover the field completely, so they are taken out of raycasts and a click lands on the
    // field's own image.
    void SetUp() override {
        WidgetTest::SetUp();
        GameObject* go = MakeRect("Input", canvas->transform(), {0, 0}, {400, 60});
        go->AddComponent<Image>();
        field = go->AddComponent<InputField>();
        label = MakeRect("Text", go->transform(), {0, 0}, {400, 60})->AddComponent<Text>();
        label->raycastTarget = false;
        hint = MakeRect("Placeholder", go->transform(), {0, 0}, {400, 60})->AddComponent<Text>();
        hint->set_text("输入关卡");
        hint->raycastTarget = false;
        field->textComponent = label;
        field->placeholder = hint;
        field->onValueChanged.AddListener([this](std::string s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](std::string s) { ends.push_back(s); });
        Step();
    }
    // Hands over the whole string in one step, which the field reports as a single change however
    // many characters it holds.
    void Type(const std::string& text) {
        Input::InjectText(text);
        Step();
    }
    void Key(KeyCode key) {
        Input::InjectKeyPress(key);
        Step();
    }
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingIntoAFocusedField) {
    // Text that arrives without focus is dropped, not kept for later: it does not turn up after
    // the click either.
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    Click(Screen({0, 0}));
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), field->gameObject());
    Type("关卡");
    Type("12");
    EXPECT_EQ(field->text(), "关卡12");
    EXPECT_EQ(label->text(), "关卡12");
    EXPECT_FALSE(hint->enabled());
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);  // one Chinese character, not one byte
    EXPECT_EQ(field->text(), "关");
    // Return closes the edit and reports the final text once through onEndEdit. It adds no entry
    // to changes, and later typing is ignored.
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(changes, (std::vector<std::string>{"关卡", "关卡12", "关卡1", "关卡", "关"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"关"}));
    Type("x");
    EXPECT_EQ(field->text(), "关");
}

TEST_F(InputFieldTest, EscapeRestoresAndAPressElsewhereEndsTheEdit) {
    field->set_text("5");
    changes.clear();
    Click(Screen({0, 0}));
    Type("67");
    // Escape puts back the text held when the edit began, so 567 becomes 5 again. onEndEdit still
    // fires, with the restored text.
    Key(KeyCode::Escape);
    EXPECT_EQ(field->text(), "5");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"5"}));

    // The second edit ends by losing focus, which keeps the typed text: 5 becomes 58 and is
    // reported as such.
    Click(Screen({0, 0}));
    Type("8");
    // This is design point (360, 1040), far above the field, which spans y 610 to 670. With
    // nothing hit, the selection is cleared too.
    Click(Screen({0, 400}));  // empty space
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"5", "58"}));
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

TEST_F(InputFieldTest, ContentTypeAndLimitFilterText) {
    struct Case {
        InputField::ContentType type;
        int limit;
        std::string in, out, shown;
    };
    // A limit of 0 means no limit. A minus sign counts only at the front and a second decimal
    // point is dropped. Masking gives one asterisk per character, not per byte. In the last row
    // the final four-byte character takes more than the one place left under the limit of 3, so it
    // is left out whole.
    const Case cases[] = {
        {InputField::ContentType::Standard, 0, "a<b>中\n", "a<b>中", "a<b>中"},
        {InputField::ContentType::IntegerNumber, 0, "-12-3a4", "-1234", "-1234"},
        {InputField::ContentType::DecimalNumber, 0, "1.2.3", "1.23", "1.23"},
        {InputField::ContentType::Alphanumeric, 0, "ab_c 9!", "abc9", "abc9"},
        {InputField::ContentType::Pin, 0, "12ab34", "1234", "****"},
        {InputField::ContentType::Password, 0, "密码x", "密码x", "***"},
        {InputField::ContentType::Standard, 3, "abcdef", "abc", "abc"},
        {InputField::ContentType::Standard, 3, "ab\xF0\x9F\x98\x80", "ab", "ab"},
    };
    for (const Case& c : cases) {
        // Type and limit are plain fields, so they are set first and set_text then filters by
        // them.
        field->contentType = c.type;
        field->characterLimit = c.limit;
        field->set_text(c.in);
        EXPECT_EQ(field->text(), c.out) << c.in;
        EXPECT_EQ(label->text(), c.shown) << c.in;
    }
    // Rich text is off on the label, so typed tags such as the one in the first case show as plain
    // characters.
    EXPECT_FALSE(label->supportRichText);
    field->set_text("");
    EXPECT_TRUE(hint->enabled());
}

// ------------------------------------------------------------------ ScrollRect

class ScrollTest : public WidgetTest {
  protected:
    // Builds a vertical scroll view with one button in its content. The view's own image gives
    // drags something to hit where no button lies, and the mask cuts off content outside the view.
    void SetUp() override {
        WidgetTest::SetUp();
        // A 300 x 400 view (design y 440..840) over 1000-tall content anchored at its top.
        GameObject* view = MakeRect("View", canvas->transform(), {0, 0}, {300, 400});
        view->AddComponent<Image>();
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = MakeRect("Content", view->transform(), {0, 0}, {300, 1000})->rectTransform();
        // With anchor and pivot at the top, anchoredPosition.y is the distance scrolled: 0 at the
        // top and 1000 - 400 = 600 at the bottom.
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        scroll->content = content;
        button = MakeButton("Item", content->transform(), {0, -100}, {200, 80});
        // MakeButton leaves the button anchored at the centre. Anchored at the content's top
        // instead, its offset of -100 puts its centre at 840 - 100 = 740.
        button->GetComponent<RectTransform>()->anchorMin = {0.5f, 1};
        button->GetComponent<RectTransform>()->anchorMax = {0.5f, 1};
        button->onClick.AddListener([this] { ++clicks; });
        Step();
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ScrollTest, TapClicksAndDragScrollsInstead) {
    // The item sits 100 below the view's top edge (840).
    Click({360, 740});
    EXPECT_EQ(clicks, 1);

    scroll->inertia = false;  // no gliding after the release
    Press({360, 740});
    // This first move of 20 is what starts the drag. The next one, from 760 to 840, moves the
    // content by 80, well inside the 0 to 600 range.
    MoveTo({360, 760});
    MoveTo({360, 840});
    Release({360, 840});
    EXPECT_EQ(clicks, 1);  // the drag went to the scroll view
    // The content follows the pointer from where the drag began (760), past the threshold.
    EXPECT_NEAR(content->anchoredPosition.y, 80, 1e-3);
    EXPECT_EQ(content->anchoredPosition.x, 0);
}

TEST_F(ScrollTest, ClampedAndElasticEdges) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    // Starts below the button, which spans 700 to 780, so the view itself is pressed.
    Press({360, 600});
    MoveTo({360, 560});  // pulling down past the top
    MoveTo({360, 500});
    Release({360, 500});
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3);

    // Normalized positions run from 1 at the top to 0 at the bottom, so 0 means scrolled by the
    // full 600.
    scroll->set_verticalNormalizedPosition(0);  // the bottom
    EXPECT_NEAR(content->anchoredPosition.y, 600, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3);

    scroll->set_verticalNormalizedPosition(1);
    scroll->movementType = ScrollRect::MovementType::Elastic;
    Press({360, 600});
    MoveTo({360, 560});
    MoveTo({360, 400});
    float pulled = content->anchoredPosition.y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -200);  // rubber band: less than the pointer moved
    Release({360, 400});
    // One second of steps lets the content spring back to the edge. Inertia is still off from the
    // first half, so it does not carry the content on.
    Step(60);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1.0);
}

TEST_F(ScrollTest, InertiaKeepsGlidingAfterRelease) {
    // Without edges, neither clamping nor a spring can disturb the glide.
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    Press({360, 500});
    // One move of 20 points per step gives the drag a steady speed to carry on with after the
    // release.
    for (int i = 1; i <= 5; ++i) MoveTo({360, 500.f + 20 * i});
    Release({360, 600});
    float atRelease = content->anchoredPosition.y;
    Step(10);
    EXPECT_GT(content->anchoredPosition.y, atRelease + 10);
    EXPECT_GT(scroll->velocity.y, 0);
    // The position must then hold exactly, so both the velocity and the glide have to end here.
    scroll->StopMovement();
    float stopped = content->anchoredPosition.y;
    Step(5);
    EXPECT_EQ(content->anchoredPosition.y, stopped);
}

TEST_F(ScrollTest, MouseWheelScrollsTheViewUnderThePointer) {
    MoveTo({360, 640});
    Input::InjectScroll({0, -1});  // wheel towards the user: show what is below
    Step();
    EXPECT_NEAR(content->anchoredPosition.y, scroll->scrollSensitivity, 1e-3);
    // The view spans x 210 to 510, so the pointer is to its left.
    MoveTo({100, 640});  // off the view: the wheel does nothing here
    Input::InjectScroll({0, -1});
    Step();
    EXPECT_NEAR(content->anchoredPosition.y, scroll->scrollSensitivity, 1e-3);
}

TEST_F(ScrollTest, ContentOutsideTheViewIsNotHit) {
    // An item scrolled out below the view's bottom edge (440) is masked out.
    auto* far = MakeButton("Far", content->transform(), {0, -500}, {200, 80});
    far->GetComponent<RectTransform>()->anchorMin = {0.5f, 1};
    far->GetComponent<RectTransform>()->anchorMax = {0.5f, 1};
    Step();
    // The point is the middle of the item, at 840 - 500 = 340, so only the mask can keep it from
    // being hit.
    auto hits = EventSystem::RaycastAll({360, 340});
    EXPECT_TRUE(hits.empty());
    // Half of the 600 range lifts the item from 340 to 640, the centre of the view.
    scroll->set_verticalNormalizedPosition(0.5f);  // content up by 300
    Step();
    hits = EventSystem::RaycastAll({360, 640});
    ASSERT_FALSE(hits.empty());
    // The view's image lies under this point as well, so the first entry has to be the frontmost
    // one.
    EXPECT_EQ(hits[0].gameObject->name(), "Far");
}

}  // namespace
