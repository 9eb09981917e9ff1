#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

enum class RigidbodyType2D : std::uint8_t { Dynamic, Kinematic, Static };
enum class RigidbodySleepMode2D : std::uint8_t { Allowed, NeverSleep };

// A simulated body. BoxCollider2D components on the same object become its
// shapes. After every step the body writes its position and rotation to the
// object's Transform; a Transform moved by game code between steps moves the
// body there at the next step (or query), keeping its velocity.
//
// Settings may be changed at any time, before or after the body exists.
// Disabling the component or deactivating the object takes the body out of
// the simulation (its colliders too) until it is back.
class Rigidbody2D : public Component {
public:
    bool WantsUpdate() const override { return false; }

    RigidbodyType2D bodyType() const { return m_Type; }
    // Costly in the simulation; fine when an element changes role.
    void SetBodyType(RigidbodyType2D type);

    Vector2 velocity() const;
    void SetVelocity(Vector2 velocity);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    float gravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);

    // From the colliders' density and area unless set here.
    float mass() const;
    // A value above 0 fixes the mass whatever the colliders; 0 goes back to density.
    void SetMass(float mass);

    // The body's pose as of the last step or teleport.
    Vector2 position() const;
    float rotation() const;
    // Teleports the body and its Transform now.
    void SetPosition(Vector2 position);
    void SetRotation(float degrees);
    // Moves the body to `position` during the next step, sweeping through
    // (and pushing) what lies between, then restores its velocity.
    void MovePosition(Vector2 position);

    bool freezeRotation() const { return m_FreezeRotation; }
    void SetFreezeRotation(bool freeze);

    RigidbodySleepMode2D sleepMode() const { return m_SleepMode; }
    void SetSleepMode(RigidbodySleepMode2D mode);
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    // Stops the body where it is (velocity is lost) until woken by WakeUp,
    // a touch from an awake body, a force or a teleport.
    void Sleep();
    void WakeUp();

    // A body not simulated neither moves nor is found by queries.
    bool simulated() const { return m_Simulated; }
    void SetSimulated(bool simulated);

    void AddForce(Vector2 force);
    void AddImpulse(Vector2 impulse);

    // Whether the body exists in the world (it does while the object has
    // been active once, disabled or not).
    bool HasBody() const { return m_Body != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    friend class BoxCollider2D;

    void CreateBody();
    void DestroyBody();
    void ForgetBody();        // the world went away with the body in it
    void ApplyMass();         // after every change of shapes or type
    void RefreshEnabled();
    void PullFromTransform(); // teleport check before a step or query
    void PushToTransform();   // write-back after a step
    void RememberTransform();

    PhysicsSystem* m_System = nullptr;
    physics_native::Body* m_Body = nullptr;

    RigidbodyType2D m_Type = RigidbodyType2D::Dynamic;
    RigidbodySleepMode2D m_SleepMode = RigidbodySleepMode2D::Allowed;
    float m_GravityScale = 1;
    float m_Mass = 0;  // 0: from density
    bool m_FreezeRotation = false;
    bool m_Simulated = true;

    // Held while there is no body, handed to the next one.
    Vector2 m_Velocity;
    float m_AngularVelocity = 0;  // radians per second

    bool m_HasMove = false;
    Vector2 m_MoveTarget;
    Vector2 m_VelocityBeforeMove;

    Vector2 m_SyncedPosition;
    float m_SyncedRotation = 0;
};

}  // namespace engine
