#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/RuntimeSystem.h"
#include "engine/math/Vector.h"

namespace engine {

class BoxCollider2D;
class Rigidbody2D;

// Opaque stand-ins for the simulation's own objects, so no header of ours
// names the physics library. Only engine/physics/*.cpp look inside.
namespace physics_native {
struct World;
struct Body;
struct Fixture;
}  // namespace physics_native

// The 2D physics world of the running scene, stepped once per fixed step.
// Made by the first Rigidbody2D or BoxCollider2D of a Runtime; each scene
// load starts a fresh world (bodies of persistent objects move into it).
class PhysicsSystem : public RuntimeSystem {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The current Runtime's system, or nullptr when it has none yet.
    static PhysicsSystem* Find();
    // The current Runtime's system, made on first use; nullptr with no Runtime.
    static PhysicsSystem* GetOrCreate();

    void FixedStep(float dt) override;
    void SceneUnloading() override;

    void SetGravity(Vector2 gravity);
    Vector2 gravity() const;

    // Pushes transforms moved by game code (and changed scales) to the bodies.
    void SyncTransforms();
    BoxCollider2D* OverlapPoint(Vector2 point);
    int OverlapPointAll(Vector2 point, std::vector<BoxCollider2D*>& results);

    // Bodies in the world, those of colliders without a Rigidbody2D included.
    std::size_t BodyCount() const;
    // Steps taken by this system since it was made.
    std::size_t StepCount() const;

    physics_native::World* nativeWorld();

    // Called by the components when they gain or lose their native objects.
    void Register(Rigidbody2D* body);
    void Unregister(Rigidbody2D* body);
    void Register(BoxCollider2D* collider);
    void Unregister(BoxCollider2D* collider);

private:
    struct Impl;
    void DispatchContacts();
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
