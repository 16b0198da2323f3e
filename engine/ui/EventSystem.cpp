/*
 * Turns pointer input into hover, press, click, drag, drop, scroll and selection callbacks.
 * Process passes the frame's events to HandlePointer, which raycasts the UI batches and runs the
 * hover, press, release or drag step on the front hit. One static State carries the pointer's data
 * from event to event, so a release or drag acts only on what an earlier press stored there.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

struct State {
    PointerEventData pointer;
    bool pressed = false;  // a press is in progress
    bool seen = false;     // the pointer has reported a position at least once
    bool lifted = false;   // released: no hovering until the pointer comes back
    bool enabled = true;
    float dragThreshold = 10.f;
    Ref<GameObject> selected;
    bool selecting = false;
};
State& S() {
    static State state;
    return state;
}

// Hit filters on the graphic's object and its ancestors, up to the canvas that sorts it.
bool PassesFilters(Graphic* g, Vector2 p) {
    // A filter that is no longer alive is skipped, which leaves the graphic open to hits.
    if (g->hitFilter && g->hitFilter.IsAlive() && !g->hitFilter(p)) return false;
    for (Transform* t = g->transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        // Read only after the whole component loop, so filters on the sorting canvas's own object
        // still count, wherever they stand in the list.
        bool stop = false;
        for (auto& c : go->components()) {
            Component* comp = c.get();
            if (auto* f = dynamic_cast<ICanvasRaycastFilter*>(comp)) {
                if (comp->enabled() && !f->IsRaycastLocationValid(p)) return false;
            }
            if (auto* canvas = dynamic_cast<Canvas*>(comp);
                canvas && canvas->enabled() && (canvas->overrideSorting || canvas->isRootCanvas()))
                stop = true;
        }
        if (stop) break;
    }
    return true;
}

bool Hits(const ui::Batch& batch, const ui::DrawItem& item, Vector2 p) {
    Graphic* g = item.graphic;
    if (!batch.raycastable || !g->raycastTarget || !item.blocksRaycasts) return false;
    if (item.clipped && !item.clip.Contains(p)) return false;
    // A transform squashed to zero on an axis has no inverse, so the item cannot be hit.
    if (item.transform.Determinant() == 0) return false;
    RectTransform* rt = g->rectTransform();
    if (!rt) return false;
    // The clip was tested with the pointer position as given, but the rect is in the graphic's own
    // space, so the point is mapped back first.
    Vector2 local = item.transform.Inverse().Apply(p);
    if (!rt->rect().Contains(local)) return false;
    if (!g->IsRaycastLocationValid(local, p)) return false;
    return PassesFilters(g, p);
}

// Climbs from a until an ancestor also holds b. Null means the trees are separate, and the caller
// then exits and enters the full chains.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t = a->transform(); t; t = t->parent())
        if (b->transform()->IsChildOf(t)) return t->gameObject();
    return nullptr;
}

// Handlers may destroy anything, so objects are held by Ref and looked up again after each
// call.
void HandleEnterExit(const Ref<GameObject>& newEnterRef) {
    PointerEventData& d = S().pointer;
    if (!newEnterRef || !d.pointerEnter) {
        // Iterates over a copy because handlers receive the pointer data itself and could change
        // the hovered list.
        auto hovered = d.hovered;
        for (auto& h : hovered)
            if (h) ExecuteEvents::Execute<IPointerExitHandler>(h.get(), d);
        d.hovered.clear();
        if (!newEnterRef) {
            d.pointerEnter.reset();
            return;
        }
    }
    if (d.pointerEnter == newEnterRef) return;
    // Objects above both the old and the new target keep their hover. Moving from sibling A to
    // sibling B under panel P exits A and enters B, while P gets neither call.
    Ref<GameObject> common = FindCommonRoot(d.pointerEnter.get(), newEnterRef.get());
    if (GameObject* old = d.pointerEnter.get()) {
        // The chain is collected before any handler runs, since a handler could reparent or
        // destroy objects in the middle of the walk.
        std::vector<Ref<GameObject>> leaving;
        for (Transform* t = old->transform(); t && t->gameObject() != common.get(); t = t->parent())
            leaving.emplace_back(t->gameObject());
        for (auto& l : leaving) {
            if (!l) continue;
            ExecuteEvents::Execute<IPointerExitHandler>(l.get(), d);
            d.hovered.erase(std::remove(d.hovered.begin(), d.hovered.end(), l), d.hovered.end());
        }
    }
    GameObject* newEnter = newEnterRef.get();
    if (!newEnter) {  // an exit handler destroyed it
        d.pointerEnter.reset();
        return;
    }
    d.pointerEnter = newEnter;
    std::vector<Ref<GameObject>> entering;
    for (Transform* t = newEnter->transform(); t && t->gameObject() != common.get();
         t = t->parent())
        entering.emplace_back(t->gameObject());
    for (auto& e : entering) {
        if (!e) continue;
        ExecuteEvents::Execute<IPointerEnterHandler>(e.get(), d);
        // An object destroyed by its own enter handler is not recorded as hovered.
        if (e) d.hovered.push_back(e);
    }
}

// A press on something that cannot be selected clears the selection (ends text entry).
void DeselectIfSelectionChanged(GameObject* over) {
    // Pressing the object that is already selected keeps the selection. This step only clears; it
    // does not select the pressed object.
    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
    if (selectable != S().selected.get()) EventSystem::SetSelectedGameObject(nullptr);
}

void ProcessPress(const Ref<GameObject>& over) {
    State& s = S();
    PointerEventData& d = s.pointer;
    s.pressed = true;
    d.eligibleForClick = true;
    d.delta = {};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    DeselectIfSelectionChanged(over.get());

    // An object that takes presses is preferred. Without one, a click handler stands in, so a
    // widget that only handles clicks still becomes pointerPress and can be clicked on release.
    Ref<GameObject> pressed = ExecuteEvents::GetEventHandler<IPointerDownHandler>(over.get());
    if (pressed)
        ExecuteEvents::Execute<IPointerDownHandler>(pressed.get(), d);
    else
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());
    float now = Time::unscaledTime();
    // Time is measured from press to press and ignores time scaling. Three quick presses on one
    // object count 1, 2, 3; a late press or another object starts again at 1.
    if (pressed && pressed == d.lastPress && now - d.clickTime < EventSystem::kDoubleClickSeconds) {
        ++d.clickCount;
    } else {
        d.clickCount = 1;
    }
    d.clickTime = now;
    d.pointerPress = pressed;
    d.lastPress = pressed;
    d.rawPointerPress = over;
    // Looked up apart from the press target, so the two may differ. The handler called below runs
    // after useDragThreshold was set, so it can clear the flag to let the first movement start the
    // drag.
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over.get());
    if (d.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(d.pointerDrag.get(), d);
}

void ProcessRelease(const Ref<GameObject>& over) {
    State& s = S();
    PointerEventData& d = s.pointer;
    // A release without a press in progress, such as one arriving after Reset, does nothing.
    if (!s.pressed) return;
    s.pressed = false;
    if (d.pointerPress) ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.get(), d);
    // A click needs the handler under the release point to be the pressed object. Sliding off
    // before lifting gives an up call but no click.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());
    if (d.pointerPress && d.pointerPress.get() == clickHandler && d.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(d.pointerPress.get(), d);
    } else if (d.pointerDrag && d.dragging) {
        // Runs before the end-drag call below, so the drop target still sees pointerDrag and
        // dragging set.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over.get(), d);
    }
    d.eligibleForClick = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    if (d.pointerDrag && d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.get(), d);
    d.dragging = false;
    d.pointerDrag.reset();
}

void ProcessDrag() {
    State& s = S();
    PointerEventData& d = s.pointer;
    if (!s.pressed || !d.pointerDrag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        // Measured from the press point, so slow movement adds up over several events. With a
        // threshold of 10 and a press at (0,0), (6,0) still waits, while (6,8) is exactly 10 away
        // and starts the drag.
        float moved = Vector2::Distance(d.pressPosition, d.position);
        if (d.useDragThreshold && moved < s.dragThreshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.get(), d);
        d.dragging = true;
    }
    // A drag taken by another object (a scroll view under a button) cancels the press.
    if (d.pointerPress && d.pointerPress != d.pointerDrag) {
        ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.get(), d);
        d.eligibleForClick = false;
        d.pointerPress.reset();
        d.rawPointerPress.reset();
    }
    // Checked again because the handlers above may have destroyed the dragged object. The move
    // that begins a drag also delivers its first drag call.
    if (d.pointerDrag) ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.get(), d);
}

void HandlePointer(PointerEventType type, Vector2 position) {
    State& s = S();
    PointerEventData& d = s.pointer;
    // The first event has no earlier position, so its delta is zero instead of a jump from the
    // origin.
    d.delta = s.seen ? position - d.position : Vector2{};
    d.position = position;
    s.seen = true;
    s.lifted = type == PointerEventType::Up;
    RaycastResult top = EventSystem::Raycast(position);
    d.pointerCurrentRaycast = top;
    Ref<GameObject> over = top.gameObject;
    switch (type) {
        case PointerEventType::Down:
            // A touch arrives where it presses: enter first, then down.
            HandleEnterExit(over);
            ProcessPress(over);
            break;
        case PointerEventType::Up:
            // Release comes before the exit, so up, click and drop handlers run while the hover
            // chain is still in place.
            ProcessRelease(over);
            // The finger has left the screen.
            HandleEnterExit(Ref<GameObject>());
            break;
        case PointerEventType::Move:
            HandleEnterExit(over);
            ProcessDrag();
            break;
    }
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) {
    ui::Install();
    std::vector<RaycastResult> results;
    std::vector<ui::Batch> batches = ui::BuildBatches();
    int total = 0;
    for (auto& b : batches) total += static_cast<int>(b.items.size());
    int depth = total;
    // Goes through batches and items backwards so that the front hit comes first, which Raycast
    // relies on when it takes the first result.
    for (auto bit = batches.rbegin(); bit != batches.rend(); ++bit) {
        for (auto it = bit->items.rbegin(); it != bit->items.rend(); ++it) {
            // Counts missed items too, so depth is the item's place among all items. Batches of 2
            // and 3 items give depths 4 down to 0.
            --depth;
            if (!Hits(*bit, *it, screenPosition)) continue;
            RaycastResult r;
            r.gameObject = it->graphic->gameObject();
            r.graphic = it->graphic;
            r.canvas = bit->canvas;
            r.screenPosition = screenPosition;
            r.depth = depth;
            r.sortingLayer = bit->layerValue;
            r.sortingOrder = bit->order;
            r.index = static_cast<int>(results.size());
            results.push_back(std::move(r));
        }
    }
    return results;
}

RaycastResult EventSystem::Raycast(Vector2 screenPosition) {
    auto all = RaycastAll(screenPosition);
    return all.empty() ? RaycastResult{} : all.front();
}

bool EventSystem::IsPointerOverGameObject() {
    // Raycasts afresh at the current mouse position instead of reading the stored hover state, so
    // it does not depend on Process having run.
    Vector3 m = Input::mousePosition();
    return Raycast({m.x, m.y}).isValid();
}

const PointerEventData& EventSystem::pointer() {
    return S().pointer;
}

bool EventSystem::enabled() {
    return S().enabled;
}
void EventSystem::set_enabled(bool value) {
    S().enabled = value;
}

float EventSystem::pixelDragThreshold() {
    return S().dragThreshold;
}
void EventSystem::set_pixelDragThreshold(float units) {
    // Negative values become 0, which lets any movement start a drag.
    S().dragThreshold = std::max(0.f, units);
}

GameObject* EventSystem::currentSelectedGameObject() {
    return S().selected.get();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    State& s = S();
    if (s.selecting) return;  // a select/deselect handler selecting again would recurse
    if (s.selected.get() == go) return;
    s.selecting = true;
    PointerEventData data;
    Ref<GameObject> old = s.selected;
    // Stored before the handlers run, so a deselect handler already reads the new object as the
    // current selection. Calls made from inside these handlers are dropped, not queued.
    s.selected = go;
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old.get(), data);
    if (go) ExecuteEvents::Execute<ISelectHandler>(go, data);
    s.selecting = false;
}

void EventSystem::Process() {
    State& s = S();
    // While disabled, the state stays as it was, including a press or hover in progress.
    if (!s.enabled) return;
    const auto& events = Input::pointerEvents();
    for (const PointerEvent& e : events) {
        if (e.button != 0 && e.type != PointerEventType::Move) continue;  // only the touch
        HandlePointer(e.type, e.position);
    }
    // Something may have moved under a resting pointer.
    if (events.empty() && s.seen && !s.lifted && !s.pressed) {
        PointerEventData& d = s.pointer;
        d.delta = {};
        RaycastResult top = Raycast(d.position);
        d.pointerCurrentRaycast = top;
        if (d.pointerEnter || top.isValid()) HandleEnterExit(top.gameObject);
    }
    Vector2 scroll = Input::mouseScrollDelta();
    if (scroll.x != 0 || scroll.y != 0) {
        Vector3 m = Input::mousePosition();
        PointerEventData& d = s.pointer;
        d.scrollDelta = scroll;
        RaycastResult top = Raycast({m.x, m.y});
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(top.gameObject.get(), d);
        // Cleared at once so that later callbacks sharing this data do not see an old scroll
        // amount.
        d.scrollDelta = {};
    }
}

void EventSystem::Reset() {
    // Forgets press, hover and selection without sending up, exit or deselect calls, and restores
    // the enabled flag and drag threshold to their defaults.
    S() = State{};
}

}  // namespace engine
