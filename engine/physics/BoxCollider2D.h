#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

class Rigidbody2D;

// A box shape, sized in the object's local units: the object's lossyScale
// applies to size and offset. On an object with a Rigidbody2D it is a shape
// of that body; without one it is a static body of its own that follows the
// Transform. Disabling the component or deactivating the object takes it out
// of the simulation and of queries until it is back.
class BoxCollider2D : public Component {
public:
    BoxCollider2D();

    bool WantsUpdate() const override { return false; }

    Vector2 size() const { return m_Size; }
    void SetSize(Vector2 size);
    Vector2 offset() const { return m_Offset; }
    void SetOffset(Vector2 offset);
    // A trigger is found by queries and reports touches but stops nothing.
    bool isTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    float friction() const { return m_Friction; }
    void SetFriction(float friction);
    float bounciness() const { return m_Bounciness; }
    void SetBounciness(float bounciness);
    float density() const { return m_Density; }
    void SetDensity(float density);

    // The Rigidbody2D this collider is a shape of, if any.
    Rigidbody2D* attachedRigidbody() const { return m_Attached; }
    // Whether the collider is in the simulation now.
    bool IsInSimulation() const;
    bool OverlapPoint(Vector2 point) const;

    // Creation order; queries prefer the newest collider.
    std::uint64_t creationIndex() const { return m_CreationIndex; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    friend class Rigidbody2D;

    bool ShouldSimulate() const;
    // (Re)builds the shape on the right body; Detach takes it away.
    void Attach();
    void Detach();
    void ForgetNative();  // the world went away with the shape in it
    void MakeFixture(physics_native::Body* body);
    // New size, material or scale on the same body.
    void RebuildShape();
    // Before a step or query: scale changes and, for a body of its own, moves.
    void PullFromTransform();

    PhysicsSystem* m_System = nullptr;
    physics_native::Fixture* m_Fixture = nullptr;
    physics_native::Body* m_OwnBody = nullptr;
    Rigidbody2D* m_Attached = nullptr;

    Vector2 m_Size{1, 1};
    Vector2 m_Offset;
    bool m_IsTrigger = false;
    float m_Friction = 0.4f;
    float m_Bounciness = 0;
    float m_Density = 1;

    Vector2 m_BuiltScale{1, 1};
    Vector2 m_SyncedPosition;
    float m_SyncedRotation = 0;
    std::uint64_t m_CreationIndex = 0;
};

}  // namespace engine
