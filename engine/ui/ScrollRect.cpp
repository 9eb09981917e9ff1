#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
float Axis(const Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float& Axis(Vector2& v, int a) { return a == 0 ? v.x : v.y; }

float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    float s = overStretching < 0 ? -1.0f : 1.0f;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * s;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::View() const {
    return viewport ? viewport : dynamic_cast<RectTransform*>(transform());
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    Rect r = v ? v->rect() : Rect{};
    return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* v = View();
    if (!content || !v) return {};
    std::array<Vector3, 4> corners;
    content->GetWorldCorners(corners);
    Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 mx{-mn.x, -mn.y};
    for (const auto& c : corners) {
        Vector2 p = v->ScreenToLocal({c.x, c.y});
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // Content smaller than the view is treated as view-sized around its pivot.
    Bounds view = ViewBounds();
    Vector2 pivot = content->pivot();
    for (int a = 0; a < 2; ++a) {
        float size = Axis(mx, a) - Axis(mn, a), vsize = Axis(view.max, a) - Axis(view.min, a);
        if (size < vsize) {
            float grow = vsize - size;
            Axis(mn, a) -= grow * Axis(pivot, a);
            Axis(mx, a) += grow * (1 - Axis(pivot, a));
        }
    }
    return {mn, mx};
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Bounds view = ViewBounds();
    Bounds b = ContentBounds();
    b.min += delta;
    b.max += delta;
    for (int a = 0; a < 2; ++a) {
        if (a == 0 ? !horizontal : !vertical) continue;
        if (Axis(b.min, a) > Axis(view.min, a)) Axis(offset, a) = Axis(view.min, a) - Axis(b.min, a);
        else if (Axis(b.max, a) < Axis(view.max, a)) Axis(offset, a) = Axis(view.max, a) - Axis(b.max, a);
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    if (!content) return;
    Vector2 cur = content->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) content->SetAnchoredPosition(p);
}

float ScrollRect::NormalizedOn(int a) const {
    Bounds view = ViewBounds();
    Bounds b = ContentBounds();
    float hidden = Axis(b.max, a) - Axis(b.min, a) - (Axis(view.max, a) - Axis(view.min, a));
    if (std::fabs(hidden) < 1e-4f) return Axis(view.min, a) > Axis(b.min, a) ? 1.0f : 0.0f;
    return (Axis(view.min, a) - Axis(b.min, a)) / hidden;
}

void ScrollRect::SetNormalizedOn(int a, float value) {
    if (!content) return;
    Bounds view = ViewBounds();
    Bounds b = ContentBounds();
    float hidden = Axis(b.max, a) - Axis(b.min, a) - (Axis(view.max, a) - Axis(view.min, a));
    float targetMin = Axis(view.min, a) - value * hidden;
    Vector2 pos = content->anchoredPosition();
    // Viewport units to the content's parent units (the same when the content is its child).
    float scale = 1;
    if (RectTransform* v = View(); v && content->parent()) {
        float vs = Axis(Vector2(v->lossyScale()), a), ps = Axis(Vector2(content->parent()->lossyScale()), a);
        if (ps != 0) scale = vs / ps;
    }
    Axis(pos, a) += (targetMin - Axis(b.min, a)) * scale;
    Axis(m_Velocity, a) = 0;
    if (Axis(pos, a) != Axis(content->anchoredPosition(), a)) content->SetAnchoredPosition(pos);
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedOn(0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedOn(1); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedOn(0, v); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedOn(1, v); }

void ScrollRect::Start() {
    if (content) m_PrevPosition = content->anchoredPosition();
    m_PrevNormalized = normalizedPosition();
    m_HasPrev = true;
}

void ScrollRect::OnDisable() {
    InteractiveBehaviour::OnDisable();
    m_Dragging = false;
    m_Velocity = {};
}

void ScrollRect::OnPointerDown(const PointerEventData&) {
    m_Velocity = {};
    onPointerDown.Invoke();
}

void ScrollRect::OnPointerUp(const PointerEventData&) { onPointerUp.Invoke(); }

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    RectTransform* v = View();
    if (!v || !content) return;
    m_Velocity = {};
    m_PointerStartLocal = v->ScreenToLocal(e.position);
    m_ContentStartPosition = content->anchoredPosition();
    m_Dragging = true;
    onBeginDrag.Invoke();
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* v = View();
    if (!m_Dragging || !v || !content) return;
    Vector2 local = v->ScreenToLocal(e.position);
    Vector2 position = m_ContentStartPosition + (local - m_PointerStartLocal);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Bounds view = ViewBounds();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    if (!m_Dragging) return;
    m_Dragging = false;
    onEndDrag.Invoke();
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (!m_Dragging && dt > 0 && (offset != Vector2{} || m_Velocity != Vector2{})) {
        Vector2 position = content->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
                float speed = Axis(m_Velocity, a);
                Axis(position, a) = SmoothDamp(Axis(position, a), Axis(position, a) + Axis(offset, a), speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                Axis(m_Velocity, a) = speed;
            } else if (inertia) {
                Axis(m_Velocity, a) *= std::pow(decelerationRate, dt);
                if (std::fabs(Axis(m_Velocity, a)) < 1) Axis(m_Velocity, a) = 0;
                Axis(position, a) += Axis(m_Velocity, a) * dt;
            } else {
                Axis(m_Velocity, a) = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    Vector2 now = content->anchoredPosition();
    if (m_Dragging && inertia && dt > 0) {
        Vector2 v = (now - m_PrevPosition) / dt;
        m_Velocity = Vector2::Lerp(m_Velocity, v, std::min(1.0f, dt * 10));
    }
    m_PrevPosition = now;
    Vector2 n = normalizedPosition();
    if (!m_HasPrev || n != m_PrevNormalized) {
        m_HasPrev = true;
        m_PrevNormalized = n;
        onValueChanged.Invoke(n);
    }
}

}  // namespace engine::ui
