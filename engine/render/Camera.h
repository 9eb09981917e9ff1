#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class CameraClearFlags : std::uint8_t { SolidColor, Nothing };

// An orthographic camera looking down +z from its Transform's position.
// Screen points are in engine::Screen pixels with the origin at the
// bottom-left (Input::mousePosition's space); viewport points are 0..1 over
// the camera's rect. z of a returned world point is the camera's z plus the
// given z (the distance in front of it), as in the engines this mirrors.
class Camera : public Component {
public:
    bool WantsUpdate() const override { return false; }

    // Half the viewport's height in world units.
    float orthographicSize = 5;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    // Cameras draw in ascending depth; the later ones on top.
    float depth = 0;
    // Normalised viewport: x, y from the bottom-left, w, h; {0,0,1,1} is the whole screen.
    RectF rect{0, 0, 1, 1};
    // Bit i set: draws renderers whose layer() is i.
    std::uint32_t cullingMask = 0xFFFFFFFFu;

    // The enabled camera on an object named "Main Camera" (or "MainCamera"),
    // else the enabled camera of lowest depth; nullptr when none.
    static Camera* main();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    // The mapping onto a target of the given size (the screen's when drawing).
    CameraView MakeView(int targetWidth, int targetHeight) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
