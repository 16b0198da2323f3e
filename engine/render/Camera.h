#pragma once
// An orthographic camera looking along +z from its transform's position (its rotation is
// ignored). The design surface shows 2 * orthographicSize world units from bottom to top;
// the default 6.4 makes one world unit 100 design units, so 100-pixels-per-unit sprites
// appear at their pixel size. "Screen" points are design-surface points (origin bottom-left,
// y up); z in a screen point is the distance in front of the camera.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Graphics.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { SolidColor, Nothing };

class Camera;

// An image effect: a component on a camera's object that works on the picture the camera
// has just drawn (before later cameras and the UI), e.g. by drawing over all of it.
class ICameraImageEffect {
  public:
    virtual ~ICameraImageEffect() = default;
    virtual void OnRenderImage(const Camera& camera) = 0;
};

class Camera : public Component {
  public:
    float orthographicSize = 6.4f;
    Color backgroundColor{0.12f, 0.12f, 0.16f, 1};
    // Cameras draw in ascending depth; a SolidColor camera first fills the surface with its
    // colour, a Nothing camera draws over what is there.
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0;
    // Bit i set: objects on layer i are drawn.
    int cullingMask = ~0;

    // The enabled camera on an object tagged "MainCamera", else the first enabled camera;
    // nullptr when there is none.
    static Camera* main();
    // Enabled cameras on active objects, ascending depth (then creation).
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // Design units per world unit.
    float unitsToScreen() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // Viewport points are 0..1 across the surface.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // Starts on the camera plane below the point and runs along +z.
    Ray ScreenPointToRay(Vector3 screen) const;
    // World (x, y) to design units.
    Matrix2D worldToScreenMatrix() const;
};

}  // namespace engine
