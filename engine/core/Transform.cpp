#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {
namespace {
Vector3 Rotate(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Parent || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    Vector3 worldPos = position();
    float worldRot = rotationZ();
    Vector3 worldScale = lossyScale();
    DetachFromParent();
    m_Parent = parent;
    if (parent) parent->m_Children.push_back(this);
    HierarchyChanged();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotationZ(worldRot);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        m_LocalScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                        ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    gameObject()->RefreshActiveInHierarchy();
    OnParentChanged();
}

void Transform::DetachFromParent() {
    if (!m_Parent) return;
    std::erase(m_Parent->m_Children, this);
    m_Parent = nullptr;
    HierarchyChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_Children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!m_Parent) return 0;
    auto& sib = m_Parent->m_Children;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_Parent) return;
    auto& sib = m_Parent->m_Children;
    // The place the object already has: nothing changes, and no cache is dropped.
    if (std::clamp(index, 0, static_cast<int>(sib.size()) - 1) == GetSiblingIndex()) return;
    std::erase(sib, this);
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    HierarchyChanged();
}

void Transform::SetAsLastSibling() {
    if (m_Parent) SetSiblingIndex(static_cast<int>(m_Parent->m_Children.size()));
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->m_Children) {
            if (!c->gameObject()->IsDestroyed() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == other) return true;
    return false;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p{local.x * m_LocalScale.x, local.y * m_LocalScale.y, local.z * m_LocalScale.z};
    p = Rotate(p, m_LocalRotationZ) + m_LocalPosition;
    return m_Parent ? m_Parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
    p = Rotate(p - m_LocalPosition, -m_LocalRotationZ);
    return {m_LocalScale.x != 0 ? p.x / m_LocalScale.x : 0, m_LocalScale.y != 0 ? p.y / m_LocalScale.y : 0,
            m_LocalScale.z != 0 ? p.z / m_LocalScale.z : 0};
}

Vector3 Transform::position() const { return m_Parent ? m_Parent->TransformPoint(m_LocalPosition) : m_LocalPosition; }

void Transform::SetPosition(Vector3 world) {
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
}

float Transform::rotationZ() const { return m_LocalRotationZ + (m_Parent ? m_Parent->rotationZ() : 0); }

void Transform::SetRotationZ(float degrees) { m_LocalRotationZ = degrees - (m_Parent ? m_Parent->rotationZ() : 0); }

Vector3 Transform::lossyScale() const {
    if (!m_Parent) return m_LocalScale;
    Vector3 ps = m_Parent->lossyScale();
    return {ps.x * m_LocalScale.x, ps.y * m_LocalScale.y, ps.z * m_LocalScale.z};
}

}  // namespace engine
