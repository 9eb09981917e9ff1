#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class GameObject;
class RenderContext;
}  // namespace engine

namespace engine::ui {

class CanvasTree;
class Graphic;
class GraphicRaycaster;
class Selectable;

// A graphic as the canvas meets it in draw order, with the state its
// ancestors give it.
struct GraphicEntry {
    Graphic* graphic = nullptr;
    float alpha = 1;            // product of the canvas groups above
    bool interactable = true;   // AND of the canvas groups above
    bool blocksRaycasts = true; // AND of the canvas groups above
    bool visible = true;        // false for a mask graphic that is not shown
    int clip = -1;              // index into the clip list, -1 = unclipped
};

// A screen-space UI layer. The object carries the root RectTransform, sized
// to the screen divided by the scale factor (from a CanvasScaler when there
// is one), so children lay out in canvas units and the world space is screen
// pixels. Drawn as a render overlay in `sortingOrder`; disabling the
// component hides the whole layer and stops its presses.
class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    int sortingOrder = 0;
    // Sprite pixels per canvas unit at a sprite pixelsPerUnit of 100.
    float referencePixelsPerUnit = 100;

    bool WantsUpdate() const override { return false; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    RectTransform* rectTransform() const;
    // A canvas under another canvas draws as part of that one.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;

    // Canvas units to screen pixels: the scaler's value, else the one set here.
    float scaleFactor() const;
    void SetScaleFactor(float f) { m_ScaleFactor = f; }

    // Sizes the root rectangle to the screen and re-lays out the tree when the
    // screen size or the scale changed (every frame before input and drawing).
    void UpdateCanvasLayout(bool force = false);

    // Every graphic of this canvas in draw order (parents before children,
    // siblings in order), skipping inactive objects, disabled components and
    // disabled nested canvases. Clip rectangles are screen boxes.
    void CollectGraphics(std::vector<GraphicEntry>& out, std::vector<Rect>& clips) const;

    // The raycaster on the canvas's object, if any (enabled or not).
    GraphicRaycaster* raycaster() const;

    // Draws the layer into the context (the render overlay calls it).
    void Render(RenderContext& ctx);

    // The enabled root canvases, in the order they were enabled.
    static const std::vector<Canvas*>& ActiveCanvases();

private:
    struct Overlay;
    void Register();
    void Unregister();
    void RegisterOverlay();    // with the render system, when there is one
    void UnregisterOverlay();

    float m_ScaleFactor = 1;
    int m_LastScreenW = -1, m_LastScreenH = -1;
    float m_LastScale = -1;
    bool m_Registered = false;
    std::unique_ptr<Overlay> m_Overlay;
    // Scratch reused every frame so drawing allocates nothing.
    std::vector<GraphicEntry> m_Entries;
    std::vector<Rect> m_Clips;
    mutable std::unique_ptr<CanvasTree> m_Tree;
    mutable GraphicRaycaster* m_Raycaster = nullptr;
    mutable std::uint64_t m_RaycasterVersion = ~std::uint64_t{0};
};

// Scales a canvas with the screen: 1 canvas unit = scale pixels.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{320, 568};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 = fit the width (portrait phones), 1 = fit the height; blends
    // logarithmically in between.
    float matchWidthOrHeight = 0;
    // ConstantPixelSize only.
    float scaleFactor = 1;

    bool WantsUpdate() const override { return false; }
    float ComputeScale(float screenWidth, float screenHeight) const;
};

// Lets presses reach the graphics of the canvas on its object. Without an
// enabled raycaster a canvas is seen but takes no presses.
class GraphicRaycaster : public Component {
public:
    bool WantsUpdate() const override { return false; }
};

// Creates a root canvas object with a RectTransform, Canvas, CanvasScaler
// (320 x 568, match width) and GraphicRaycaster.
GameObject* CreateCanvas(std::string name, int sortingOrder = 0, Transform* parent = nullptr);
// Creates a UI object (RectTransform) under `parent`.
GameObject* CreateUIObject(std::string name, Transform* parent);

}  // namespace engine::ui
