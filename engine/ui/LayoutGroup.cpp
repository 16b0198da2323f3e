/*
 * Computes sizes and positions for rects arranged in rows, columns or grids. LayoutSubtree drives
 * two passes, x then y. In each, groups first store their minimum, preferred and flexible needs
 * from the deepest child up, then place children from the root down, using the rect size a parent
 * has just set. Rows and columns read those stored values when placing, so CalculateLayoutInput
 * must run before SetLayout on the same axis. LayoutUtility links the levels: it turns a child's
 * own group, graphics and LayoutElement into the numbers its parent reads.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
float AxisOf(Vector2 v, int a) {
    return a == 0 ? v.x : v.y;
}

template <class T>
T* Enabled(const GameObject* go) {
    for (auto* c : go->GetComponents<T>())
        if (c->enabled()) return c;
    return nullptr;
}

// If lo exceeds hi, lo wins, a case std::clamp does not allow. A child whose minimum is larger
// than the group thus keeps its minimum.
float ClampRange(float v, float lo, float hi) {
    return std::max(lo, std::min(v, hi));
}

void ChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float* min,
                float* preferred, float* flexible) {
    // Without size control the current size is both minimum and preferred, so LayoutElement sizes
    // on this child are not consulted.
    if (!controlSize) {
        *min = AxisOf(child->rect().size(), axis);
        *preferred = *min;
        *flexible = 0;
    } else {
        *min = LayoutUtility::GetMinSize(child, axis);
        *preferred = LayoutUtility::GetPreferredSize(child, axis);
        *flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives at least one share of spare space even to an uncontrolled child; its
    // slot grows, its rect does not.
    if (forceExpand) *flexible = std::max(*flexible, 1.f);
}

// Parents come before their children, so reading the list backwards visits children first. An
// inactive child is left out with its whole subtree.
void Collect(Transform* t, std::vector<Transform*>& out) {
    out.push_back(t);
    for (Transform* c : t->children())
        if (c->gameObject()->activeSelf()) Collect(c, out);
}
}  // namespace

// ------------------------------------------------------------------ LayoutUtility

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    GameObject* go = rect->gameObject();
    if (auto* le = Enabled<LayoutElement>(go)) {
        float v = axis == 0 ? le->minWidth : le->minHeight;
        // Zero is a set value and wins over the group's; only a negative one falls through.
        if (v >= 0) return v;
    }
    float v = 0;
    if (auto* g = Enabled<LayoutGroup>(go)) v = std::max(v, g->minSize(axis));
    return v;
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    GameObject* go = rect->gameObject();
    float minSize = GetMinSize(rect, axis);
    float v = 0;
    if (auto* g = Enabled<LayoutGroup>(go)) v = std::max(v, g->preferredSize(axis));
    for (auto* g : go->GetComponents<Graphic>()) {
        if (!g->enabled()) continue;
        v = std::max(v, axis == 0 ? g->preferredWidth() : g->preferredHeight());
    }
    if (auto* le = Enabled<LayoutElement>(go)) {
        float p = axis == 0 ? le->preferredWidth : le->preferredHeight;
        // Replaces the content's size even when smaller, but the minimum still holds: content 120,
        // element preferred 80 and minimum 100 give 100.
        if (p >= 0) v = p;
    }
    return std::max(minSize, v);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    GameObject* go = rect->gameObject();
    if (auto* le = Enabled<LayoutElement>(go)) {
        float v = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
        if (v >= 0) return v;
    }
    if (auto* g = Enabled<LayoutGroup>(go)) return g->flexibleSize(axis);
    return 0;
}

// ------------------------------------------------------------------ LayoutGroup

RectTransform* LayoutGroup::rect() const {
    return gameObject()->rectTransform();
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* c : transform()->children()) {
        GameObject* go = c->gameObject();
        if (!go->activeSelf() || !c->IsRect()) continue;
        if (auto* le = Enabled<LayoutElement>(go); le && le->ignoreLayout) continue;
        out.push_back(static_cast<RectTransform*>(c));
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // Relies on anchors being numbered in rows of three from the top left: value 5 gives 1 on x
    // (right) and 0.5 on y (middle).
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
    float withPadding = requiredSpace + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = rect() ? AxisOf(rect()->rect().size(), axis) : 0;
    // With 200 available, padding 10 on each side, a block of 100 and centre alignment, the
    // surplus is 80 and the start 10 + 40 = 50. A negative surplus makes a centred block overflow
    // the padded area equally at both ends.
    float surplus = available - withPadding;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    // Anchored at the parent's top-left on this axis; y runs downwards from the top.
    if (axis == 0) {
        // With both anchors on one point, sizeDelta is the size itself. Position 20, size 100 and
        // pivot 0.5 put the pivot at 70.
        child->anchorMin.x = child->anchorMax.x = 0;
        child->sizeDelta.x = size;
        child->anchoredPosition.x = pos + size * child->pivot.x;
    } else {
        child->anchorMin.y = child->anchorMax.y = 1;
        child->sizeDelta.y = size;
        child->anchoredPosition.y = -pos - size * (1 - child->pivot.y);
    }
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, AxisOf(child->rect().size(), axis));
}

// ------------------------------------------------------------------ rows and columns

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when this axis crosses the direction of the row or column: there the largest child
    // counts, while along it the children add up.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    auto children = LayoutChildren();
    for (RectTransform* child : children) {
        float mn, pref, flex;
        ChildSizes(child, axis, controlSize, forceExpand, &mn, &pref, &flex);
        if (alongOtherAxis) {
            totalMin = std::max(mn + combinedPadding, totalMin);
            totalPreferred = std::max(pref + combinedPadding, totalPreferred);
            totalFlexible = std::max(flex, totalFlexible);
        } else {
            totalMin += mn + spacing;
            totalPreferred += pref + spacing;
            totalFlexible += flex;
        }
    }
    // Each child brought one spacing, but gaps lie only between children. Three of 50 with spacing
    // 10 and padding 20 give 20 + 180 - 10 = 190. An empty group has no gap to take back.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    min_[axis] = totalMin;
    preferred_[axis] = std::max(totalMin, totalPreferred);
    flexible_[axis] = totalFlexible;
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectTransform* rt = rect();
    if (!rt) return;
    float size = AxisOf(rt->rect().size(), axis);
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = AlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    auto children = LayoutChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    if (alongOtherAxis) {
        float inner = size - combinedPadding;
        for (RectTransform* child : children) {
            float mn, pref, flex;
            ChildSizes(child, axis, controlSize, forceExpand, &mn, &pref, &flex);
            // In a group 200 wide with padding 20 in total, a child with minimum 50 and preferred
            // 100 gets 100, or all 180 if it is flexible.
            float required = ClampRange(inner, mn, flex > 0 ? size : pref);
            float start = StartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                float actual = AxisOf(child->rect().size(), axis);
                SetChildAlongAxis(child, axis, start + (required - actual) * alignment);
            }
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float flexMultiplier = 0;
    float surplus = size - preferred_[axis];
    // Spare space is shared by flexibility: size 300, preferred 200 and a flexible total of 2 give
    // 50 for each unit.
    if (surplus > 0) {
        // With no flexible child the whole block is moved by the alignment instead. StartOffset
        // adds the padding itself, so it is taken out of the preferred size first.
        if (flexible_[axis] == 0)
            pos = StartOffset(axis, preferred_[axis] - combinedPadding);
        else if (flexible_[axis] > 0)
            flexMultiplier = surplus / flexible_[axis];
    }
    float minMaxLerp = 0;
    // Between minimum and preferred size each child grows by the same fraction of its own range:
    // 150 between 100 and 200 gives 0.5. Below the minimum it stays 0 and the children run past
    // the group's end. Equal totals are skipped, as they would divide by zero.
    if (min_[axis] != preferred_[axis])
        minMaxLerp = Mathf::Clamp01((size - min_[axis]) / (preferred_[axis] - min_[axis]));
    for (RectTransform* child : children) {
        float mn, pref, flex;
        ChildSizes(child, axis, controlSize, forceExpand, &mn, &pref, &flex);
        float childSize = Mathf::LerpUnclamped(mn, pref, minMaxLerp) + flex * flexMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            float actual = AxisOf(child->rect().size(), axis);
            SetChildAlongAxis(child, axis, pos + (childSize - actual) * alignment);
        }
        pos += childSize + spacing;
    }
}

// ------------------------------------------------------------------ grid

void GridLayoutGroup::CellCounts(int* columns, int* rows) const {
    int count = static_cast<int>(LayoutChildren().size());
    int fixedCount = std::max(1, constraintCount);
    int cx = 1, cy = 1;
    RectTransform* rt = rect();
    Vector2 size = rt ? rt->rect().size() : Vector2{};
    if (constraint == Constraint::FixedColumnCount) {
        cx = fixedCount;
        if (count > cx) cy = (count + cx - 1) / cx;
    } else if (constraint == Constraint::FixedRowCount) {
        cy = fixedCount;
        if (count > cy) cx = (count + cy - 1) / cy;
    } else {
        auto fit = [](float avail, float cell, float gap) {
            if (cell + gap <= 0) return INT_MAX;
            // One gap is added because n cells have n - 1 gaps: 320 wide with cells of 100 and
            // gaps of 10 gives 330 / 110 = 3. The 0.001 keeps a rounding error from losing a cell
            // that just fits.
            return std::max(1, static_cast<int>(std::floor((avail + gap + 0.001f) / (cell + gap))));
        };
        cx = fit(size.x - padding.horizontal(), cellSize.x, spacing.x);
        cy = fit(size.y - padding.vertical(), cellSize.y, spacing.y);
    }
    *columns = cx;
    *rows = cy;
}

void GridLayoutGroup::CalculateLayoutInput(int axis) {
    int count = static_cast<int>(LayoutChildren().size());
    int fixedCount = std::max(1, constraintCount);
    if (axis == 0) {
        int minColumns, prefColumns;
        if (constraint == Constraint::FixedColumnCount) {
            minColumns = prefColumns = fixedCount;
        } else if (constraint == Constraint::FixedRowCount) {
            minColumns = prefColumns = (count + fixedCount - 1) / fixedCount;
        } else {
            minColumns = 1;
            // Prefers a roughly square grid: 7 children ask for 3 columns, while one column is the
            // minimum.
            prefColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        }
        min_[0] = padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x;
        preferred_[0] = padding.horizontal() + (cellSize.x + spacing.x) * prefColumns - spacing.x;
        flexible_[0] = 0;
    } else {
        int minRows;
        if (constraint == Constraint::FixedColumnCount) {
            minRows = (count + fixedCount - 1) / fixedCount;
        } else if (constraint == Constraint::FixedRowCount) {
            minRows = fixedCount;
        } else {
            RectTransform* rt = rect();
            // The x pass has already set the width, so the number of rows can follow from the
            // columns that really fit.
            float width = rt ? rt->rect().width : 0;
            int cx = 1;
            if (cellSize.x + spacing.x > 0)
                cx = std::max(1, static_cast<int>(std::floor(
                                     (width - padding.horizontal() + spacing.x + 0.001f) /
                                     (cellSize.x + spacing.x))));
            minRows = (count + cx - 1) / cx;
        }
        min_[1] = preferred_[1] =
            padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
        flexible_[1] = 0;
    }
}

void GridLayoutGroup::SetLayout(int axis) {
    auto children = LayoutChildren();
    if (axis == 0) {
        for (RectTransform* c : children) {
            // Only the sizes matter here; final positions follow in the y pass, since flexible
            // column and row counts need both dimensions. Setting the width now lets nested groups
            // lay out in their real width.
            SetChildAlongAxis(c, 0, 0, cellSize.x);
            SetChildAlongAxis(c, 1, 0, cellSize.y);
        }
        return;
    }
    int count = static_cast<int>(children.size());
    if (count == 0) return;
    int cx, cy;
    CellCounts(&cx, &cy);
    // The corner value packs two flags: LowerRight is 3, so both axes are mirrored; UpperRight is
    // 1, so only x is.
    int cornerX = static_cast<int>(startCorner) % 2;
    int cornerY = static_cast<int>(startCorner) / 2;
    int perMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMainAxis = std::max(1, cx);
        // The block is cut down to the cells in use, so alignment works on what is occupied: 2
        // children with room for 3 columns span 2. The early return above guarantees a count of at
        // least 1, which std::clamp needs for valid bounds.
        actualX = std::clamp(cx, 1, count);
        actualY = std::clamp(cy, 1, (count + perMainAxis - 1) / perMainAxis);
    } else {
        perMainAxis = std::max(1, cy);
        actualY = std::clamp(cy, 1, count);
        actualX = std::clamp(cx, 1, (count + perMainAxis - 1) / perMainAxis);
    }
    Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                     actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int px, py;
        if (startAxis == Axis::Horizontal) {
            px = i % perMainAxis;
            py = i / perMainAxis;
        } else {
            px = i / perMainAxis;
            py = i % perMainAxis;
        }
        // Mirrors within the used columns: of 3, column 0 becomes column 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(children[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(children[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// ------------------------------------------------------------------ rebuilding

void LayoutRebuilder::LayoutSubtree(Transform* root) {
    if (!root || !root->gameObject()->activeInHierarchy()) return;
    std::vector<Transform*> nodes;
    Collect(root, nodes);
    // Widths first (heights of wrapped text depend on them), each axis as sizes bottom-up and
    // placement top-down.
    for (int axis = 0; axis < 2; ++axis) {
        // Children first: a parent group reads the sizes its nested groups have just stored.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            for (auto* g : (*it)->gameObject()->GetComponents<LayoutGroup>())
                if (g->enabled()) g->CalculateLayoutInput(axis);
        for (Transform* t : nodes) {
            if (!t->IsRect()) continue;
            auto* rt = static_cast<RectTransform*>(t);
            GameObject* go = t->gameObject();
            // The fitter runs before SetLayout, so a group on the same object places its children
            // in the fitted size.
            if (auto* fitter = Enabled<ContentSizeFitter>(go)) {
                auto mode = axis == 0 ? fitter->horizontalFit : fitter->verticalFit;
                if (mode != ContentSizeFitter::FitMode::Unconstrained) {
                    // A group's own needs are up to date for this axis; refresh after a parent
                    // group may have resized this rect's children's container.
                    if (auto* g = Enabled<LayoutGroup>(go)) g->CalculateLayoutInput(axis);
                    float size = mode == ContentSizeFitter::FitMode::MinSize
                                     ? LayoutUtility::GetMinSize(rt, axis)
                                     : LayoutUtility::GetPreferredSize(rt, axis);
                    rt->SetSizeWithCurrentAnchors(axis, size);
                }
            }
            for (auto* g : go->GetComponents<LayoutGroup>())
                if (g->enabled()) g->SetLayout(axis);
        }
    }
    for (Transform* t : nodes) {
        if (!t->IsRect()) continue;
        // Applying waits until both axes are settled. A root canvas is passed over, while nested
        // canvases are treated like other rects.
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) continue;
        static_cast<RectTransform*>(t)->ApplyLayout();
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform*) {
    ui::UpdateLayout();
}

}  // namespace engine
