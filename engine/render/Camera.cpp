/*
 * Converts points between screen pixels, viewport fractions and world units for an orthographic
 * camera. Each conversion rebuilds a Frame from the current rect, size and Transform, so a change
 * to these shows at the next call. Viewport-to-world conversions and their reverse go through
 * screen space. Enabling and disabling register the camera with RenderSystem, whose list main()
 * searches.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

struct Frame {
    float vx, vy, vw, vh;  // viewport in screen pixels, origin bottom-left
    float units;           // pixels per world unit
    float cx, cy, cz;
    float cosR, sinR;
};

Frame MakeFrame(const Camera& c, int sw, int sh) {
    Frame f{};
    f.vx = c.rect.x * sw;
    f.vy = c.rect.y * sh;
    f.vw = c.rect.w * sw;
    f.vh = c.rect.h * sh;
    // The floor keeps the division finite for a zero or negative size. A viewport 1080 pixels high
    // with size 5 gives 1080 / (2 * 5) = 108 pixels per unit.
    const float size = c.orthographicSize > 1e-6f ? c.orthographicSize : 1e-6f;
    f.units = f.vh / (2 * size);
    // A viewport without height would leave 0 here, and ScreenToWorldPoint divides by this.
    if (f.units <= 0) f.units = 1;
    const Vector3 p = c.transform() ? c.transform()->position() : Vector3{};
    f.cx = p.x;
    f.cy = p.y;
    f.cz = p.z;
    const float a = c.transform() ? c.transform()->rotationZ() * Mathf::Deg2Rad : 0.f;
    f.cosR = std::cos(a);
    f.sinR = std::sin(a);
    return f;
}

}  // namespace

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : RenderSystem::cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        const std::string& n = c->gameObject()->name();
        if (n == "Main Camera" || n == "MainCamera") return c;
        // On equal depth the camera listed first stays; a specially named one further on still
        // wins.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

float Camera::aspect() const {
    const float h = rect.h * Screen::height();
    return h > 0 ? rect.w * Screen::width() / h : 1.f;
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(rect.w * Screen::width())); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(rect.h * Screen::height())); }

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    const Frame f = MakeFrame(*this, Screen::width(), Screen::height());
    // Offset from the viewport's centre: at 108 pixels per unit and a full 1920-pixel width, x =
    // 1068 gives (1068 - 960) / 108 = 1 unit.
    const float lx = (s.x - f.vx - f.vw * 0.5f) / f.units;
    const float ly = (s.y - f.vy - f.vh * 0.5f) / f.units;
    return {f.cx + lx * f.cosR - ly * f.sinR, f.cy + lx * f.sinR + ly * f.cosR, f.cz + s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
    const Frame f = MakeFrame(*this, Screen::width(), Screen::height());
    const float dx = w.x - f.cx, dy = w.y - f.cy;
    // The inverse of the rotation in ScreenToWorldPoint: same cosine, sine with its sign swapped.
    const float lx = dx * f.cosR + dy * f.sinR;
    const float ly = -dx * f.sinR + dy * f.cosR;
    return {f.vx + f.vw * 0.5f + lx * f.units, f.vy + f.vh * 0.5f + ly * f.units, w.z - f.cz};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    const Frame f = MakeFrame(*this, Screen::width(), Screen::height());
    return {f.vw > 0 ? (s.x - f.vx) / f.vw : 0, f.vh > 0 ? (s.y - f.vy) / f.vh : 0, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    const Frame f = MakeFrame(*this, Screen::width(), Screen::height());
    return {f.vx + v.x * f.vw, f.vy + v.y * f.vh, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const { return ScreenToWorldPoint(ViewportToScreenPoint(v)); }
Vector3 Camera::WorldToViewportPoint(Vector3 w) const { return ScreenToViewportPoint(WorldToScreenPoint(w)); }

CameraView Camera::MakeView(int tw, int th) const {
    const Frame f = MakeFrame(*this, tw, th);
    CameraView v;
    v.camera = this;
    // Flips y to a top-left origin: on a target 1080 high, a rect covering the lower half (y 0, h
    // 0.5) starts at 1080 - 0 - 540 = 540.
    v.viewport = {f.vx, th - f.vy - f.vh, f.vw, f.vh};
    v.center = {f.cx, f.cy};
    v.unitsToPixels = f.units;
    v.cosR = f.cosR;
    v.sinR = f.sinR;
    return v;
}

void Camera::OnEnable() { RenderSystem::RegisterCamera(this); }
void Camera::OnDisable() { RenderSystem::UnregisterCamera(this); }

}  // namespace engine
