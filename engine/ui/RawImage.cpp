#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"

namespace engine::ui {

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !texture) return;
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({texture->width() * uvRect.width, texture->height() * uvRect.height});
}

void RawImage::PopulateMesh(UIMesh& mesh, Color tint) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return;
    // uvRect has its origin at the bottom-left; texture rows run downwards.
    float u0 = uvRect.x, u1 = uvRect.x + uvRect.width;
    float v0 = 1 - (uvRect.y + uvRect.height), v1 = 1 - uvRect.y;
    mesh.AddRect(r, tint, u0, v0, u1, v1);
}

}  // namespace engine::ui
