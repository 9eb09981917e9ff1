/*
 * Records the Transform's path as timestamped points in a fixed ring, then draws them as a ribbon
 * with two vertices per point. LateUpdate expires points at the old end before it may add one at
 * the new end; Render only reads the ring and rebuilds the vertex and index buffers. m_Head is the
 * next slot to write, so the oldest point lies m_Count slots behind it, wrapping round.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace engine {

TrailRenderer::TrailRenderer(int capacity) {
    capacity = std::max(capacity, 2);
    m_Points.resize(static_cast<size_t>(capacity));
    // One pair more than the ring holds, for the live end Render adds: capacity 128 gives 129
    // pairs, or 258 vertices, joined by 128 quads of 6 indices.
    m_Vertices.reserve(static_cast<size_t>(capacity + 1) * 2);
    m_Indices.reserve(static_cast<size_t>(capacity) * 6);
}

Color TrailRenderer::EvaluateColor(float t) const {
    if (colorGradient.empty()) return Color::Lerp(startColor, endColor, t);
    if (t <= colorGradient.front().t) return colorGradient.front().color;
    for (size_t i = 1; i < colorGradient.size(); ++i) {
        const ColorKey& a = colorGradient[i - 1];
        const ColorKey& b = colorGradient[i];
        // Keys must be sorted by rising t. With keys at 0.2 and 0.6, t = 0.3 lies a quarter of the
        // way from the first colour to the second.
        if (t <= b.t) return Color::Lerp(a.color, b.color, b.t > a.t ? (t - a.t) / (b.t - a.t) : 1);
    }
    return colorGradient.back().color;
}

void TrailRenderer::Clear() {
    m_Count = 0;
    m_Head = 0;
    m_HasLast = false;
}

Vector2 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= m_Count) return {};
    const int cap = static_cast<int>(m_Points.size());
    // Adding cap keeps the left side of % from going negative. With cap 4, m_Head 1 and m_Count 3,
    // index 0 gives (1 - 3 + 0 + 4) % 4 = slot 2.
    return m_Points[(m_Head - m_Count + index + cap) % cap].position;
}

void TrailRenderer::AddPoint(Vector2 p, double now) {
    const int cap = static_cast<int>(m_Points.size());
    m_Points[m_Head] = {p, now};
    m_Head = (m_Head + 1) % cap;
    m_Count = std::min(m_Count + 1, cap);  // when full the oldest point is overwritten
    m_HasLast = true;
}

void TrailRenderer::LateUpdate() {
    const double now = Time::time();
    const int cap = static_cast<int>(m_Points.size());
    // Drop expired points from the old end.
    while (m_Count > 0) {
        const Point& oldest = m_Points[(m_Head - m_Count + cap) % cap];
        // Points are stored in order of birth, so the first one still young enough ends the scan.
        if (now - oldest.birth <= time) break;
        --m_Count;
    }
    if (m_Count == 0) m_HasLast = false;
    if (!emitting) return;
    const Vector2 p = transform()->position();
    // Distance is measured from the last recorded point, not the last frame, so slow movement adds
    // up until it reaches the threshold. An emptied trail takes a point at once.
    if (!m_HasLast || Vector2::Distance(p, GetPosition(m_Count - 1)) >= minVertexDistance) AddPoint(p, now);
}

void TrailRenderer::Render(RenderContext& context, const CameraView& view) {
    // The newest end follows the Transform between recorded points.
    const bool live = emitting && m_Count > 0;
    const int n = m_Count + (live ? 1 : 0);
    // A time of zero would also be a division by zero in ageAt.
    if (n < 2 || time <= 0) return;
    const double now = Time::time();
    const Color tint = material() ? material()->color() : Color::white();
    if (tint.a <= 0) return;
    m_Vertices.clear();
    m_Indices.clear();
    auto pointAt = [&](int i) -> Vector2 {
        return i < m_Count ? GetPosition(i) : Vector2(transform()->position());
    };
    auto ageAt = [&](int i) -> float {
        if (i >= m_Count) return 0.f;
        const int cap = static_cast<int>(m_Points.size());
        const float a = static_cast<float>((now - m_Points[(m_Head - m_Count + i + cap) % cap].birth) / time);
        return Mathf::Clamp01(a);
    };
    for (int i = 0; i < n; ++i) {
        const Vector2 p = view.WorldToPixel(pointAt(i));
        const Vector2 prev = view.WorldToPixel(pointAt(std::max(i - 1, 0)));
        const Vector2 next = view.WorldToPixel(pointAt(std::min(i + 1, n - 1)));
        // The direction runs from one neighbour to the other, which smooths corners; at either end
        // the clamped index makes it one-sided.
        Vector2 dir = (next - prev).normalized();
        // A zero direction would give a zero normal and pinch the ribbon to no width here.
        if (dir.sqrMagnitude() == 0) dir = {1, 0};
        const Vector2 normal{-dir.y, dir.x};
        const float age = ageAt(i);
        const float half = Mathf::LerpUnclamped(startWidth, endWidth, age) * 0.5f * view.unitsToPixels;
        const Color col = EvaluateColor(age) * tint;
        const Color32 k = Color32::From(col);
        const float u = n > 1 ? float(i) / float(n - 1) : 0.f;
        m_Vertices.push_back({p + normal * half, k, {u, 0}});
        m_Vertices.push_back({p - normal * half, k, {u, 1}});
        if (i > 0) {
            const int b = (i - 1) * 2;
            // Two triangles join the previous pair to this one: for i = 2, b is 2 and they are 2,
            // 3, 4 and 3, 5, 4.
            m_Indices.insert(m_Indices.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
        }
    }
    const Texture* tex = texture ? texture.get() : nullptr;
    const BlendMode blend = material() && material()->shader() == Material::Shader::Additive ? BlendMode::Additive
                                                                                             : BlendMode::Alpha;
    context.DrawGeometry(tex, m_Vertices.data(), static_cast<int>(m_Vertices.size()), m_Indices.data(),
                         static_cast<int>(m_Indices.size()), blend);
}

}  // namespace engine
