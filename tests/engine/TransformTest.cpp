/*
 * Checks position, rotation about Z and scale through chains of parents, then reparenting, sibling
 * order and lookup by name path. The first part runs from a table: each case lists local poses
 * from the root down and the world pose expected at the end, and one test body composes the chain,
 * inverts it and writes the world pose back. The remaining tests build small hierarchies by hand.
 */
#include <gtest/gtest.h>

#include "tests/engine/EngineFixture.h"

namespace engine_test {
namespace {

using engine::Transform;

// Compares axis by axis with an absolute tolerance, since the sine and cosine of angles such as 90
// degrees are not exact in floating point.
void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Values local to the previous pose in the chain, with the rotation in degrees.
struct Pose {
    Vector3 position;
    float rotation;
    Vector3 scale;
};

struct ChainCase {
    // Also becomes the suffix of the generated test's name, so GoogleTest needs it to be unique
    // and without spaces.
    const char* name;
    std::vector<Pose> chain;  // root first; the last is the object under test
    Vector3 worldPosition;
    float worldRotation;
    Vector3 lossyScale;
};

class TransformChainTest : public EngineTest, public testing::WithParamInterface<ChainCase> {
protected:
    // Creates the objects from the root down, each the parent of the next, and returns the last
    // one. The chain needs at least one pose, because an empty one gives null.
    Transform* Build() {
        Transform* parent = nullptr;
        int i = 0;
        for (const Pose& p : GetParam().chain) {
            Transform* t = GameObject::Create("T" + std::to_string(i++), parent)->transform();
            t->SetLocalPosition(p.position);
            t->SetLocalRotationZ(p.rotation);
            t->SetLocalScale(p.scale);
            parent = t;
        }
        return parent;
    }
};

TEST_P(TransformChainTest, ComposesThroughParentRotationAndScale) {
    const ChainCase& c = GetParam();
    Transform* t = Build();
    ExpectNear(t->position(), c.worldPosition);
    EXPECT_NEAR(t->rotationZ(), c.worldRotation, 1e-4);
    ExpectNear(t->lossyScale(), c.lossyScale);
    // World and local conversions invert each other.
    Vector3 probe{0.3f, -1.7f, 0};
    // The probe has unequal coordinates off both axes, so swapped axes or a skipped scale would
    // show up.
    ExpectNear(t->InverseTransformPoint(t->TransformPoint(probe)), probe);
    ExpectNear(t->TransformPoint({0, 0, 0}), c.worldPosition);
    // Setting the world pose back lands on the same local values.
    Vector3 local = t->localPosition();
    float localRot = t->localRotationZ();
    // Under a parent, these setters have to undo its position, rotation and scale to arrive at the
    // local values saved above.
    t->SetPosition(c.worldPosition);
    t->SetRotationZ(c.worldRotation);
    ExpectNear(t->localPosition(), local);
    EXPECT_NEAR(t->localRotationZ(), localRot, 1e-4);
    // Moving in world space moves by exactly that much in world space.
    t->SetPosition({5, -2, 0});
    ExpectNear(t->position(), {5, -2, 0});
    t->Translate({1, 1, 0});
    ExpectNear(t->position(), {6, -1, 0});
}

// Scale applies first, then rotation, then translation. In RotatedScaled the child's (1, 0) is
// doubled to (2, 0), turned by 90 degrees to (0, 2) and moved by (1, 2) to (1, 4). In NonUniform
// (1, 1) becomes (2, 3) and a half turn makes it (-2, -3); the angles add up to 190, and the
// scales multiply axis by axis to (2 * 0.5, 3 * 1). In ThreeLevels the middle object lands at (10,
// 1) facing 180 degrees, so the last step of 1 goes left to (9, 1).
INSTANTIATE_TEST_SUITE_P(
    Chains, TransformChainTest,
    testing::Values(
        ChainCase{"Root", {{{1, 2, 3}, 30, {2, 2, 1}}}, {1, 2, 3}, 30, {2, 2, 1}},
        ChainCase{"Translated", {{{1, 2, 0}, 0, {1, 1, 1}}, {{1, 1, 0}, 0, {1, 1, 1}}}, {2, 3, 0}, 0, {1, 1, 1}},
        ChainCase{"Rotated", {{{0, 0, 0}, 90, {1, 1, 1}}, {{1, 0, 0}, 0, {1, 1, 1}}}, {0, 1, 0}, 90, {1, 1, 1}},
        ChainCase{"RotatedScaled", {{{1, 2, 0}, 90, {2, 2, 1}}, {{1, 0, 0}, 0, {1, 1, 1}}}, {1, 4, 0}, 90, {2, 2, 1}},
        ChainCase{"NonUniform", {{{0, 0, 0}, 180, {2, 3, 1}}, {{1, 1, 0}, 10, {0.5f, 1, 1}}}, {-2, -3, 0}, 190,
                  {1, 3, 1}},
        ChainCase{"ThreeLevels",
                  {{{10, 0, 0}, 90, {1, 1, 1}}, {{1, 0, 0}, 90, {1, 1, 1}}, {{1, 0, -1}, 0, {1, 1, 1}}},
                  {9, 1, -1},
                  180,
                  {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, SetParentKeepsTheWorldPoseUnlessAskedNotTo) {
    Transform* parent = GameObject::Create("Parent")->transform();
    parent->SetLocalPosition({3, 0, 0});
    parent->SetLocalRotationZ(90);
    parent->SetLocalScale({2, 2, 1});
    Transform* child = GameObject::Create("Child")->transform();
    child->SetLocalPosition({5, 5, 0});
    child->SetLocalRotationZ(30);
    child->SetLocalScale({4, 4, 1});

    // Local values are recomputed to hold the world pose. The offset from the parent is (2, 5);
    // turned back by 90 degrees and halved it becomes a local (2.5, -1), and a world scale of 4
    // under a parent scale of 2 becomes 2.
    child->SetParent(parent);
    ExpectNear(child->position(), {5, 5, 0});
    EXPECT_NEAR(child->rotationZ(), 30, 1e-4);
    ExpectNear(child->lossyScale(), {4, 4, 1});
    ExpectNear(child->localScale(), {2, 2, 1});

    child->SetParent(nullptr);
    ExpectNear(child->position(), {5, 5, 0});

    // With false the local (5, 5) is kept and the object jumps: doubled to (10, 10), turned to
    // (-10, 10), then moved by 3 to (-7, 10).
    child->SetParent(parent, false);
    ExpectNear(child->localPosition(), {5, 5, 0});
    ExpectNear(child->position(), {3 - 10, 10, 0});
}

TEST_F(EngineTest, SetParentRefusesCycles) {
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B", a)->transform();
    Transform* c = GameObject::Create("C", b)->transform();
    // This would close the loop A, B, C, A, and the next call is the shortest loop of all. Both
    // must leave the hierarchy as it was.
    a->SetParent(c);
    a->SetParent(a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(c->IsChildOf(a));
    EXPECT_FALSE(a->IsChildOf(c));
}

TEST_F(EngineTest, SiblingIndexOrdersChildren) {
    Transform* root = GameObject::Create("Root")->transform();
    std::vector<Transform*> kids;
    for (const char* n : {"A", "B", "C", "D"}) kids.push_back(GameObject::Create(n, root)->transform());
    auto order = [&] {
        std::string s;
        for (Transform* t : root->children()) s += t->gameObject()->name();
        return s;
    };
    EXPECT_EQ(order(), "ABCD");
    EXPECT_EQ(kids[2]->GetSiblingIndex(), 2);
    // The child is taken out and put back at the given index, so D at 1 turns ABCD into ADBC. The
    // kids vector keeps creation order throughout: kids[3] is still D after any move.
    kids[3]->SetSiblingIndex(1);
    EXPECT_EQ(order(), "ADBC");
    kids[0]->SetAsLastSibling();
    EXPECT_EQ(order(), "DBCA");
    kids[2]->SetAsFirstSibling();
    EXPECT_EQ(order(), "CDBA");
    kids[1]->SetSiblingIndex(99);  // clamped
    EXPECT_EQ(order(), "CDAB");
    // Negative indices clamp to the front, so CDAB becomes BCDA.
    kids[1]->SetSiblingIndex(-5);
    EXPECT_EQ(order(), "BCDA");
    EXPECT_EQ(root->GetChild(0), kids[1]);
    // Reading past either end gives null, whereas setting an index out of range clamps.
    EXPECT_EQ(root->GetChild(4), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);
    // Reparenting appends at the end.
    kids[1]->SetParent(nullptr);
    kids[1]->SetParent(root);
    EXPECT_EQ(order(), "CDAB");
}

TEST_F(EngineTest, FindWalksNamePaths) {
    GameObject* root = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("Panel", root);
    GameObject* button = GameObject::Create("Button", panel);
    panel->SetActive(false);
    // Called on a transform, the path starts at its children; the static Find below starts at a
    // root. Panel is inactive, so both lookups also pass through an inactive parent.
    EXPECT_EQ(root->transform()->Find("Panel/Button"), button->transform());
    EXPECT_EQ(GameObject::Find("Canvas/Panel/Button"), button);  // inactive ones too
    EXPECT_EQ(GameObject::Find("Canvas"), root);
    EXPECT_EQ(GameObject::Find("Panel"), nullptr);  // paths start at a root
    EXPECT_EQ(GameObject::Find("Canvas/Nope"), nullptr);
    EXPECT_EQ(GameObject::Find(""), nullptr);
    // Builds the same kind of path that the static Find accepts.
    EXPECT_EQ(button->Path(), "Canvas/Panel/Button");
}

}  // namespace
}  // namespace engine_test
