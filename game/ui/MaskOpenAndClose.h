#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "game/foundation/Delegates.h"

namespace engine::ui {
class RectTransform;
}

// Opens a mask to m_EndSize high, or closes it to 0, easing out over half a
// second, then calls the callback it was given.
class MaskOpenAndClose : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void Initialize(Delegates::VoidVoid callback, bool closing);

    engine::ui::RectTransform* m_Rect = nullptr;  // nullptr: this object's rectangle
    float m_EndSize = 100;
    engine::Vector2 m_TargetSize;
    bool m_Moving = false;
    float m_ETA = 0;
    Delegates::VoidVoid m_OnFinished;
    bool m_DoSomethingOnFinished = false;

private:
    engine::ui::RectTransform* Rect();
};
