#pragma once
// Pointer events for the UI: the pointer (the mouse standing for the touch) is raycast against
// the canvases each frame and its presses, releases, clicks, hovers and drags are sent to the
// top-most raycast target, bubbling up to the nearest ancestor that handles the event.
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Canvas;
class Graphic;

// One hit of a UI raycast. `depth` is the draw position (higher draws later, on top).
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;  // the canvas that sorts the hit (root or override-sorted)
    Vector2 screenPosition;
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    int index = 0;  // position in the RaycastAll result
    bool isValid() const { return static_cast<bool>(gameObject); }
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// What a handler is told about the pointer. Positions are design-surface points (origin
// bottom-left, y up), the same as Input::mousePosition.
struct PointerEventData {
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    Vector2 position;
    Vector2 delta;  // since the previous pointer change
    Vector2 pressPosition;
    Vector2 scrollDelta;
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last press
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    Ref<GameObject> pointerEnter;     // hovered object (the raycast hit)
    Ref<GameObject> pointerPress;     // object that took the press (down or click handler)
    Ref<GameObject> lastPress;        // previous pointerPress, for double clicks
    Ref<GameObject> rawPointerPress;  // the raycast hit of the press
    Ref<GameObject> pointerDrag;      // object that takes drag events
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;  // pointerEnter and its ancestors that got "enter"

    bool used = false;
    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
    bool IsScrolling() const { return scrollDelta.x != 0 || scrollDelta.y != 0; }
};

// Handler interfaces; a component inherits the ones it wants.
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// Sent on press to the object that would take the drag (scroll views stop gliding here).
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler {
  public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
// Selection (focus) changes; input fields take the keyboard while selected.
class ISelectHandler {
  public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
  public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

namespace detail {
template <class H>
struct EventCall;
#define ENGINE_UI_EVENT_CALL(Handler, Method)                               \
    template <>                                                             \
    struct EventCall<Handler> {                                             \
        static void Call(Handler* h, PointerEventData& d) { h->Method(d); } \
    };
ENGINE_UI_EVENT_CALL(IPointerEnterHandler, OnPointerEnter)
ENGINE_UI_EVENT_CALL(IPointerExitHandler, OnPointerExit)
ENGINE_UI_EVENT_CALL(IPointerDownHandler, OnPointerDown)
ENGINE_UI_EVENT_CALL(IPointerUpHandler, OnPointerUp)
ENGINE_UI_EVENT_CALL(IPointerClickHandler, OnPointerClick)
ENGINE_UI_EVENT_CALL(IInitializePotentialDragHandler, OnInitializePotentialDrag)
ENGINE_UI_EVENT_CALL(IBeginDragHandler, OnBeginDrag)
ENGINE_UI_EVENT_CALL(IDragHandler, OnDrag)
ENGINE_UI_EVENT_CALL(IEndDragHandler, OnEndDrag)
ENGINE_UI_EVENT_CALL(IDropHandler, OnDrop)
ENGINE_UI_EVENT_CALL(IScrollHandler, OnScroll)
#undef ENGINE_UI_EVENT_CALL
template <>
struct EventCall<ISelectHandler> {
    static void Call(ISelectHandler* h, PointerEventData&) { h->OnSelect(); }
};
template <>
struct EventCall<IDeselectHandler> {
    static void Call(IDeselectHandler* h, PointerEventData&) { h->OnDeselect(); }
};
}  // namespace detail

// Sending one event to an object, or to the nearest ancestor that takes it. Only components
// that are enabled on an active object receive events.
class ExecuteEvents {
  public:
    template <class H>
    static bool CanHandle(const GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        for (auto& c : go->components())
            if (Receives<H>(c.get())) return true;
        return false;
    }

    // Calls every receiving component of `go`; false when none took it.
    template <class H>
    static bool Execute(GameObject* go, PointerEventData& data) {
        if (!go || !go->activeInHierarchy()) return false;
        std::vector<Ref<Component>> targets;
        for (auto& c : go->components())
            if (Receives<H>(c.get())) targets.emplace_back(c.get());
        for (auto& ref : targets) {
            Component* c = ref.get();
            if (!c || !c->isActiveAndEnabled()) continue;  // an earlier handler changed things
            detail::EventCall<H>::Call(dynamic_cast<H*>(c), data);
        }
        return !targets.empty();
    }

    // The object, from `go` up through its ancestors, that takes H; nullptr when none.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (CanHandle<H>(t->gameObject())) return t->gameObject();
        return nullptr;
    }

    // Sends H to GetEventHandler<H>(go) and returns that object (nullptr when none). The
    // handler may have destroyed it: hold a Ref before the call to find out.
    template <class H>
    static GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& data) {
        GameObject* target = GetEventHandler<H>(go);
        if (target) Execute<H>(target, data);
        return target;
    }

  private:
    template <class H>
    static bool Receives(Component* c) {
        return c && c->isActiveAndEnabled() && dynamic_cast<H*>(c) != nullptr;
    }
};

// The pointer processing, run once per frame in the input phase after Input has applied the
// frame's pointer changes (window events or injected ones), one change at a time in order.
class EventSystem {
  public:
    // Every UI raycast target under a design-surface point, top-most first: overlay canvases
    // above camera canvases, then higher sorting layer, sorting order, later drawn.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPosition);
    // The top-most hit (invalid result when nothing is hit).
    static RaycastResult Raycast(Vector2 screenPosition);

    // True when the pointer is over a UI raycast target now.
    static bool IsPointerOverGameObject();
    // The pointer's state (for handlers that look at the press or drag in progress).
    static const PointerEventData& pointer();

    // Pointer processing on/off (off drops presses and releases that happen meanwhile).
    static bool enabled();
    static void set_enabled(bool value);

    // Movement (design units) before a press turns into a drag.
    static float pixelDragThreshold();
    static void set_pixelDragThreshold(float units);
    // Two presses on the same object within this many seconds count as a double click.
    static constexpr float kDoubleClickSeconds = 0.3f;

    // The selected (focused) object: deselect is sent to the old one, select to the new one.
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* go);

    // Runs the pointer processing for this frame's input (the frame hook calls this).
    static void Process();
    // Forgets the pointer state and the selection (tests between cases).
    static void Reset();
};

}  // namespace engine
