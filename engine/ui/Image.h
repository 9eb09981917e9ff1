#pragma once
#include "engine/ui/Graphic.h"

namespace engine {
struct Sprite;
}

namespace engine::ui {

// A sprite (or a plain colour when it has none) in the rectangle.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom,
    // Right, Top, Left (the edge the sweep starts from).
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    // Not owned: sprites live in their atlases.
    const Sprite* sprite = nullptr;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    // Simple and Filled: keep the sprite's aspect inside the rectangle.
    bool preserveAspect = false;
    // Sliced: draw the centre of the nine-slice.
    bool fillCenter = true;
    float pixelsPerUnitMultiplier = 1;

    // Sizes the rectangle to the sprite's pixels at the canvas reference
    // pixels per unit.
    void SetNativeSize();

    void PopulateMesh(UIMesh& mesh, Color tint) override;
    const Texture* mainTexture() const override;

    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;

private:
    Rect DrawingRect() const;
    void AddSimple(UIMesh& mesh, Color c, Rect r) const;
    void AddSliced(UIMesh& mesh, Color c, Rect r) const;
    void AddFilled(UIMesh& mesh, Color c, Rect r) const;
};

}  // namespace engine::ui
