/*
 * Finds the canvas a graphic belongs to by walking its ancestors, and works out its transition
 * tint on demand from a start colour, a target and a start time.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

float Graphic::pixelScale() const {
    Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

// The current tint is read before any field changes, so interrupting a fade continues from the
// colour reached so far.
void Graphic::CrossFadeColor(Color target, float duration) {
    m_TintFrom = currentTint();
    m_TintTo = target;
    m_TintStart = Time::unscaledTime();
    m_TintDuration = duration > 0 ? duration : 0;
}

// Builds on the pending target, so a colour fade under way keeps its destination RGB.
void Graphic::CrossFadeAlpha(float alpha, float duration) {
    Color target = m_TintTo;
    target.a = alpha;
    CrossFadeColor(target, duration);
}

Color Graphic::currentTint() const {
    if (m_TintDuration <= 0) return m_TintTo;
    float t = static_cast<float>((Time::unscaledTime() - m_TintStart) / m_TintDuration);
    return t >= 1 ? m_TintTo : Color::Lerp(m_TintFrom, m_TintTo, Mathf::Clamp01(t));
}

bool Graphic::Raycast(Vector2 screen) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screen);
}

}  // namespace engine::ui
