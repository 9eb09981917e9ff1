#pragma once
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class BoxCollider2D;

// Scene-wide physics settings and queries of the running Runtime.
class Physics2D {
public:
    static constexpr Vector2 kDefaultGravity{0, -9.81f};

    // Kept by the Runtime across scene loads. Sleeping bodies are not woken.
    static void SetGravity(Vector2 gravity);
    static Vector2 gravity();

    // The collider (solid or trigger) containing the point. When several do,
    // the one created last wins, so a query never depends on the broad
    // phase's order. nullptr when none does or there is no physics yet.
    static BoxCollider2D* OverlapPoint(Vector2 point);
    // Every collider containing the point, newest first, into `results`
    // (cleared first). Returns the count.
    static int OverlapPointAll(Vector2 point, std::vector<BoxCollider2D*>& results);
    // Queries do this themselves; game code rarely needs it.
    static void SyncTransforms();
};

// Components that want to hear about touches implement this as well as
// Component. Called after the step in which two colliders start to touch,
// on every enabled listener of both objects.
class PhysicsListener {
public:
    virtual ~PhysicsListener() = default;
    virtual void OnCollisionEnter2D(BoxCollider2D* /*other*/) {}
    virtual void OnTriggerEnter2D(BoxCollider2D* /*other*/) {}
};

}  // namespace engine
