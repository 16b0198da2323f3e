/*
 * Selects cameras and converts between world, screen and viewport points. The conversions share
 * one scale, unitsToScreen, and put the camera's position at the centre of the surface; the
 * viewport versions go through the screen ones.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"

namespace engine {

namespace {
// Keeps the scale finite and positive; a size that is zero, negative or NaN fails the comparison
// and becomes 1e-4.
float SafeSize(float s) {
    return s > 1e-4f ? s : 1e-4f;
}
}  // namespace

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : detail::ObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    // The sort is stable so that cameras of equal depth keep the order in which they were listed.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : detail::ObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / pixelHeight();
}
// Depends on the height alone, so a wider surface shows more world: 1280 / (2 * 6.4) = 100.
float Camera::unitsToScreen() const {
    return pixelHeight() / (2.f * SafeSize(orthographicSize));
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 c = transform()->position();
    float k = unitsToScreen();
    return {(world.x - c.x) * k + pixelWidth() / 2.f, (world.y - c.y) * k + pixelHeight() / 2.f,
            world.z - c.z};
}

// Inverse of WorldToScreenPoint, so both must change together.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 c = transform()->position();
    float k = unitsToScreen();
    return {(screen.x - pixelWidth() / 2.f) / k + c.x, (screen.y - pixelHeight() / 2.f) / k + c.y,
            screen.z + c.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 s = WorldToScreenPoint(world);
    return {s.x / pixelWidth(), s.y / pixelHeight(), s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return ScreenToWorldPoint({viewport.x * pixelWidth(), viewport.y * pixelHeight(), viewport.z});
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector3 p = ScreenToWorldPoint({screen.x, screen.y, 0});
    return {p, {0, 0, 1}};
}

// WorldToScreenPoint's x and y with the camera offset folded into the translation: (x - c.x) * k +
// w / 2 equals x * k + (w / 2 - c.x * k).
Matrix2D Camera::worldToScreenMatrix() const {
    Vector3 c = transform()->position();
    float k = unitsToScreen();
    return {k, 0, 0, k, pixelWidth() / 2.f - c.x * k, pixelHeight() / 2.f - c.y * k};
}

}  // namespace engine
