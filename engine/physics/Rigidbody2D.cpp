/*
 * Ties a component to one Box2D body. Setters store the value in a field and pass it on if the
 * body exists, so the same fields can build the next body. The pose goes both ways:
 * PullFromTransform carries game code's moves into the body, PushToTransform writes the simulated
 * pose back, and the remembered pose tells the two apart. Disabling keeps the body but takes it
 * out of the simulation. Angles are degrees on the outside and radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"

namespace engine {
namespace {

b2Body* Native(physics_native::Body* b) { return reinterpret_cast<b2Body*>(b); }
b2World* Native(PhysicsSystem* s) { return reinterpret_cast<b2World*>(s->nativeWorld()); }

b2BodyType ToNative(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic: return b2_dynamicBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
    }
    // Reached only by a value that is none of the enumerators.
    return b2_dynamicBody;
}

}  // namespace

void Rigidbody2D::OnEnable() {
    if (!m_System) m_System = PhysicsSystem::GetOrCreate();
    if (!m_System) return;
    if (!m_Body) {
        CreateBody();
    } else {
        // Enable first: PullFromTransform skips a disabled body, and moves made while it was off
        // would not be picked up here.
        RefreshEnabled();
        PullFromTransform();
    }
    // Colliders that came first stood as static bodies of their own; they
    // become shapes of this body now.
    GameObject* go = gameObject();
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        auto* c = dynamic_cast<BoxCollider2D*>(go->components()[i].get());
        // Takes just colliders that already have a shape on some other body.
        if (c && c->m_Fixture && c->m_Attached != this) c->Attach();
    }
}

void Rigidbody2D::OnDisable() {
    m_HasMove = false;
    // The body stays in the world. RefreshEnabled reads isActiveAndEnabled(), so that must already
    // be false when this runs.
    RefreshEnabled();
}

void Rigidbody2D::OnDestroy() {
    if (!m_Body) return;
    GameObject* go = gameObject();
    // Detach before DestroyBody, since Box2D destroys a body's fixtures with it and the colliders
    // would keep dangling pointers.
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        auto* c = dynamic_cast<BoxCollider2D*>(go->components()[i].get());
        if (c && c->m_Attached == this) c->Detach();
    }
    DestroyBody();
    // Colliders that stay stand as static bodies of their own again.
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        auto* c = dynamic_cast<BoxCollider2D*>(go->components()[i].get());
        if (c && !c->m_Fixture && c->ShouldSimulate()) c->Attach();
    }
}

void Rigidbody2D::CreateBody() {
    if (!m_System || m_Body) return;
    Transform* t = transform();
    Vector3 p = t->position();
    b2BodyDef def;
    def.type = ToNative(m_Type);
    def.position.Set(p.x, p.y);
    def.angle = t->rotationZ() * Mathf::Deg2Rad;
    def.linearVelocity.Set(m_Velocity.x, m_Velocity.y);
    def.angularVelocity = m_AngularVelocity;
    def.gravityScale = m_GravityScale;
    def.fixedRotation = m_FreezeRotation;
    def.allowSleep = m_SleepMode == RigidbodySleepMode2D::Allowed;
    // A body can be created disabled, for instance when a persistent object is inactive while the
    // scene changes.
    def.enabled = m_Simulated && isActiveAndEnabled();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Body = reinterpret_cast<physics_native::Body*>(Native(m_System)->CreateBody(&def));
    // Marks the starting pose as known, so the next pull does not take it for a teleport.
    RememberTransform();
    m_System->Register(this);
    ApplyMass();
}

void Rigidbody2D::DestroyBody() {
    if (!m_Body) return;
    b2Body* b = Native(m_Body);
    // Read before the body goes, so that a later CreateBody can start with the same motion.
    m_Velocity = {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    m_AngularVelocity = b->GetAngularVelocity();
    Native(m_System)->DestroyBody(b);
    m_Body = nullptr;
    m_System->Unregister(this);
}

// Saves the motion like DestroyBody, but neither destroys nor unregisters: SceneUnloading has
// already emptied the registry and drops the whole world next. The old world must still be alive
// here.
void Rigidbody2D::ForgetBody() {
    if (!m_Body) return;
    b2Body* b = Native(m_Body);
    m_Velocity = {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    m_AngularVelocity = b->GetAngularVelocity();
    m_Body = nullptr;
    m_HasMove = false;
}

void Rigidbody2D::ApplyMass() {
    if (!m_Body) return;
    b2Body* b = Native(m_Body);
    if (b->GetType() != b2_dynamicBody) return;
    // Starts again from density and area, so a mass fixed earlier does not linger when m_Mass is 0
    // or the shapes change.
    b->ResetMassData();
    if (m_Mass <= 0) return;
    b2MassData md;
    // With shapes of mass 2 and inertia 0.5, setting m_Mass to 6 triples both: the inertia becomes
    // 1.5.
    b->GetMassData(&md);
    // Scaling inertia with mass keeps the shapes' distribution.
    md.I = md.mass > 0 ? md.I * (m_Mass / md.mass) : 0;
    md.mass = m_Mass;
    b->SetMassData(&md);
}

void Rigidbody2D::RefreshEnabled() {
    if (m_Body) Native(m_Body)->SetEnabled(m_Simulated && isActiveAndEnabled());
}

void Rigidbody2D::RememberTransform() {
    Transform* t = transform();
    Vector3 p = t->position();
    m_SyncedPosition = {p.x, p.y};
    m_SyncedRotation = t->rotationZ();
}

void Rigidbody2D::PullFromTransform() {
    if (!m_Body) return;
    b2Body* b = Native(m_Body);
    // The remembered pose is left alone, so a move made while disabled is still noticed once the
    // body is enabled.
    if (!b->IsEnabled()) return;
    Transform* t = transform();
    Vector3 p = t->position();
    float r = t->rotationZ();
    // Exact comparison works because the remembered values were read from the same Transform; any
    // difference is a move by game code.
    if (p.x == m_SyncedPosition.x && p.y == m_SyncedPosition.y && r == m_SyncedRotation) return;
    b->SetTransform(b2Vec2(p.x, p.y), r * Mathf::Deg2Rad);
    // SetTransform does not wake a body, and a sleeping one would hang at its new place.
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
    m_SyncedPosition = {p.x, p.y};
    m_SyncedRotation = r;
}

void Rigidbody2D::PushToTransform() {
    if (!m_Body) return;
    b2Body* b = Native(m_Body);
    // The step moves neither disabled nor static bodies, so their Transforms stay under game
    // code's control.
    if (!b->IsEnabled() || b->GetType() == b2_staticBody) return;
    Transform* t = transform();
    const b2Vec2& p = b->GetPosition();
    // Physics knows no z, so the object's depth is kept.
    t->SetPosition({p.x, p.y, t->position().z});
    t->SetRotationZ(b->GetAngle() * Mathf::Rad2Deg);
    // What the Transform reads back, so rounding through a parent is not
    // taken for a move by game code.
    RememberTransform();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == m_Type) return;
    m_Type = type;
    if (!m_Body) return;
    Native(m_Body)->SetType(ToNative(type));
    // Box2D's SetType recomputes the mass from density, so a fixed mass has to be applied again.
    ApplyMass();
}

Vector2 Rigidbody2D::velocity() const {
    if (!m_Body) return m_Velocity;
    const b2Vec2& v = Native(m_Body)->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    // With a move pending, FixedStep reads this velocity as the one to restore, so it takes effect
    // after the move.
    m_Velocity = velocity;
    if (m_Body) Native(m_Body)->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::angularVelocity() const {
    return (m_Body ? Native(m_Body)->GetAngularVelocity() : m_AngularVelocity) * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    // The simulation would still turn a fixed-rotation body given a spin.
    m_AngularVelocity = m_FreezeRotation ? 0 : degreesPerSecond * Mathf::Deg2Rad;
    if (m_Body) Native(m_Body)->SetAngularVelocity(m_AngularVelocity);
}

void Rigidbody2D::SetGravityScale(float scale) {
    m_GravityScale = scale;
    if (m_Body) Native(m_Body)->SetGravityScale(scale);
}

float Rigidbody2D::mass() const {
    // Box2D reports 0 for static and kinematic bodies; for those the set value is returned
    // instead.
    if (m_Body && Native(m_Body)->GetType() == b2_dynamicBody) return Native(m_Body)->GetMass();
    return m_Mass;
}

void Rigidbody2D::SetMass(float mass) {
    // Negative values become 0, which means mass from density.
    m_Mass = mass > 0 ? mass : 0;
    ApplyMass();
}

Vector2 Rigidbody2D::position() const {
    if (m_Body) {
        const b2Vec2& p = Native(m_Body)->GetPosition();
        return {p.x, p.y};
    }
    Vector3 p = transform()->position();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    return m_Body ? Native(m_Body)->GetAngle() * Mathf::Rad2Deg : transform()->rotationZ();
}

void Rigidbody2D::SetPosition(Vector2 position) {
    Transform* t = transform();
    t->SetPosition({position.x, position.y, t->position().z});
    if (m_Body) {
        b2Body* b = Native(m_Body);
        b->SetTransform(b2Vec2(position.x, position.y), b->GetAngle());
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
    }
    // A pending move would pull the body away from the place it was just put.
    m_HasMove = false;
    RememberTransform();
}

// Unlike SetPosition, this leaves a pending MovePosition in force.
void Rigidbody2D::SetRotation(float degrees) {
    transform()->SetRotationZ(degrees);
    if (m_Body) {
        b2Body* b = Native(m_Body);
        b->SetTransform(b->GetPosition(), degrees * Mathf::Deg2Rad);
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
    }
    RememberTransform();
}

void Rigidbody2D::MovePosition(Vector2 position) {
    // Nothing would carry out the move for these bodies in a step, so they are teleported at once.
    if (!m_Body || !Native(m_Body)->IsEnabled() || m_Type == RigidbodyType2D::Static) {
        SetPosition(position);
        return;
    }
    // Just recorded here; FixedStep carries it out. A second call before the step replaces the
    // target.
    m_HasMove = true;
    m_MoveTarget = position;
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    m_FreezeRotation = freeze;
    if (freeze) m_AngularVelocity = 0;
    if (!m_Body) return;
    Native(m_Body)->SetFixedRotation(freeze);
    // SetFixedRotation recomputes the mass in Box2D, which would undo a fixed mass.
    ApplyMass();
}

void Rigidbody2D::SetSleepMode(RigidbodySleepMode2D mode) {
    m_SleepMode = mode;
    // Forbidding sleep also wakes a body that is asleep.
    if (m_Body) Native(m_Body)->SetSleepingAllowed(mode == RigidbodySleepMode2D::Allowed);
}

bool Rigidbody2D::IsSleeping() const { return m_Body && !Native(m_Body)->IsAwake(); }

void Rigidbody2D::Sleep() {
    // FixedStep wakes bodies with a pending move, so the move has to go too.
    m_HasMove = false;
    if (m_Body) Native(m_Body)->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (m_Body) Native(m_Body)->SetAwake(true);
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated == m_Simulated) return;
    m_Simulated = simulated;
    // Enabled before the pull, as in OnEnable, because a disabled body ignores it.
    RefreshEnabled();
    if (simulated) PullFromTransform();
}

void Rigidbody2D::AddForce(Vector2 force) {
    // Without a body the force is lost, not saved up. `true` wakes a sleeping body, which would
    // otherwise ignore it.
    if (m_Body) Native(m_Body)->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddImpulse(Vector2 impulse) {
    // Changes the velocity at once, whereas a force acts over the next step.
    if (m_Body) Native(m_Body)->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

}  // namespace engine
