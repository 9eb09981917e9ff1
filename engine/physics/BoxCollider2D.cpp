/*
 * Keeps one Box2D fixture in step with a component's size, material and Transform. Attach puts the
 * fixture on the object's Rigidbody2D body, or on a static body it creates itself, and Detach
 * undoes whichever was done. A non-null m_Fixture means the shape exists, and m_OwnBody is set
 * only when the collider created the body. Setters store their value first, so one changed while
 * detached takes effect at the next Attach.
 */
#include "engine/physics/BoxCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

// A degenerate box has no area and breaks the mass computation.
constexpr float kMinHalfExtent = 0.001f;

// Only ever goes up, so a larger index means a newer collider.
std::uint64_t g_NextCreationIndex = 1;

// The header names only opaque physics_native types, which keeps Box2D out of it; these casts turn
// them back into the real ones.
b2Body* Native(physics_native::Body* b) { return reinterpret_cast<b2Body*>(b); }
b2Fixture* Native(physics_native::Fixture* f) { return reinterpret_cast<b2Fixture*>(f); }
b2World* Native(PhysicsSystem* s) { return reinterpret_cast<b2World*>(s->nativeWorld()); }

}  // namespace

BoxCollider2D::BoxCollider2D() : m_CreationIndex(g_NextCreationIndex++) {}

void BoxCollider2D::OnEnable() {
    if (!m_System) m_System = PhysicsSystem::GetOrCreate();
    Attach();
}

void BoxCollider2D::OnDisable() { Detach(); }

void BoxCollider2D::OnDestroy() { Detach(); }

bool BoxCollider2D::ShouldSimulate() const { return isActiveAndEnabled() && !gameObject()->IsDestroyed(); }

// A fixture alone is not enough, since the body it sits on can be disabled.
bool BoxCollider2D::IsInSimulation() const {
    return m_Fixture && Native(m_Fixture)->GetBody()->IsEnabled();
}

bool BoxCollider2D::OverlapPoint(Vector2 point) const {
    return IsInSimulation() && Native(m_Fixture)->TestPoint(b2Vec2(point.x, point.y));
}

void BoxCollider2D::Attach() {
    // Starting from a clean state lets Attach be called again to move the shape to another body.
    Detach();
    if (!m_System || !ShouldSimulate()) return;
    Rigidbody2D* rb = gameObject()->GetComponent<Rigidbody2D>();
    // A Rigidbody2D that never woke has no body yet; it takes this shape over when it does.
    if (rb && !rb->HasBody()) rb = nullptr;
    b2Body* body = nullptr;
    if (rb) {
        body = Native(rb->m_Body);
    } else {
        Transform* t = transform();
        Vector3 p = t->position();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(p.x, p.y);
        def.angle = t->rotationZ() * Mathf::Deg2Rad;
        body = Native(m_System)->CreateBody(&def);
        m_OwnBody = reinterpret_cast<physics_native::Body*>(body);
        // Remembers the pose the body was created with, so PullFromTransform moves it only after a
        // real change.
        m_SyncedPosition = {p.x, p.y};
        m_SyncedRotation = t->rotationZ();
    }
    // Must be set before MakeFixture, which uses it to update the body's mass.
    m_Attached = rb;
    MakeFixture(reinterpret_cast<physics_native::Body*>(body));
    m_System->Register(this);
}

void BoxCollider2D::MakeFixture(physics_native::Body* nativeBody) {
    b2Body* body = Native(nativeBody);
    Vector3 s = transform()->lossyScale();
    b2PolygonShape shape;
    // Extents take the absolute scale while the offset keeps its sign, so mirroring moves the box
    // but never inverts it: size 2 at scale -3 gives half extent 3, and offset 1 becomes -3.
    shape.SetAsBox(std::max(std::fabs(m_Size.x * s.x) * 0.5f, kMinHalfExtent),
                   std::max(std::fabs(m_Size.y * s.y) * 0.5f, kMinHalfExtent), b2Vec2(m_Offset.x * s.x, m_Offset.y * s.y),
                   0);
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = m_Friction;
    def.restitution = m_Bounciness;
    def.density = m_Density;
    def.isSensor = m_IsTrigger;
    // Links the fixture back to this collider, so the fixture must not outlive it; OnDestroy
    // detaches for that reason.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Fixture = reinterpret_cast<physics_native::Fixture*>(body->CreateFixture(&def));
    m_BuiltScale = {s.x, s.y};
    if (m_Attached) m_Attached->ApplyMass();
}

// The body survives, and with it its position and velocity; only the fixture is replaced.
void BoxCollider2D::RebuildShape() {
    if (!m_Fixture) return;
    b2Fixture* f = Native(m_Fixture);
    b2Body* body = f->GetBody();
    body->DestroyFixture(f);
    m_Fixture = nullptr;
    MakeFixture(reinterpret_cast<physics_native::Body*>(body));
}

// Does nothing without a fixture, so OnDisable followed by OnDestroy is fine.
void BoxCollider2D::Detach() {
    if (!m_Fixture) return;
    if (m_OwnBody) {
        // Destroying the body also destroys the fixture on it.
        Native(m_System)->DestroyBody(Native(m_OwnBody));
    } else {
        Native(m_Fixture)->GetBody()->DestroyFixture(Native(m_Fixture));
        if (m_Attached) m_Attached->ApplyMass();
    }
    m_Fixture = nullptr;
    m_OwnBody = nullptr;
    m_Attached = nullptr;
    m_System->Unregister(this);
}

// Only clears the pointers: the native objects are already gone, and Detach would reach into them.
void BoxCollider2D::ForgetNative() {
    m_Fixture = nullptr;
    m_OwnBody = nullptr;
    m_Attached = nullptr;
}

void BoxCollider2D::PullFromTransform() {
    if (!m_Fixture) return;
    Transform* t = transform();
    Vector3 s = t->lossyScale();
    // Scale affects the shape on either kind of body, so it is checked before the early return for
    // shapes on a Rigidbody2D.
    if (s.x != m_BuiltScale.x || s.y != m_BuiltScale.y) RebuildShape();
    if (!m_OwnBody) return;
    Vector3 p = t->position();
    float r = t->rotationZ();
    if (p.x == m_SyncedPosition.x && p.y == m_SyncedPosition.y && r == m_SyncedRotation) return;
    Native(m_OwnBody)->SetTransform(b2Vec2(p.x, p.y), r * Mathf::Deg2Rad);
    m_SyncedPosition = {p.x, p.y};
    m_SyncedRotation = r;
}

void BoxCollider2D::SetSize(Vector2 size) {
    m_Size = size;
    RebuildShape();
}

void BoxCollider2D::SetOffset(Vector2 offset) {
    m_Offset = offset;
    RebuildShape();
}

void BoxCollider2D::SetIsTrigger(bool trigger) {
    m_IsTrigger = trigger;
    // Box2D can switch this on a live fixture, so no rebuild is needed.
    if (m_Fixture) Native(m_Fixture)->SetSensor(trigger);
}

void BoxCollider2D::SetFriction(float friction) {
    m_Friction = friction;
    // Rebuilt so touches already under way use the new value too.
    RebuildShape();
}

void BoxCollider2D::SetBounciness(float bounciness) {
    m_Bounciness = bounciness;
    RebuildShape();
}

void BoxCollider2D::SetDensity(float density) {
    m_Density = density;
    if (!m_Fixture) return;
    // Box2D does not recompute the mass when a fixture's density changes, hence ApplyMass. A body
    // of its own is static and needs none.
    Native(m_Fixture)->SetDensity(density);
    if (m_Attached) m_Attached->ApplyMass();
}

}  // namespace engine
