#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine::ui {

namespace {
const RectTransform* ParentRect(const Transform* t) { return dynamic_cast<const RectTransform*>(t->parent()); }
}  // namespace

Vector2 RectTransform::ParentSize() const {
    const RectTransform* p = ParentRect(this);
    return p ? p->rect().size() : Vector2{};
}

Vector2 RectTransform::ParentRectMin() const {
    const RectTransform* p = ParentRect(this);
    return p ? p->rect().min() : Vector2{};
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = ParentRect(this);
    if (!p) return {};
    Rect pr = p->rect();
    Vector2 amin{pr.x + m_AnchorMin.x * pr.width, pr.y + m_AnchorMin.y * pr.height};
    Vector2 amax{pr.x + m_AnchorMax.x * pr.width, pr.y + m_AnchorMax.y * pr.height};
    return {amin.x + (amax.x - amin.x) * m_Pivot.x, amin.y + (amax.y - amin.y) * m_Pivot.y};
}

void RectTransform::SyncFromTransform() const {
    Vector3 lp = localPosition();
    if (lp.x == m_WrittenLocal.x && lp.y == m_WrittenLocal.y) return;
    Vector2 ref = AnchorReference();
    m_AnchoredPosition = {lp.x - ref.x, lp.y - ref.y};
    m_WrittenLocal = lp;
}

void RectTransform::WritePosition() {
    Vector2 ref = AnchorReference();
    Vector3 lp{ref.x + m_AnchoredPosition.x, ref.y + m_AnchoredPosition.y, localPosition().z};
    SetLocalPosition(lp);
    m_WrittenLocal = lp;
}

void RectTransform::LayoutChildren() {
    for (Transform* c : children())
        if (auto* rt = dynamic_cast<RectTransform*>(c)) rt->ApplyLayout();
}

void RectTransform::ApplyLayout() {
    SyncFromTransform();
    WritePosition();
    LayoutChildren();
}

void RectTransform::OnParentChanged() {
    SyncFromTransform();
    WritePosition();
    LayoutChildren();
}

Vector2 RectTransform::anchoredPosition() const {
    SyncFromTransform();
    return m_AnchoredPosition;
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, m_AnchorMax); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(m_AnchorMin, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SyncFromTransform();
    m_AnchorMin = min;
    m_AnchorMax = max;
    WritePosition();
    LayoutChildren();
}

void RectTransform::SetPivot(Vector2 v) {
    SyncFromTransform();
    m_Pivot = v;
    WritePosition();
    LayoutChildren();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    m_AnchoredPosition = v;
    WritePosition();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    SyncFromTransform();
    m_SizeDelta = v;
    WritePosition();
    LayoutChildren();
}

Vector2 RectTransform::offsetMin() const {
    Vector2 ap = anchoredPosition();
    return {ap.x - m_SizeDelta.x * m_Pivot.x, ap.y - m_SizeDelta.y * m_Pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    Vector2 ap = anchoredPosition();
    return {ap.x + m_SizeDelta.x * (1 - m_Pivot.x), ap.y + m_SizeDelta.y * (1 - m_Pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    m_SizeDelta = m_SizeDelta - offset;
    m_AnchoredPosition = m_AnchoredPosition + Vector2{offset.x * (1 - m_Pivot.x), offset.y * (1 - m_Pivot.y)};
    WritePosition();
    LayoutChildren();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    m_SizeDelta = m_SizeDelta + offset;
    m_AnchoredPosition = m_AnchoredPosition + Vector2{offset.x * m_Pivot.x, offset.y * m_Pivot.y};
    WritePosition();
    LayoutChildren();
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    SyncFromTransform();
    m_AnchorMin = {0, 0};
    m_AnchorMax = {1, 1};
    m_SizeDelta = {-(left + right), -(bottom + top)};
    // offsetMin = (left, bottom), offsetMax = (-right, -top).
    m_AnchoredPosition.x = left * (1 - m_Pivot.x) - right * m_Pivot.x;
    m_AnchoredPosition.y = bottom * (1 - m_Pivot.y) - top * m_Pivot.y;
    WritePosition();
    LayoutChildren();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    SyncFromTransform();
    int i = static_cast<int>(axis);
    Vector2 parent = ParentSize();
    float anchorSpan = i == 0 ? (m_AnchorMax.x - m_AnchorMin.x) * parent.x : (m_AnchorMax.y - m_AnchorMin.y) * parent.y;
    (i == 0 ? m_SizeDelta.x : m_SizeDelta.y) = size - anchorSpan;
    WritePosition();
    LayoutChildren();
}

Rect RectTransform::rect() const {
    Vector2 parent = ParentSize();
    Vector2 size{(m_AnchorMax.x - m_AnchorMin.x) * parent.x + m_SizeDelta.x,
                 (m_AnchorMax.y - m_AnchorMin.y) * parent.y + m_SizeDelta.y};
    return {-size.x * m_Pivot.x, -size.y * m_Pivot.y, size.x, size.y};
}

void RectTransform::GetLocalCorners(std::array<Vector3, 4>& c) const {
    Rect r = rect();
    c[0] = {r.xMin(), r.yMin(), 0};
    c[1] = {r.xMin(), r.yMax(), 0};
    c[2] = {r.xMax(), r.yMax(), 0};
    c[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& c) const {
    GetLocalCorners(c);
    for (auto& p : c) p = TransformPoint(p);
}

Rect RectTransform::ScreenRect() const {
    std::array<Vector3, 4> c;
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    Vector3 local = InverseTransformPoint(Vector3{screen.x, screen.y, 0});
    return {local.x, local.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector3 s = lossyScale();
    if (s.x == 0 || s.y == 0) return false;
    return rect().Contains(ScreenToLocal(screen));
}

}  // namespace engine::ui
