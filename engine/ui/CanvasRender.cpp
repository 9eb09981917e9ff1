#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

struct Canvas::Overlay {};

Canvas::Canvas() = default;
Canvas::~Canvas() { Unregister(); }

void Canvas::RegisterOverlay() {}
void Canvas::UnregisterOverlay() {}
void Canvas::Render(RenderContext&) {}

}  // namespace engine::ui
