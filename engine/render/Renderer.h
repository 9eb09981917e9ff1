#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/RenderContext.h"

namespace engine {

class Camera;
class Material;

// How one camera maps the world onto the render target for this frame.
struct CameraView {
    const Camera* camera = nullptr;
    RectF viewport;            // target pixels, origin top-left
    Vector2 center;            // world point at the viewport's centre
    float unitsToPixels = 1;   // target pixels per world unit
    float cosR = 1, sinR = 0;  // camera rotation

    // World (x right, y up) -> target pixels (origin top-left, y down).
    Vector2 WorldToPixel(Vector2 world) const {
        const Vector2 d = world - center;
        const float x = d.x * cosR + d.y * sinR;   // rotate by -camera angle
        const float y = -d.x * sinR + d.y * cosR;
        return {viewport.x + viewport.w * 0.5f + x * unitsToPixels, viewport.y + viewport.h * 0.5f - y * unitsToPixels};
    }
};

// Base of everything a camera draws. Registers with the RenderSystem while
// enabled and active; subclasses draw in Render.
class Renderer : public Component {
public:
    bool WantsUpdate() const override { return false; }

    int sortingLayerID() const { return m_SortingLayer; }
    void SetSortingLayerID(int value) { m_SortingLayer = value; }
    const char* sortingLayerName() const;
    void SetSortingLayerName(std::string_view name);
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    // 0..31, matched against Camera::cullingMask.
    int layer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer & 31; }

    // Shared between renderers that were given the same pointer.
    const std::shared_ptr<Material>& material() const { return m_Material; }
    void SetMaterial(std::shared_ptr<Material> material) { m_Material = std::move(material); }

    // Depth for the last sort key: larger z is farther and drawn first.
    virtual float SortDepth() const;
    // False when there is nothing to draw this frame (an idle particle
    // system); such renderers are left out of the sort.
    virtual bool HasContent() const { return true; }
    virtual void Render(RenderContext& context, const CameraView& view) = 0;

    void OnEnable() final;
    void OnDisable() final;

protected:
    // Hooks for subclasses, called after (un)registering.
    virtual void OnRendererEnable() {}
    virtual void OnRendererDisable() {}

private:
    friend class RenderSystem;
    int m_RenderSlot = -1;   // its place in the render system's list while registered
    int m_SortingLayer = 1;  // SortingLayer::Default
    int m_SortingOrder = 0;
    int m_Layer = 0;
    std::shared_ptr<Material> m_Material;
};

}  // namespace engine
