/*
 * Scrolls by writing the content's anchoredPosition. Drag events place the content relative to
 * where the drag began, and wheel events shift it by a step. LateUpdate then springs or coasts it
 * while no drag is on, measures the drag speed while one is, and reports a changed normalized
 * position. These paths share Bounds, which measures content and view in the viewport's units, and
 * CalculateOffset, which turns that into the correction needed at an edge.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// Axis 0 is x, anything else y. Returning a reference lets the per-axis loops assign through it.
float& AxisOf(Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}
float AxisOf(const Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}

// Pull-back of an over-stretched edge: grows ever slower the further it is pulled.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result keeps the sign of the stretch and stays below viewSize. With a view of 100, a
    // pull of 100 gives about 35.5 and a pull of 200 about 52.4.
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           (overStretching < 0 ? -1.f : 1.f);
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (viewport) return viewport.get();
    return gameObject()->rectTransform();
}

bool ScrollRect::Bounds(Rect* view, Rect* contentBounds) const {
    RectTransform* vr = viewRect();
    RectTransform* c = content.get();
    if (!vr || !c) return false;
    Matrix2D vm, cm;
    if (!ui::LocalToScreen(vr, &vm) || !ui::LocalToScreen(c, &cm) || vm.Determinant() == 0)
        return false;
    *view = vr->rect();
    // Content units go to the screen and from there back into viewport units, so only the
    // viewport's matrix has to be invertible.
    Matrix2D toView = vm.Inverse() * cm;
    Rect r = c->rect();
    Vector2 pts[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    // Taking the extremes of the four mapped corners also covers content that is rotated or
    // flipped relative to the viewport.
    Vector2 lo = toView.Apply(pts[0]), hi = lo;
    for (Vector2 p : pts) {
        Vector2 q = toView.Apply(p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    // Content smaller than the view counts as view-sized around its pivot, so it rests where
    // its pivot puts it instead of springing to an edge.
    Vector2 size = hi - lo;
    for (int a = 0; a < 2; ++a) {
        // For a view 100 high and content 60 high with pivot y 1, the excess is 40: the bottom
        // moves down by 40 and the top stays, so the content rests against the top.
        float excess = AxisOf(view->size(), a) - AxisOf(size, a);
        if (excess > 0) {
            float pivot = AxisOf(c->pivot, a);
            AxisOf(lo, a) -= excess * pivot;
            AxisOf(hi, a) += excess * (1 - pivot);
        }
    }
    *contentBounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

// `delta` is a move not yet made, so callers can test a position before applying it. With the view
// at 0..100 and content at 0..200, a delta of 10 opens a gap on the left and the offset is -10.
// Unrestricted movement, a switched-off axis and bounds that can't be measured give no correction.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view, cb;
    if (!Bounds(&view, &cb)) return offset;
    Vector2 mn{cb.xMin() + delta.x, cb.yMin() + delta.y};
    Vector2 mx{cb.xMax() + delta.x, cb.yMax() + delta.y};
    if (horizontal) {
        if (mn.x > view.xMin())
            offset.x = view.xMin() - mn.x;
        else if (mx.x < view.xMax())
            offset.x = view.xMax() - mx.x;
    }
    if (vertical) {
        if (mx.y < view.yMax())
            offset.y = view.yMax() - mx.y;
        else if (mn.y > view.yMin())
            offset.y = view.yMin() - mn.y;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 anchored) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 p = c->anchoredPosition;
    // A switched-off axis keeps its present position, whatever the caller computed for it.
    if (horizontal) p.x = anchored.x;
    if (vertical) p.y = anchored.y;
    c->anchoredPosition = p;
    c->ApplyLayout();
}

bool ScrollRect::LocalPoint(Vector2 screen, Vector2* local) const {
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), screen, nullptr,
                                                                    local);
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect view, cb;
    if (!Bounds(&view, &cb)) return {};
    Vector2 out;
    for (int a = 0; a < 2; ++a) {
        float vmin = a == 0 ? view.xMin() : view.yMin();
        float cmin = a == 0 ? cb.xMin() : cb.yMin();
        float hidden = AxisOf(cb.size(), a) - AxisOf(view.size(), a);
        // Nothing is hidden, so dividing would blow up; the answer is 0, or 1 when the content
        // starts below the view's lower edge.
        if (hidden <= 0.001f)
            AxisOf(out, a) = vmin > cmin + 0.001f ? 1.f : 0.f;
        else
            AxisOf(out, a) = (vmin - cmin) / hidden;
    }
    return out;
}

void ScrollRect::set_normalizedPosition(Vector2 p) {
    // The axes are set one after the other, and the second call measures the bounds again after
    // the first has moved the content.
    set_horizontalNormalizedPosition(p.x);
    set_verticalNormalizedPosition(p.y);
}

void ScrollRect::set_horizontalNormalizedPosition(float v) {
    Rect view, cb;
    if (!content || !Bounds(&view, &cb)) return;
    float hidden = cb.width - view.width;
    // Where the content's left edge has to land: with the view starting at 0, 200 hidden and v =
    // 0.25, that is -50. The content then moves by the difference from its present edge.
    float target = view.xMin() - v * hidden;
    Vector2 p = content->anchoredPosition;
    float next = p.x + target - cb.xMin();
    // Steps of 0.01 or less are ignored, which also leaves the velocity alone; a real jump stops
    // the coasting on this axis.
    if (std::fabs(next - p.x) > 0.01f) {
        content->anchoredPosition.x = next;
        content->ApplyLayout();
        velocity.x = 0;
    }
}

void ScrollRect::set_verticalNormalizedPosition(float v) {
    Rect view, cb;
    if (!content || !Bounds(&view, &cb)) return;
    float hidden = cb.height - view.height;
    // v = 1 puts the content's bottom edge a full hidden length below the view's, which lines up
    // the two top edges.
    float target = view.yMin() - v * hidden;
    Vector2 p = content->anchoredPosition;
    float next = p.y + target - cb.yMin();
    if (std::fabs(next - p.y) > 0.01f) {
        content->anchoredPosition.y = next;
        content->ApplyLayout();
        velocity.y = 0;
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    // Stops leftover coasting before a drag begins.
    velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
    // dragging_ is set only once both start points are known, because OnDrag computes from them.
    if (!LocalPoint(eventData.position, &pointerStart_)) return;
    contentStart_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != PointerButton::Left || !isActiveAndEnabled() || !content)
        return;
    Vector2 local;
    if (!LocalPoint(eventData.position, &local)) return;
    // Measured from the start of the drag and not from the last event, so edge corrections don't
    // pile up and the content meets the pointer again when it comes back.
    Vector2 position = contentStart_ + (local - pointerStart_);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition);
    // This puts the content exactly at the edge, which is the final answer for Clamped.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect view, cb;
        if (Bounds(&view, &cb)) {
            // Elastic gives part of the overshoot back. Pulled 100 past the left edge of a view
            // 100 wide, offset.x is -100 and RubberDelta about -35.5, so the content shows about
            // 35.5 past the edge.
            if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
            if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    // The velocity is kept, for LateUpdate to coast on.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content) return;
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1;  // wheel up shows what is above
    if (vertical && !horizontal) {
        // A view that scrolls on one axis also accepts the other wheel direction when that is the
        // stronger one.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->anchoredPosition + delta * scrollSensitivity;
    // Elastic content may overshoot here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - content->anchoredPosition);
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    // A zero delta asks how far the content is out of place right now.
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 &&
        (offset.x != 0 || offset.y != 0 || velocity.x != 0 || velocity.y != 0)) {
        Vector2 position = c->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && AxisOf(offset, a) != 0) {
                float speed = AxisOf(velocity, a);
                // The spring aims at the in-bounds position and carries its speed over between
                // frames through velocity. Speeds under 1 are dropped so that the motion settles.
                AxisOf(position, a) =
                    Mathf::SmoothDamp(AxisOf(position, a), AxisOf(position, a) + AxisOf(offset, a),
                                      speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                AxisOf(velocity, a) = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: at
                // 0.135, a speed of 1000 falls to 135 after one second, in however many frames.
                AxisOf(velocity, a) *= std::pow(decelerationRate, dt);
                if (std::fabs(AxisOf(velocity, a)) < 1) AxisOf(velocity, a) = 0;
                AxisOf(position, a) += AxisOf(velocity, a) * dt;
            } else {
                AxisOf(velocity, a) = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition);
        SetContentPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        Vector2 now = c->anchoredPosition;
        if (hasPrev_) {
            Vector2 v = (now - prevPosition_) / dt;
            // Blending smooths uneven pointer movement: a frame of 0.02 s takes 20% of the new
            // speed, and one of 0.1 s or longer takes it whole. Holding still before release lets
            // the speed die away.
            velocity = Vector2::Lerp(velocity, v, std::min(1.f, dt * 10));
        }
    }
    Vector2 n = normalizedPosition();
    // The first frame only records where the view starts.
    if (hasPrev_ && n != lastNotified_) onValueChanged.Invoke(n);
    // n was measured before the handlers ran, so a move made by a handler is reported on the next
    // frame.
    lastNotified_ = n;
    // Stored after this frame's movement, as the base for the next frame's drag speed.
    prevPosition_ = c->anchoredPosition;
    hasPrev_ = true;
}

}  // namespace engine
