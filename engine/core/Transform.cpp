/*
 * Keeps the object tree and computes placement from it. Only local position, rotation and scale
 * are stored; world values are worked out on demand by walking the parent_ links upwards, so
 * moving a parent moves its subtree with nothing to refresh. SetParent changes both sides of a
 * link, parent_ and children_, which must agree, and then has World bring hooks in line with the
 * new activity. For UI, ApplyLayout turns anchors, pivot and offset into a local position.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform child index out of bounds: " + std::to_string(index));
        return nullptr;
    }
    return children_[index];
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Refusing a descendant, or this transform itself, keeps the tree free of cycles; root() and
    // position() would not end in one.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("SetParent: cannot parent " + gameObject()->name() + " under its own child");
        return;
    }
    // World values depend on the old parent chain, so they must be read before the detach.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Scene* oldScene = gameObject()->scene();
    DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
    } else {
        gameObject()->scene_ = oldScene;
    }
    gameObject()->RefreshActiveInHierarchy();
    if (worldPositionStays) {
        set_position(worldPos);
        set_rotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // World scale 6 under a parent scale of 2 gives a local 3; where the parent axis is 0, the
        // world value is kept as the local one.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // Runs last so that the hooks it triggers see the final parent and placement.
    World::Get().ApplyActivation(gameObject());
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        int i = 0;
        for (GameObject* r : gameObject()->scene()->GetRootGameObjects()) {
            if (r->transform() == this) return i;
            ++i;
        }
        return 0;
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;  // root order follows creation order
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts positions with this child already taken out: moving A to 2 in A B C leaves
    // B C, then gives B C A. The clamp is also what lets SetAsLastSibling pass a huge index.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b" finds the same child as "a/b", and an empty path
        // returns this transform.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::set_position(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::set_rotation(Quaternion world) {
    localRotation_ = parent_ ? parent_->rotation().Inverse() * world : world;
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    // Undoes TransformPoint in reverse order: with scale 2 and position 10, local 3 maps to 16,
    // and (16 - 10) / 2 gives 3 again. An axis scaled to 0 yields 0.
    p = localRotation_.Inverse() * (p - localPosition_);
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.f; };
    return {div(p.x, localScale_.x), div(p.y, localScale_.y), div(p.z, localScale_.z)};
}

Vector2 RectTransform::ParentSize() const {
    if (auto* p = dynamic_cast<RectTransform*>(parent())) return p->rect().size();
    return {720.f, 1280.f};
}

Rect RectTransform::rect() const {
    Vector2 ps = ParentSize();
    // sizeDelta is added to the anchor span: parent width 720, anchors 0 to 1 and sizeDelta -40
    // give 680, and pivot 0.5 puts the left edge at -340.
    Vector2 size{ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                 ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vector2 ps = ParentSize();
    if (axis == 0) {
        // Solves the formula in rect() for sizeDelta: width 300 in a 720 parent with anchors 0 to
        // 1 needs -420.
        sizeDelta.x = size - ps.x * (anchorMax.x - anchorMin.x);
    } else {
        sizeDelta.y = size - ps.y * (anchorMax.y - anchorMin.y);
    }
}

void RectTransform::ApplyLayout() {
    Vector2 ps = ParentSize();
    Vector2 parentPivot{0.5f, 0.5f};
    if (auto* p = dynamic_cast<RectTransform*>(parent())) parentPivot = p->pivot;
    // Point of the anchor rect that the pivot refers to, in the parent's local space.
    Vector2 amin{ps.x * (anchorMin.x - parentPivot.x), ps.y * (anchorMin.y - parentPivot.y)};
    Vector2 amax{ps.x * (anchorMax.x - parentPivot.x), ps.y * (anchorMax.y - parentPivot.y)};
    Vector2 ref{amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
    Vector3 lp = localPosition();
    // Exact comparison works because appliedPosition_ holds the very values written last time.
    // Changed anchors alone leave lp equal to it, so anchoredPosition stays and the object moves
    // with its anchors.
    if (lp.x != appliedPosition_.x || lp.y != appliedPosition_.y)
        anchoredPosition = Vector2{lp.x, lp.y} - ref;
    appliedPosition_ = ref + anchoredPosition;
    set_localPosition({appliedPosition_.x, appliedPosition_.y, lp.z});
}

}  // namespace engine
