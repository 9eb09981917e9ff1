/*
 * Runs a Box2D world in fixed steps and keeps it in line with the objects' Transforms. A step
 * pulls changed Transforms in, turns pending moves into velocities, advances the world, writes
 * poses back and then tells listeners about new touches. Queries pull Transforms too, so they see
 * moves made since the last step. The components put themselves in two lists of raw pointers,
 * which these loops walk. The static Physics2D calls forward to the current Runtime's system, and
 * of these only SetGravity creates one.
 */
#include "engine/physics/PhysicsSystem.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

// The fixture's user data carries its collider's address. Zero comes back as nullptr, which both
// callers check for.
BoxCollider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<BoxCollider2D*>(f->GetUserData().pointer); }

// A shape may still be in the world when its collider or object is already marked destroyed; such
// hits are dropped.
bool Queryable(const BoxCollider2D* c) { return c && !c->IsDestroyed() && !c->gameObject()->IsDestroyed(); }

struct PointQuery final : b2QueryCallback {
    PointQuery(Vector2 p, std::vector<BoxCollider2D*>* list) : all(list) { point.Set(p.x, p.y); }

    // Only fixtures whose boxes touch a tiny box around the point are tested.
    void Run(b2World& world) {
        // The box is 0.0002 units wide and just picks candidates; TestPoint in ReportFixture
        // decides.
        constexpr float kEps = 1e-4f;
        b2AABB box;
        box.lowerBound.Set(point.x - kEps, point.y - kEps);
        box.upperBound.Set(point.x + kEps, point.y + kEps);
        world.QueryAABB(this, box);
    }

    b2Vec2 point;
    BoxCollider2D* best = nullptr;
    std::vector<BoxCollider2D*>* all = nullptr;

    bool ReportFixture(b2Fixture* fixture) override {
        // Returning true keeps the search going. Stopping at the first hit would make the answer
        // depend on the tree's order.
        if (!fixture->TestPoint(point)) return true;
        BoxCollider2D* c = ColliderOf(fixture);
        if (!Queryable(c)) return true;
        if (all) all->push_back(c);
        // Hits with creation indices 4, 9 and 7, in any order, end with 9 as best.
        if (!best || c->creationIndex() > best->creationIndex()) best = c;
        return true;
    }
};

}  // namespace

struct PhysicsSystem::Impl final : b2ContactListener {
    struct Contact {
        BoxCollider2D* a;
        BoxCollider2D* b;
        bool trigger;
    };

    // Kept outside the world so that NewWorld can give it to the next one.
    Vector2 gravity = Physics2D::kDefaultGravity;
    std::unique_ptr<b2World> world;
    std::vector<Rigidbody2D*> bodies;        // those with a native body
    std::vector<BoxCollider2D*> colliders;   // those with a native shape
    // Filled by BeginContact during a step and emptied by DispatchContacts after it.
    std::vector<Contact> began;
    std::size_t steps = 0;

    void NewWorld() {
        world = std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y));
        // The world holds just a plain pointer to its listener, so each new world must be given it
        // again.
        world->SetContactListener(this);
    }

    // Runs inside the step: the world is locked, so only record.
    void BeginContact(b2Contact* contact) override {
        BoxCollider2D* a = ColliderOf(contact->GetFixtureA());
        BoxCollider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b) return;
        // One sensor is enough to make the pair a trigger.
        began.push_back({a, b, contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()});
    }
};

PhysicsSystem::PhysicsSystem() : m_Impl(std::make_unique<Impl>()) {
    // A world exists from here on, so the other methods use it without a null check.
    m_Impl->NewWorld();
    m_Impl->bodies.reserve(256);
    m_Impl->colliders.reserve(256);
    m_Impl->began.reserve(128);
}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::Find() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<PhysicsSystem>() : nullptr;
}

PhysicsSystem* PhysicsSystem::GetOrCreate() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    if (PhysicsSystem* s = rt->GetSystem<PhysicsSystem>()) return s;
    return &rt->AddSystem<PhysicsSystem>();
}

physics_native::World* PhysicsSystem::nativeWorld() { return reinterpret_cast<physics_native::World*>(m_Impl->world.get()); }

void PhysicsSystem::SetGravity(Vector2 gravity) {
    m_Impl->gravity = gravity;
    m_Impl->world->SetGravity(b2Vec2(gravity.x, gravity.y));
}

Vector2 PhysicsSystem::gravity() const { return m_Impl->gravity; }

std::size_t PhysicsSystem::BodyCount() const { return static_cast<std::size_t>(m_Impl->world->GetBodyCount()); }

std::size_t PhysicsSystem::StepCount() const { return m_Impl->steps; }

void PhysicsSystem::Register(Rigidbody2D* body) {
    // A second entry would make each step handle the same body twice.
    if (std::find(m_Impl->bodies.begin(), m_Impl->bodies.end(), body) == m_Impl->bodies.end()) m_Impl->bodies.push_back(body);
}

void PhysicsSystem::Unregister(Rigidbody2D* body) { std::erase(m_Impl->bodies, body); }

void PhysicsSystem::Register(BoxCollider2D* collider) {
    auto& v = m_Impl->colliders;
    if (std::find(v.begin(), v.end(), collider) == v.end()) v.push_back(collider);
}

void PhysicsSystem::Unregister(BoxCollider2D* collider) { std::erase(m_Impl->colliders, collider); }

void PhysicsSystem::SyncTransforms() {
    // Neither loop changes the registries, so plain index loops are safe.
    Impl& im = *m_Impl;
    for (std::size_t i = 0; i < im.bodies.size(); ++i) im.bodies[i]->PullFromTransform();
    for (std::size_t i = 0; i < im.colliders.size(); ++i) im.colliders[i]->PullFromTransform();
}

// `dt` must be above zero, because a pending move is divided by it.
void PhysicsSystem::FixedStep(float dt) {
    Impl& im = *m_Impl;
    SyncTransforms();
    for (Rigidbody2D* rb : im.bodies) {
        if (!rb->m_HasMove) continue;
        b2Body* b = reinterpret_cast<b2Body*>(rb->m_Body);
        // The world does not step a disabled body. Its move is dropped, or it would fire whenever
        // the body came back.
        if (!b->IsEnabled()) {
            rb->m_HasMove = false;
            continue;
        }
        rb->m_VelocityBeforeMove = {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
        const b2Vec2& p = b->GetPosition();
        // The speed that covers the distance in one step: from x = 2 to 2.5 with dt 0.02 it is 25
        // units per second.
        b->SetLinearVelocity(b2Vec2((rb->m_MoveTarget.x - p.x) / dt, (rb->m_MoveTarget.y - p.y) / dt));
        // Setting a zero velocity does not wake a sleeping body, so wake it explicitly.
        b->SetAwake(true);
    }
    im.began.clear();
    im.world->Step(dt, kVelocityIterations, kPositionIterations);
    ++im.steps;
    // Moved bodies get back the velocity they had before the step, so whatever the step did to it
    // is discarded. A body falling at -3 goes on falling at -3.
    for (Rigidbody2D* rb : im.bodies) {
        if (rb->m_HasMove) {
            rb->m_HasMove = false;
            reinterpret_cast<b2Body*>(rb->m_Body)
                ->SetLinearVelocity(b2Vec2(rb->m_VelocityBeforeMove.x, rb->m_VelocityBeforeMove.y));
        }
        rb->PushToTransform();
    }
    // Comes last, so listeners find all Transforms already at their poses after the step.
    if (!im.began.empty()) DispatchContacts();
}

namespace {
void Notify(BoxCollider2D* self, BoxCollider2D* other, bool trigger) {
    // Checked anew for each direction: if the first side's listener disables a collider, the other
    // side is not told.
    if (!self->isActiveAndEnabled() || !other->isActiveAndEnabled()) return;
    GameObject* go = self->gameObject();
    // Index loop: a listener may add components to its object.
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        // PhysicsListener is not a Component, so this casts sideways and gives nullptr for
        // components that do not implement it.
        auto* listener = dynamic_cast<PhysicsListener*>(c);
        if (!listener || !c->isActiveAndEnabled()) continue;
        if (trigger)
            listener->OnTriggerEnter2D(other);
        else
            listener->OnCollisionEnter2D(other);
    }
}
}  // namespace

void PhysicsSystem::DispatchContacts() {
    // Listeners may toggle colliders (which changes the world, now unlocked)
    // but components live until the end of the frame, so the pairs stay valid.
    Impl& im = *m_Impl;
    for (std::size_t i = 0; i < im.began.size(); ++i) {
        // Copied, so the second Notify still has its pair if a listener's call leads to `began`
        // being changed.
        Impl::Contact c = im.began[i];
        Notify(c.a, c.b, c.trigger);
        Notify(c.b, c.a, c.trigger);
    }
    im.began.clear();
}

void PhysicsSystem::SceneUnloading() {
    Impl& im = *m_Impl;
    // The old scene's objects go right after this; dropping the world ends
    // their bodies at once. Persistent objects carry theirs into the new one.
    std::vector<Rigidbody2D*> bodies;
    std::vector<BoxCollider2D*> colliders;
    // Taking the lists out leaves the registries empty, and CreateBody can register again without
    // altering the lists walked here.
    bodies.swap(im.bodies);
    colliders.swap(im.colliders);
    // Must come before NewWorld, which destroys the old world: ForgetBody still reads velocities
    // from it.
    for (Rigidbody2D* rb : bodies) rb->ForgetBody();
    for (BoxCollider2D* c : colliders) c->ForgetNative();
    im.began.clear();
    im.NewWorld();
    // Bodies come before colliders, so that a collider attaching next can find the body of its
    // object.
    for (Rigidbody2D* rb : bodies)
        if (rb->gameObject()->IsPersistent()) rb->CreateBody();
    for (BoxCollider2D* c : colliders)
        if (c->gameObject()->IsPersistent()) c->Attach();
}

BoxCollider2D* PhysicsSystem::OverlapPoint(Vector2 point) {
    SyncTransforms();
    PointQuery q(point, nullptr);
    q.Run(*m_Impl->world);
    return q.best;
}

int PhysicsSystem::OverlapPointAll(Vector2 point, std::vector<BoxCollider2D*>& results) {
    results.clear();
    SyncTransforms();
    PointQuery q(point, &results);
    q.Run(*m_Impl->world);
    // Box2D reports hits in its tree's order; sorting by falling creation index puts the newest
    // first.
    std::sort(results.begin(), results.end(),
              [](const BoxCollider2D* a, const BoxCollider2D* b) { return a->creationIndex() > b->creationIndex(); });
    return static_cast<int>(results.size());
}

// --- Physics2D -------------------------------------------------------------

void Physics2D::SetGravity(Vector2 gravity) {
    // Creates the system if needed, so gravity set before the first body exists is not lost.
    if (PhysicsSystem* s = PhysicsSystem::GetOrCreate()) s->SetGravity(gravity);
}

Vector2 Physics2D::gravity() {
    PhysicsSystem* s = PhysicsSystem::Find();
    return s ? s->gravity() : kDefaultGravity;
}

BoxCollider2D* Physics2D::OverlapPoint(Vector2 point) {
    PhysicsSystem* s = PhysicsSystem::Find();
    return s ? s->OverlapPoint(point) : nullptr;
}

int Physics2D::OverlapPointAll(Vector2 point, std::vector<BoxCollider2D*>& results) {
    PhysicsSystem* s = PhysicsSystem::Find();
    if (!s) {
        // Clears here as well, so the caller never reads hits of an earlier query.
        results.clear();
        return 0;
    }
    return s->OverlapPointAll(point, results);
}

void Physics2D::SyncTransforms() {
    if (PhysicsSystem* s = PhysicsSystem::Find()) s->SyncTransforms();
}

}  // namespace engine
