#pragma once
#include <vector>

#include "engine/render/RenderContext.h"

namespace engine {

class Camera;
class Renderer;

// Something drawn in screen space after the world cameras (the UI canvases).
struct Overlay {
    virtual ~Overlay() = default;
    virtual int overlayOrder() const = 0;
    virtual void RenderOverlay(RenderContext& context) = 0;
};

// The process-wide list of what draws: enabled cameras, the renderers they
// see, and the overlays. Cameras, renderers and overlays register themselves
// while enabled; a frame is:
//   for each enabled camera by ascending depth: clear as the camera asks, draw
//   the renderers in its culling mask by sorting layer, then sorting order,
//   then farther z first (ties keep registration order);
//   then every overlay by ascending overlayOrder.
class RenderSystem {
public:
    static void AddOverlay(Overlay* overlay);
    static void RemoveOverlay(Overlay* overlay);

    // Draws one frame into the context. With no enabled camera the target is
    // cleared to black before the overlays.
    static void Render(RenderContext& context);
    // The renderers one camera would draw this frame, in draw order.
    static void CollectDrawOrder(const Camera& camera, std::vector<Renderer*>& out);

    static const std::vector<Camera*>& cameras();
    static const std::vector<Renderer*>& renderers();
    static const std::vector<Overlay*>& overlays();

    // Called by Camera and Renderer on enable/disable.
    static void RegisterCamera(Camera* camera);
    static void UnregisterCamera(Camera* camera);
    static void RegisterRenderer(Renderer* renderer);
    static void UnregisterRenderer(Renderer* renderer);
};

}  // namespace engine
