#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// A snapshot of what the sort compares, so the virtual SortDepth runs once per renderer rather
// than in every comparison. seq is the position in the registration list.
struct SortKey {
    int layer;
    int order;
    float depth;
    int seq;
    Renderer* renderer;
};

struct State {
    std::vector<Camera*> cameras;
    std::vector<Renderer*> renderers;  // in the order enabled; null where one left
    size_t holes = 0;
    std::vector<Overlay*> overlays;
    // Scratch reused every frame so drawing allocates nothing once warm.
    std::vector<Camera*> cameraScratch;
    std::vector<SortKey> keys;
    std::vector<Overlay*> overlayScratch;
};

State& S() {
    static State* s = new State;  // outlives statics whose destructors unregister
    return *s;
}

void SortedKeys(const Camera& camera, std::vector<SortKey>& keys) {
    keys.clear();
    const auto& all = RenderSystem::renderers();
    for (size_t i = 0; i < all.size(); ++i) {
        Renderer* r = all[i];
        if (!r->isActiveAndEnabled()) continue;
        if (!(camera.cullingMask & (1u << r->layer())) || !r->HasContent()) continue;
        keys.push_back({r->sortingLayerID(), r->sortingOrder(), r->SortDepth(), static_cast<int>(i), r});
    }
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;  // farther first
        return a.seq < b.seq;
    });
}

// Stable and allocation-free (std::stable_sort takes a buffer); the lists are short.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
    // An element moves left only past strictly greater ones, so equals keep their order: 2, 1a, 1b
    // becomes 1a, 1b, 2.
    for (size_t i = 1; i < v.size(); ++i) {
        T x = v[i];
        size_t j = i;
        for (; j > 0 && less(x, v[j - 1]); --j) v[j] = v[j - 1];
        v[j] = x;
    }
}

}  // namespace

void RenderSystem::AddOverlay(Overlay* o) {
    auto& v = S().overlays;
    // A second entry for the same overlay would draw it twice a frame.
    if (o && std::find(v.begin(), v.end(), o) == v.end()) v.push_back(o);
}
void RenderSystem::RemoveOverlay(Overlay* o) { std::erase(S().overlays, o); }

void RenderSystem::RegisterCamera(Camera* c) {
    auto& v = S().cameras;
    if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
}
void RenderSystem::UnregisterCamera(Camera* c) { std::erase(S().cameras, c); }
// A scene's start and end register and leave thousands: each in constant
// time, the list closed up when next read.
void RenderSystem::RegisterRenderer(Renderer* r) {
    if (r->m_RenderSlot >= 0) return;
    // Closed up here too when mostly holes: a run that never draws never reads it.
    if (S().holes > 64 && S().holes * 2 > S().renderers.size()) renderers();
    auto& v = S().renderers;
    r->m_RenderSlot = static_cast<int>(v.size());
    v.push_back(r);
}
void RenderSystem::UnregisterRenderer(Renderer* r) {
    if (r->m_RenderSlot < 0) return;
    State& s = S();
    s.renderers[static_cast<size_t>(r->m_RenderSlot)] = nullptr;
    r->m_RenderSlot = -1;
    ++s.holes;
}

const std::vector<Camera*>& RenderSystem::cameras() { return S().cameras; }
const std::vector<Renderer*>& RenderSystem::renderers() {
    State& s = S();
    if (s.holes) {
        std::erase(s.renderers, nullptr);
        for (size_t i = 0; i < s.renderers.size(); ++i) s.renderers[i]->m_RenderSlot = static_cast<int>(i);
        s.holes = 0;
    }
    return s.renderers;
}
const std::vector<Overlay*>& RenderSystem::overlays() { return S().overlays; }

void RenderSystem::CollectDrawOrder(const Camera& camera, std::vector<Renderer*>& out) {
    // A local list rather than the shared scratch, so calling this during a frame does not disturb
    // the keys Render is looping over.
    std::vector<SortKey> keys;
    SortedKeys(camera, keys);
    out.clear();
    for (const auto& k : keys) out.push_back(k.renderer);
}

void RenderSystem::Render(RenderContext& context) {
    State& s = S();
    // The loop runs over a copy, so a camera registering or unregistering while the frame is drawn
    // does not invalidate it.
    s.cameraScratch.assign(s.cameras.begin(), s.cameras.end());
    std::erase_if(s.cameraScratch, [](Camera* c) { return !c->isActiveAndEnabled(); });
    InsertionSort(s.cameraScratch, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    if (s.cameraScratch.empty()) context.Clear(Color::black());
    for (Camera* cam : s.cameraScratch) {
        const CameraView view = cam->MakeView(context.targetWidth(), context.targetHeight());
        // With other clear flags the pixels already there stay, so a camera can draw on top of
        // those before it.
        if (cam->clearFlags == CameraClearFlags::SolidColor) {
            Color bg = cam->backgroundColor;
            // BlendMode::None writes alpha to the target too, so the background is forced opaque
            // whatever alpha the camera's colour has.
            bg.a = 1;
            context.FillRect(view.viewport, bg, BlendMode::None);
        }
        context.PushClipRect(view.viewport);
        SortedKeys(*cam, s.keys);
        for (const SortKey& k : s.keys) k.renderer->Render(context, view);
        context.PopClipRect();
    }
    // Copied after the cameras are done: an overlay added while they draw still appears this
    // frame, but one added by another overlay waits for the next.
    s.overlayScratch.assign(s.overlays.begin(), s.overlays.end());
    InsertionSort(s.overlayScratch,
                  [](const Overlay* a, const Overlay* b) { return a->overlayOrder() < b->overlayOrder(); });
    for (Overlay* o : s.overlayScratch) {
        // An overlay removed by an earlier one this frame is skipped.
        if (std::find(s.overlays.begin(), s.overlays.end(), o) == s.overlays.end()) continue;
        o->RenderOverlay(context);
    }
    // Every frame ends here, in the window and offscreen alike.
    Texture::DropPixelsUploadedThisFrame();
}

}  // namespace engine
