#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

// Position, z rotation (degrees) and scale relative to the parent. World values
// are composed through the parent chain on demand.
class Transform : public Component {
public:
    bool WantsUpdate() const override { return false; }

    Transform* parent() const { return m_Parent; }
    // Keeps the world position by default, like a reparent in an editor.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_Children; }
    // Room for children that move in later (pooled objects during play), so
    // their arrival does not allocate.
    void ReserveChildren(int count) { m_Children.reserve(static_cast<size_t>(count)); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Finds a descendant by a "Child/Grandchild" path.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    // Counts every change to which objects are whose children, in what
    // order, and which components an object holds, in any world; a cache of
    // a subtree's components is good while this has not moved.
    static std::uint64_t hierarchyVersion() { return s_HierarchyVersion; }
    static void HierarchyChanged() { ++s_HierarchyVersion; }

    Vector3 localPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vector3 p) { m_LocalPosition = p; }
    float localRotationZ() const { return m_LocalRotationZ; }
    void SetLocalRotationZ(float degrees) { m_LocalRotationZ = degrees; }
    Vector3 localScale() const { return m_LocalScale; }
    void SetLocalScale(Vector3 s) { m_LocalScale = s; }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    float rotationZ() const;
    void SetRotationZ(float degrees);
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    void Translate(Vector3 delta) { SetPosition(position() + delta); }

    // Called when a Transform is made the transform of an object; UI layouts
    // override to react to reparenting.
    virtual void OnParentChanged() {}

private:
    friend class GameObject;
    friend class Runtime;
    void DetachFromParent();

    static inline std::uint64_t s_HierarchyVersion = 0;
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    Vector3 m_LocalPosition;
    float m_LocalRotationZ = 0;
    Vector3 m_LocalScale{1, 1, 1};
};

}  // namespace engine
