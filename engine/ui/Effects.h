#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine::ui {

// A copy of the graphic on the same object drawn behind it, offset by
// effectDistance canvas units in effectColor.
class Shadow : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    // The copy's alpha follows the graphic's alpha.
    bool useGraphicAlpha = true;

    bool WantsUpdate() const override { return false; }
    // Offsets of the copies, in canvas units.
    virtual int CopyCount() const { return 1; }
    virtual Vector2 CopyOffset(int) const { return effectDistance; }
};

// Eight copies around the graphic: a bold outline for text and icons.
class Outline : public Shadow {
public:
    Outline() { effectColor = {0, 0, 0, 1}; }
    int CopyCount() const override { return 8; }
    Vector2 CopyOffset(int i) const override;
};

// Clips the children to its rectangle (its screen box when rotated). The
// graphic on the same object is drawn unless showMaskGraphic is false; it
// takes presses either way. Presses outside the mask do not reach children.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
    bool WantsUpdate() const override { return false; }
};

}  // namespace engine::ui
