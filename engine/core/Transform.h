#pragma once
// Placement in the hierarchy: parent, ordered children, local and world position, rotation
// and scale. `RectTransform` adds the UI layout fields.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
  public:
    Transform() = default;

    Transform* parent() const { return parent_; }
    // Keeps the world placement by default, as the phone engines do.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* ancestor) const;
    // Child by slash path ("a/b/c"), inactive children included; nullptr when missing.
    Transform* Find(std::string_view path) const;

    Vector3 localPosition() const { return localPosition_; }
    void set_localPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 s) { localScale_ = s; }

    Vector3 position() const;
    void set_position(Vector3 world);
    Quaternion rotation() const;
    void set_rotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    void Translate(Vector3 delta) { set_position(position() + delta); }

    virtual bool IsRect() const { return false; }

  private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
};

// UI placement: anchors and pivot in the parent's rect, anchored position and size.
class RectTransform : public Transform {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.f, 100.f};

    // The rect in local space (pivot at the origin).
    Rect rect() const;
    // Size of the parent rect this one is laid out in (the root canvas size at the top).
    Vector2 ParentSize() const;
    void SetSizeWithCurrentAnchors(int axis, float size);
    bool IsRect() const override { return true; }

    // Pushes the layout result into localPosition; called by the UI layer before drawing.
    // A localPosition set by hand since the last call wins and is folded back into
    // anchoredPosition, so code that moves UI objects by local position keeps working.
    void ApplyLayout();

  private:
    Vector2 appliedPosition_;  // localPosition as the last ApplyLayout left it
};

}  // namespace engine
