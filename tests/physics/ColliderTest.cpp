/*
 * Checks when a box collider takes part in the world and which shape it has there, mostly by
 * asking point queries what lies at a spot and otherwise by letting a body fall onto or through
 * it. A collider without a rigid body has a static body of its own; with one on the same object
 * its shape belongs to that body, and the tests count bodies to see that the handover leaves none
 * behind. Changes to position, scale or enabled state must show in the next query, without a frame
 * in between. The last test follows touches from the step to the listeners.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Physics2D;

// The ground spans x from -4 to 4 and y from -0.5 to 0.5. The probes stay 0.01 off the edges,
// since a point exactly on one would hang on rounding.
TEST_F(PhysicsTest, OverlapPointFindsTheColliderAndRespectsItsEdges) {
    BoxCollider2D* ground = Ground();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), ground);
    EXPECT_EQ(Physics2D::OverlapPoint({3.99f, 0.49f}), ground);
    EXPECT_EQ(Physics2D::OverlapPoint({4.01f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0.51f}), nullptr);
}

TEST_F(PhysicsTest, QueriesWithoutAnyPhysicsFindNothing) {
    // Starts with a stale entry, so an empty list afterwards shows that the query clears what it
    // was given.
    std::vector<BoxCollider2D*> hits{nullptr};
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}, hits), 0);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(System(), nullptr);  // queries do not make the system
}

TEST_F(PhysicsTest, TriggerIsFoundButDoesNotStopAFallingBody) {
    Ground();
    BoxCollider2D* trigger = Trigger({0, 2}, {2, 0.5f});
    Rigidbody2D* box = Box({0, 4});
    EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 2}), trigger);
    Run(3.0f);
    EXPECT_NEAR(Pos(box).y, kRestOnGround, 0.003);
    // A kinematic body with a trigger (a hidden element) does not stop it either.
    Rigidbody2D* hidden = Box({0, 2}, "Hidden");
    hidden->SetBodyType(RigidbodyType2D::Kinematic);
    hidden->gameObject()->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    // The same box is lifted and dropped again, this time through both the trigger and the hidden
    // body.
    box->SetPosition({0, 4});
    Run(3.0f);
    EXPECT_NEAR(Pos(box).y, kRestOnGround, 0.003);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 2}), hidden->gameObject()->GetComponent<BoxCollider2D>());
}

// Hits come newest first, whether trigger or solid, and the single query returns the head of that
// order.
TEST_F(PhysicsTest, OverlappingCollidersResolveToTheNewest) {
    BoxCollider2D* first = Trigger({0, 0}, {2, 2}, "First");
    BoxCollider2D* second = Ground("Second");
    BoxCollider2D* third = Trigger({0.5f, 0}, {2, 2}, "Third");
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}), third);
    std::vector<BoxCollider2D*> hits;
    ASSERT_EQ(Physics2D::OverlapPointAll({0.2f, 0}, hits), 3);
    EXPECT_EQ(hits, (std::vector<BoxCollider2D*>{third, second, first}));
    // The third box covers x from -0.5 to 1.5 and misses this point; the first reaches to -1 and
    // the ground further.
    EXPECT_EQ(Physics2D::OverlapPointAll({-0.8f, 0}, hits), 2);
    EXPECT_EQ(hits, (std::vector<BoxCollider2D*>{second, first}));
    // Lookups stop finding an object as soon as it is destroyed.
    engine::Destroy(third->gameObject());
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}), second);
    // The query must give the same answer before and after the frame that follows the destroy
    // call.
    rt.Frame(kFrame);
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}), second);
}

// The four combinations cover a collider with its own static body or on a rigid body, switched off
// through the component or through its object.
struct ToggleCase {
    const char* name;
    bool withBody;
    bool viaObject;  // deactivate the object rather than the component
};

class ColliderToggleTest : public PhysicsTest, public testing::WithParamInterface<ToggleCase> {};

TEST_P(ColliderToggleTest, DisablingRemovesTheColliderAndEnablingBringsItBack) {
    const ToggleCase& c = GetParam();
    GameObject* go = GameObject::Create("Toggled");
    go->transform()->SetPosition({1, 1, 0});
    // Kinematic, so that gravity does not carry the collider away from the probed point during the
    // frame below.
    if (c.withBody) go->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    auto* col = go->AddComponent<BoxCollider2D>();
    auto toggle = [&](bool on) {
        if (c.viaObject)
            go->SetActive(on);
        else
            col->SetEnabled(on);
    };
    ASSERT_EQ(Physics2D::OverlapPoint({1, 1}), col);
    // Taken while the collider is in the world; each off and on pair has to come back to exactly
    // this number.
    const std::size_t bodies = System()->BodyCount();
    toggle(false);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 1}), nullptr);
    EXPECT_FALSE(col->IsInSimulation());
    rt.Frame(kFrame);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 1}), nullptr);
    toggle(true);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 1}), col);
    EXPECT_EQ(System()->BodyCount(), bodies);
    // Toggling again and again leaks nothing into the world.
    for (int i = 0; i < 10; ++i) {
        toggle(false);
        toggle(true);
    }
    EXPECT_EQ(System()->BodyCount(), bodies);
}

INSTANTIATE_TEST_SUITE_P(Colliders, ColliderToggleTest,
                         testing::Values(ToggleCase{"StaticComponent", false, false},
                                         ToggleCase{"StaticObject", false, true},
                                         ToggleCase{"BodyComponent", true, false},
                                         ToggleCase{"BodyObject", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DisabledGroundLetsBodiesFallThrough) {
    BoxCollider2D* ground = Ground();
    Rigidbody2D* box = Box({0, 2});
    ground->SetEnabled(false);
    Run(1.0f);
    // With the ground gone one second takes the box to about -3; resting on it would leave it near
    // 0.75.
    EXPECT_LT(Pos(box).y, 0);
}

TEST_F(PhysicsTest, LossyScaleSizesTheBox) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalScale({2, 1, 1});
    GameObject* child = GameObject::Create("Child", parent);
    child->transform()->SetLocalScale({1, 3, 1});
    auto* col = child->AddComponent<BoxCollider2D>();
    // The offset is scaled along with the size: 0.5 x 2 moves the centre to x = 1, and the half
    // width becomes 1.
    col->SetOffset({0.5f, 0});
    // A 1 x 1 box, offset 0.5 right, scaled 2 x 3: x in [0, 2], y in [-1.5, 1.5].
    EXPECT_EQ(Physics2D::OverlapPoint({1.95f, 1.45f}), col);
    EXPECT_EQ(Physics2D::OverlapPoint({0.05f, -1.45f}), col);
    EXPECT_EQ(Physics2D::OverlapPoint({-0.05f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({2.05f, 0}), nullptr);
    // A scale changed later reshapes the box before the next query or step.
    parent->transform()->SetLocalScale({1, 1, 1});
    // At parent scale 1 the box spans x from 0 to 1, so 1.5 falls outside while 0.95 is still in.
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0.95f, 0}), col);
}

TEST_F(PhysicsTest, StaticColliderFollowsItsTransform) {
    BoxCollider2D* ground = Ground();
    Rigidbody2D* box = Box({10, 3});
    // The box hangs over empty space at x = 10 until the ground is moved under it, so landing
    // proves the static body moved too.
    ground->transform()->SetPosition({10, 0, 0});
    Run(3.0f);
    EXPECT_NEAR(Pos(box).y, kRestOnGround, 0.003);
    EXPECT_EQ(Physics2D::OverlapPoint({10, 0}), ground);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

TEST_F(PhysicsTest, RigidbodyAddedLaterTakesTheColliderOverAndGivesItBackWhenDestroyed) {
    GameObject* go = GameObject::Create("Late");
    go->transform()->SetPosition({0, 5, 0});
    auto* col = go->AddComponent<BoxCollider2D>();
    Run(0.5f);
    EXPECT_FLOAT_EQ(Pos(col).y, 5);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    // Includes the static body the collider made for itself, which the rigid body's own one is
    // about to replace.
    const std::size_t bodies = System()->BodyCount();

    auto* rb = go->AddComponent<Rigidbody2D>();
    EXPECT_EQ(col->attachedRigidbody(), rb);
    EXPECT_EQ(System()->BodyCount(), bodies);  // its own static body went away
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);         // the 1 x 1 box's shape is on the body
    Run(0.5f);
    // Read before the destroy, so the later comparison also fails if the object falls during the
    // frame that removes the rigid body.
    float y = Pos(col).y;
    EXPECT_LT(y, 4);

    engine::Destroy(rb);
    rt.Frame(kFrame);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    // The count is unchanged again because the collider gets a static body back in place of the
    // one destroyed.
    EXPECT_EQ(System()->BodyCount(), bodies);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Pos(col).y, y);
    EXPECT_EQ(Physics2D::OverlapPoint({0, y}), col);
}

TEST_F(PhysicsTest, ComponentsAddedToAnInactiveObjectJoinWhenItActivates) {
    GameObject* go = GameObject::Create("Dormant");
    // Deactivated before the components are added, so neither may enter the world until the object
    // is switched on, and the time run in between must not move it.
    go->SetActive(false);
    go->transform()->SetPosition({0, 5, 0});
    auto* col = go->AddComponent<BoxCollider2D>();
    auto* rb = go->AddComponent<Rigidbody2D>();
    Run(0.2f);
    EXPECT_FALSE(rb->HasBody());
    EXPECT_EQ(Physics2D::OverlapPoint({0, 5}), nullptr);
    go->SetActive(true);
    EXPECT_EQ(col->attachedRigidbody(), rb);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 5}), col);
    Run(0.5f);
    EXPECT_LT(Pos(rb).y, 4);
}

// Keeps one entry per call, so a touch reported twice shows as a second element. It also disables
// a trigger from inside the callback, which tests that the world may be changed there.
class TouchLog : public engine::Component, public engine::PhysicsListener {
public:
    std::vector<BoxCollider2D*> collisions, triggers;
    void OnCollisionEnter2D(BoxCollider2D* other) override { collisions.push_back(other); }
    void OnTriggerEnter2D(BoxCollider2D* other) override {
        triggers.push_back(other);
        // Listeners may change the world: the step is over.
        other->SetEnabled(false);
    }
};

TEST_F(PhysicsTest, ListenersHearTouchesOnceAfterTheStep) {
    BoxCollider2D* ground = Ground();
    BoxCollider2D* trigger = Trigger({0, 2}, {2, 0.5f});
    Rigidbody2D* box = Box({0, 4});
    auto* log = box->gameObject()->AddComponent<TouchLog>();
    // Both sides of the contact get a listener, and each must be told of the other's collider.
    auto* groundLog = ground->gameObject()->AddComponent<TouchLog>();
    Run(3.0f);
    // Comparing whole lists checks the partner and the count together: the box passes one trigger
    // and lands once.
    EXPECT_EQ(log->triggers, std::vector<BoxCollider2D*>{trigger});
    EXPECT_FALSE(trigger->enabled());
    ASSERT_EQ(log->collisions, std::vector<BoxCollider2D*>{ground});
    EXPECT_EQ(groundLog->collisions, std::vector<BoxCollider2D*>{box->gameObject()->GetComponent<BoxCollider2D>()});
    EXPECT_NEAR(Pos(box).y, kRestOnGround, 0.003);
}

}  // namespace
}  // namespace physics_test
